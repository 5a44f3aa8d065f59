// Saver processor use: at each window size, the real program drawing flat out
// and then the saver at its frame-rate cap drawing into a plain X window of
// the same size, as XScreenSaver gives it one, both run for the same time in
// this process. Reported for each: frames per second and processor seconds
// per second (user and system, every thread, the renderer's included); for
// the saver also its timer ticks against the nominal count, which the cap
// must not disturb.
//
//   bench_saver_cpu [texture folder] [seconds] [delay in microseconds]
//
// Defaults: the working directory, 20 s, the saver's default delay. Sizes
// 640x480 and 1920x1080; run under a display at least 1920x1080.
//
// Goal: at 640x480 the saver uses at most a third of what the program uses,
// and every timer of the saver is within 1 % of nominal at every size.
#include "bench/measured_run.h"
#include "saver/saver.h"
#include "shell/shell.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

namespace {

const WindowSize SIZES[] = {{640, 480}, {1920, 1080}};

const struct {
    const char* name;
    UINT_PTR id;
    UINT periodMs;
} TIMERS[] = {{"TIMER_LEVELS", TIMER_LEVELS, TIMER_LEVELS_MS},
              {"TIMER_MOTION", TIMER_MOTION, TIMER_MOTION_MS},
              {"TIMER_SWITCHES", TIMER_SWITCHES, TIMER_SWITCHES_MS}};

constexpr double TICK_GOAL = 0.01;
constexpr double LOAD_GOAL = 1.0 / 3.0;

struct Measured {
    bool completed;
    double framesPerSecond;
    double load;
    double tickRatio[3];
};

Measured Collect() {
    Measured measured{};
    measured.completed = MeasuredRunCompleted();
    if (!measured.completed) return measured;
    measured.framesPerSecond = g_measuredRun.frames / MeasuredSeconds();
    measured.load = MeasuredCpuLoad();
    for (int index = 0; index < 3; ++index) {
        measured.tickRatio[index] = MeasuredTickRatio(TIMERS[index].id, TIMERS[index].periodMs);
    }
    return measured;
}

Measured RunProgram(WindowSize size, BenchClock::duration length) {
    BeginMeasuredRun(size, length);
    WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    return Collect();
}

// The saver in a window made here, as a screensaver's daemon makes one.
Measured RunSaver(Display* display, WindowSize size, BenchClock::duration length, std::uint32_t delay) {
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, size.width, size.height, 0,
                            BlackPixel(display, screen), BlackPixel(display, screen));
    XMapWindow(display, window);
    XSync(display, False);
    BeginMeasuredRun(size, length);
    SaverMain(SaverOptions{SAVER_WINDOW_ID, window, delay, false, true, nullptr});
    XDestroyWindow(display, window);
    XSync(display, False);
    return Collect();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 20.0;
    const long delay = argc > 3 ? std::atol(argv[3]) : static_cast<long>(SAVER_DEFAULT_DELAY_US);
    if (seconds <= 0 || delay < 0 || delay > static_cast<long>(SAVER_MAX_DELAY_US)) {
        std::fprintf(stderr, "usage: bench_saver_cpu [texture folder] [seconds] [delay in microseconds]\n");
        return 1;
    }
    const auto length =
        std::chrono::duration_cast<BenchClock::duration>(std::chrono::duration<double>(seconds));
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_saver_cpu: no X display\n");
        return 1;
    }
    InstallRunHooks();

    std::printf("%.0f s each, saver with -delay %ld; cpu = processor seconds per second, all threads\n",
                seconds, delay);
    std::printf("%-11s  %-17s  %-17s  %-7s", "window", "program fps   cpu", "saver fps     cpu", "saver/");
    for (const auto& timer : TIMERS) std::printf("  %-14s", timer.name);
    std::printf("\n%-11s  %-17s  %-17s  %-7s\n", "", "", "", "program");
    bool ticksMet = true;
    double smallLoadRatio = -1;
    for (const WindowSize& size : SIZES) {
        const Measured program = RunProgram(size, length);
        const Measured saver = RunSaver(display, size, length, static_cast<std::uint32_t>(delay));
        if (!program.completed || !saver.completed) {
            std::printf("%4d x %-4d  no complete run of the %s (a display smaller than the window?)\n",
                        size.width, size.height, program.completed ? "saver" : "program");
            ticksMet = false;
            continue;
        }
        const double loadRatio = saver.load / program.load;
        if (size.width == SIZES[0].width && size.height == SIZES[0].height) smallLoadRatio = loadRatio;
        std::printf("%4d x %-4d  %7.1f %7.2f    %7.1f %7.2f    %6.3f", size.width, size.height,
                    program.framesPerSecond, program.load, saver.framesPerSecond, saver.load, loadRatio);
        for (double ratio : saver.tickRatio) {
            ticksMet = ticksMet && ratio >= 1.0 - TICK_GOAL && ratio <= 1.0 + TICK_GOAL;
            std::printf("  %14.3f", ratio);
        }
        std::printf("\n");
    }
    XCloseDisplay(display);
    const bool loadMet = smallLoadRatio >= 0 && smallLoadRatio <= LOAD_GOAL;
    std::printf("goal: the saver at 640x480 uses at most 1/3 of the program's processor time: %s\n",
                loadMet ? "met" : "missed");
    std::printf("goal: every timer of the saver within 1%% of nominal at every size: %s\n",
                ticksMet ? "met" : "missed");
    return loadMet && ticksMet ? 0 : 2;
}
