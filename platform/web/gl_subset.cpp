// gl_subset.cpp -- the OpenGL 1.1 calls the renderer and the view make, and
// the GLU calls among them, with GL 1.1's meaning, drawn through WebGL 1.
//
// Matrices, the current colour and texture coordinate and the vertices of
// glBegin/glEnd live here on the CPU: each vertex leaves in clip coordinates
// with its colour and texture coordinate, and one shader pair only
// interpolates, samples and modulates (the texture environment the frame
// uses, GL_MODULATE). Triangles gather in one buffer and go out as one draw
// for each run of unchanged state. Nothing is drawn before the context is
// current (LayerStartGlSubset): until then the calls do nothing, as GL's do
// without a context.
#include "platform/web/layer_web.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <webgl/webgl1.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

// Holds one setting: whether gluCylinder sets texture coordinates before each vertex.
// gluNewQuadric starts it off, and gluQuadricTexture switches it.
class GLUquadric {
  public:
    bool textureCoords;
};

namespace {

// Element (row, column) lives at m[row + 4 * column], so a translation sits in m[12], m[13] and
// m[14].
struct Matrix {
    float m[16];  // column-major, as GL keeps it
};

constexpr Matrix IDENTITY = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// One vertex as the shader receives it. The position is already projected, because glVertex3f
// applies projection times modelview on the CPU.
struct Vertex {
    float clip[4];
    float color[4];
    float tex[2];
};
// Must equal the floats in Vertex (4 + 4 + 2). LayerStartGlSubset derives the 40-byte stride and
// the attribute offsets 0, 4 and 8 floats from this layout.
constexpr int VERTEX_FLOATS = 10;

// What glPushAttrib saves of the enable, current and colour-buffer groups:
// all of them that the frame touches.
struct Attributes {
    // Only a wish: Textured also needs a bound texture that has an image.
    bool texture2d;
    bool depthTest;
    bool blend;
    bool colorMaterial;
    GLenum blendSource;
    GLenum blendDestination;
    // The current colour and texture coordinate. glVertex3f copies both into each vertex.
    float color[4];
    float tex[2];
    // Kept on the CPU so that glPopAttrib can hand it back to WebGL through ApplyAttributes.
    float clearColor[4];
};

// False until LayerStartGlSubset succeeds. Most entry points return at once while it is false.
bool g_ready;
Attributes g_state;
// glPushAttrib pushes the whole of g_state here whatever its mask; glPopAttrib takes the top back.
std::vector<Attributes> g_attributeStack;
// Each stack holds one identity after start, and glPopMatrix never removes the last entry, so
// back() always has a matrix.
std::vector<Matrix> g_stacks[2];  // modelview, projection; the top is current
// 1 for GL_PROJECTION; every other mode selects 0.
int g_matrixMode;                 // index into g_stacks
// A copy of the viewport, so that glGetIntegerv(GL_VIEWPORT) is answered without asking WebGL. It
// is read from WebGL at start and updated by glViewport.
GLint g_viewport[4];
// A mirror of GL_PACK_ALIGNMENT, starting at GL's 4. glReadPixels uses it to lay out RGB rows.
GLint g_packAlignment = 4;

GLuint g_boundTexture;
// True once glTexImage2D has given that name a level-0 image. Names that were never generated or
// loaded count as false.
std::vector<bool> g_textureHasImage;  // by texture name

GLenum g_primitive;
bool g_inPrimitive;
std::vector<Vertex> g_primitiveVertices;
// Projection times modelview, captured by glBegin. Matrix calls made between glBegin and glEnd do
// not move the primitive's vertices.
Matrix g_primitiveTransform;

// Each call that changes how triangles draw runs Flush first. That way, queued triangles draw
// under the state they were made in.
std::vector<float> g_batch;  // triangles, VERTEX_FLOATS a vertex
GLuint g_program;
GLuint g_buffer;
GLint g_texturedUniform;

// No matrix runs on the GPU: the position arrives already in clip coordinates and passes straight
// through.
const char* const VERTEX_SHADER =
    "attribute vec4 aPosition;\n"
    "attribute vec4 aColor;\n"
    "attribute vec2 aTex;\n"
    "varying vec4 vColor;\n"
    "varying vec2 vTex;\n"
    "void main() {\n"
    "    gl_Position = aPosition;\n"
    "    vColor = aColor;\n"
    "    vTex = aTex;\n"
    "}\n";

// uTextured is a float tested against 0.5. Texturing multiplies the interpolated colour by the
// texel (GL_MODULATE).
const char* const FRAGMENT_SHADER =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n"
    "uniform sampler2D uTexture;\n"
    "uniform float uTextured;\n"
    "varying vec4 vColor;\n"
    "varying vec2 vTex;\n"
    "void main() {\n"
    "    vec4 color = vColor;\n"
    "    if (uTextured > 0.5) color *= texture2D(uTexture, vTex);\n"
    "    gl_FragColor = color;\n"
    "}\n";

// Returns a times b in column-major order. MultiplyCurrent stores Current() times the new matrix,
// so, as in GL, the matrix given last acts on vertices first.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int column = 0; column < 4; column++) {
        for (int row = 0; row < 4; row++) {
            float sum = 0.0f;
            for (int k = 0; k < 4; k++) sum += a.m[row + 4 * k] * b.m[k + 4 * column];
            r.m[row + 4 * column] = sum;
        }
    }
    return r;
}

