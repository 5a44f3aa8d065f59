// Device context, pixel formats and OpenGL contexts, on SDL2.
#include "platform/platform_internal.h"
#include "platform/platform_test.h"

namespace {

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

PlatformFailure g_forcedFailure = PLATFORM_FAIL_NONE;
PlatformSwapHook g_swapHook;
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

int PlatformPreferredFormat() {
    if (!PlatformInitVideo()) return 0;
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

void PlatformRequestFormat(int format) {
    if (format >= 1 && format <= FORMAT_COUNT) RequestFormat(FORMATS[format - 1]);
}

HDC GetDC(HWND window) {
    if (!window) return nullptr;
    return new PlatformDeviceContext{window, nullptr};
}

int ReleaseDC(HWND, HDC deviceContext) {
    if (!deviceContext || !deviceContext->window) return 0;
    delete deviceContext;
    return 1;
}

int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* request) {
    if (g_forcedFailure == PLATFORM_FAIL_CHOOSE_PIXEL_FORMAT) return 0;
    if (!deviceContext || !deviceContext->window || !request) return 0;
    if (!(request->dwFlags & PFD_SUPPORT_OPENGL) || request->iPixelType != PFD_TYPE_RGBA) return 0;
    if (deviceContext->window->foreign) return PlatformForeignChooseFormat(deviceContext->window->foreign);
    if (!PlatformInitVideo()) return 0;

    int best = 0;
    for (int index = 0; index < FORMAT_COUNT; ++index) {
        if (!DisplayOffers(index)) continue;
        if (best == 0 || Distance(FORMATS[index], *request) < Distance(FORMATS[best - 1], *request)) {
            best = index + 1;
        }
    }
    return best;
}

// Windows are made with the preferred format already; any other format is
// fixed by recreating the SDL window with that visual, in the same place.
BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR*) {
    if (g_forcedFailure == PLATFORM_FAIL_SET_PIXEL_FORMAT) return FALSE;
    if (!deviceContext || !deviceContext->window || format < 1 || format > FORMAT_COUNT) return FALSE;
    PlatformWindow* window = deviceContext->window;
    if (window->pixelFormat != 0) return window->pixelFormat == format ? TRUE : FALSE;
    if (window->foreign) {
        // The owner chose the visual; it is the only format there is.
        if (format != 1) return FALSE;
        window->pixelFormat = format;
        return TRUE;
    }

    if (window->visualFormat != format) {
        RequestFormat(FORMATS[format - 1]);
        int x, y, width, height;
        SDL_GetWindowPosition(window->sdl, &x, &y);
        SDL_GetWindowSize(window->sdl, &width, &height);
        const Uint32 kept = SDL_GetWindowFlags(window->sdl) & (SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN |
                                                               SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED);
        SDL_Window* replacement =
            SDL_CreateWindow(SDL_GetWindowTitle(window->sdl), x, y, width, height,
                             kept | SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!replacement) return FALSE;
        SDL_DestroyWindow(window->sdl);
        window->sdl = replacement;
        window->visualFormat = format;
    }
    window->pixelFormat = format;
    return TRUE;
}

HGLRC wglCreateContext(HDC deviceContext) {
    if (g_forcedFailure == PLATFORM_FAIL_CREATE_CONTEXT) return nullptr;
    if (!deviceContext || !deviceContext->window || deviceContext->window->pixelFormat == 0) return nullptr;
    if (deviceContext->window->foreign) {
        void* context = PlatformForeignCreateContext(deviceContext->window->foreign);
        if (!context) return nullptr;
        return new PlatformRenderContext{nullptr, deviceContext->window, context};
    }
    // SDL makes a new context current at once; the caller expects to do that
    // itself, so whatever was current before is restored.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(deviceContext->window->sdl);
    if (!context) return nullptr;
    SDL_GL_MakeCurrent(previousWindow ? previousWindow : deviceContext->window->sdl, previous);
    return new PlatformRenderContext{context, deviceContext->window, nullptr};
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC renderContext) {
    // A device context without a rendering context is what a failed
    // wglCreateContext leaves: there is nothing to make current, and going on
    // would draw every frame into nothing.
    if (deviceContext && !renderContext) return FALSE;
    if (!renderContext) {
        PlatformForeignReleaseCurrent();
        SDL_Window* current = SDL_GL_GetCurrentWindow();
        if (current) SDL_GL_MakeCurrent(current, nullptr);
        return TRUE;
    }
    if (g_forcedFailure == PLATFORM_FAIL_MAKE_CURRENT) return FALSE;
    if (!deviceContext || !deviceContext->window || deviceContext->window->pixelFormat == 0) return FALSE;
    if (deviceContext->window->foreign) {
        if (!renderContext->foreignContext || renderContext->window != deviceContext->window) return FALSE;
        return PlatformForeignMakeCurrent(deviceContext->window->foreign, renderContext->foreignContext)
                   ? TRUE
                   : FALSE;
    }
    if (!renderContext->gl) return FALSE;
    if (SDL_GL_MakeCurrent(deviceContext->window->sdl, renderContext->gl) != 0) return FALSE;
    // The main loop draws flat out and must never wait for the display.
    SDL_GL_SetSwapInterval(0);
    return TRUE;
}

BOOL wglDeleteContext(HGLRC renderContext) {
    if (!renderContext) return FALSE;
    if (renderContext->foreignContext) {
        PlatformForeignDeleteContext(renderContext->window->foreign, renderContext->foreignContext);
        delete renderContext;
        return TRUE;
    }
    if (SDL_GL_GetCurrentContext() == renderContext->gl) {
        SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    }
    SDL_GL_DeleteContext(renderContext->gl);
    delete renderContext;
    return TRUE;
}

BOOL SwapBuffers(HDC deviceContext) {
    if (!deviceContext || !deviceContext->window || deviceContext->window->pixelFormat == 0) return FALSE;
    if (deviceContext->window->foreign) {
        PlatformForeignSwapBuffers(deviceContext->window->foreign);
    } else {
        SDL_GL_SwapWindow(deviceContext->window->sdl);
    }
    if (g_swapHook) g_swapHook(deviceContext);
    return TRUE;
}

void PlatformForceFailure(PlatformFailure failure) {
    g_forcedFailure = failure;
}

void PlatformSetSwapHook(PlatformSwapHook hook) {
    g_swapHook = hook;
}

std::string PlatformLastError() {
    return SDL_GetError();
}
