// offscreen.cpp -- snapshot window, scene timeline and PNG files.
#include "tools/offscreen.h"

#include "platform/platform.h"
#include "render/render.h"
#include "scene/scene.h"
#include "shell/shell.h"
#include "tools/png_write.h"

#include <png.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

const char* const SNAPSHOT_CLASS = "TessavineSnapshot";

// Shared window, device context and OpenGL context: set by OpenSnapshotWindow, released and nulled
// by CloseSnapshotWindow, and relied on by the size, read and swap functions.
HWND g_snapshotWindow;
HDC g_snapshotDc;
HGLRC g_snapshotContext;

// Hands every message to default handling; scene keys and timer ticks skip this window and go
// straight to SceneWindowProc.
LRESULT SnapshotWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

struct TimerTrack {
    UINT_PTR id;
    int periodMs;
};
// In a millisecond that several periods divide, the ticks run in this row order: levels, then
// motion, then switches.
constexpr TimerTrack SNAPSHOT_TIMERS[] = {
    {TIMER_LEVELS, static_cast<int>(TIMER_LEVELS_MS)},
    {TIMER_MOTION, static_cast<int>(TIMER_MOTION_MS)},
    {TIMER_SWITCHES, static_cast<int>(TIMER_SWITCHES_MS)},
};

}  // namespace

bool OpenSnapshotWindow(int width, int height) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = SnapshotWindowProc;
    windowClass.lpszClassName = SNAPSHOT_CLASS;
    RegisterClassA(&windowClass);

    // These are the outer window sizes, so the client area can come out smaller; later code reads
    // the real client size instead.
    g_snapshotWindow = CreateWindowExA(0, SNAPSHOT_CLASS, "Tessavine snapshot", WS_OVERLAPPEDWINDOW, 0, 0,
                                       width, height, nullptr, nullptr, nullptr, nullptr);
    if (g_snapshotWindow == nullptr) {
        return false;
    }
    ShowWindow(g_snapshotWindow, SW_SHOW);
    g_snapshotDc = GetDC(g_snapshotWindow);

    const PIXELFORMATDESCRIPTOR request = ScenePixelFormatRequest();
    int format = ChoosePixelFormat(g_snapshotDc, &request);
    if (format == 0 || !SetPixelFormat(g_snapshotDc, format, &request)) {
        CloseSnapshotWindow();
        return false;
    }
    g_snapshotContext = wglCreateContext(g_snapshotDc);
    // The context stays current on this thread, which InitSnapshotRender, RenderSnapshotFrame and
    // the back-buffer read rely on.
    if (g_snapshotContext == nullptr || !wglMakeCurrent(g_snapshotDc, g_snapshotContext)) {
        CloseSnapshotWindow();
        return false;
    }
    return true;
}

// Unbinds the context before deleting it and releases the device context before destroying the
// window; the null checks allow a call after a partial open or a second call.
void CloseSnapshotWindow() {
    if (g_snapshotContext != nullptr) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(g_snapshotContext);
    }
    if (g_snapshotDc != nullptr) {
        ReleaseDC(g_snapshotWindow, g_snapshotDc);
    }
    if (g_snapshotWindow != nullptr) {
        DestroyWindow(g_snapshotWindow);
    }
    g_snapshotContext = nullptr;
    g_snapshotDc = nullptr;
    g_snapshotWindow = nullptr;
}

void SnapshotClientSize(int* width, int* height) {
    RECT client{};
    GetClientRect(g_snapshotWindow, &client);
    *width = client.right;
    *height = client.bottom;
}

void InitSnapshotRender(const std::string& directory) {
    char previous[PATH_MAX];
    bool moved = false;
    // An empty directory or a failed getcwd leaves the working directory alone; a failed chdir
    // leaves moved false, so no restore is tried.
    if (!directory.empty() && getcwd(previous, sizeof previous) != nullptr) {
        moved = chdir(directory.c_str()) == 0;
    }
    // InitRenderState runs with directory as the working directory, and the previous one is
    // restored afterwards.
    InitRenderState();
    if (moved && chdir(previous) != 0) {
        std::perror("chdir");
    }
    int width, height;
    SnapshotClientSize(&width, &height);
    ResizeView(width, height);
}

void ResetSnapshotScene() {
    ResetSceneState();
    InitSceneData();
    // Set after InitSceneData so neither earlier call replaces it.
    g_treeLift = -1.0f;  // the entry sequence puts the trees on the ground
}

void PressSnapshotKey(unsigned key) {
    SceneWindowProc(nullptr, WM_KEYDOWN, key, 0);
}

// Covers the milliseconds after fromMs up to and including toMs: with a 30 ms period, (0, 60)
// fires at 30 and 60. Because fromMs is excluded, calls (a, b) then (b, c) fire each tick once.
void RunSnapshotTimeline(int fromMs, int toMs) {
    for (int now = fromMs + 1; now <= toMs; now++) {
        for (const TimerTrack& timer : SNAPSHOT_TIMERS) {
            if (now % timer.periodMs == 0) {
                SceneWindowProc(nullptr, WM_TIMER, timer.id, 0);
            }
        }
    }
}

void ReadSnapshotBackBuffer(SnapshotImage* image) {
    SnapshotClientSize(&image->width, &image->height);
    std::size_t row = static_cast<std::size_t>(image->width) * 3;
    std::vector<std::uint8_t> bottomUp(row * image->height);
    glReadBuffer(GL_BACK);
    // Packs rows without padding: a width of 641 gives 1923-byte rows, which the default alignment
    // would pad to 1924, beyond the buffer's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image->width, image->height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    image->rgb.resize(bottomUp.size());
    // OpenGL returns the bottom row first; copying row height-1-y into row y gives the
    // top-row-first order that EncodePng writes.
    for (int y = 0; y < image->height; y++) {
        std::memcpy(&image->rgb[y * row], &bottomUp[(image->height - 1 - y) * row], row);
    }
}

void RenderSnapshotFrame(SnapshotImage* image) {
    // The read must come before SwapSnapshotBuffers, while the frame is still in the back buffer.
    RenderFrame();
    ReadSnapshotBackBuffer(image);
}

void SwapSnapshotBuffers() {
    SwapBuffers(g_snapshotDc);
}

bool WriteSnapshotPng(const std::string& path, const SnapshotImage& image) {
    return WritePngFile(path, image.width, image.height, 3, image.rgb);
}

bool ReadSnapshotPng(const std::string& path, SnapshotImage* image) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // A libpng error jumps back to this setjmp, which frees the read structures, closes the file
    // and returns false.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Whatever the file holds, deliver 8-bit red, green, blue.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // Applies the transformations above, so the width and rows read next are 8-bit RGB at three
    // bytes a pixel.
    png_read_update_info(png, info);
    image->width = static_cast<int>(png_get_image_width(png, info));
    image->height = static_cast<int>(png_get_image_height(png, info));
    image->rgb.assign(static_cast<std::size_t>(image->width) * image->height * 3, 0);
    // Rows land top first, the same order ReadSnapshotBackBuffer produces, so read and rendered
    // images line up.
    for (int y = 0; y < image->height; y++) {
        png_read_row(png, &image->rgb[static_cast<std::size_t>(y) * image->width * 3], nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}
