// Saver processor use beside XScreenSaver's own OpenGL display modes: at each
// window size, the saver at its defaults drawing into a plain X window, as
// XScreenSaver gives it one, and then cubestorm, atunnel and cubestack at
// their defaults, each started with --window-id into a plain window of the
// same size, all in the same run and for the same time. Reported for each:
// frames per second and processor seconds per second (user and system, every
// thread, the renderer's included; for a display mode read from
// /proc/PID/stat); for the saver also its timer ticks against the nominal
// count, which its pacing must not disturb. Then the median of the three
// display modes' processor use and the saver's against it.
//
// The saver runs in this process, which counts its frames and ticks. A display
// mode runs as a child; its frames are counted from the damage its buffer
// swaps do to the window (one damage report per swap, as with the saver's
// frames on a software renderer), after its first frame and one second to
// settle.
//
//   bench_saver_cpu [texture folder] [seconds] [delay in microseconds] [WIDTHxHEIGHT ...]
//
// Defaults: the working directory, 20 s, the saver's default delay, sizes
// 1280x800 and 1920x1080; run under a display at least as large. Without the
// display modes in /usr/libexec/xscreensaver (Debian's xscreensaver-gl) the
// comparison is skipped with a line that says so.
//
// Goal: at every size the saver uses no more processor time than the median
// of the three display modes, and every timer of the saver is within 1 % of
// nominal.
#include "bench/measured_run.h"
#include "saver/saver.h"
#include "shell/shell.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace {

const WindowSize DEFAULT_SIZES[] = {{1280, 800}, {1920, 1080}};

const char* const MODE_FOLDER = "/usr/libexec/xscreensaver";
const char* const MODES[] = {"cubestorm", "atunnel", "cubestack"};
constexpr int MODE_COUNT = 3;

constexpr double TICK_GOAL = 0.01;
// A display mode's first frame, after its start, and the time it is then
// given to settle before the count starts.
constexpr auto FIRST_FRAME_LIMIT = std::chrono::seconds(20);
constexpr auto SETTLING = std::chrono::seconds(1);

struct Measured {
    bool completed;
    double framesPerSecond;
    double load;
    double tickRatio[3];
};

Window OpenPlainWindow(Display* display, WindowSize size) {
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, size.width, size.height, 0,
                            BlackPixel(display, screen), BlackPixel(display, screen));
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

void ClosePlainWindow(Display* display, Window window) {
    XDestroyWindow(display, window);
    XSync(display, False);
}

// The saver in a window made here, as a screensaver's daemon makes one.
Measured RunSaver(Display* display, WindowSize size, BenchClock::duration length, std::uint32_t delay) {
    const Window window = OpenPlainWindow(display, size);
    BeginMeasuredRun(size, length);
    SaverMain(SaverOptions{SAVER_WINDOW_ID, window, delay, false, true, nullptr});
    ClosePlainWindow(display, window);

    Measured measured{};
    measured.completed = MeasuredRunCompleted();
    if (!measured.completed) return measured;
    measured.framesPerSecond = g_measuredRun.frames / MeasuredSeconds();
    measured.load = MeasuredCpuLoad();
    for (int index = 0; index < 3; ++index) {
        measured.tickRatio[index] = MeasuredTickRatio(BENCH_TIMERS[index].id, BENCH_TIMERS[index].periodMs);
    }
    return measured;
}

// Processor seconds a process has used so far, user and system, all its
// threads; negative once it is gone.
double ProcessorSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // pid (comm) state ppid pgrp session tty tpgid flags minflt cminflt
    // majflt cmajflt utime stime: the name may hold blanks and parentheses.
    const std::size_t close = line.rfind(')');
    unsigned long user = 0, system = 0;
    if (close == std::string::npos ||
        std::sscanf(line.c_str() + close + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                    &system) != 2) {
        return -1;
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool IsFrame(const XEvent& event, int damageEventBase) {
    // A swap puts the whole picture with one request: its damage ends with
    // the report that has no more to follow.
    return event.type == damageEventBase + XDamageNotify &&
           !reinterpret_cast<const XDamageNotifyEvent&>(event).more;
}

// One display mode at its defaults in a window made here, started as
// XScreenSaver's settings program starts its preview.
Measured RunDisplayMode(Display* display, int damageEventBase, const std::string& program, WindowSize size,
                        BenchClock::duration length) {
    Measured measured{};
    const Window window = OpenPlainWindow(display, size);
    const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
    char windowId[32];
    std::snprintf(windowId, sizeof windowId, "0x%lx", static_cast<unsigned long>(window));

    const pid_t child = fork();
    if (child == 0) {
        closefrom(3);
        execl(program.c_str(), program.c_str(), "--window-id", windowId, static_cast<char*>(nullptr));
        std::perror(program.c_str());
        _exit(127);
    }
    if (child > 0) {
        const BenchClock::time_point started = BenchClock::now();
        BenchClock::time_point countFrom{}, stop{};
        bool drawing = false, counting = false, ended = false;
        long frames = 0;
        double processorAtStart = 0;
        for (;;) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (!IsFrame(event, damageEventBase)) continue;
                if (counting) ++frames;
                if (!drawing) {
                    drawing = true;
                    countFrom = BenchClock::now() + SETTLING;
                }
            }
            const BenchClock::time_point now = BenchClock::now();
            if (!drawing && now - started > FIRST_FRAME_LIMIT) break;
            if (drawing && !counting && now >= countFrom) {
                counting = true;
                countFrom = now;
                stop = now + length;
                processorAtStart = ProcessorSecondsOf(child);
                frames = 0;
            }
            if (counting && now >= stop) {
                const double seconds = std::chrono::duration<double>(now - countFrom).count();
                const double processor = ProcessorSecondsOf(child) - processorAtStart;
                measured.completed = processorAtStart >= 0 && processor >= 0;
                measured.framesPerSecond = frames / seconds;
                measured.load = processor / seconds;
                break;
            }
            if (waitpid(child, nullptr, WNOHANG) == child) {  // it failed
                ended = true;
                break;
            }
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 10);
        }
        if (!ended) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
    }
    XDamageDestroy(display, damage);
    ClosePlainWindow(display, window);
    return measured;
}