Matrix& Current() {
    return g_stacks[g_matrixMode].back();
}

void MultiplyCurrent(const Matrix& by) {
    Current() = Multiply(Current(), by);
}

// GL clamps colour components: 1.5 becomes 1 and -0.2 becomes 0.
float Clamp01(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

// Texturing counts only when it is enabled and the bound name has an image. A texture refused by
// glTexImage2D therefore draws untextured, in the plain vertex colour.
bool Textured() {
    return g_state.texture2d && g_boundTexture < g_textureHasImage.size() &&
           g_textureHasImage[g_boundTexture];
}

// Uploads the whole batch into the array buffer bound at start, replacing the buffer's contents,
// and draws it in one call. For example, two triangles are 60 floats and draw 6 vertices. The
// textured flag is read now, so state must not change before a flush.
void Flush() {
    if (g_batch.empty()) return;
    emscripten_glUniform1f(g_texturedUniform, Textured() ? 1.0f : 0.0f);
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g_batch.size() * sizeof(float)),
                            g_batch.data(), GL_STREAM_DRAW);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(g_batch.size() / VERTEX_FLOATS));
    g_batch.clear();
}

// The order clip, colour, texture matches the attribute offsets 0, 4 and 8 floats.
void Emit(const Vertex& v) {
    g_batch.insert(g_batch.end(), v.clip, v.clip + 4);
    g_batch.insert(g_batch.end(), v.color, v.color + 4);
    g_batch.insert(g_batch.end(), v.tex, v.tex + 2);
}

void EmitTriangle(const Vertex* v, int a, int b, int c) {
    Emit(v[a]);
    Emit(v[b]);
    Emit(v[c]);
}

// A vertex is inside when each of x, y and z lies within [-w, w]. One vertex outside switches
// every quad of that glBegin/glEnd to the clipping split. An empty list counts as inside.
bool InsideView(const std::vector<Vertex>& vertices) {
    for (const Vertex& v : vertices) {
        const float w = v.clip[3];
        for (int axis = 0; axis < 3; axis++) {
            if (v.clip[axis] < -w || v.clip[axis] > w) return false;
        }
    }
    return true;
}

