// render_probes.cpp -- the --wrap definitions. The linker sends the
// renderer's calls of the wrapped symbols here; __real_<symbol> is the
// original. How the wrapped names stay in step with the renderer is told
// above the wrappers, at the end of this file.
#include "tests/render/render_probes.h"

#include "image/image.h"

#include <cstdlib>
#include <type_traits>

namespace {

bool g_layerProbeOn;
ProbeLayer g_currentLayer = PROBE_LAYER_COUNT;
LayerRecord g_layers[PROBE_LAYER_COUNT];
std::vector<ProbeLayer> g_layerOrder;
std::vector<PrimitiveRecord> g_primitives;
bool g_inPrimitive;

constexpr int IMAGE_EVENT_LIMIT = 4096;
bool g_imageProbeOn;
ImageEvent g_imageEvents[IMAGE_EVENT_LIMIT];
int g_imageEventCount;

void RecordImageEvent(bool loaded, const void* block, const void* pixels) {
    if (g_imageProbeOn && g_imageEventCount < IMAGE_EVENT_LIMIT) {
        g_imageEvents[g_imageEventCount++] = ImageEvent{loaded, block, pixels};
    }
}

void EnterLayer(ProbeLayer layer) {
    if (!g_layerProbeOn) {
        return;
    }
    g_currentLayer = layer;
    LayerRecord& record = g_layers[layer];
    if (record.calls == 0) {
        record.entry = QueryGlState();
    }
    record.calls++;
    g_layerOrder.push_back(layer);
}

void LeaveLayer() {
    g_currentLayer = PROBE_LAYER_COUNT;
}

void BeginPrimitive(bool cylinder, GLdouble base, GLdouble top, GLdouble height) {
    if (!g_layerProbeOn || g_currentLayer == PROBE_LAYER_COUNT) {
        return;
    }
    PrimitiveRecord record{};
    record.layer = g_currentLayer;
    record.cylinder = cylinder;
    record.state = QueryGlState();
    glGetFloatv(GL_MODELVIEW_MATRIX, record.modelview);
    record.cylinderShape[0] = base;
    record.cylinderShape[1] = top;
    record.cylinderShape[2] = height;
    g_primitives.push_back(record);
    if (!g_layers[g_currentLayer].firstPrimitive.recorded) {
        g_layers[g_currentLayer].firstPrimitive = record.state;
    }
}

}  // namespace

GlStateRecord QueryGlState() {
    GlStateRecord state{};
    state.recorded = true;
    state.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    state.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    state.texturing = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    glGetIntegerv(GL_BLEND_SRC, &state.blendSource);
    glGetIntegerv(GL_BLEND_DST, &state.blendDestination);
    glGetFloatv(GL_CURRENT_COLOR, state.color);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &state.boundTexture);
    return state;
}

void StartLayerProbe() {
    for (LayerRecord& record : g_layers) {
        record = LayerRecord{};
    }
    g_layerOrder.clear();
    g_primitives.clear();
    g_inPrimitive = false;
    g_currentLayer = PROBE_LAYER_COUNT;
    g_layerProbeOn = true;
}

void StopLayerProbe() {
    g_layerProbeOn = false;
}

const LayerRecord& ProbedLayer(ProbeLayer layer) {
    return g_layers[layer];
}

const std::vector<ProbeLayer>& ProbedLayerOrder() {
    return g_layerOrder;
}

const std::vector<PrimitiveRecord>& ProbedPrimitives() {
    return g_primitives;
}

std::vector<PrimitiveRecord> ProbedPrimitivesOf(ProbeLayer layer) {
    std::vector<PrimitiveRecord> found;
    for (const PrimitiveRecord& record : g_primitives) {
        if (record.layer == layer) {
            found.push_back(record);
        }
    }
    return found;
}

void StartImageProbe() {
    g_imageEventCount = 0;
    g_imageProbeOn = true;
}

void StopImageProbe() {
    g_imageProbeOn = false;
}

std::vector<ImageEvent> ProbedImageEvents() {
    bool was = g_imageProbeOn;
    g_imageProbeOn = false;  // the copy below allocates and frees
    std::vector<ImageEvent> events(g_imageEvents, g_imageEvents + g_imageEventCount);
    g_imageProbeOn = was;
    return events;
}

