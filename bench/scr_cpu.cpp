// tessavine.scr's processor use, measured from inside: the screensaver's own
// run (/s) at its defaults, in the window it opens over the whole screen, for
// the given seconds, counting its frames and the ticks of its timers. Runs on
// Windows (under Wine on Linux: bench/scr_cpu.sh compares it with the Linux
// saver at the same size). Reported: frames per second, processor seconds per
// second (every thread, the renderer's included, as Windows counts them),
// and each timer's ticks against the nominal count.
//
//   bench_scr_cpu [texture folder] [seconds]
//
// Defaults: the working directory, 20 s. The size is the screen's.
//
// Goal: processor use within 10 % of the Linux saver's at the same size (the
// script compares), every timer within 1 % of nominal.
#include "bench/measured_run.h"
#include "saver/saver.h"
#include "shell/shell.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double TICK_GOAL = 0.01;

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && !SetCurrentDirectoryA(argv[1])) {
        std::fprintf(stderr, "bench_scr_cpu: no folder %s\n", argv[1]);
        return 1;
    }
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    const WindowSize size{GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};

    InstallRunHooks();
    BeginMeasuredRun(size, std::chrono::seconds(seconds));
    SaverOptions options = SAVER_DEFAULT_OPTIONS;
    options.target = SAVER_ROOT;
    const int exitCode = SaverMain(options);
    if (!MeasuredRunCompleted()) {
        std::printf("bench_scr_cpu: the run did not complete (exit code %d)\n", exitCode);
        return 1;
    }
    const double elapsed = MeasuredSeconds();
    std::printf("tessavine.scr /s, in process: %d x %d, %.1f s, %.1f frames/s, %.3f processor-s/s",
                size.width, size.height, elapsed, g_measuredRun.frames / elapsed, MeasuredCpuLoad());
    bool met = true;
    for (const auto& timer : BENCH_TIMERS) {
        const double ratio = MeasuredTickRatio(timer.id, timer.periodMs);
        std::printf(", %s %.3f", timer.name, ratio);
        if (ratio < 1.0 - TICK_GOAL || ratio > 1.0 + TICK_GOAL) met = false;
    }
    std::printf("\nprocessor budget at this size: %.3f processor-s/s; timers %s\n",
                SaverProcessorBudget(size.width, size.height),
                met ? "within 1 % of nominal" : "MISS the goal");
    return met ? 0 : 1;
}
