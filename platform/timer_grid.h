// timer_grid.h -- the due times of the periodic timers, shared by every
// back-end of the window layer: which tick falls due next, and when. Each
// back-end gives the grid its monotonic clock (clock_posix.cpp,
// clock_win32.cpp) and hands the ticks out as WM_TIMER. The grid calls nothing
// of a back-end but that clock. Not for use outside platform/.
#pragma once

#include "platform/platform.h"

#include <chrono>

// A time on the back-end's monotonic clock, from an arbitrary start.
using LayerTime = std::chrono::nanoseconds;

// The back-end's monotonic clock; calls nothing of the layer.
LayerTime LayerMonotonicClock();
// The clock the timers run on: the monotonic clock, or while a test holds
// the clock (platform_test.h), the time the test has moved it to.
LayerTime LayerTimerClock();

struct LayerTick {
    HWND window;
    UINT_PTR id;
};

// Starts (or starts again, as the last one started) the window's timer `id`:
// its first tick falls due one period after now.
void LayerTimerStart(HWND window, UINT_PTR id, UINT periodMs, LayerTime now);
// False when the window has no such timer.
bool LayerTimerKill(HWND window, UINT_PTR id);
// Drops every timer of a window that is going away.
void LayerTimersForget(HWND window);
// First drops the ticks that fell due 1000 ms or more before now, keeping
// each timer on its grid. Then gives the tick that fell due first (equal due
// times: the timer started first); with take, that timer moves on to its next
// tick. False when no tick is due.
bool LayerNextDueTick(LayerTime now, bool take, LayerTick* tick);
// Time from now until the next tick falls due: zero or less when one is due,
// LayerTime::max() when no timer runs.
LayerTime LayerTimeToNextTick(LayerTime now);
// Timers started and not killed.
int LayerTimerCount();
