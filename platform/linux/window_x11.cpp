// window_x11.cpp -- windows of other programs that we draw into: the window
// a screensaver's daemon hands its display mode, or the root window. Plain Xlib and GLX on a
// connection of our own: the window's visual was chosen by its owner, so the
// context is made for exactly that visual, and the window's end is noticed
// without the program being ended by the errors that drawing into it then
// raises.
#include "platform/linux/layer_linux.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <vector>

// Xlib and GLX, loaded when the first window is adopted, so that a program
// that never adopts one does not carry them from its start (SDL loads its own
// when it needs them).
struct XFunctions {
    decltype(&::XOpenDisplay) XOpenDisplay;
    decltype(&::XSetErrorHandler) XSetErrorHandler;
    decltype(&::XGetErrorText) XGetErrorText;
    decltype(&::XGetWindowAttributes) XGetWindowAttributes;
    decltype(&::XSelectInput) XSelectInput;
    decltype(&::XSync) XSync;
    decltype(&::XVisualIDFromVisual) XVisualIDFromVisual;
    decltype(&::XGetVisualInfo) XGetVisualInfo;
    decltype(&::XFree) XFree;
    decltype(&::XPending) XPending;
    decltype(&::XNextEvent) XNextEvent;
    decltype(&::glXGetConfig) glXGetConfig;
    decltype(&::glXQueryExtension) glXQueryExtension;
    decltype(&::glXCreateContext) glXCreateContext;
    decltype(&::glXMakeCurrent) glXMakeCurrent;
    decltype(&::glXGetCurrentContext) glXGetCurrentContext;
    decltype(&::glXDestroyContext) glXDestroyContext;
    decltype(&::glXSwapBuffers) glXSwapBuffers;
};

namespace {

struct ForeignWindow {
    HWND window;
    Window id;
    XVisualInfo visual;
    int width;
    int height;
    bool doubleBuffered;
    bool gone;              // its owner destroyed it
    bool destroyAnnounced;  // WM_DESTROY has been sent for that
};

XFunctions g_x;
bool g_xLoaded;
Display* g_display;
std::vector<ForeignWindow*> g_foreign;
ForeignWindow* g_current;  // the window whose context is current, if any
bool g_adopting;           // errors now mean the window cannot be had

// An owner may destroy its window at any moment, and drawing or swapping into
// it afterwards raises errors about it; Xlib's default handler would end the
// program on the first one. Such errors mark the window gone instead; others
// are reported and survived.
int OnXError(Display* display, XErrorEvent* error) {
    if (g_adopting) return 0;
    for (ForeignWindow* foreign : g_foreign) {
        if (error->resourceid == foreign->id) {
            foreign->gone = true;
            return 0;
        }
    }
    char text[256];
    g_x.XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d.%d)\n", text, error->request_code, error->minor_code);
    return 0;
}

