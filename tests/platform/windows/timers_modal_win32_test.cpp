// The timers while one of Windows' own modal loops runs (here a message box's):
// the window layer's timer of Windows' own lets every tick that falls due
// reach the window's procedure from there, in due-time order.
#include "tests/platform/timer_test_fixture.h"

namespace {

struct ModalRun {
    int elapsedMs;
    int endMs;
    int stepMs;
    bool closing;
};

ModalRun g_run;
HHOOK g_filter;

// Called by the box's loop for every message it takes. Before each message of
// the window layer's own timer (a thread timer: no window) another 40 ms pass
// on the test's clock; once the end is reached, the box is told to close.
LRESULT CALLBACK StepInModalLoop(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && message->message == WM_TIMER && message->hwnd == nullptr) {
        if (g_run.elapsedMs < g_run.endMs) {
            g_run.elapsedMs += g_run.stepMs;
            TestingAdvanceClock(g_run.stepMs);
        } else if (!g_run.closing) {
            g_run.closing = true;
            PostMessageA(FindWindowA("#32770", "Timer test"), WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(g_filter, code, wParam, lParam);
}

TEST_F(TimerTest, MessageBoxLoopDeliversEveryDueTickInOrder) {
    const std::vector<TimerSpec> timers(std::begin(SCENE_TIMERS), std::end(SCENE_TIMERS));
    Start(timers);
    g_run = ModalRun{0, 1000, 40, false};
    g_filter = SetWindowsHookExA(WH_MSGFILTER, StepInModalLoop, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_filter, nullptr);
    EXPECT_EQ(MessageBoxA(window_, "The timers tick on.", "Timer test", MB_OK), IDOK);
    UnhookWindowsHookEx(g_filter);
    EXPECT_EQ(g_run.elapsedMs, 1000);
    EXPECT_EQ(g_dispatched, GridTicks(timers, 0, 1000));
    // The main loop goes on from there.
    TestingAdvanceClock(100);
    EXPECT_EQ(Poll(), GridTicks(timers, 1000, 1100));
}

// Windows' own timer, which hands out the grid's ticks in its modal loops, is
// due on the queue when the main loop only looks: looking shows the grid's
// tick and leaves it there, and takes the pump's tick off rather than seeing
// it again and again.
TEST_F(TimerTest, LookingWhileWindowsOwnTimerIsDueShowsTheGridsTick) {
    Start({{1, 15}});
    TestingAdvanceClock(30);
    // Real time, for Windows' own timer of 10 ms to fall due.
    Sleep(50);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.hwnd, window_);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.hwnd, window_);
    EXPECT_EQ(Poll(), (std::vector<UINT_PTR>{1, 1}));
}

}  // namespace
