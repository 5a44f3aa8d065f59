// timer_grid.h -- the due times of the periodic timers, shared by every
// back-end of the window layer: which tick falls due next, and when. Each
// back-end reads its own monotonic clock and hands the ticks out as WM_TIMER.
// Not for use outside platform/.
#pragma once

#include "platform/platform.h"

#include <chrono>

// A time on the back-end's monotonic clock, from an arbitrary start.
using PlatformTime = std::chrono::nanoseconds;

// The back-end's monotonic clock (messages_sdl.cpp, messages_win32.cpp).
PlatformTime PlatformMonotonicClock();
// The clock the timers run on: the monotonic clock, or while a test holds
// the clock (platform_test.h), the time the test has moved it to.
PlatformTime PlatformTimerClock();

struct PlatformTick {
    HWND window;
    UINT_PTR id;
};

// Starts (or starts again, as the last one started) the window's timer `id`:
// its first tick falls due one period after now.
void TimerGridStart(HWND window, UINT_PTR id, UINT periodMs, PlatformTime now);
// False when the window has no such timer.
bool TimerGridKill(HWND window, UINT_PTR id);
// Drops every timer of a window that is going away.
void TimerGridForgetWindow(HWND window);
// First drops the ticks that fell due 1000 ms or more before now, keeping
// each timer on its grid. Then gives the tick that fell due first (equal due
// times: the timer started first); with take, that timer moves on to its next
// tick. False when no tick is due.
bool TimerGridNextDue(PlatformTime now, bool take, PlatformTick* tick);
// Time from now until the next tick falls due: zero or less when one is due,
// PlatformTime::max() when no timer runs.
PlatformTime TimerGridTimeToNext(PlatformTime now);
// Timers started and not killed.
int TimerGridCount();