// GL leaves the split of a quad to the implementation, and the reference
// frames are Mesa's software rasteriser's: it splits (0,1,2)(0,2,3) a draw
// that lies wholly inside the view and (0,1,3)(1,2,3) one that needs
// clipping. The two differ in how colour and texture coordinates run across
// a quad that is not a parallelogram on screen.
void EmitQuad(const Vertex& q0, const Vertex& q1, const Vertex& q2, const Vertex& q3, bool inside) {
    const Vertex q[4] = {q0, q1, q2, q3};
    if (inside) {
        EmitTriangle(q, 0, 1, 2);
        EmitTriangle(q, 0, 2, 3);
    } else {
        EmitTriangle(q, 0, 1, 3);
        EmitTriangle(q, 1, 2, 3);
    }
}

// Vertices short of a whole triangle or quad are dropped: seven GL_TRIANGLES vertices give two
// triangles. Any other mode emits nothing.
void EmitPrimitive() {
    const std::vector<Vertex>& v = g_primitiveVertices;
    const std::size_t count = v.size();
    switch (g_primitive) {
        case GL_TRIANGLES:
            for (std::size_t i = 0; i + 3 <= count; i += 3) EmitTriangle(&v[i], 0, 1, 2);
            break;
        case GL_QUADS: {
            const bool inside = InsideView(v);
            for (std::size_t i = 0; i + 4 <= count; i += 4)
                EmitQuad(v[i], v[i + 1], v[i + 2], v[i + 3], inside);
            break;
        }
        // Strip vertices pair up as (0,1), (2,3) and so on, so the quad's outline runs 0, 1, 3, 2.
        // The loop steps by two: six vertices make quads at i 0 and i 2, and five vertices make
        // one.
        case GL_QUAD_STRIP: {
            const bool inside = InsideView(v);
            for (std::size_t i = 0; i + 4 <= count; i += 2)
                EmitQuad(v[i], v[i + 1], v[i + 3], v[i + 2], inside);
            break;
        }
        default:
            break;
    }
}

// Returns 0 when compilation fails, which LayerStartGlSubset takes as WebGL refusing the shaders.
GLuint CompileShader(GLenum type, const char* source) {
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    GLint compiled = 0;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    return compiled ? shader : 0;
}

void SetCapability(GLenum capability, bool on) {
    if (on) {
        emscripten_glEnable(capability);
    } else {
        emscripten_glDisable(capability);
    }
}

// Only these four capabilities are tracked. glEnable and glDisable ignore every other one.
bool* CpuCapability(GLenum capability) {
    switch (capability) {
        case GL_TEXTURE_2D:
            return &g_state.texture2d;
        case GL_DEPTH_TEST:
            return &g_state.depthTest;
        case GL_BLEND:
            return &g_state.blend;
        case GL_COLOR_MATERIAL:
            return &g_state.colorMaterial;
        default:
            return nullptr;
    }
}

// An unchanged flag returns without flushing. A real change flushes first, because Flush reads
// texture2d when it sets the uniform.
void SetEnabled(GLenum capability, bool on) {
    if (!g_ready) return;
    bool* flag = CpuCapability(capability);
    if (flag == nullptr || *flag == on) return;
    Flush();
    *flag = on;
    // Texturing and colour material are the shader's and the CPU's; the
    // rest is WebGL's own.
    if (capability == GL_DEPTH_TEST || capability == GL_BLEND) SetCapability(capability, on);
}

// Hands the CPU copy to WebGL, at start and after glPopAttrib. Texturing needs no call here
// because Flush reads it.
void ApplyAttributes() {
    SetCapability(GL_DEPTH_TEST, g_state.depthTest);
    SetCapability(GL_BLEND, g_state.blend);
    emscripten_glBlendFunc(g_state.blendSource, g_state.blendDestination);
    emscripten_glClearColor(g_state.clearColor[0], g_state.clearColor[1], g_state.clearColor[2],
                            g_state.clearColor[3]);
}

}  // namespace

