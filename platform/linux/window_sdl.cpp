// window_sdl.cpp -- our own windows, on SDL2: making them, their kind (size,
// showing, background, pixel format, OpenGL context, swap), and SDL's events
// turned into window messages.
#include "platform/linux/layer_linux.h"
#include "platform/platform_test.h"

#include <SDL.h>

namespace {

// Size that CreateWindowExA uses when the caller passes CW_USEDEFAULT or a non-positive value for
// either dimension; width and height are always replaced together.
constexpr int DEFAULT_WIDTH = 640;
constexpr int DEFAULT_HEIGHT = 480;

// Held in the layer window's native pointer: made by CreateWindowExA and freed by Destroy.
// SetFormat may swap the SDL window inside it, so the SdlWindow pointer stays fixed while sdl can
// change.
struct SdlWindow {
    SDL_Window* sdl;
    // Nonzero also means the SDL window was made with SDL_WINDOW_OPENGL, which decides how
    // ClientSize measures it.
    int visualFormat;  // the pixel format the SDL window was made with, 0 for none
};

// Only valid for windows of SDL_WINDOW_KIND. The result should not be kept across SetFormat, which
// replaces the SDL window.
SDL_Window* Sdl(HWND window) {
    return static_cast<SdlWindow*>(window->native)->sdl;
}

// Reports 0 x 0 while minimized, so the WM_SIZE sent on minimizing carries zeros. Otherwise it
// reports pixels, which with high DPI allowed can exceed the size in screen units: the GL drawable
// for OpenGL windows, the window's pixel size for the rest.
void ClientSize(HWND window, int* width, int* height) {
    *width = 0;
    *height = 0;
    const SdlWindow* own = static_cast<SdlWindow*>(window->native);
    if (SDL_GetWindowFlags(own->sdl) & SDL_WINDOW_MINIMIZED) return;
    if (own->visualFormat != 0) {
        SDL_GL_GetDrawableSize(own->sdl, width, height);
    } else {
        SDL_GetWindowSizeInPixels(own->sdl, width, height);
    }
}

// The result is whether the window was shown before the call, read before anything changes.
// SW_HIDE returns at once without a size message; every other command shows the window and then
// sends the new client size to the procedure synchronously.
BOOL Show(HWND window, int showCommand) {
    SDL_Window* sdl = Sdl(window);
    const BOOL wasVisible = (SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN) ? TRUE : FALSE;
    switch (showCommand) {
        case SW_HIDE:
            SDL_HideWindow(sdl);
            return wasVisible;
        case SW_SHOWMINIMIZED:
            SDL_ShowWindow(sdl);
            SDL_MinimizeWindow(sdl);
            break;
        case SW_SHOWMAXIMIZED:
            SDL_ShowWindow(sdl);
            SDL_MaximizeWindow(sdl);
            break;
        default:
            SDL_ShowWindow(sdl);
            break;
    }
    // After SW_SHOWMINIMIZED this carries 0 x 0, through ClientSize.
    LayerSendSize(window);
    return wasVisible;
}

// What the class background brush asks for: a white client area until the
// program draws into it.
void PaintBackground(HWND window) {
    // With a null surface nothing is painted.
    SDL_Surface* surface = SDL_GetWindowSurface(Sdl(window));
    if (!surface) return;
    // White is mapped into the surface's own pixel format before filling the whole area.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
    SDL_UpdateWindowSurface(Sdl(window));
}

// The SdlWindow is deleted here, so no other function of this kind may be called for the window
// afterwards.
void Destroy(HWND window) {
    auto* own = static_cast<SdlWindow*>(window->native);
    SDL_DestroyWindow(own->sdl);
    delete own;
}

// The window is ignored: the same request gives the same format for every SDL window.
int ChooseFormat(HWND, const PIXELFORMATDESCRIPTOR& request) {
    return LayerClosestFormat(request);
}

// Windows are made with the preferred format already; any other format is
// fixed by recreating the SDL window with that visual, in the same place.
bool SetFormat(HWND window, int format) {
    // An unknown format is refused before anything changes.
    if (!LayerIsFormat(format)) return false;
    auto* own = static_cast<SdlWindow*>(window->native);
    // The usual case, since CreateWindowExA already made the window with the preferred format.
    if (own->visualFormat == format) return true;
    // Requested before the replacement is created, in the same order CreateWindowExA uses before
    // its own SDL_CreateWindow.
    LayerRequestFormat(format);
    int x, y, width, height;
    SDL_GetWindowPosition(own->sdl, &x, &y);
    SDL_GetWindowSize(own->sdl, &width, &height);
    // Only visibility and the minimized and maximized states carry over; the OpenGL, resizable and
    // high-DPI flags are set anew.
    const Uint32 kept = SDL_GetWindowFlags(own->sdl) &
                        (SDL_WINDOW_SHOWN | SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED);
    SDL_Window* replacement =
        SDL_CreateWindow(SDL_GetWindowTitle(own->sdl), x, y, width, height,
                         kept | SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // On failure the old window and its old format stay in place.
    if (!replacement) return false;
    // The replacement has a new SDL window ID, so from now on WindowFromId and GetFocus match the
    // window through that ID.
    SDL_DestroyWindow(own->sdl);
    own->sdl = replacement;
    own->visualFormat = format;
    return true;
}

// Returns the SDL context as an opaque pointer, or null when SDL cannot make one.
void* CreateContext(HWND window) {
    // SDL makes a new context current at once; the caller expects to do that
    // itself, so whatever was current before is restored.
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(Sdl(window));
    if (!context) return nullptr;
    // With no window current before, the new window is paired with the previous context, which is
    // then null, so the new context ends up not current.
    SDL_GL_MakeCurrent(previousWindow ? previousWindow : Sdl(window), previous);
    return context;
}

// On failure false is returned and the swap interval is left alone.
bool MakeCurrent(HWND window, HGLRC context) {
    if (SDL_GL_MakeCurrent(Sdl(window), context->native) != 0) return false;
    // The main loop draws flat out and must never wait for the display.
    SDL_GL_SetSwapInterval(0);
    return true;
}

// Releases whatever context is current, on whichever window holds it; with no current window this
// does nothing.
void ReleaseCurrent() {
    SDL_Window* current = SDL_GL_GetCurrentWindow();
    if (current) SDL_GL_MakeCurrent(current, nullptr);
}

void DeleteContext(HGLRC context) {
    // Made not current first only when it is the current one; any other current context is left as
    // it is.
    if (SDL_GL_GetCurrentContext() == context->native) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    SDL_GL_DeleteContext(context->native);
}

void SwapWindow(HWND window) {
    SDL_GL_SwapWindow(Sdl(window));
}

// The address of this table also marks a window as an SDL one: WindowFromId, GetFocus and
// LayerSdlWindow compare against it. The entries follow the field order of LayerWindowKind.
constexpr LayerWindowKind SDL_WINDOW_KIND = {
    ClientSize,    Show,        PaintBackground, Destroy,       ChooseFormat, SetFormat,
    CreateContext, MakeCurrent, ReleaseCurrent,  DeleteContext, SwapWindow,
};

// Linear search over live windows. The kind is checked before Sdl is called, since other kinds
// hold other native data. Gives null for IDs of windows that are not ours.
HWND WindowFromId(Uint32 id) {
    for (LayerWindow* window : LayerLiveWindows()) {
        if (window->kind == &SDL_WINDOW_KIND && SDL_GetWindowID(Sdl(window)) == id) return window;
    }
    return nullptr;
}

// Letters and digits go by keycode, so they follow the keyboard layout; everything else goes by
// scancode, the physical key. For example, F13 gives VK_F12 + 1 and keypad 5 gives VK_NUMPAD0 + 5.
// Zero means no virtual key, and TranslateKey drops such keys.
WPARAM VirtualKeyFromScancode(SDL_Scancode scancode, SDL_Keycode keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return '0' + (keycode - SDLK_0);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return VK_F1 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
        return VK_F12 + 1 + (scancode - SDL_SCANCODE_F13);
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1);
    }
    switch (scancode) {
        case SDL_SCANCODE_BACKSPACE:
            return VK_BACK;
        case SDL_SCANCODE_TAB:
            return VK_TAB;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return VK_RETURN;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return VK_SHIFT;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return VK_CONTROL;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
            return VK_MENU;
        case SDL_SCANCODE_PAUSE:
            return VK_PAUSE;
        case SDL_SCANCODE_CAPSLOCK:
            return VK_CAPITAL;
        case SDL_SCANCODE_ESCAPE:
            return VK_ESCAPE;
        case SDL_SCANCODE_SPACE:
            return VK_SPACE;
        case SDL_SCANCODE_PAGEUP:
            return VK_PRIOR;
        case SDL_SCANCODE_PAGEDOWN:
            return VK_NEXT;
        case SDL_SCANCODE_END:
            return VK_END;
        case SDL_SCANCODE_HOME:
            return VK_HOME;
        case SDL_SCANCODE_LEFT:
            return VK_LEFT;
        case SDL_SCANCODE_UP:
            return VK_UP;
        case SDL_SCANCODE_RIGHT:
            return VK_RIGHT;
        case SDL_SCANCODE_DOWN:
            return VK_DOWN;
        case SDL_SCANCODE_INSERT:
            return VK_INSERT;
        case SDL_SCANCODE_DELETE:
            return VK_DELETE;
        case SDL_SCANCODE_KP_0:
            return VK_NUMPAD0;
        case SDL_SCANCODE_KP_MULTIPLY:
            return VK_MULTIPLY;
        case SDL_SCANCODE_KP_PLUS:
            return VK_ADD;
        case SDL_SCANCODE_KP_MINUS:
            return VK_SUBTRACT;
        case SDL_SCANCODE_KP_PERIOD:
            return VK_DECIMAL;
        case SDL_SCANCODE_KP_DIVIDE:
            return VK_DIVIDE;
        case SDL_SCANCODE_SEMICOLON:
            // Punctuation keys get fixed codes by physical position.
            return 0xBA;
        case SDL_SCANCODE_EQUALS:
            return 0xBB;
        case SDL_SCANCODE_COMMA:
            return 0xBC;
        case SDL_SCANCODE_MINUS:
            return 0xBD;
        case SDL_SCANCODE_PERIOD:
            return 0xBE;
        case SDL_SCANCODE_SLASH:
            return 0xBF;
        case SDL_SCANCODE_GRAVE:
            return 0xC0;
        case SDL_SCANCODE_LEFTBRACKET:
            return 0xDB;
        case SDL_SCANCODE_BACKSLASH:
            return 0xDC;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 0xDD;
        case SDL_SCANCODE_APOSTROPHE:
            return 0xDE;
        default:
            return 0;
    }
}

