// Tick fidelity: runs the real program at each window size in turn, for the
// given seconds each with the main loop drawing frames flat out, counts the
// ticks of each timer that reach the window procedure and compares them with
// the nominal count for the time measured. Frames per second are reported
// beside them, as catching up on ticks must not cost frames, with the
// process's processor time per frame (all threads, the renderer's included),
// which other load on the machine disturbs less than the frame rate. The
// particles alive per frame show what the frames had to draw, and the longest
// time between two frame beginnings shows a stall beyond the timers' 1000 ms
// catch-up limit, where ticks are dropped by design.
//
//   bench_tick_fidelity [texture folder] [seconds] [WIDTHxHEIGHT ...]
//
// The sizes default to 640x480, 1280x960 and 1920x1080. Run it in (or point
// it at) the folder with the textures, under a display at least as large as
// the largest size.
#include "bench/measured_run.h"
#include "shell/shell.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const WindowSize DEFAULT_SIZES[] = {{640, 480}, {1280, 960}, {1920, 1080}};

constexpr double GOAL = 0.01;  // each timer within 1 % of nominal

// Runs the program once at the size and prints its lines; false when a timer
// misses the goal.
bool MeasureAt(WindowSize size, BenchClock::duration length) {
    BeginMeasuredRun(size, length);
    const int exitCode = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    const MeasuredRun& run = g_measuredRun;
    if (!MeasuredRunCompleted()) {
        std::printf("%4d x %-4d  the window never reached its size (exit code %d)\n", size.width, size.height,
                    exitCode);
        return false;
    }
    const double elapsed = MeasuredSeconds();
    bool met = true;
    const double cpuMs = static_cast<double>(run.cpuStop - run.cpuStart) / 1000.0;
    const double gapMs = std::chrono::duration<double, std::milli>(run.longestGap).count();
    std::printf("%4d x %-4d %7.2f s %8.1f %8.2f %9.1f %7.0f", size.width, size.height, elapsed,
                run.frames / elapsed, cpuMs / run.frames, static_cast<double>(run.particles) / run.frames,
                gapMs);
    for (const auto& timer : BENCH_TIMERS) {
        const double nominal = elapsed * 1000.0 / timer.periodMs;
        const double ratio = MeasuredTickRatio(timer.id, timer.periodMs);
        met = met && ratio >= 1.0 - GOAL && ratio <= 1.0 + GOAL;
        std::printf("  %6ld / %6.0f = %5.3f", run.ticks[timer.id], nominal, ratio);
    }
    std::printf("\n");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    const auto length =
        std::chrono::duration_cast<BenchClock::duration>(std::chrono::duration<double>(seconds));
    std::vector<WindowSize> sizes;
    for (int i = 3; i < argc; i++) {
        WindowSize size{};
        if (std::sscanf(argv[i], "%dx%d", &size.width, &size.height) != 2 || size.width <= 0 ||
            size.height <= 0) {
            std::fprintf(stderr, "%s: not a window size such as 1280x960\n", argv[i]);
            return 1;
        }
        sizes.push_back(size);
    }
    if (sizes.empty()) sizes.assign(std::begin(DEFAULT_SIZES), std::end(DEFAULT_SIZES));

    InstallRunHooks();
    std::printf("%-11s %9s %8s %8s %9s %7s", "window", "measured", "frames/s", "cpu ms/f", "particles",
                "gap ms");
    for (const auto& timer : BENCH_TIMERS) std::printf("  %-22s", timer.name);
    std::printf("\n");
    bool met = true;
    for (const WindowSize& size : sizes) met = MeasureAt(size, length) && met;
    std::printf("goal (every timer within 1%% of nominal at every size): %s\n", met ? "met" : "missed");
    return met ? 0 : 2;
}
