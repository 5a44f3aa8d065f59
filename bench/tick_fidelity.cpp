// Tick fidelity: runs the real program at each window size in turn, for the
// given seconds each with the main loop drawing frames flat out, counts the
// ticks of each timer that reach the window procedure and compares them with
// the nominal count for the time measured. Frames per second are reported
// beside them, as catching up on ticks must not cost frames, with the
// process's processor time per frame (all threads, the renderer's included),
// which other load on the machine disturbs less than the frame rate. The
// particles alive per frame show what the frames had to draw, and the longest
// time between two frame beginnings shows a stall beyond the timers' 250 ms
// catch-up limit, where ticks are dropped by design.
//
//   bench_tick_fidelity [texture folder] [seconds] [WIDTHxHEIGHT ...]
//
// The sizes default to 640x480, 1280x960 and 1920x1080. Run it in (or point
// it at) the folder with the textures, under a display at least as large as
// the largest size.
#include "platform/platform_test.h"
#include "scene/scene.h"
#include "shell/shell.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct WindowSize {
    int width;
    int height;
};

const WindowSize DEFAULT_SIZES[] = {{640, 480}, {1280, 960}, {1920, 1080}};

const struct {
    const char* name;
    UINT_PTR id;
    UINT periodMs;
} TIMERS[] = {{"TIMER_LEVELS", TIMER_LEVELS, TIMER_LEVELS_MS},
              {"TIMER_MOTION", TIMER_MOTION, TIMER_MOTION_MS},
              {"TIMER_SWITCHES", TIMER_SWITCHES, TIMER_SWITCHES_MS}};

constexpr double GOAL = 0.01;  // each timer within 1 % of nominal

// One run of the program; the hooks below fill it in.
struct Run {
    WindowSize size;
    Clock::duration length;
    bool resized;  // the window has been asked for the size, at `start`
    bool sized;    // the procedure has seen the size
    bool measuring;
    bool closing;
    Clock::time_point start;
    Clock::time_point stop;
    std::clock_t cpuStart;
    std::clock_t cpuStop;
    long frames;
    long ticks[4];
    long particles;  // alive at the frames measured, summed
    Clock::duration longestGap;
    // When the loop last did something: a frame begins right after it.
    Clock::time_point lastActivity;
    Clock::time_point previousFrame;  // when the last frame measured began
};

Run g_run;

void CountTick(const MSG* message) {
    g_run.lastActivity = Clock::now();
    if (message->message == WM_SIZE && LOWORD(message->lParam) == g_run.size.width &&
        HIWORD(message->lParam) == g_run.size.height) {
        g_run.sized = true;
    }
    if (g_run.measuring && !g_run.closing && message->message == WM_TIMER && message->wParam < 4) {
        ++g_run.ticks[message->wParam];
    }
}

// A frame begins only when no message waits and no tick is due, so the ticks
// dispatched between the ends of two frames are the ones that fell due
// between their beginnings: the count runs from the beginning of the first
// frame measured to the beginning of the last.
void CountFrame(HDC) {
    const Clock::time_point now = g_run.lastActivity;
    g_run.lastActivity = Clock::now();
    if (!g_run.resized) {
        g_run.resized = true;
        g_run.start = now;
        RECT client{};
        GetClientRect(g_window, &client);
        g_run.sized = client.right == g_run.size.width && client.bottom == g_run.size.height;
        PlatformResizeWindow(g_window, g_run.size.width, g_run.size.height);
        return;
    }
    if (g_run.closing) return;
    if (!g_run.measuring) {
        if (!g_run.sized) {
            // A display smaller than the size: give up on it.
            if (now - g_run.start > std::chrono::seconds(5)) {
                g_run.closing = true;
                PostMessageA(g_window, WM_CLOSE, 0, 0);
            }
            return;
        }
        // The first frame at the size; the count starts here.
        g_run.measuring = true;
        g_run.start = now;
        g_run.cpuStart = std::clock();
        g_run.previousFrame = now;
        return;
    }
    ++g_run.frames;
    g_run.longestGap = std::max(g_run.longestGap, now - g_run.previousFrame);
    g_run.previousFrame = now;
    for (const Particle& particle : g_firePool) g_run.particles += particle.active;
    for (const Particle& particle : g_windPool) g_run.particles += particle.active;
    if (now - g_run.start >= g_run.length) {
        g_run.closing = true;
        g_run.stop = now;
        g_run.cpuStop = std::clock();
        PostMessageA(g_window, WM_CLOSE, 0, 0);
    }
}

// Runs the program once at the size and prints its lines; false when a timer
// misses the goal.
bool MeasureAt(WindowSize size, Clock::duration length) {
    g_run = Run{};
    g_run.lastActivity = Clock::now();
    g_run.size = size;
    g_run.length = length;
    const int exitCode = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    if (!g_run.measuring || !g_run.closing) {
        std::printf("%4d x %-4d  the window never reached its size (exit code %d)\n", size.width, size.height,
                    exitCode);
        return false;
    }
    const double elapsed = std::chrono::duration<double>(g_run.stop - g_run.start).count();
    bool met = true;
    const double cpuMs = 1000.0 * static_cast<double>(g_run.cpuStop - g_run.cpuStart) / CLOCKS_PER_SEC;
    const double gapMs = std::chrono::duration<double, std::milli>(g_run.longestGap).count();
    std::printf("%4d x %-4d %7.2f s %8.1f %8.2f %9.1f %7.0f", size.width, size.height, elapsed,
                g_run.frames / elapsed, cpuMs / g_run.frames,
                static_cast<double>(g_run.particles) / g_run.frames, gapMs);
    for (const auto& timer : TIMERS) {
        const double nominal = elapsed * 1000.0 / timer.periodMs;
        const double ratio = static_cast<double>(g_run.ticks[timer.id]) / nominal;
        met = met && ratio >= 1.0 - GOAL && ratio <= 1.0 + GOAL;
        std::printf("  %6ld / %6.0f = %5.3f", g_run.ticks[timer.id], nominal, ratio);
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
    const auto length = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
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

    PlatformRecordMessageBoxes(true);
    PlatformSetDispatchHook(CountTick);
    PlatformSetSwapHook(CountFrame);
    std::printf("%-11s %9s %8s %8s %9s %7s", "window", "measured", "frames/s", "cpu ms/f", "particles",
                "gap ms");
    for (const auto& timer : TIMERS) std::printf("  %-22s", timer.name);
    std::printf("\n");
    bool met = true;
    for (const WindowSize& size : sizes) met = MeasureAt(size, length) && met;
    std::printf("goal (every timer within 1%% of nominal at every size): %s\n", met ? "met" : "missed");
    return met ? 0 : 2;
}