void TranslateKey(const SDL_KeyboardEvent& key) {
    HWND window = WindowFromId(key.windowID);
    const WPARAM vk = VirtualKeyFromScancode(key.keysym.scancode, key.keysym.sym);
    // Keys without a code and events for windows that are not ours are dropped without a message.
    if (!window || vk == 0) return;

    const bool down = key.type == SDL_KEYDOWN;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    // Keys under Alt, F10 and Alt itself are system keys, as on the desktop
    // the program was written for; the default procedure acts on them.
    const bool system = alt || vk == VK_F10 || vk == VK_MENU;
    // For example, Alt+F4 pressed gives WM_SYSKEYDOWN with VK_F4, and plain F10 released gives
    // WM_SYSKEYUP.
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);

    // A repeat count of 1 sits in the low bits and the scancode's low 8 bits sit from bit 16. For
    // example, scancode 4 pressed with no repeat gives 0x00040001.
    LPARAM lParam = 1 | (static_cast<LPARAM>(key.keysym.scancode & 0xFF) << 16);
    if (alt) lParam |= KEY_ALT_HELD;
    // A release sets both bit 30 and bit 31.
    if (!down || key.repeat) lParam |= LPARAM{1} << 30;  // the key was down before
    if (!down) lParam |= LPARAM{1} << 31;                // released
    LayerEnqueue(window, message, vk, lParam);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    HWND window = WindowFromId(event.windowID);
    if (!window) return;
    int width, height;
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        // ClientSize reports 0 x 0 for a minimized window, so minimizing queues WM_SIZE with zero
        // width and height.
        case SDL_WINDOWEVENT_MINIMIZED:
            ClientSize(window, &width, &height);
            LayerEnqueue(window, WM_SIZE, 0, MAKELPARAM(width, height));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            LayerEnqueue(window, WM_PAINT, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            LayerEnqueue(window, WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

// Drains every pending event, checking before each poll that video is still up; event types other
// than key and window events are discarded.
void PumpSdlEvents() {
    SDL_Event event;
    while (SDL_WasInit(SDL_INIT_VIDEO) && SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            TranslateKey(event.key);
        } else if (event.type == SDL_WINDOWEVENT) {
            TranslateWindowEvent(event.window);
        }
    }
}

// -1 means this source has no descriptor that can be polled.
int NoDescriptor() {
    return -1;
}

// SDL's own connection cannot be waited on from outside SDL.
bool SdlIsUp() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// Registered again by every CreateWindowExA call, always with this same address.
constexpr LayerEventSource SDL_EVENTS = {PumpSdlEvents, NoDescriptor, SdlIsUp};

}  // namespace

