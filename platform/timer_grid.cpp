// timer_grid.cpp -- the periodic timers' grids and the order of their ticks,
// the same for every back-end.
#include "platform/timer_grid.h"

#include "platform/platform_test.h"

#include <algorithm>
#include <vector>

namespace {

// A timer's ticks fall due on a fixed grid, one period apart from the call
// that started it; `due` is the oldest tick not yet delivered.
struct GridTimer {
    HWND window;
    UINT_PTR id;
    LayerTime period;
    LayerTime due;
};

// Ticks that fell due this long ago or longer are dropped: longer than any
// frame of a working program, so slow frames lose nothing (a software
// renderer on a busy machine takes over 250 ms for a large window), and short
// enough that after a stall the scene resumes with a catch-up of at most a
// second's ticks, well under a millisecond's work.
constexpr LayerTime TICK_BACKLOG_LIMIT = std::chrono::milliseconds(1000);

std::vector<GridTimer> g_gridTimers;  // in the order they were started
bool g_clockHeld;
LayerTime g_heldTime;

// Moves each timer past the ticks that fell due TICK_BACKLOG_LIMIT or longer
// before `now`, in whole periods, so it stays on its grid.
void DropStaleTicks(LayerTime now) {
    for (GridTimer& timer : g_gridTimers) {
        const LayerTime late = now - timer.due;
        if (late < TICK_BACKLOG_LIMIT) continue;
        timer.due += timer.period * ((late - TICK_BACKLOG_LIMIT) / timer.period + 1);
    }
}

}  // namespace

LayerTime LayerTimerClock() {
    return g_clockHeld ? g_heldTime : LayerMonotonicClock();
}

void LayerTimerStart(HWND window, UINT_PTR id, UINT periodMs, LayerTime now) {
    LayerTimerKill(window, id);
    const LayerTime period = std::chrono::milliseconds(std::max(periodMs, 1u));
    g_gridTimers.push_back(GridTimer{window, id, period, now + period});
}

bool LayerTimerKill(HWND window, UINT_PTR id) {
    const auto before = g_gridTimers.size();
    g_gridTimers.erase(
        std::remove_if(g_gridTimers.begin(), g_gridTimers.end(),
                       [&](const GridTimer& timer) { return timer.window == window && timer.id == id; }),
        g_gridTimers.end());
    return g_gridTimers.size() != before;
}

void LayerTimersForget(HWND window) {
    g_gridTimers.erase(std::remove_if(g_gridTimers.begin(), g_gridTimers.end(),
                                      [window](const GridTimer& timer) { return timer.window == window; }),
                       g_gridTimers.end());
}

bool LayerNextDueTick(LayerTime now, bool take, LayerTick* tick) {
    DropStaleTicks(now);
    GridTimer* next = nullptr;
    for (GridTimer& timer : g_gridTimers) {
        if (timer.due <= now && (!next || timer.due < next->due)) next = &timer;
    }
    if (!next) return false;
    *tick = LayerTick{next->window, next->id};
    if (take) next->due += next->period;
    return true;
}

LayerTime LayerTimeToNextTick(LayerTime now) {
    LayerTime wait = LayerTime::max();
    for (const GridTimer& timer : g_gridTimers) wait = std::min(wait, timer.due - now);
    return wait;
}

int LayerTimerCount() {
    return static_cast<int>(g_gridTimers.size());
}

int TestingActiveTimerCount() {
    return LayerTimerCount();
}

void TestingHoldClock() {
    g_heldTime = LayerMonotonicClock();
    g_clockHeld = true;
}

void TestingAdvanceClock(int milliseconds) {
    g_heldTime += std::chrono::milliseconds(milliseconds);
}

void TestingReleaseClock() {
    g_clockHeld = false;
}
