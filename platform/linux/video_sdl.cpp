// video_sdl.cpp -- SDL's video subsystem, brought up once for the whole run,
// and the pixel formats the display offers our own windows.
#include "platform/linux/layer_linux.h"
#include "platform/platform_test.h"

#include <SDL.h>

#include <string>

namespace {

bool g_videoUp;
bool g_videoFailed;

// SDL's drivers that draw into memory and show nothing to anyone.
constexpr const char* HEADLESS_DRIVERS[] = {"offscreen", "dummy", "evdev"};

bool IsHeadless(const char* driver) {
    for (const char* headless : HEADLESS_DRIVERS) {
        if (SDL_strcasecmp(driver, headless) == 0) return true;
    }
    return false;
}

// The video drivers SDL may try, in its own order: those that put windows on
// a screen. When none of them finds a display, SDL would otherwise fall back
// on its offscreen driver, and the program would run on unseen, with no one
// able to close it, instead of reporting that it has nowhere to draw. Empty
// when SDL has no such driver.
std::string OnScreenDrivers() {
    std::string drivers;
    for (int index = 0; index < SDL_GetNumVideoDrivers(); ++index) {
        const char* driver = SDL_GetVideoDriver(index);
        if (!driver || IsHeadless(driver)) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += driver;
    }
    return drivers;
}

// The formats we know how to ask the display for, best first: double-buffered
// RGBA with the deepest depth buffer, then shallower ones, then 16-bit colour.
struct PixelFormat {
    int red, green, blue;
    int depth;
};
constexpr PixelFormat FORMATS[] = {
    {8, 8, 8, 32}, {8, 8, 8, 24}, {8, 8, 8, 16}, {5, 6, 5, 32}, {5, 6, 5, 24}, {5, 6, 5, 16},
};
constexpr int FORMAT_COUNT = sizeof(FORMATS) / sizeof(FORMATS[0]);

int g_offered[FORMAT_COUNT];  // 0 unknown, 1 offered, -1 not offered

void RequestFormat(const PixelFormat& format) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, format.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, format.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, format.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The program is written for OpenGL 1.1 and asks for no more, so that an
    // implementation of 1.1 serves; newer ones hand out their highest
    // version anyway. Immediate mode and GLU need the compatibility profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// Colour bits a pixel of the screen holds, 0 if unknown.
int ScreenColourBits() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
    return SDL_BITSPERPIXEL(mode.format);
}

// Whether the display can show the format: its screen holds at least the
// format's colour bits, and it has a visual for the format (SDL refuses to
// create an OpenGL window it has no matching visual for). A screen of fewer
// bits may still offer deeper visuals, but windows made with them cannot be
// drawn on the screen: X11 rejects the white background's image with
// BadMatch and ends the program.
bool DisplayOffers(int index) {
    if (g_offered[index] == 0) {
        const PixelFormat& format = FORMATS[index];
        const int screenBits = ScreenColourBits();
        if (screenBits != 0 && format.red + format.green + format.blue > screenBits) {
            g_offered[index] = -1;
            return false;
        }
        RequestFormat(format);
        SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        g_offered[index] = probe ? 1 : -1;
        if (probe) SDL_DestroyWindow(probe);
    }
    return g_offered[index] == 1;
}

int Distance(const PixelFormat& format, const PIXELFORMATDESCRIPTOR& request) {
    const int colour = format.red + format.green + format.blue;
    const int depthShort = request.cDepthBits > format.depth ? request.cDepthBits - format.depth : 0;
    const int depthOver = format.depth > request.cDepthBits ? format.depth - request.cDepthBits : 0;
    const int colourShort = request.cColorBits > colour ? request.cColorBits - colour : 0;
    // Missing bits weigh more than surplus ones.
    return 4 * (depthShort + colourShort) + depthOver;
}

}  // namespace

bool LayerInitVideo() {
    if (g_videoUp) return true;
    // Looked for once: a display that was not there does not appear later,
    // and every try costs the back-ends' connection attempts and messages.
    if (g_videoFailed) return false;
    // The program handles its own close requests and has no use for SDL's
    // signal handlers or its quit-on-last-window event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The white background before the first frame is painted straight into
    // the window, not through a renderer with an OpenGL context of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A driver named in SDL_VIDEODRIVER is the user's own choice and wins
    // over this hint.
    const std::string drivers = OnScreenDrivers();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (drivers.empty() && !SDL_getenv("SDL_VIDEODRIVER")) {
        g_videoFailed = true;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        g_videoFailed = true;
        return false;
    }
    // SDL loads the OpenGL library with the first OpenGL window and unloads
    // it with the last; loaded here, it stays for the whole run instead of
    // coming and going with each probe of the pixel formats (on EGL a full
    // set-up and tear-down of the driver each time). A failure shows later,
    // when no OpenGL window can be made.
    SDL_GL_LoadLibrary(nullptr);
    g_videoUp = true;
    return true;
}

int LayerPreferredFormat() {
    if (!LayerInitVideo()) return 0;
    // Every format is probed now, before the window that is to use one is
    // made. SDL's EGL back-ends (Wayland, offscreen) keep the configuration
    // of the last OpenGL window made and give it to new contexts, so a probe
    // after the window would leave the window a context it cannot take.
    int preferred = 0;
    for (int index = 0; index < FORMAT_COUNT; ++index) {
        if (DisplayOffers(index) && preferred == 0) preferred = index + 1;
    }
    return preferred;
}

void LayerRequestFormat(int format) {
    if (format >= 1 && format <= FORMAT_COUNT) RequestFormat(FORMATS[format - 1]);
}

int LayerClosestFormat(const PIXELFORMATDESCRIPTOR& request) {
    if (!LayerInitVideo()) return 0;
    int best = 0;
    for (int index = 0; index < FORMAT_COUNT; ++index) {
        if (!DisplayOffers(index)) continue;
        if (best == 0 || Distance(FORMATS[index], request) < Distance(FORMATS[best - 1], request)) {
            best = index + 1;
        }
    }
    return best;
}

bool LayerIsFormat(int format) {
    return format >= 1 && format <= FORMAT_COUNT;
}

std::string TestingLastError() {
    return SDL_GetError();
}
