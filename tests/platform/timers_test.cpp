// The periodic timers against a clock the test moves: every tick that fell
// due is handed out before PeekMessageA says the queue is empty, in the order
// of the due times, whatever the pace of the caller; after a stall only the
// ticks of the last 1000 ms are left, and the grid goes on.
#include "tests/platform/timer_test_fixture.h"

namespace {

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
        TestingAdvanceClock(frameMs);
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
        TestingAdvanceClock(10);
        Poll();
    }
    const int stallTo = stallFrom + stallMs;
    TestingAdvanceClock(stallMs);
    const int keptFrom = std::max(stallFrom, stallTo - BACKLOG_LIMIT_MS);
    const std::vector<UINT_PTR> burst = Poll();
    EXPECT_EQ(burst, GridTicks(timers, keptFrom, stallTo));
    for (const TimerSpec& timer : timers) {
        const long taken = std::count(burst.begin(), burst.end(), timer.id);
        EXPECT_LE(taken, (BACKLOG_LIMIT_MS + timer.periodMs - 1) / timer.periodMs) << "timer " << timer.id;
    }
    for (int now = stallTo + 10; now <= stallTo + 500; now += 10) {
        TestingAdvanceClock(10);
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
    TestingAdvanceClock(40);
    EXPECT_EQ(Poll(), (std::vector<UINT_PTR>{5, 7, 5, 5, 7, 5}));
    // Started again, 7 is the later one, on a grid from now.
    SetTimer(window_, 7, 20, nullptr);
    TestingAdvanceClock(20);
    EXPECT_EQ(Poll(), (std::vector<UINT_PTR>{5, 5, 7}));
    KillTimer(window_, 7);
    TestingAdvanceClock(20);
    EXPECT_EQ(Poll(), (std::vector<UINT_PTR>{5, 5}));
}

TEST_F(TimerTest, QueuedMessagesComeBeforeDueTicks) {
    Start({{1, 15}});
    TestingAdvanceClock(30);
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

}  // namespace
