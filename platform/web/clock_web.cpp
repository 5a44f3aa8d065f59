// clock_web.cpp -- the monotonic clock: the page's high-resolution time.
#include "platform/timer_grid.h"

#include <emscripten/emscripten.h>

#include <cmath>

LayerTime LayerMonotonicClock() {
    // Milliseconds with a fraction; browsers coarsen it to a few
    // microseconds, ample for timers of 15 ms and more.
    const double ms = emscripten_get_now();
    return LayerTime(static_cast<LayerTime::rep>(std::llround(ms * 1.0e6)));
}
