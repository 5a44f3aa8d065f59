// timers_win32.cpp -- the periodic timers on Windows: the shared grid read
// from the performance counter, its ticks handed out by LayerPeekMessage
// behind Windows' own queue, and while one of Windows' modal loops runs (a
// message box, a window being moved or sized) by a timer of Windows' own.
#include "platform/windows/layer_windows.h"

namespace {

TestingDispatchHook g_dispatchHook;
TestingSwapHook g_swapHook;

// Windows' own thread timer that runs while any of ours does. Its WM_TIMER
// comes only when the queue is otherwise empty, about every 10 to 16 ms; in
// a modal loop of Windows' its procedure hands out the ticks that fell due
// meanwhile, every one of them, in order. The main loop never sees it:
// LayerPeekMessage takes it off the queue and hands the ticks out itself.
UINT_PTR g_pumpTimer;

bool IsPumpMessage(const MSG& message) {
    return g_pumpTimer != 0 && message.message == WM_TIMER && message.hwnd == nullptr &&
           message.wParam == g_pumpTimer;
}

MSG TickMessage(const LayerTick& tick) {
    MSG message{};
    message.hwnd = tick.window;
    message.message = WM_TIMER;
    message.wParam = tick.id;
    message.lParam = 0;  // no timer procedure: DispatchMessageA calls the window's
    message.time = GetTickCount();
    return message;
}

// The tick that fell due first, skipping timers of windows that are gone
// (Windows kills a window's timers when it is destroyed).
bool NextLiveTick(LayerTime now, bool take, LayerTick* tick) {
    while (LayerNextDueTick(now, take, tick)) {
        if (IsWindow(tick->window)) return true;
        LayerTimersForget(tick->window);
    }
    return false;
}

void CALLBACK PumpTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    const LayerTime now = LayerTimerClock();
    LayerTick due;
    // Taken before the dispatch: the procedure may start or kill timers.
    while (NextLiveTick(now, true, &due)) {
        const MSG tick = TickMessage(due);
        LayerDispatchMessage(&tick);
    }
}

void KeepPumpRunning() {
    if (LayerTimerCount() > 0 && g_pumpTimer == 0) {
        g_pumpTimer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, PumpTimerProc);
    } else if (LayerTimerCount() == 0 && g_pumpTimer != 0) {
        KillTimer(nullptr, g_pumpTimer);
        g_pumpTimer = 0;
    }
}

bool FilterTakes(HWND filterWindow, UINT filterMin, UINT filterMax, HWND window) {
    const bool anyMessage = filterMin == 0 && filterMax == 0;
    const bool timers = anyMessage || (filterMin <= WM_TIMER && WM_TIMER <= filterMax);
    return timers && (filterWindow == nullptr || filterWindow == window);
}

}  // namespace

UINT_PTR LayerSetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC procedure) {
    // Timers with a procedure of their own, or of no window, stay Windows'.
    if (procedure != nullptr || window == nullptr) return SetTimer(window, id, periodMs, procedure);
    if (!IsWindow(window)) return 0;
    LayerTimerStart(window, id, periodMs, LayerTimerClock());
    KeepPumpRunning();
    return id != 0 ? id : 1;
}

BOOL LayerKillTimer(HWND window, UINT_PTR id) {
    if (window == nullptr || !LayerTimerKill(window, id)) return KillTimer(window, id);
    KeepPumpRunning();
    return TRUE;
}

BOOL LayerPeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    while (PeekMessageA(message, window, filterMin, filterMax, removeFlags)) {
        if (!IsPumpMessage(*message)) return TRUE;
        // The pump's tick: the grid's ticks are handed out below instead.
        // Only looking, it is still on the queue: take it off (should another
        // timer's tick come first, that one goes to its procedure, as the
        // loop would send it), one tick each turn, so that looking ends.
        if (!(removeFlags & PM_REMOVE)) {
            MSG taken;
            if (PeekMessageA(&taken, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE) && !IsPumpMessage(taken)) {
                DispatchMessageA(&taken);
            }
        }
    }
    const LayerTime now = LayerTimerClock();
    LayerTick due;
    if (!NextLiveTick(now, false, &due) || !FilterTakes(window, filterMin, filterMax, due.window))
        return FALSE;
    if (removeFlags & PM_REMOVE) NextLiveTick(now, true, &due);
    *message = TickMessage(due);
    KeepPumpRunning();
    return TRUE;
}

DWORD LayerMsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                     DWORD wakeMask) {
    const LayerTime toNextTick = LayerTimeToNextTick(LayerTimerClock());
    if (toNextTick <= LayerTime::zero()) return WAIT_OBJECT_0 + count;
    if (toNextTick != LayerTime::max()) {
        // Rounded up: waking before the tick is due would only wait again.
        const auto tickMs = (toNextTick.count() + 999999) / 1000000;
        if (milliseconds == INFINITE || static_cast<std::uint64_t>(tickMs) < milliseconds) {
            milliseconds = static_cast<DWORD>(tickMs);
        }
    }
    const DWORD woken = MsgWaitForMultipleObjects(count, handles, waitAll, milliseconds, wakeMask);
    // Timed out at a tick's due time: a message is waiting now.
    return woken == WAIT_TIMEOUT && LayerTimeToNextTick(LayerTimerClock()) <= LayerTime::zero()
               ? WAIT_OBJECT_0 + count
               : woken;
}

LRESULT LayerDispatchMessage(const MSG* message) {
    if (g_dispatchHook && message != nullptr && message->hwnd != nullptr) g_dispatchHook(message);
    return DispatchMessageA(message);
}

BOOL LayerSwapBuffers(HDC deviceContext) {
    const BOOL swapped = SwapBuffers(deviceContext);
    if (g_swapHook) g_swapHook(deviceContext);
    return swapped;
}

void TestingSetDispatchHook(TestingDispatchHook hook) {
    g_dispatchHook = hook;
}

void TestingSetSwapHook(TestingSwapHook hook) {
    g_swapHook = hook;
}

// The frame follows from the client size, as Windows' own sizing does.
// Windows sends the WM_SIZE straight to the procedure from SetWindowPos; the
// dispatch hook is shown it too, as it sees every other layer's WM_SIZE.
void TestingResizeWindow(HWND window, int width, int height) {
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(window, &client);
    if (g_dispatchHook) {
        MSG size{};
        size.hwnd = window;
        size.message = WM_SIZE;
        size.lParam = MAKELPARAM(client.right, client.bottom);
        size.time = GetTickCount();
        g_dispatchHook(&size);
    }
}
