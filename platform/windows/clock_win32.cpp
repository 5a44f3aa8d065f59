// clock_win32.cpp -- the monotonic clock the timers run on: the performance
// counter, far finer than the tick count's steps of about 15.6 ms.
#include "platform/windows/layer_windows.h"

LayerTime LayerMonotonicClock() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return value.QuadPart;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    // In two parts, so that a counter of any rate cannot overflow.
    const LONGLONG seconds = counter.QuadPart / frequency;
    const LONGLONG rest = counter.QuadPart % frequency;
    return LayerTime(seconds * 1000000000LL + rest * 1000000000LL / frequency);
}
