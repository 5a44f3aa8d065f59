#include "bench/measured_run.h"

#include "platform/platform_test.h"
#include "scene/scene.h"
#include "shell/shell.h"

#include <algorithm>

MeasuredRun g_measuredRun;

const BenchTimer BENCH_TIMERS[3] = {{"TIMER_LEVELS", TIMER_LEVELS, TIMER_LEVELS_MS},
                                    {"TIMER_MOTION", TIMER_MOTION, TIMER_MOTION_MS},
                                    {"TIMER_SWITCHES", TIMER_SWITCHES, TIMER_SWITCHES_MS}};

namespace {

void CountTick(const MSG* message) {
    MeasuredRun& run = g_measuredRun;
    run.lastActivity = BenchClock::now();
    if (message->message == WM_SIZE && LOWORD(message->lParam) == run.size.width &&
        HIWORD(message->lParam) == run.size.height) {
        run.sized = true;
    }
    if (run.measuring && !run.closing && message->message == WM_TIMER && message->wParam < 8) {
        ++run.ticks[message->wParam];
    }
}

// A frame begins only when no message waits and no tick is due, so the ticks
// dispatched between the ends of two frames are the ones that fell due
// between their beginnings: the count runs from the beginning of the first
// frame measured to the beginning of the last.
void CountFrame(HDC) {
    MeasuredRun& run = g_measuredRun;
    const BenchClock::time_point now = run.lastActivity;
    run.lastActivity = BenchClock::now();
    if (!run.resized) {
        run.resized = true;
        run.start = now;
        RECT client{};
        GetClientRect(g_window, &client);
        run.sized = client.right == run.size.width && client.bottom == run.size.height;
        if (!run.sized) TestingResizeWindow(g_window, run.size.width, run.size.height);
        return;
    }
    if (run.closing) return;
    if (!run.measuring) {
        if (!run.sized) {
            // A display smaller than the size: give up on it.
            if (now - run.start > std::chrono::seconds(5)) {
                run.closing = true;
                PostMessageA(g_window, WM_CLOSE, 0, 0);
            }
            return;
        }
        // The first frame at the size; the count starts here.
        run.measuring = true;
        run.start = now;
        run.cpuStart = PlatformProcessorTime();
        run.previousFrame = now;
        return;
    }
    ++run.frames;
    run.longestGap = std::max(run.longestGap, now - run.previousFrame);
    run.previousFrame = now;
    for (const Particle& particle : g_firePool) run.particles += particle.active;
    for (const Particle& particle : g_windPool) run.particles += particle.active;
    if (now - run.start >= run.length) {
        run.closing = true;
        run.stop = now;
        run.cpuStop = PlatformProcessorTime();
        PostMessageA(g_window, WM_CLOSE, 0, 0);
    }
}

}  // namespace

void InstallRunHooks() {
    TestingRecordMessageBoxes(true);
    TestingSetDispatchHook(CountTick);
    TestingSetSwapHook(CountFrame);
}

void BeginMeasuredRun(WindowSize size, BenchClock::duration length) {
    g_measuredRun = MeasuredRun{};
    g_measuredRun.lastActivity = BenchClock::now();
    g_measuredRun.size = size;
    g_measuredRun.length = length;
}

bool MeasuredRunCompleted() {
    return g_measuredRun.measuring && g_measuredRun.closing && g_measuredRun.frames > 0;
}

double MeasuredSeconds() {
    return std::chrono::duration<double>(g_measuredRun.stop - g_measuredRun.start).count();
}

double MeasuredCpuLoad() {
    const double cpu = static_cast<double>(g_measuredRun.cpuStop - g_measuredRun.cpuStart) / 1e6;
    return cpu / MeasuredSeconds();
}

double MeasuredTickRatio(UINT_PTR id, UINT periodMs) {
    const double nominal = MeasuredSeconds() * 1000.0 / periodMs;
    return static_cast<double>(g_measuredRun.ticks[id]) / nominal;
}
