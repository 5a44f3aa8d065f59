// The periodic timers against a clock the test moves: every tick that fell
// due is handed out before PeekMessageA says the queue is empty, in the order
// of the due times, whatever the pace of the caller; after a stall only the
// ticks of the last 1000 ms are left, and the grid goes on.
#include "platform/platform_internal.h"
#include "platform/platform_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int BACKLOG_LIMIT_MS = 1000;

struct TimerSpec {
    UINT_PTR id;
    int periodMs;
};

// The scene's three timers, in the order the program starts them.
constexpr TimerSpec SCENE_TIMERS[] = {{1, 15}, {2, 30}, {3, 50}};

std::vector<UINT_PTR> g_dispatched;

LRESULT TickRecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) g_dispatched.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Ticks of the timers, started at time 0 in the order given, whose due times
// lie in (fromMs, toMs], ordered by due time and then by start order.
std::vector<UINT_PTR> GridTicks(const std::vector<TimerSpec>& timers, int fromMs, int toMs) {
    std::vector<std::tuple<int, std::size_t, UINT_PTR>> ticks;
    for (std::size_t order = 0; order < timers.size(); order++) {
        const int period = timers[order].periodMs;
        for (int due = (fromMs / period + 1) * period; due <= toMs; due += period) {
            ticks.emplace_back(due, order, timers[order].id);
        }
    }
    std::sort(ticks.begin(), ticks.end());
    std::vector<UINT_PTR> ids;
    for (const auto& tick : ticks) ids.push_back(std::get<2>(tick));
    return ids;
}

class TimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = TickRecordingProc;
        windowClass.lpszClassName = "TimerTest";
        RegisterClassA(&windowClass);
        window_ =
            CreateWindowExA(0, "TimerTest", "Timer test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        PlatformHoldClock();
        Poll();
        g_dispatched.clear();
    }
    void TearDown() override {
        if (window_) DestroyWindow(window_);
        PlatformReleaseClock();
    }
    void Start(const std::vector<TimerSpec>& timers) {
        for (const TimerSpec& timer : timers) SetTimer(window_, timer.id, timer.periodMs, nullptr);
    }
    // Takes messages as the main loop does until none is left, and returns
    // the identifiers of the ticks among them.
    std::vector<UINT_PTR> Poll() {
        std::vector<UINT_PTR> ticks;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_TIMER) {
                EXPECT_EQ(message.hwnd, window_);
                ticks.push_back(message.wParam);
            }
        }
        return ticks;
    }
    HWND window_ = nullptr;
};

class FramePaceTest : public TimerTest, public ::testing::WithParamInterface<int> {};

