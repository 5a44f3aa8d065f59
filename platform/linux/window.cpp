// window.cpp -- the calls that work on any window, whatever its kind: window
// classes, showing, sizing, destroying, the default window procedure, device
// contexts, pixel formats and OpenGL contexts. What differs between our own
// windows and other programs' is asked of the window's kind.
#include "platform/linux/layer_linux.h"
#include "platform/platform_test.h"

#include <algorithm>
#include <map>
#include <string>

// Implements the window, device-context and WGL calls on top of per-kind function tables. Each
// LayerWindow carries a LayerWindowKind whose functions do the showing, sizing, painting,
// pixel-format and OpenGL-context work, while this code checks handles and keeps the shared state.
// LayerOpenWindow makes a window live, then sends WM_CREATE and WM_SIZE; DestroyWindow sends
// WM_DESTROY before the window is forgotten and freed. A window's pixel format must be fixed
// through SetPixelFormat before wglCreateContext, wglMakeCurrent with a context, or SwapBuffers
// accept its device context. Testing hooks can force chosen calls to fail or watch each buffer
// swap.
const char* const IDI_APPLICATION = "IDI_APPLICATION";
const char* const IDC_ARROW = "IDC_ARROW";

namespace {

// Class name to window procedure; registering a name again replaces its procedure without growing
// the map, so RegisterClassA returns the same count as before.
std::map<std::string, WNDPROC> g_classes;
// Every kind that has had a window, for making no context current.
std::vector<const LayerWindowKind*> g_kinds;
// Checked first in the matching call, so that call fails before any handle is looked at.
TestingFailure g_forcedFailure = TESTING_FAIL_NONE;
TestingSwapHook g_swapHook;

// True only when the device context's window is still in the live list and has a format fixed; a
// device context kept after its window was destroyed fails here.
bool HasFormat(HDC deviceContext) {
    return deviceContext && LayerIsLiveWindow(deviceContext->window) &&
           deviceContext->window->pixelFormat != 0;
}

}  // namespace

WNDPROC LayerClassProcedure(const char* className) {
    // A null class name is looked up as the empty string rather than read.
    auto found = g_classes.find(className ? className : "");
    return found == g_classes.end() ? nullptr : found->second;
}

HWND LayerOpenWindow(const LayerWindowKind* kind, void* native, WNDPROC procedure) {
    // Each kind is stored once, so that wglMakeCurrent with no rendering context can release
    // whatever context any kind has current.
    if (std::find(g_kinds.begin(), g_kinds.end(), kind) == g_kinds.end()) g_kinds.push_back(kind);
    auto* window = new LayerWindow{kind, procedure, 0, native};
    // Added to the live list before WM_CREATE, because LayerSendMessage drops messages for windows
    // that are not live.
    LayerAddWindow(window);
    LayerSendMessage(window, WM_CREATE, 0, 0);
    LayerSendSize(window);
    return window;
}

void LayerSendSize(HWND window) {
    int width, height;
    window->kind->clientSize(window, &width, &height);
    LayerSendMessage(window, WM_SIZE, 0, MAKELPARAM(width, height));
}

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
    g_classes[windowClass->lpszClassName] = windowClass->lpfnWndProc;
    return static_cast<WORD>(g_classes.size());
}

BOOL ShowWindow(HWND window, int showCommand) {
    if (!LayerIsLiveWindow(window)) return FALSE;
    return window->kind->show(window, showCommand);
}