// The order matters. Attribute locations are bound before the link. The program is in use before
// its uniforms are set. The buffer is bound before the attribute pointers, which record the
// binding current at that moment.
bool LayerStartGlSubset() {
    const GLuint vertexShader = CompileShader(GL_VERTEX_SHADER, VERTEX_SHADER);
    const GLuint fragmentShader = CompileShader(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    if (vertexShader == 0 || fragmentShader == 0) return false;
    g_program = emscripten_glCreateProgram();
    emscripten_glAttachShader(g_program, vertexShader);
    emscripten_glAttachShader(g_program, fragmentShader);
    emscripten_glBindAttribLocation(g_program, 0, "aPosition");
    emscripten_glBindAttribLocation(g_program, 1, "aColor");
    emscripten_glBindAttribLocation(g_program, 2, "aTex");
    emscripten_glLinkProgram(g_program);
    GLint linked = 0;
    emscripten_glGetProgramiv(g_program, GL_LINK_STATUS, &linked);
    if (!linked) return false;
    emscripten_glUseProgram(g_program);
    // The sampler reads unit 0. Nothing here changes the active unit, so glBindTexture binds on
    // it.
    emscripten_glUniform1i(emscripten_glGetUniformLocation(g_program, "uTexture"), 0);
    g_texturedUniform = emscripten_glGetUniformLocation(g_program, "uTextured");

    emscripten_glGenBuffers(1, &g_buffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, g_buffer);
    const GLsizei stride = VERTEX_FLOATS * sizeof(float);
    emscripten_glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    emscripten_glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<void*>(4 * sizeof(float)));
    emscripten_glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<void*>(8 * sizeof(float)));
    for (GLuint attribute = 0; attribute < 3; attribute++) emscripten_glEnableVertexAttribArray(attribute);

    // GL's start state; WebGL dithers by default, Mesa's software
    // rasteriser never does.
    emscripten_glDisable(GL_DITHER);
    // GL's start values: everything disabled, blend factors ONE and ZERO, white current colour,
    // and a clear colour of transparent black.
    g_state = Attributes{false, false, false, false, GL_ONE, GL_ZERO, {1, 1, 1, 1}, {0, 0}, {0, 0, 0, 0}};
    ApplyAttributes();
    g_stacks[0].assign(1, IDENTITY);
    g_stacks[1].assign(1, IDENTITY);
    g_matrixMode = 0;
    // Starts from what WebGL reports for the canvas until glViewport sets a new one.
    emscripten_glGetIntegerv(GL_VIEWPORT, g_viewport);
    g_ready = true;
    return true;
}

// Triangles queued since the last flush are drawn only here or at a state change, so this runs
// before a swap or a read.
void LayerFlushGl() {
    if (g_ready) Flush();
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

void glEnable(GLenum capability) {
    SetEnabled(capability, true);
}

void glDisable(GLenum capability) {
    SetEnabled(capability, false);
}

void glBlendFunc(GLenum source, GLenum destination) {
    // The same pair as before returns without a flush.
    if (!g_ready || (source == g_state.blendSource && destination == g_state.blendDestination)) return;
    Flush();
    g_state.blendSource = source;
    g_state.blendDestination = destination;
    emscripten_glBlendFunc(source, destination);
}

// Needs no flush: the clear colour matters only to glClear, which flushes for itself.
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    if (!g_ready) return;
    const float color[4] = {Clamp01(red), Clamp01(green), Clamp01(blue), Clamp01(alpha)};
    std::memcpy(g_state.clearColor, color, sizeof color);
    emscripten_glClearColor(color[0], color[1], color[2], color[3]);
}

void glClear(GLbitfield mask) {
    if (!g_ready) return;
    Flush();
    // Only the colour and depth bits pass to WebGL; any other bit in the mask is dropped.
    emscripten_glClear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
}

// One colour buffer to draw to: the back buffer the page presents.
void glDrawBuffer(GLenum) {}

// Lighting is never on, so the shade model is always smooth interpolation
// and colour material has nothing to follow.
void glShadeModel(GLenum) {}
void glColorMaterial(GLenum, GLenum) {}

