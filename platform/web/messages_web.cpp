// messages_web.cpp -- the live window and its messages: the queue and the
// periodic timers. Nothing here waits: the browser calls the page back for
// input and frames, and each frame's turn takes what is waiting.
#include "platform/timer_grid.h"
#include "platform/web/layer_web.h"

#include <chrono>
#include <deque>

namespace {

std::deque<MSG> g_queue;
HWND g_liveWindow;

DWORD MessageTime() {
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(LayerMonotonicClock()).count());
}

}  // namespace

void LayerAddWindow(HWND window) {
    g_liveWindow = window;
}

bool LayerIsLiveWindow(HWND window) {
    return window != nullptr && window == g_liveWindow;
}

void LayerForgetWindow(HWND window) {
    if (window == g_liveWindow) g_liveWindow = nullptr;
    LayerTimersForget(window);
    for (MSG& message : g_queue) {
        if (message.hwnd == window) message.hwnd = nullptr;
    }
}

LRESULT LayerSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!LayerIsLiveWindow(window) || !window->procedure) return 0;
    return window->procedure(window, message, wParam, lParam);
}

void LayerEnqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_queue.push_back(MSG{window, message, wParam, lParam, MessageTime(), POINT{0, 0}});
}

// Queued messages first, then the tick that fell due first: a frame's turn
// that takes messages until none waits delivers every due tick, in due
// order, the catch-up bounded by the grid.
BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlags) {
    if (!g_queue.empty()) {
        *message = g_queue.front();
        if (removeFlags & PM_REMOVE) g_queue.pop_front();
        return TRUE;
    }
    LayerTick due;
    if (LayerNextDueTick(LayerTimerClock(), (removeFlags & PM_REMOVE) != 0, &due)) {
        *message = MSG{due.window, WM_TIMER, due.id, 0, MessageTime(), POINT{0, 0}};
        return TRUE;
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message || !message->hwnd) return 0;
    return LayerSendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LayerEnqueue(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    LayerEnqueue(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

DWORD GetTickCount() {
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(LayerTimerClock()).count());
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC) {
    LayerTimerStart(window, id, periodMs, LayerTimerClock());
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    return LayerTimerKill(window, id) ? TRUE : FALSE;
}