BOOL UpdateWindow(HWND window) {
    if (!LayerIsLiveWindow(window)) return FALSE;
    LayerSendMessage(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL DestroyWindow(HWND window) {
    if (!LayerIsLiveWindow(window)) return FALSE;
    // Sent while the window is still live; after LayerForgetWindow, sends to it are dropped and
    // its queued messages lose their target, before the kind frees the native side.
    LayerSendMessage(window, WM_DESTROY, 0, 0);
    LayerForgetWindow(window);
    window->kind->destroy(window);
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

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SYSKEYDOWN:
            // Alt+F4 becomes WM_CLOSE, which the procedure may handle itself or pass back here to
            // destroy the window.
            if (wParam == VK_F4 && (lParam & KEY_ALT_HELD)) LayerSendMessage(window, WM_CLOSE, 0, 0);
            return 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_PAINT:
            // An OpenGL window is left to its frames.
            if (LayerIsLiveWindow(window) && window->pixelFormat == 0) window->kind->paintBackground(window);
            return 0;
        default:
            return 0;
    }
}

HDC GetDC(HWND window) {
    if (!window) return nullptr;
    // Each call allocates a new device context that ReleaseDC must free; the window is not checked
    // for being live here.
    return new LayerDeviceContext{window, nullptr};
}

int ReleaseDC(HWND, HDC deviceContext) {
    if (!deviceContext || !deviceContext->window) return 0;
    delete deviceContext;
    return 1;
}

int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* request) {
    if (g_forcedFailure == TESTING_FAIL_CHOOSE_PIXEL_FORMAT) return 0;
    if (!deviceContext || !LayerIsLiveWindow(deviceContext->window) || !request) return 0;
    // Only requests for OpenGL with RGBA pixels are passed to the window's kind.
    if (!(request->dwFlags & PFD_SUPPORT_OPENGL) || request->iPixelType != PFD_TYPE_RGBA) return 0;
    return deviceContext->window->kind->choosePixelFormat(deviceContext->window, *request);
}

BOOL SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR*) {
    if (g_forcedFailure == TESTING_FAIL_SET_PIXEL_FORMAT) return FALSE;
    if (!deviceContext || !LayerIsLiveWindow(deviceContext->window) || format < 1) return FALSE;
    LayerWindow* window = deviceContext->window;
    // Fixed once: setting it again only succeeds for the same format.
    if (window->pixelFormat != 0) return window->pixelFormat == format ? TRUE : FALSE;
    if (!window->kind->setPixelFormat(window, format)) return FALSE;
    window->pixelFormat = format;
    return TRUE;
}

HGLRC wglCreateContext(HDC deviceContext) {
    if (g_forcedFailure == TESTING_FAIL_CREATE_CONTEXT) return nullptr;
    if (!HasFormat(deviceContext)) return nullptr;
    LayerWindow* window = deviceContext->window;
    void* context = window->kind->createContext(window);
    if (!context) return nullptr;
    return new LayerRenderContext{window->kind, window, context};
}

BOOL wglMakeCurrent(HDC deviceContext, HGLRC renderContext) {
    // A device context without a rendering context is what a failed
    // wglCreateContext leaves: there is nothing to make current, and going on
    // would draw every frame into nothing.
    if (deviceContext && !renderContext) return FALSE;
    if (!renderContext) {
        for (const LayerWindowKind* kind : g_kinds) kind->releaseCurrent();
        return TRUE;
    }
    if (g_forcedFailure == TESTING_FAIL_MAKE_CURRENT) return FALSE;
    // A rendering context only goes with a window of the kind that created it.
    if (!HasFormat(deviceContext) || renderContext->kind != deviceContext->window->kind) return FALSE;
    return renderContext->kind->makeCurrent(deviceContext->window, renderContext) ? TRUE : FALSE;
}

BOOL wglDeleteContext(HGLRC renderContext) {
    if (!renderContext) return FALSE;
    renderContext->kind->deleteContext(renderContext);
    delete renderContext;
    return TRUE;
}

BOOL SwapBuffers(HDC deviceContext) {
    if (!HasFormat(deviceContext)) return FALSE;
    deviceContext->window->kind->swapBuffers(deviceContext->window);
    if (g_swapHook) g_swapHook(deviceContext);
    return TRUE;
}

void TestingForceFailure(TestingFailure failure) {
    g_forcedFailure = failure;
}

void TestingSetSwapHook(TestingSwapHook hook) {
    g_swapHook = hook;
}