// Null for handles that are no longer live and for windows of other kinds.
SDL_Window* LayerSdlWindow(HWND window) {
    return LayerIsLiveWindow(window) && window->kind == &SDL_WINDOW_KIND ? Sdl(window) : nullptr;
}

// Opens a resizable top-level window (hidden until ShowWindow); CW_USEDEFAULT
// sizes become 640 x 480.
HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD, int x, int y, int width,
                     int height, HWND, void*, HINSTANCE, void*) {
    // An unregistered class or a failed video start gives null before any window exists.
    WNDPROC procedure = LayerClassProcedure(className);
    if (!procedure || !LayerInitVideo()) return nullptr;
    LayerAddEventSource(&SDL_EVENTS);

    // If either coordinate is the default, both are left to SDL.
    if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) x = y = SDL_WINDOWPOS_UNDEFINED;
    if (width == CW_USEDEFAULT || height == CW_USEDEFAULT || width <= 0 || height <= 0) {
        width = DEFAULT_WIDTH;
        height = DEFAULT_HEIGHT;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Zero means no preferred format: the window gets no OpenGL flag and is painted through its
    // surface.
    const int visualFormat = LayerPreferredFormat();
    if (visualFormat != 0) {
        LayerRequestFormat(visualFormat);
        flags |= SDL_WINDOW_OPENGL;
    }
    // A null title becomes an empty one.
    SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, width, height, flags);
    // Nothing has been allocated yet, so failure needs no cleanup.
    if (!sdl) return nullptr;
    return LayerOpenWindow(&SDL_WINDOW_KIND, new SdlWindow{sdl, visualFormat}, procedure);
}