void glPixelStorei(GLenum name, GLint value) {
    if (!g_ready) return;
    if (name == GL_PACK_ALIGNMENT) g_packAlignment = value;
    emscripten_glPixelStorei(name, value);
}

// Flushes first, because queued clip coordinates meet the viewport only at draw time.
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (!g_ready) return;
    Flush();
    emscripten_glViewport(x, y, width, height);
    const GLint viewport[4] = {x, y, width, height};
    std::memcpy(g_viewport, viewport, sizeof viewport);
}

void glGetIntegerv(GLenum name, GLint* values) {
    if (!g_ready) return;
    if (name == GL_VIEWPORT) {
        std::memcpy(values, g_viewport, sizeof g_viewport);
    } else {
        emscripten_glGetIntegerv(name, values);
    }
}

void glGetDoublev(GLenum name, GLdouble* values) {
    // Other names leave values untouched. The matrices are stored as floats, so the doubles carry
    // float precision.
    if (!g_ready || (name != GL_MODELVIEW_MATRIX && name != GL_PROJECTION_MATRIX)) return;
    const Matrix& matrix = g_stacks[name == GL_PROJECTION_MATRIX ? 1 : 0].back();
    for (int i = 0; i < 16; i++) values[i] = matrix.m[i];
}

void glPushAttrib(GLbitfield) {
    if (g_ready) g_attributeStack.push_back(g_state);
}

void glPopAttrib() {
    // Popping an empty stack does nothing. Otherwise the batch is flushed before the restored
    // state reaches WebGL.
    if (!g_ready || g_attributeStack.empty()) return;
    Flush();
    g_state = g_attributeStack.back();
    g_attributeStack.pop_back();
    ApplyAttributes();
}

void glFinish() {
    // Draws the pending batch. Nothing here waits for WebGL to finish.
    if (!g_ready) return;
    Flush();
}

void glReadBuffer(GLenum) {}

// RGBA is what WebGL reads for certain; RGB is taken from it.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid* pixels) {
    if (!g_ready || type != GL_UNSIGNED_BYTE || width <= 0 || height <= 0) return;
    Flush();
    // RGBA rows of 4 × width bytes already meet any alignment up to 4, so the read goes straight
    // into pixels.
    if (format == GL_RGBA && g_packAlignment <= 4) {
        emscripten_glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return;
    }
    if (format != GL_RGB) return;
    // The scratch RGBA image is tightly packed: with alignment 4, rows of 4 × width bytes need no
    // padding.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    emscripten_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    emscripten_glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    emscripten_glPixelStorei(GL_PACK_ALIGNMENT, g_packAlignment);
    const std::size_t alignment = static_cast<std::size_t>(g_packAlignment);
    // Each RGB row is padded to the alignment. For example, width 5 gives 15 bytes, which
    // alignment 4 rounds to 16 and alignment 1 leaves at 15.
    const std::size_t row = (static_cast<std::size_t>(width) * 3 + alignment - 1) / alignment * alignment;
    auto* out = static_cast<unsigned char*>(pixels);
    for (int line = 0; line < height; line++) {
        for (int column = 0; column < width; column++) {
            // Copies the first three bytes of each pixel and drops alpha. Rows stay bottom-up, as
            // GL returns them.
            const unsigned char* from = &rgba[(static_cast<std::size_t>(line) * width + column) * 4];
            std::memcpy(out + line * row + column * 3, from, 3);
        }
    }
}

// ---------------------------------------------------------------------------
// Textures
// ---------------------------------------------------------------------------

void glGenTextures(GLsizei count, GLuint* names) {
    if (!g_ready) return;
    emscripten_glGenTextures(count, names);
    // Widens the image flags to cover every new name, each false until glTexImage2D loads it.
    for (GLsizei i = 0; i < count; i++) {
        if (names[i] >= g_textureHasImage.size()) g_textureHasImage.resize(names[i] + 1, false);
    }
}

