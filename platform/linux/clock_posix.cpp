// clock_posix.cpp -- the monotonic clock the timers run on.
#include "platform/timer_grid.h"

LayerTime LayerMonotonicClock() {
    return std::chrono::steady_clock::now().time_since_epoch();
}
