// window_web.cpp -- the page's canvas as the one window: its class, its
// size in device pixels following the page, its WebGL 1 context and the keys.
#include "platform/platform_test.h"
#include "platform/web/layer_web.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

const char* const IDI_APPLICATION = "IDI_APPLICATION";
const char* const IDC_ARROW = "IDC_ARROW";

namespace {

const char* const CANVAS = "#canvas";

struct WindowClass {
    std::string name;
    WNDPROC procedure;
};
std::vector<WindowClass> g_classes;

HWND g_canvasWindow;
int g_contextsMade;

void CanvasClientSize(HWND, int* width, int* height) {
    emscripten_get_canvas_element_size(CANVAS, width, height);
}

const LayerWindowKind CANVAS_KIND = {CanvasClientSize};

// The canvas's drawing buffer follows its size on the page in device
// pixels, so that the scene is drawn at the screen's own resolution.
bool FitCanvasToPage() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = static_cast<int>(std::lround(cssWidth * ratio));
    const int height = static_cast<int>(std::lround(cssHeight * ratio));
    int oldWidth = 0, oldHeight = 0;
    emscripten_get_canvas_element_size(CANVAS, &oldWidth, &oldHeight);
    if (width == oldWidth && height == oldHeight) return false;
    emscripten_set_canvas_element_size(CANVAS, width, height);
    return true;
}

void SendSize(HWND window) {
    int width, height;
    CanvasClientSize(window, &width, &height);
    LayerSendMessage(window, WM_SIZE, 0, MAKELPARAM(width, height));
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    if (g_canvasWindow != nullptr && FitCanvasToPage()) {
        int width, height;
        CanvasClientSize(g_canvasWindow, &width, &height);
        LayerEnqueue(g_canvasWindow, WM_SIZE, 0, MAKELPARAM(width, height));
    }
    return EM_FALSE;
}

// The page's key codes are the virtual-key codes for the keys the scene
// knows (letters, digits, F1 0x70 onwards, the arrows, Escape).
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*) {
    if (g_canvasWindow == nullptr) return EM_FALSE;
    const WPARAM key = event->keyCode;
    if (key == 0 || key > 0xFF) return EM_FALSE;
    LayerEnqueue(g_canvasWindow, type == EMSCRIPTEN_EVENT_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, key, 0);
    // F1 to F4 are the scene's; the browser's own help, find and so on
    // stay away while the page has them.
    return key >= VK_F1 && key <= VK_F4 ? EM_TRUE : EM_FALSE;
}

}  // namespace

HICON LoadIconA(HINSTANCE, const char*) {
    return nullptr;
}

HCURSOR LoadCursorA(HINSTANCE, const char*) {
    return nullptr;
}

HGDIOBJ GetStockObject(int) {
    return nullptr;
}

WORD RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName) return 0;
    g_classes.push_back(WindowClass{windowClass->lpszClassName, windowClass->lpfnWndProc});
    return static_cast<WORD>(g_classes.size());
}

// The page has one window, the canvas: a second one is refused.
HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD, int, int, int, int, HWND, void*,
                     HINSTANCE, void*) {
    if (g_canvasWindow != nullptr || !className) return nullptr;
    WNDPROC procedure = nullptr;
    for (const WindowClass& windowClass : g_classes) {
        if (windowClass.name == className) procedure = windowClass.procedure;
    }
    if (!procedure) return nullptr;
    if (title) emscripten_set_window_title(title);
    g_canvasWindow = new LayerWindow{&CANVAS_KIND, procedure, 0};
    LayerAddWindow(g_canvasWindow);
    FitCanvasToPage();
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    LayerSendMessage(g_canvasWindow, WM_CREATE, 0, 0);
    SendSize(g_canvasWindow);
    return g_canvasWindow;
}

BOOL ShowWindow(HWND window, int) {
    if (!LayerIsLiveWindow(window)) return FALSE;
    SendSize(window);
    return TRUE;
}

BOOL UpdateWindow(HWND window) {
    return LayerIsLiveWindow(window) ? TRUE : FALSE;
}

BOOL DestroyWindow(HWND window) {
    if (!LayerIsLiveWindow(window)) return FALSE;
    LayerSendMessage(window, WM_DESTROY, 0, 0);
    LayerForgetWindow(window);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    if (window == g_canvasWindow) g_canvasWindow = nullptr;
    delete window;
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    if (!LayerIsLiveWindow(window) || !rect) return FALSE;
    int width, height;
    window->kind->clientSize(window, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

HDC GetDC(HWND window) {
    if (!window) return nullptr;
    return new LayerDeviceContext{window, nullptr};
}

int ReleaseDC(HWND, HDC deviceContext) {
    if (!deviceContext || !deviceContext->window) return 0;
    delete deviceContext;
    return 1;
}

// The canvas has one format: WebGL's RGBA with a depth buffer, drawn into a
// back buffer the browser presents after each frame.
int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* request) {
    if (!deviceContext || !LayerIsLiveWindow(deviceContext->window) || !request) return 0;
    if (!(request->dwFlags & PFD_SUPPORT_OPENGL) || request->iPixelType != PFD_TYPE_RGBA) return 0;
    return 1;
}

BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR*) {
    if (!deviceContext || !LayerIsLiveWindow(deviceContext->window) || format != 1) return FALSE;
    if (deviceContext->window->pixelFormat != 0) return deviceContext->window->pixelFormat == format;
    deviceContext->window->pixelFormat = format;
    return TRUE;
}

// One WebGL 1 context on the canvas: opaque (the scene's destination alpha
// is 1), with depth, without antialiasing, which the scene's format lacks.
HGLRC wglCreateContext(HDC deviceContext) {
    if (!deviceContext || !LayerIsLiveWindow(deviceContext->window) ||
        deviceContext->window->pixelFormat == 0)
        return nullptr;
    if (g_contextsMade > 0) return nullptr;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(CANVAS, &attributes);
    if (context <= 0) return nullptr;
    g_contextsMade++;
    return new LayerRenderContext{deviceContext->window, static_cast<int>(context)};
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC renderContext) {
    if (!renderContext) {
        if (deviceContext) return FALSE;
        emscripten_webgl_make_context_current(0);
        return TRUE;
    }
    if (!deviceContext || deviceContext->window != renderContext->window) return FALSE;
    if (emscripten_webgl_make_context_current(renderContext->native) != EMSCRIPTEN_RESULT_SUCCESS)
        return FALSE;
    return LayerStartGlSubset() ? TRUE : FALSE;
}

BOOL wglDeleteContext(HGLRC renderContext) {
    if (!renderContext) return FALSE;
    emscripten_webgl_destroy_context(renderContext->native);
    delete renderContext;
    return TRUE;
}

// The browser presents the back buffer when the frame's callback returns;
// what is left to do is to hand WebGL the frame's last draw.
BOOL SwapBuffers(HDC deviceContext) {
    if (!deviceContext || !deviceContext->window) return FALSE;
    LayerFlushGl();
    return TRUE;
}

HWND GetFocus() {
    return g_canvasWindow;
}