void glBindTexture(GLenum target, GLuint name) {
    // Rebinding the current name returns at once. A change flushes, because queued triangles must
    // sample the texture they were made with.
    if (!g_ready || name == g_boundTexture) return;
    Flush();
    g_boundTexture = name;
    emscripten_glBindTexture(target, name);
}

void glTexParameteri(GLenum target, GLenum name, GLint value) {
    if (!g_ready) return;
    // Always flushes, since the new parameter would change how queued triangles sample.
    Flush();
    emscripten_glTexParameteri(target, name, value);
}

// GL 1.1 takes the number of components as the internal format, and refuses
// (GL_INVALID_VALUE) sides that are not powers of two: such a texture keeps
// no image, and a texture without one leaves texturing off.
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
    if (!g_ready || level != 0 || border != 0) return;
    // side & (side - 1) clears the lowest set bit: 64 & 63 is 0, so 64 passes; 48 & 47 is 32, so
    // 48 is refused.
    const auto powerOfTwo = [](GLsizei side) { return side > 0 && (side & (side - 1)) == 0; };
    if (!powerOfTwo(width) || !powerOfTwo(height)) return;
    GLenum webFormat;
    // Component counts 3 and 4 map to GL_RGB and GL_RGBA. Any other internal format, or a format
    // that differs, leaves the texture without an image.
    switch (internalFormat) {
        case 3:
        case GL_RGB:
            webFormat = GL_RGB;
            break;
        case 4:
        case GL_RGBA:
            webFormat = GL_RGBA;
            break;
        default:
            return;
    }
    if (format != webFormat) return;
    Flush();
    emscripten_glTexImage2D(target, 0, static_cast<GLint>(webFormat), width, height, 0, format, type, pixels);
    // Marks the bound texture as having an image, growing the flags when the name did not come
    // from glGenTextures.
    if (g_boundTexture >= g_textureHasImage.size()) g_textureHasImage.resize(g_boundTexture + 1, false);
    g_textureHasImage[g_boundTexture] = true;
}

// ---------------------------------------------------------------------------
// Matrices
// ---------------------------------------------------------------------------

void glMatrixMode(GLenum mode) {
    g_matrixMode = mode == GL_PROJECTION ? 1 : 0;
}

void glLoadIdentity() {
    if (g_ready) Current() = IDENTITY;
}

void glPushMatrix() {
    if (g_ready) g_stacks[g_matrixMode].push_back(Current());
}

void glPopMatrix() {
    // The last matrix of a stack is never popped, so Current() always has a matrix.
    if (g_ready && g_stacks[g_matrixMode].size() > 1) g_stacks[g_matrixMode].pop_back();
}

void glMultMatrixd(const GLdouble* values) {
    if (!g_ready) return;
    Matrix by;
    // The doubles are taken in GL's column-major order and narrowed to float.
    for (int i = 0; i < 16; i++) by.m[i] = static_cast<float>(values[i]);
    MultiplyCurrent(by);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    if (!g_ready) return;
    Matrix by = IDENTITY;
    by.m[12] = x;
    by.m[13] = y;
    by.m[14] = z;
    MultiplyCurrent(by);
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    if (!g_ready) return;
    // The axis is normalised first, and a zero axis leaves the matrix unchanged. For 90 degrees
    // about (0,0,1): c is 0 and s is 1, so m[1] is 1 and m[4] is -1, and the x axis turns onto y.
    const float radians = angle * static_cast<float>(M_PI / 180.0);
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) return;
    x /= length;
    y /= length;
    z /= length;
    const float t = 1.0f - c;
    Matrix by = IDENTITY;
    by.m[0] = x * x * t + c;
    by.m[1] = y * x * t + z * s;
    by.m[2] = x * z * t - y * s;
    by.m[4] = x * y * t - z * s;
    by.m[5] = y * y * t + c;
    by.m[6] = y * z * t + x * s;
    by.m[8] = x * z * t + y * s;
    by.m[9] = y * z * t - x * s;
    by.m[10] = z * z * t + c;
    MultiplyCurrent(by);
}