HWND GetFocus() {
    // Without video up, no window can have the focus.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    SDL_Window* focused = SDL_GetKeyboardFocus();
    for (LayerWindow* window : LayerLiveWindows()) {
        if (window->kind == &SDL_WINDOW_KIND && Sdl(window) == focused) return window;
    }
    return nullptr;
}

// Only letters, digits and a few control keys make characters. Shift is read now, not when the key
// went down, and Caps Lock is not consulted: 'A' without Shift gives 'a'. The key's lParam is
// copied, and the character is queued after anything already waiting.
BOOL TranslateMessage(const MSG* message) {
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
    const WPARAM vk = message->wParam;
    const bool shift = (SDL_WasInit(SDL_INIT_VIDEO) && (SDL_GetModState() & KMOD_SHIFT) != 0);
    WPARAM character = 0;
    if (vk >= 'A' && vk <= 'Z') {
        character = shift ? vk : vk - 'A' + 'a';
    } else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE ||
               vk == VK_BACK || vk == VK_TAB) {
        character = vk;
    }
    if (character == 0) return FALSE;
    LayerEnqueue(message->hwnd, message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, character,
                 message->lParam);
    return TRUE;
}

void TestingResizeWindow(HWND window, int width, int height) {
    // Windows of other kinds are silently ignored; the resulting size change arrives later,
    // through the event pump.
    if (SDL_Window* sdl = LayerSdlWindow(window)) SDL_SetWindowSize(sdl, width, height);
}