// Between polls, a "frame" of the given length passes. After each one the
// ticks taken are exactly those whose due time fell within it, in order, so
// each timer has had floor(elapsed / period) ticks at every frame.
TEST_P(FramePaceTest, EveryDueTickArrivesInDueTimeOrder) {
    const int frameMs = GetParam();
    const std::vector<TimerSpec> timers(std::begin(SCENE_TIMERS), std::end(SCENE_TIMERS));
    Start(timers);
    int counts[4] = {};
    for (int now = frameMs; now <= 3000; now += frameMs) {
        PlatformAdvanceClock(frameMs);
        const std::vector<UINT_PTR> ticks = Poll();
        ASSERT_EQ(ticks, GridTicks(timers, now - frameMs, now)) << "frame ending at " << now << " ms";
        for (UINT_PTR id : ticks) counts[id]++;
        for (const TimerSpec& timer : timers) {
            ASSERT_EQ(counts[timer.id], now / timer.periodMs)
                << "timer " << timer.id << " at " << now << " ms";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, FramePaceTest, ::testing::Values(2, 7, 20, 33, 40, 100),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

class StallTest : public TimerTest, public ::testing::WithParamInterface<int> {};

// After a stall only the ticks of the last 1000 ms come, in order; the timers
// then go on on their grids: the ticks dropped stay dropped, no more go. A
// stall of up to 1000 ms loses nothing; one of 1006 ms loses the level tick
// that fell due 1001 ms before the poll.
TEST_P(StallTest, CatchesUpAtMostTheLimitThenKeepsTheGrid) {
    const int stallMs = GetParam();
    const std::vector<TimerSpec> timers(std::begin(SCENE_TIMERS), std::end(SCENE_TIMERS));
    Start(timers);
    const int stallFrom = 1000;
    for (int now = 10; now <= stallFrom; now += 10) {
        PlatformAdvanceClock(10);
        Poll();
    }
    const int stallTo = stallFrom + stallMs;
    PlatformAdvanceClock(stallMs);
    const int keptFrom = std::max(stallFrom, stallTo - BACKLOG_LIMIT_MS);
    const std::vector<UINT_PTR> burst = Poll();
    EXPECT_EQ(burst, GridTicks(timers, keptFrom, stallTo));
    for (const TimerSpec& timer : timers) {
        const long taken = std::count(burst.begin(), burst.end(), timer.id);
        EXPECT_LE(taken, (BACKLOG_LIMIT_MS + timer.periodMs - 1) / timer.periodMs) << "timer " << timer.id;
    }
    for (int now = stallTo + 10; now <= stallTo + 500; now += 10) {
        PlatformAdvanceClock(10);
        ASSERT_EQ(Poll(), GridTicks(timers, now - 10, now)) << "frame ending at " << now << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(StallLengths, StallTest, ::testing::Values(100, 250, 999, 1000, 1006, 4321, 600000),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

TEST_F(TimerTest, EqualDueTimesGoToTheTimerStartedFirst) {
    // Started against the order of their identifiers.
    Start({{7, 20}, {5, 10}});
    PlatformAdvanceClock(40);
    EXPECT_EQ(Poll(), (std::vector<UINT_PTR>{5, 7, 5, 5, 7, 5}));
    // Started again, 7 is the later one, on a grid from now.
    SetTimer(window_, 7, 20, nullptr);
    PlatformAdvanceClock(20);
    EXPECT_EQ(Poll(), (std::vector<UINT_PTR>{5, 5, 7}));
    KillTimer(window_, 7);
    PlatformAdvanceClock(20);
    EXPECT_EQ(Poll(), (std::vector<UINT_PTR>{5, 5}));
}

TEST_F(TimerTest, QueuedMessagesComeBeforeDueTicks) {
    Start({{1, 15}});
    PlatformAdvanceClock(30);
    PostMessageA(window_, WM_KEYDOWN, VK_F1, 1);
    PostMessageA(window_, WM_CLOSE, 0, 0);
    MSG message;
    // Looking does not take the tick.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_KEYDOWN);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(Poll(), (std::vector<UINT_PTR>{1, 1}));
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

struct ModalClock {
    int elapsedMs;
    int endMs;
    int stepMs;
};

// Each turn of the modal loop, another 40 ms pass.
bool ModalTurn(void* context) {
    auto* clock = static_cast<ModalClock*>(context);
    if (clock->elapsedMs >= clock->endMs) return true;
    clock->elapsedMs += clock->stepMs;
    PlatformAdvanceClock(clock->stepMs);
    return false;
}

TEST_F(TimerTest, ModalLoopDeliversEveryDueTickInOrder) {
    const std::vector<TimerSpec> timers(std::begin(SCENE_TIMERS), std::end(SCENE_TIMERS));
    Start(timers);
    ModalClock clock{0, 1000, 40};
    PlatformModalLoop(window_, ModalTurn, &clock);
    EXPECT_EQ(g_dispatched, GridTicks(timers, 0, 1000));
    // The main loop goes on from there.
    PlatformAdvanceClock(100);
    EXPECT_EQ(Poll(), GridTicks(timers, 1000, 1100));
}

}  // namespace