// For left 0 and right 640: m[0] is 2/640 and m[12] is -1, so x 0 maps to -1 and x 640 maps to 1.
// glMultMatrixd applies the g_ready check.
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    GLdouble values[16] = {};
    values[0] = 2.0 / (right - left);
    values[5] = 2.0 / (top - bottom);
    values[10] = -2.0 / (zFar - zNear);
    values[12] = -(right + left) / (right - left);
    values[13] = -(top + bottom) / (top - bottom);
    values[14] = -(zFar + zNear) / (zFar - zNear);
    values[15] = 1.0;
    glMultMatrixd(values);
}

// ---------------------------------------------------------------------------
// Vertices
// ---------------------------------------------------------------------------

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    // Not checked against g_ready. LayerStartGlSubset resets g_state, so a colour set before start
    // is lost.
    g_state.color[0] = Clamp01(red);
    g_state.color[1] = Clamp01(green);
    g_state.color[2] = Clamp01(blue);
    g_state.color[3] = Clamp01(alpha);
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    glColor4f(red, green, blue, 1.0f);
}

void glColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) {
    // Divides each byte by 255: 255 gives 1.0 and 128 gives about 0.502.
    glColor4f(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    g_state.tex[0] = s;
    g_state.tex[1] = t;
}

// The third coordinate means nothing to a two-dimensional texture.
void glTexCoord3f(GLfloat s, GLfloat t, GLfloat) {
    glTexCoord2f(s, t);
}

void glBegin(GLenum mode) {
    // A glBegin inside another is ignored.
    if (!g_ready || g_inPrimitive) return;
    g_inPrimitive = true;
    g_primitive = mode;
    g_primitiveVertices.clear();
    g_primitiveTransform = Multiply(g_stacks[1].back(), g_stacks[0].back());
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    // Outside glBegin/glEnd a vertex is ignored. Inside, the vertex becomes the captured transform
    // times (x, y, z, 1), with copies of the current colour and texture coordinate.
    if (!g_inPrimitive) return;
    const float* m = g_primitiveTransform.m;
    Vertex v;
    for (int row = 0; row < 4; row++)
        v.clip[row] = m[row] * x + m[row + 4] * y + m[row + 8] * z + m[row + 12];
    std::memcpy(v.color, g_state.color, sizeof v.color);
    std::memcpy(v.tex, g_state.tex, sizeof v.tex);
    g_primitiveVertices.push_back(v);
}

void glVertex2i(GLint x, GLint y) {
    glVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0.0f);
}

void glEnd() {
    // glEnd only queues the primitive's triangles; the next flush draws them.
    if (!g_inPrimitive) return;
    g_inPrimitive = false;
    EmitPrimitive();
}

// ---------------------------------------------------------------------------
// GLU
// ---------------------------------------------------------------------------

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    // The factor is the cotangent of half fovy. For fovy 90 and aspect 1, the cotangent of 45
    // degrees is 1, so m[0] and m[5] are both 1. m[11] of -1 puts -z_eye into w.
    const double radians = fovy / 2.0 * M_PI / 180.0;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    if (deltaZ == 0.0 || sine == 0.0 || aspect == 0.0) return;
    const double cotangent = std::cos(radians) / sine;
    GLdouble values[16] = {};
    values[0] = cotangent / aspect;
    values[5] = cotangent;
    values[10] = -(zFar + zNear) / deltaZ;
    values[11] = -1.0;
    values[14] = -2.0 * zNear * zFar / deltaZ;
    glMultMatrixd(values);
}

