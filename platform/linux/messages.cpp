// messages.cpp -- the live windows and their messages: the queue, the event
// sources that feed it, the periodic timers, the waiting for messages and the
// modal loop of a message box.
#include "platform/linux/layer_linux.h"
#include "platform/platform_test.h"
#include "platform/timer_grid.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::deque<MSG> g_queue;
TestingDispatchHook g_dispatchHook;

// How long a wait goes without looking at sources that have no descriptor.
constexpr Clock::duration LOOK_AGAIN = std::chrono::milliseconds(10);

std::vector<LayerWindow*> g_windows;
std::vector<const LayerEventSource*> g_sources;

DWORD MessageTime() {
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(LayerMonotonicClock()).count());
}

void Enqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_queue.push_back(MSG{window, message, wParam, lParam, MessageTime(), POINT{0, 0}});
}

MSG TickMessage(const LayerTick& tick) {
    return MSG{tick.window, WM_TIMER, tick.id, 0, MessageTime(), POINT{0, 0}};
}

void PumpEvents() {
    for (const LayerEventSource* source : g_sources) source->pump();
}

bool IsInput(UINT message) {
    return message == WM_CLOSE || (message >= WM_KEYDOWN && message <= WM_SYSCHAR);
}

}  // namespace

void LayerAddEventSource(const LayerEventSource* source) {
    if (std::find(g_sources.begin(), g_sources.end(), source) == g_sources.end()) g_sources.push_back(source);
}

void LayerAddWindow(HWND window) {
    g_windows.push_back(window);
}

bool LayerIsLiveWindow(HWND window) {
    return window && std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

const std::vector<LayerWindow*>& LayerLiveWindows() {
    return g_windows;
}

void LayerForgetWindow(HWND window) {
    g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), window), g_windows.end());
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
    Enqueue(window, message, wParam, lParam);
}

// Runs while a modal box is up. SDL belongs to the box's thread meanwhile, so
// this loop keeps to our own queue and clock: ticks and queued size and paint
// messages reach their procedures; input for the windows is discarded, as the
// box holds the input; everything else waits for the main loop. Ticks come as
// PeekMessageA hands them out: every one that is due, in due-time order.
void LayerModalLoop(bool (*done)(void*), void* context) {
    while (!done(context)) {
        std::deque<MSG> kept;
        while (!g_queue.empty()) {
            MSG message = g_queue.front();
            g_queue.pop_front();
            if (message.message == WM_SIZE || message.message == WM_PAINT) {
                DispatchMessageA(&message);
            } else if (!IsInput(message.message) || !message.hwnd) {
                kept.push_back(message);
            }
        }
        g_queue.insert(g_queue.begin(), kept.begin(), kept.end());
        const LayerTime now = LayerTimerClock();
        LayerTick due;
        // Taken before the dispatch: the procedure may start or kill timers.
        while (LayerNextDueTick(now, true, &due)) {
            const MSG tick = TickMessage(due);
            DispatchMessageA(&tick);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlags) {
    PumpEvents();
    if (!g_queue.empty()) {
        *message = g_queue.front();
        if (removeFlags & PM_REMOVE) g_queue.pop_front();
        return TRUE;
    }
    LayerTick due;
    if (LayerNextDueTick(LayerTimerClock(), (removeFlags & PM_REMOVE) != 0, &due)) {
        *message = TickMessage(due);
        return TRUE;
    }
    return FALSE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD) {
    if (count != 0) return WAIT_FAILED;
    const bool forever = milliseconds == INFINITE;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
    for (;;) {
        PumpEvents();
        const LayerTime now = LayerTimerClock();
        LayerTick due;
        if (!g_queue.empty() || LayerNextDueTick(now, false, &due)) return WAIT_OBJECT_0;

        // Asleep until the time is up or the next tick falls due, whichever
        // comes first; an event of a source with a descriptor wakes it.
        Clock::duration sleep = forever ? Clock::duration::max() : deadline - Clock::now();
        if (sleep <= Clock::duration::zero()) return WAIT_TIMEOUT;
        const LayerTime toNextTick = LayerTimeToNextTick(now);
        if (toNextTick != LayerTime::max())
            sleep = std::min(sleep, std::chrono::duration_cast<Clock::duration>(toNextTick));
        // Events that no descriptor shows are looked for again after a short while.
        for (const LayerEventSource* source : g_sources) {
            if (source->needsLooking()) sleep = std::min<Clock::duration>(sleep, LOOK_AGAIN);
        }
        int timeout = -1;
        if (sleep != Clock::duration::max()) {
            // Rounded up, so that the sleep never ends just before a tick.
            const auto sleepMs = std::chrono::ceil<std::chrono::milliseconds>(sleep).count();
            timeout = static_cast<int>(std::clamp<long long>(sleepMs, 1, 1 << 30));
        }
        std::vector<pollfd> descriptors;
        for (const LayerEventSource* source : g_sources) {
            const int fd = source->descriptor();
            if (fd >= 0) descriptors.push_back(pollfd{fd, POLLIN, 0});
        }
        poll(descriptors.data(), descriptors.size(), timeout);
    }
}

DWORD GetTickCount() {
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(LayerTimerClock()).count());
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message || !message->hwnd) return 0;
    if (g_dispatchHook) g_dispatchHook(message);
    return LayerSendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Enqueue(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Enqueue(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC) {
    LayerTimerStart(window, id, periodMs, LayerTimerClock());
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    return LayerTimerKill(window, id) ? TRUE : FALSE;
}

void TestingSetDispatchHook(TestingDispatchHook hook) {
    g_dispatchHook = hook;
}
