// readout.cpp -- a few lines of text over the finished frame, such as a frame
// rate, drawn as squares of a 5 x 7 pixel font of our own in window pixels.
#include "render/render.h"

#include <cstring>

namespace {

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;
constexpr int GLYPH_ADVANCE = GLYPH_WIDTH + 1;
constexpr int LINE_ADVANCE = GLYPH_HEIGHT + 2;
constexpr int MARGIN = 2;  // font pixels around the text, inside the box

struct Glyph {
    char character;
    unsigned char rows[GLYPH_HEIGHT];  // top row first; bit 4 is the left column
};

const Glyph FONT[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}}, {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}},
};

const Glyph* FindGlyph(char character) {
    for (const Glyph& glyph : FONT) {
        if (glyph.character == character) return &glyph;
    }
    return nullptr;
}

// One font pixel as a square of `scale` window pixels.
void DrawFontPixel(int x, int y, int scale) {
    glVertex2i(x, y);
    glVertex2i(x + scale, y);
    glVertex2i(x + scale, y + scale);
    glVertex2i(x, y + scale);
}

}  // namespace

void DrawReadout(const char* text) {
    if (!text || text[0] == '\0') return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int viewWidth = viewport[2];
    const int viewHeight = viewport[3];
    if (viewWidth <= 0 || viewHeight <= 0) return;
    // Readable from across the room on a large screen, whole on a preview.
    const int scale = 1 + viewHeight / 400;

    int lines = 1, columns = 0, column = 0;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') {
            ++lines;
            column = 0;
        } else if (++column > columns) {
            columns = column;
        }
    }

    // Window pixels with the origin in the lower left corner, for this
    // drawing only.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewWidth, 0.0, viewHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);

    const int boxWidth = (columns * GLYPH_ADVANCE - 1 + 2 * MARGIN) * scale;
    const int boxHeight = (lines * LINE_ADVANCE - 2 + 2 * MARGIN) * scale;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(boxWidth, 0);
    glVertex2i(boxWidth, boxHeight);
    glVertex2i(0, boxHeight);
    glEnd();
    glDisable(GL_BLEND);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    int line = 0;
    column = 0;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') {
            ++line;
            column = 0;
            continue;
        }
        if (const Glyph* glyph = FindGlyph(*c)) {
            const int left = (MARGIN + column * GLYPH_ADVANCE) * scale;
            // The first line at the top of the box.
            const int top = boxHeight - (MARGIN + line * LINE_ADVANCE) * scale;
            for (int row = 0; row < GLYPH_HEIGHT; ++row) {
                for (int bit = 0; bit < GLYPH_WIDTH; ++bit) {
                    if (glyph->rows[row] & (0x10 >> bit)) {
                        DrawFontPixel(left + bit * scale, top - (row + 1) * scale, scale);
                    }
                }
            }
        }
        ++column;
    }
    glEnd();

    glPopAttrib();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