GLint gluProject(GLdouble x, GLdouble y, GLdouble z, const GLdouble* modelview, const GLdouble* projection,
                 const GLint* viewport, GLdouble* windowX, GLdouble* windowY, GLdouble* windowZ) {
    double eye[4], clip[4];
    for (int row = 0; row < 4; row++)
        eye[row] = modelview[row] * x + modelview[row + 4] * y + modelview[row + 8] * z + modelview[row + 12];
    for (int row = 0; row < 4; row++)
        clip[row] = projection[row] * eye[0] + projection[row + 4] * eye[1] + projection[row + 8] * eye[2] +
                    projection[row + 12] * eye[3];
    // A w of 0 returns GL_FALSE and leaves the outputs unset. Otherwise, with viewport (0, 0, 640,
    // 480), a clip x/w of 0 gives windowX 320, and depth maps from [-1, 1] to [0, 1].
    if (clip[3] == 0.0) return GL_FALSE;
    *windowX = viewport[0] + viewport[2] * (clip[0] / clip[3] + 1.0) / 2.0;
    *windowY = viewport[1] + viewport[3] * (clip[1] / clip[3] + 1.0) / 2.0;
    *windowZ = (clip[2] / clip[3] + 1.0) / 2.0;
    return GL_TRUE;
}

GLUquadric* gluNewQuadric() {
    // The caller owns the quadric and frees it with gluDeleteQuadric. Texture coordinates start
    // off.
    return new GLUquadric{false};
}

void gluDeleteQuadric(GLUquadric* quadric) {
    delete quadric;
}

// Without lighting the normals are never used.
void gluQuadricNormals(GLUquadric*, GLenum) {}

void gluQuadricTexture(GLUquadric* quadric, GLboolean on) {
    if (quadric) quadric->textureCoords = on == GL_TRUE;
}

// Along +z from the base at z 0 to the top at z height; around it from +y
// towards +x, each stack one quad strip; s runs from 1 down to 0 around,
// t from 0 at the base to 1 at the top.
void gluCylinder(GLUquadric* quadric, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                 GLint stacks) {
    // Needs at least 2 slices and 1 stack. The extra entry copies the first, so the last column of
    // each strip closes the seam exactly. With 4 slices, i 0 lies at (0, r) on +y and i 1 at (r,
    // 0) on +x.
    if (!quadric || slices < 2 || stacks < 1) return;
    std::vector<float> sines(slices + 1), cosines(slices + 1);
    for (int i = 0; i < slices; i++) {
        const float angle = 2.0f * static_cast<float>(M_PI) * i / slices;
        sines[i] = std::sin(angle);
        cosines[i] = std::cos(angle);
    }
    sines[slices] = sines[0];
    cosines[slices] = cosines[0];
    // The radius falls linearly: base 2, top 1 and 2 stacks give ring radii 2, 1.5 and 1.
    const float delta = static_cast<float>(base - top);
    for (int j = 0; j < stacks; j++) {
        const float zLow = static_cast<float>(j * height / stacks);
        const float zHigh = static_cast<float>((j + 1) * height / stacks);
        const float radiusLow = static_cast<float>(base) - delta * (static_cast<float>(j) / stacks);
        const float radiusHigh = static_cast<float>(base) - delta * (static_cast<float>(j + 1) / stacks);
        // Each stack is 2 × (slices + 1) vertices, which EmitPrimitive turns into slices quads.
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= slices; i++) {
            const float s = 1.0f - static_cast<float>(i) / slices;
            // The texture coordinate is set before its vertex, because glVertex3f copies it. With
            // textureCoords off, every vertex keeps whatever coordinate is current.
            if (quadric->textureCoords) glTexCoord2f(s, static_cast<float>(j) / stacks);
            glVertex3f(radiusLow * sines[i], radiusLow * cosines[i], zLow);
            if (quadric->textureCoords) glTexCoord2f(s, static_cast<float>(j + 1) / stacks);
            glVertex3f(radiusHigh * sines[i], radiusHigh * cosines[i], zHigh);
        }
        glEnd();
    }
}