// The wrappers. A C++ function is wrapped by its mangled name, so each
// wrapper is extern "C" under the name __wrap_<mangled name>. The names are
// spelled only here: tests/render/CMakeLists.txt passes --wrap for every
// wrapper this file defines, reading the lines that start with a __wrap_
// definition or with PROBE_WRAP_LAYER(.
//
// A change of a wrapped function fails the build instead of leaving its probe
// silently unwrapped or calling the original with the wrong type:
// - PROBE_EXPECT_TYPE holds each function to the type its wrapper is written
//   for, return type included (which a mangled name does not show): a changed
//   signature, a new name or an added overload stops the compilation;
// - PROBE_EXPECT_CXX also holds the spelled mangled name to that function's
//   name and parameters, so it cannot name another function;
// - and should a name still go stale, __real_<that name> is an undefined
//   reference at link time.
#define PROBE_EXPECT_TYPE(function, ...)                            \
    static_assert(std::is_same_v<decltype(&function), __VA_ARGS__>, \
                  #function " is no longer " #__VA_ARGS__ ": rewrite its wrapper")
#define PROBE_EXPECT_CXX(mangled, function, parameterCodes, ...)                     \
    static_assert(IsMangledName(#mangled, #function, parameterCodes),                \
                  #mangled " is not the name of " #function "(" parameterCodes ")"); \
    PROBE_EXPECT_TYPE(function, __VA_ARGS__)

namespace {

// Whether `mangled` is the compiler's name for the function `name` at
// namespace scope whose parameters mangle as `parameterCodes` ("v" for none):
// "_Z", the length of the name in decimal, the name, the parameter codes.
constexpr bool IsMangledName(const char* mangled, const char* name, const char* parameterCodes) {
    int length = 0;
    while (name[length] != '\0') length++;
    if (mangled[0] != '_' || mangled[1] != 'Z') return false;
    int i = 2;
    int spelledLength = 0;
    while (mangled[i] >= '0' && mangled[i] <= '9') spelledLength = spelledLength * 10 + (mangled[i++] - '0');
    if (spelledLength != length) return false;
    for (const char* c = name; *c != '\0'; c++) {
        if (mangled[i++] != *c) return false;
    }
    for (const char* c = parameterCodes; *c != '\0'; c++) {
        if (mangled[i++] != *c) return false;
    }
    return mangled[i] == '\0';
}

}  // namespace

PROBE_EXPECT_TYPE(glBegin, void (*)(GLenum));
PROBE_EXPECT_TYPE(glEnd, void (*)());
PROBE_EXPECT_TYPE(glVertex3f, void (*)(GLfloat, GLfloat, GLfloat));
PROBE_EXPECT_TYPE(gluCylinder, void (*)(GLUquadric*, GLdouble, GLdouble, GLdouble, GLint, GLint));
PROBE_EXPECT_CXX(_Z13LoadImageFilePKc, LoadImageFile, "PKc", RgbImage* (*)(const char*));

extern "C" {

void __real_glBegin(GLenum mode);
void __wrap_glBegin(GLenum mode) {
    BeginPrimitive(false, 0, 0, 0);
    g_inPrimitive = g_layerProbeOn && g_currentLayer != PROBE_LAYER_COUNT;
    __real_glBegin(mode);
}

void __real_glEnd();
void __wrap_glEnd() {
    g_inPrimitive = false;
    __real_glEnd();
}

void __real_glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void __wrap_glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (g_inPrimitive && !g_primitives.empty()) {
        g_primitives.back().vertices.push_back(Vertex3{x, y, z});
    }
    __real_glVertex3f(x, y, z);
}

void __real_gluCylinder(GLUquadric* quadric, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                        GLint stacks);
void __wrap_gluCylinder(GLUquadric* quadric, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                        GLint stacks) {
    BeginPrimitive(true, base, top, height);
    __real_gluCylinder(quadric, base, top, height, slices, stacks);
}

// The C library's own, whose type is not in question.
void __real_free(void* block);
void __wrap_free(void* block) {
    RecordImageEvent(false, block, nullptr);
    __real_free(block);
}

// RgbImage* LoadImageFile(const char*)
RgbImage* __real__Z13LoadImageFilePKc(const char* path);
RgbImage* __wrap__Z13LoadImageFilePKc(const char* path) {
    RgbImage* image = __real__Z13LoadImageFilePKc(path);
    if (image != nullptr) {
        RecordImageEvent(true, image, image->pixels);
    }
    return image;
}

// A layer: void DrawSky() is _Z7DrawSkyv, and so on.
#define PROBE_WRAP_LAYER(mangled, function, layer)        \
    PROBE_EXPECT_CXX(mangled, function, "v", void (*)()); \
    void __real_##mangled();                              \
    void __wrap_##mangled() {                             \
        EnterLayer(layer);                                \
        __real_##mangled();                               \
        LeaveLayer();                                     \
    }

PROBE_WRAP_LAYER(_Z7DrawSkyv, DrawSky, PROBE_SKY)
PROBE_WRAP_LAYER(_Z13DrawStarFieldv, DrawStarField, PROBE_STAR_FIELD)
PROBE_WRAP_LAYER(_Z8DrawMoonv, DrawMoon, PROBE_MOON)
PROBE_WRAP_LAYER(_Z10DrawCloudsv, DrawClouds, PROBE_CLOUDS)
PROBE_WRAP_LAYER(_Z11DrawTerrainv, DrawTerrain, PROBE_TERRAIN)
PROBE_WRAP_LAYER(_Z12DrawFireGlowv, DrawFireGlow, PROBE_FIRE_GLOW)
PROBE_WRAP_LAYER(_Z9DrawWaterv, DrawWater, PROBE_WATER)
PROBE_WRAP_LAYER(_Z17DrawWindParticlesv, DrawWindParticles, PROBE_WIND_PARTICLES)
PROBE_WRAP_LAYER(_Z12DrawFlagpolev, DrawFlagpole, PROBE_FLAGPOLE)
PROBE_WRAP_LAYER(_Z9DrawTreesv, DrawTrees, PROBE_TREES)
PROBE_WRAP_LAYER(_Z8DrawFlagv, DrawFlag, PROBE_FLAG)
PROBE_WRAP_LAYER(_Z17DrawFireParticlesv, DrawFireParticles, PROBE_FIRE_PARTICLES)
PROBE_WRAP_LAYER(_Z11DrawIconRowv, DrawIconRow, PROBE_ICON_ROW)

}  // extern "C"
