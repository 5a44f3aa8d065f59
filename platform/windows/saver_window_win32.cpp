// saver_window_win32.cpp -- the windows a screensaver draws into on Windows:
// the whole screen for the screensaver itself, ended by the user's first
// input, and a child window in the settings' little monitor for its preview.
#include "platform/windows/layer_windows.h"

#include <cstdlib>

namespace {

const char* const SCREEN_CLASS = "TessavineScreen";
const char* const PREVIEW_CLASS = "TessavinePreview";
const char* const SCREEN_TITLE = "Tessavine";

// A movement of the mouse by more than this, in either direction, from
// where the first movement message put it ends the screensaver: a nudged
// desk or a trembling hand does not.
constexpr int MOUSE_SLACK = 4;
// How often the preview looks at its parent's size and existence: another
// program's window tells us of neither.
constexpr UINT PARENT_WATCH_MS = 100;
constexpr UINT_PTR PARENT_WATCH_TIMER = 0x7E57;

WNDPROC g_saverProcedure;
HWND g_parent;
bool g_ending;
bool g_mouseSeen;
POINT g_mouseStart;
bool g_wasActive;

void EndByUser(HWND window) {
    if (g_ending) return;
    g_ending = true;
    PostMessageA(window, WM_CLOSE, 0, 0);
}

bool MouseMovedFar(LPARAM lParam) {
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (!g_mouseSeen) {
        // Windows sends one when a window appears under the mouse, which
        // has not moved.
        g_mouseSeen = true;
        g_mouseStart = at;
        return false;
    }
    return std::abs(at.x - g_mouseStart.x) > MOUSE_SLACK || std::abs(at.y - g_mouseStart.y) > MOUSE_SLACK;
}

LRESULT CALLBACK ScreenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETCURSOR:
            SetCursor(nullptr);
            return TRUE;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
            EndByUser(window);
            return 0;
        case WM_MOUSEMOVE:
            if (MouseMovedFar(lParam)) EndByUser(window);
            return 0;
        case WM_ACTIVATEAPP:
            if (wParam) {
                g_wasActive = true;
            } else if (g_wasActive) {
                EndByUser(window);
            }
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                g_wasActive = true;
            } else if (g_wasActive) {
                EndByUser(window);
            }
            break;
        case WM_SYSCOMMAND:
            // Windows asks the foreground window before it starts a
            // screensaver: this one is running already.
            if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 0;
            break;
        default:
            break;
    }
    return g_saverProcedure(window, message, wParam, lParam);
}

void CALLBACK WatchParent(HWND window, UINT, UINT_PTR, DWORD) {
    if (!IsWindow(g_parent)) {
        KillTimer(window, PARENT_WATCH_TIMER);
        PostMessageA(window, WM_CLOSE, 0, 0);
        return;
    }
    RECT parent{};
    RECT own{};
    GetClientRect(g_parent, &parent);
    GetClientRect(window, &own);
    if (parent.right != own.right || parent.bottom != own.bottom) {
        MoveWindow(window, 0, 0, parent.right, parent.bottom, TRUE);
    }
}

LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) KillTimer(window, PARENT_WATCH_TIMER);
    return g_saverProcedure(window, message, wParam, lParam);
}

bool RegisterSaverClass(const char* name, WNDPROC procedure) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = nullptr;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND OpenScreenWindow() {
    if (!RegisterSaverClass(SCREEN_CLASS, ScreenWindowProc)) return nullptr;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, SCREEN_CLASS, SCREEN_TITLE, WS_POPUP, left, top, width,
                                  height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) return nullptr;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    UpdateWindow(window);
    ShowCursor(FALSE);
    return window;
}

HWND OpenPreviewWindow(HWND parent) {
    if (!IsWindow(parent) || !RegisterSaverClass(PREVIEW_CLASS, PreviewWindowProc)) return nullptr;
    g_parent = parent;
    RECT client{};
    GetClientRect(parent, &client);
    HWND window =
        CreateWindowExA(0, PREVIEW_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, client.right,
                        client.bottom, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window) return nullptr;
    // Windows' own timer, with a procedure: the scene's timers are not
    // disturbed by it.
    SetTimer(window, PARENT_WATCH_TIMER, PARENT_WATCH_MS, WatchParent);
    UpdateWindow(window);
    return window;
}

}  // namespace

HWND PlatformOpenSaverWindow(std::uint64_t parent, WNDPROC procedure) {
    g_saverProcedure = procedure;
    if (parent == 0) return OpenScreenWindow();
    return OpenPreviewWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(parent)));
}
