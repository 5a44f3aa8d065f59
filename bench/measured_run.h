// measured_run.h -- one run of a program's main loop, measured from inside:
// the window is brought to a size, then for a given time the frames, the
// processor time of the process (all threads, the renderer's included), the
// timer ticks that reach the window procedure and the particles alive at each
// frame are counted, and the window is closed. Shared by the benchmarks that
// run the real program or the saver.
#pragma once

#include "platform/platform.h"

#include <chrono>
#include <cstdint>

using BenchClock = std::chrono::steady_clock;

struct WindowSize {
    int width;
    int height;
};

struct MeasuredRun {
    WindowSize size;
    BenchClock::duration length;
    bool resized;  // the window has been asked for the size
    bool sized;    // the procedure has seen the size
    bool measuring;
    bool closing;
    BenchClock::time_point start;
    BenchClock::time_point stop;
    // PlatformProcessorTime, in microseconds: Windows' clock() counts real time.
    std::uint64_t cpuStart;
    std::uint64_t cpuStop;
    long frames;
    long ticks[8];   // by timer id
    long particles;  // alive at the frames measured, summed
    BenchClock::duration longestGap;
    // When the loop last did something: a frame begins right after it.
    BenchClock::time_point lastActivity;
    BenchClock::time_point previousFrame;  // when the last frame measured began
};

extern MeasuredRun g_measuredRun;

// The scene's three timers, as the benchmarks report their ticks.
struct BenchTimer {
    const char* name;
    UINT_PTR id;
    UINT periodMs;
};
extern const BenchTimer BENCH_TIMERS[3];

// Installs the hooks that measure every run from now on.
void InstallRunHooks();
// Prepares a run at the size for the time; the program is then started and
// ends itself when the time is up (a WM_CLOSE to g_window). False afterwards
// when the window never reached the size.
void BeginMeasuredRun(WindowSize size, BenchClock::duration length);
bool MeasuredRunCompleted();
// Seconds measured, and processor seconds per second of it.
double MeasuredSeconds();
double MeasuredCpuLoad();
// Ticks of the timer against its nominal count for the time measured.
double MeasuredTickRatio(UINT_PTR id, UINT periodMs);