// Loads the libraries once; they stay loaded to the end of the run. False
// when either or any of its functions is missing.
bool LoadXFunctions() {
    if (g_xLoaded) return true;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    void* glx = dlopen("libGLX.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!glx) glx = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    if (!xlib || !glx) return false;
    bool complete = true;
    const auto load = [&complete](void* library, auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        complete = complete && function != nullptr;
    };
    load(xlib, g_x.XOpenDisplay, "XOpenDisplay");
    load(xlib, g_x.XSetErrorHandler, "XSetErrorHandler");
    load(xlib, g_x.XGetErrorText, "XGetErrorText");
    load(xlib, g_x.XGetWindowAttributes, "XGetWindowAttributes");
    load(xlib, g_x.XSelectInput, "XSelectInput");
    load(xlib, g_x.XSync, "XSync");
    load(xlib, g_x.XVisualIDFromVisual, "XVisualIDFromVisual");
    load(xlib, g_x.XGetVisualInfo, "XGetVisualInfo");
    load(xlib, g_x.XFree, "XFree");
    load(xlib, g_x.XPending, "XPending");
    load(xlib, g_x.XNextEvent, "XNextEvent");
    load(glx, g_x.glXGetConfig, "glXGetConfig");
    load(glx, g_x.glXQueryExtension, "glXQueryExtension");
    load(glx, g_x.glXCreateContext, "glXCreateContext");
    load(glx, g_x.glXMakeCurrent, "glXMakeCurrent");
    load(glx, g_x.glXGetCurrentContext, "glXGetCurrentContext");
    load(glx, g_x.glXDestroyContext, "glXDestroyContext");
    load(glx, g_x.glXSwapBuffers, "glXSwapBuffers");
    g_xLoaded = complete;
    return complete;
}

// Opened once and kept to the end of the run: closing it would unload the
// OpenGL driver, and what the driver keeps to the end could then no longer be
// told from the program's own leaks.
bool OpenDisplay() {
    if (g_display) return true;
    if (!LoadXFunctions()) return false;
    g_display = g_x.XOpenDisplay(nullptr);
    if (!g_display) return false;
    g_x.XSetErrorHandler(OnXError);
    return true;
}

ForeignWindow* FindForeign(Window id) {
    for (ForeignWindow* foreign : g_foreign) {
        if (foreign->id == id) return foreign;
    }
    return nullptr;
}

ForeignWindow* Foreign(HWND window) {
    return static_cast<ForeignWindow*>(window->native);
}

void ClientSize(HWND window, int* width, int* height) {
    *width = Foreign(window)->width;
    *height = Foreign(window)->height;
}

// Shown or not is its owner's business; the size is news all the same.
BOOL Show(HWND window, int) {
    LayerSendSize(window);
    return TRUE;
}

// The owner paints the window until we draw into it.
void PaintBackground(HWND) {}

// The window's own visual is its one pixel format: 1 when it can take an
// OpenGL RGBA context, else 0.
int ChooseFormat(HWND window, const PIXELFORMATDESCRIPTOR&) {
    int errorBase, eventBase;
    if (!g_x.glXQueryExtension(g_display, &errorBase, &eventBase)) return 0;
    XVisualInfo* visual = &Foreign(window)->visual;
    int usesGl = 0, rgba = 0;
    if (g_x.glXGetConfig(g_display, visual, GLX_USE_GL, &usesGl) != 0 || !usesGl) return 0;
    if (g_x.glXGetConfig(g_display, visual, GLX_RGBA, &rgba) != 0 || !rgba) return 0;
    return 1;
}

// The owner chose the visual; it is the only format there is.
bool SetFormat(HWND, int format) {
    return format == 1;
}

void* CreateContext(HWND window) {
    // A context of the classic kind serves any visual and is the version the
    // implementation offers by default, at least OpenGL 1.1.
    XVisualInfo* visual = &Foreign(window)->visual;
    GLXContext context = g_x.glXCreateContext(g_display, visual, nullptr, True);
    if (!context) context = g_x.glXCreateContext(g_display, visual, nullptr, False);
    g_x.XSync(g_display, False);
    return context;
}

bool MakeCurrent(HWND window, HGLRC context) {
    // A context is made for its own window's visual.
    if (context->window != window) return false;
    ForeignWindow* foreign = Foreign(window);
    if (foreign->gone) return false;
    auto* glx = static_cast<GLXContext>(context->native);
    if (!g_x.glXMakeCurrent(g_display, foreign->id, glx)) return false;
    g_x.XSync(g_display, False);
    if (foreign->gone) return false;
    g_current = foreign;
    return true;
}

void ReleaseCurrent() {
    if (!g_current || !g_display) return;
    g_x.glXMakeCurrent(g_display, None, nullptr);
    g_current = nullptr;
}

void DeleteContext(HGLRC context) {
    auto* glx = static_cast<GLXContext>(context->native);
    if (g_current && g_x.glXGetCurrentContext() == glx) ReleaseCurrent();
    g_x.glXDestroyContext(g_display, glx);
}

// Lets go of the window (it stays its owner's).
void Release(HWND window) {
    ForeignWindow* foreign = Foreign(window);
    if (g_current == foreign) ReleaseCurrent();
    // Synced while still listed, so that an owner who has just destroyed the
    // window only marks it gone.
    if (!foreign->gone) {
        g_x.XSelectInput(g_display, foreign->id, NoEventMask);
        g_x.XSync(g_display, False);
    }
    g_foreign.erase(std::remove(g_foreign.begin(), g_foreign.end(), foreign), g_foreign.end());
    delete foreign;
}

void SwapWindow(HWND window) {
    ForeignWindow* foreign = Foreign(window);
    if (foreign->gone) return;
    if (foreign->doubleBuffered) {
        g_x.glXSwapBuffers(g_display, foreign->id);
    } else {
        glFlush();
    }
    // The frame is in the window when this returns, for the owner as for
    // anyone else reading it, and an error about a window its owner has just
    // destroyed arrives now rather than with some later request.
    g_x.XSync(g_display, False);
}

constexpr LayerWindowKind FOREIGN_WINDOW_KIND = {
    ClientSize,    Show,        PaintBackground, Release,       ChooseFormat, SetFormat,
    CreateContext, MakeCurrent, ReleaseCurrent,  DeleteContext, SwapWindow,
};

// Queues WM_SIZE for resized windows and sends WM_DESTROY to those their
// owners destroyed.
void PumpForeignEvents() {
    if (!g_display) return;
    while (g_x.XPending(g_display) > 0) {
        XEvent event;
        g_x.XNextEvent(g_display, &event);
        if (event.type == ConfigureNotify) {
            ForeignWindow* foreign = FindForeign(event.xconfigure.window);
            if (!foreign ||
                (event.xconfigure.width == foreign->width && event.xconfigure.height == foreign->height))
                continue;
            foreign->width = event.xconfigure.width;
            foreign->height = event.xconfigure.height;
            LayerEnqueue(foreign->window, WM_SIZE, 0, MAKELPARAM(foreign->width, foreign->height));
        } else if (event.type == DestroyNotify) {
            if (ForeignWindow* foreign = FindForeign(event.xdestroywindow.window)) foreign->gone = true;
        }
    }
    // Sent after the events are read: the procedure may let go of the window.
    const std::vector<ForeignWindow*> windows = g_foreign;
    for (ForeignWindow* foreign : windows) {
        if (std::find(g_foreign.begin(), g_foreign.end(), foreign) == g_foreign.end()) continue;
        if (!foreign->gone || foreign->destroyAnnounced) continue;
        foreign->destroyAnnounced = true;
        LayerSendMessage(foreign->window, WM_DESTROY, 0, 0);
    }
}

int Connection() {
    return g_display ? ConnectionNumber(g_display) : -1;
}

// Every event of the connection shows on its descriptor.
bool NeverLooking() {
    return false;
}

constexpr LayerEventSource FOREIGN_EVENTS = {PumpForeignEvents, Connection, NeverLooking};

}  // namespace