double Median(double values[MODE_COUNT]) {
    std::sort(values, values + MODE_COUNT);
    return values[MODE_COUNT / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && chdir(argv[1]) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 20.0;
    const long delay = argc > 3 ? std::atol(argv[3]) : static_cast<long>(SAVER_DEFAULT_DELAY_US);
    std::vector<WindowSize> sizes;
    for (int index = 4; index < argc; ++index) {
        WindowSize size{};
        if (std::sscanf(argv[index], "%dx%d", &size.width, &size.height) != 2 || size.width <= 0 ||
            size.height <= 0) {
            std::fprintf(stderr, "%s: not a window size such as 1280x800\n", argv[index]);
            return 1;
        }
        sizes.push_back(size);
    }
    if (sizes.empty()) sizes.assign(std::begin(DEFAULT_SIZES), std::end(DEFAULT_SIZES));
    if (seconds <= 0 || delay < 0 || delay > static_cast<long>(SAVER_MAX_DELAY_US)) {
        std::fprintf(stderr,
                     "usage: bench_saver_cpu [texture folder] [seconds] [delay in microseconds] "
                     "[WIDTHxHEIGHT ...]\n");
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

    std::vector<std::string> missing;
    for (const char* mode : MODES) {
        const std::string program = std::string(MODE_FOLDER) + "/" + mode;
        if (access(program.c_str(), X_OK) != 0) missing.push_back(program);
    }
    int damageEventBase = 0, damageErrorBase = 0;
    const bool haveDamage = XDamageQueryExtension(display, &damageEventBase, &damageErrorBase);
    const bool compare = missing.empty() && haveDamage;

    std::printf(
        "%.0f s each at their defaults (the saver with -delay %ld); cpu = processor seconds per "
        "second, all threads\n",
        seconds, delay);
    if (!missing.empty()) {
        std::printf(
            "XScreenSaver's display modes are not installed (no %s; Debian: xscreensaver-gl): "
            "the saver alone, no comparison\n",
            missing.front().c_str());
    } else if (!haveDamage) {
        std::printf(
            "the X server has no DAMAGE extension to count the display modes' frames with: "
            "the saver alone, no comparison\n");
    }
    std::printf("%-11s  %-16s  %7s  %7s  %9s", "window", "program", "fps", "cpu", "ms/frame");
    for (const auto& timer : BENCH_TIMERS) std::printf("  %14s", timer.name);
    std::printf("\n");

    bool ticksMet = true;
    bool loadMet = compare;
    for (const WindowSize& size : sizes) {
        char window[16];
        std::snprintf(window, sizeof window, "%d x %d", size.width, size.height);
        const Measured saver = RunSaver(display, size, length, static_cast<std::uint32_t>(delay));
        if (!saver.completed) {
            std::printf("%-11s  no complete run of the saver (a display smaller than the window?)\n", window);
            ticksMet = loadMet = false;
            continue;
        }
        std::printf("%-11s  %-16s  %7.1f  %7.2f  %9.1f", window, "tessavine-saver", saver.framesPerSecond,
                    saver.load, saver.load / saver.framesPerSecond * 1000.0);
        for (double ratio : saver.tickRatio) {
            ticksMet = ticksMet && ratio >= 1.0 - TICK_GOAL && ratio <= 1.0 + TICK_GOAL;
            std::printf("  %14.3f", ratio);
        }
        std::printf("\n");
        if (!compare) continue;

        double loads[MODE_COUNT];
        bool allRan = true;
        for (int index = 0; index < MODE_COUNT; ++index) {
            const Measured mode = RunDisplayMode(display, damageEventBase,
                                                 std::string(MODE_FOLDER) + "/" + MODES[index], size, length);
            if (!mode.completed) {
                std::printf("%-11s  %-16s  no complete run (it drew nothing, or ended)\n", "", MODES[index]);
                allRan = false;
                continue;
            }
            loads[index] = mode.load;
            std::printf("%-11s  %-16s  %7.1f  %7.2f  %9.1f\n", "", MODES[index], mode.framesPerSecond,
                        mode.load,
                        mode.framesPerSecond > 0 ? mode.load / mode.framesPerSecond * 1000.0 : 0.0);
        }
        if (!allRan) {
            loadMet = false;
            continue;
        }
        const double median = Median(loads);
        const bool atOrBelow = saver.load <= median;
        loadMet = loadMet && atOrBelow;
        std::printf("%-11s  median of the three: cpu %.2f; the saver uses %.2f of it, %s\n", "", median,
                    saver.load / median, atOrBelow ? "at or below" : "ABOVE");
    }
    XCloseDisplay(display);
    if (compare) {
        std::printf("goal: the saver at or below the display modes' median at every size: %s\n",
                    loadMet ? "met" : "missed");
    } else {
        std::printf("goal: the saver at or below the display modes' median at every size: not measured\n");
    }
    std::printf("goal: every timer of the saver within 1%% of nominal at every size: %s\n",
                ticksMet ? "met" : "missed");
    return (compare && !loadMet) || !ticksMet ? 2 : 0;
}
