/*
 * Shared helpers for the render tests: a scratch folder under /tmp, solid 24-bit bitmaps written
 * into it, projection of scene points to window pixels, pixel reads from a snapshot and a colour
 * comparison with a tolerance. RenderWindowTest ties them together. OpenScene resets the scene,
 * opens a snapshot window, checks its client size and initialises rendering from a texture folder.
 * TearDown deletes the context's quadric, closes the window and removes the scratch folder. The GL
 * helpers read the current context, so they only work after OpenScene.
 */
#include "tests/render/render_fixture.h"

#include "platform/platform_test.h"
#include "render/render.h"

#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string MakeScratchDir() {
    // mkdtemp rewrites the six X's in place, so the pattern must be a writable array and not a
    // literal; on failure the empty result tells RemoveScratchDir there is nothing to remove.
    char pattern[] = "/tmp/tessavine-render-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? std::string(made) : std::string();
}

void RemoveScratchDir(const std::string& dir) {
    if (dir.empty()) {
        return;
    }
    // Only the folder's direct entries are removed, and neither remove nor rmdir is checked.
    DIR* listing = opendir(dir.c_str());
    if (listing != nullptr) {
        while (dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                std::remove((dir + "/" + name).c_str());
            }
        }
        closedir(listing);
    }
    rmdir(dir.c_str());
}

void WriteSolidBmp(const std::string& dir, const std::string& name, int width, int height, BmpColor color) {
    BmpPicture picture{width, height, std::vector<BmpColor>(static_cast<std::size_t>(width) * height, color)};
    // ASSERT_TRUE here returns only from this helper, so callers need ASSERT_NO_FATAL_FAILURE to
    // stop the test.
    ASSERT_TRUE(WriteBmpFile(dir + "/" + name, picture, BmpFormat{24, BMP_INFO_HEADER, true, false}, {}));
}

void ProjectToPixel(float x, float y, float z, int* column, int* row) {
    // With an identity model-view only the projection applies, so x, y, z are taken as eye
    // coordinates and the context's own model-view is ignored.
    GLdouble modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx, wy, wz;
    // GL window y counts up from the bottom and snapshot rows count down from the top: in a
    // 240-high viewport, wy 10.5 floors to 10 and gives row 240 - 1 - 10 = 229.
    gluProject(x, y, z, modelview, projection, viewport, &wx, &wy, &wz);
    *column = static_cast<int>(std::floor(wx));
    *row = viewport[3] - 1 - static_cast<int>(std::floor(wy));
}

Rgb8 PixelAt(const SnapshotImage& image, int column, int row) {
    // An out-of-range pixel is a non-fatal failure, and its -1 channels can never be within
    // tolerance of a 0..255 colour.
    if (column < 0 || row < 0 || column >= image.width || row >= image.height) {
        ADD_FAILURE() << "pixel (" << column << ", " << row << ") outside the " << image.width << " x "
                      << image.height << " picture";
        return {-1, -1, -1};
    }
    // Pixels are packed at 3 bytes with no row padding: (2, 1) in a 320-wide image starts at (1 *
    // 320 + 2) * 3 = 966.
    const std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(row) * image.width + column) * 3];
    return {p[0], p[1], p[2]};
}

SnapshotImage DrawSkyOnly() {
    // Depth test and blending are off so the sky lands unmixed on the cleared buffer, and glFinish
    // completes drawing before the read-back.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    DrawSky();
    glFinish();
    SnapshotImage image;
    ReadSnapshotBackBuffer(&image);
    return image;
}

void RenderWindowTest::TearDown() {
    // m_open is set only after the window opened, so a failed OpenScene skips the quadric and the
    // close.
    if (m_open) {
        // The quadric belongs to the context's lifetime; the next test's
        // set-up makes a new one.
        if (g_quadric != nullptr) {
            gluDeleteQuadric(g_quadric);
            g_quadric = nullptr;
        }
        CloseSnapshotWindow();
    }
    RemoveScratchDir(m_scratch);
}

std::string RenderWindowTest::Scratch() {
    // The folder is made on first use and then reused for the rest of the test.
    if (m_scratch.empty()) {
        m_scratch = MakeScratchDir();
    }
    return m_scratch;
}

void RenderWindowTest::OpenScene(int width, int height) {
    ASSERT_NO_FATAL_FAILURE(OpenScene(width, height, Scratch()));
}

void RenderWindowTest::OpenScene(int width, int height, const std::string& dir) {
    // Resetting comes before the window opens, so the set-up in InitSnapshotRender starts from a
    // fresh scene.
    ResetSnapshotScene();
    ASSERT_TRUE(OpenSnapshotWindow(width, height))
        << "no OpenGL window (" << TestingLastError() << "): these tests need a display (Xvfb)";
    m_open = true;
    int clientWidth, clientHeight;
    SnapshotClientSize(&clientWidth, &clientHeight);
    // Snapshot pixel coordinates assume the requested size, so a window manager that resizes the
    // window stops the test here.
    ASSERT_EQ(clientWidth, width);
    ASSERT_EQ(clientHeight, height);
    InitSnapshotRender(dir);
}

::testing::AssertionResult ColorNear(const Rgb8& actual, const Rgb8& expected, int tolerance) {
    // Each channel is checked on its own, inclusive: (10, 20, 30) against (12, 20, 27) passes with
    // tolerance 3 but fails with 2 on blue.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected (" << expected.r
           << ", " << expected.g << ", " << expected.b << ") within " << tolerance;
}