HWND PlatformOpenSaverWindow(std::uint64_t target, WNDPROC procedure) {
    if (!OpenDisplay()) return nullptr;
    const Window id = target != 0 ? static_cast<Window>(target) : DefaultRootWindow(g_display);

    g_adopting = true;
    XWindowAttributes attributes;
    const bool exists = g_x.XGetWindowAttributes(g_display, id, &attributes) != 0;
    if (exists) {
        // Size changes and the window's end; no input, which stays its owner's.
        g_x.XSelectInput(g_display, id, StructureNotifyMask);
    }
    g_x.XSync(g_display, False);
    g_adopting = false;

    XVisualInfo visual{};
    int visualCount = 0;
    if (exists) {
        XVisualInfo wanted{};
        wanted.visualid = g_x.XVisualIDFromVisual(attributes.visual);
        if (XVisualInfo* found = g_x.XGetVisualInfo(g_display, VisualIDMask, &wanted, &visualCount)) {
            visual = found[0];
            g_x.XFree(found);
        }
    }
    if (!exists || visualCount == 0) return nullptr;

    int doubleBuffered = 0;
    g_x.glXGetConfig(g_display, &visual, GLX_DOUBLEBUFFER, &doubleBuffered);
    auto* foreign = new ForeignWindow{
        nullptr, id, visual, attributes.width, attributes.height, doubleBuffered != 0, false, false};
    g_foreign.push_back(foreign);
    LayerAddEventSource(&FOREIGN_EVENTS);
    foreign->window = LayerOpenWindow(&FOREIGN_WINDOW_KIND, foreign, procedure);
    return foreign->window;
}
