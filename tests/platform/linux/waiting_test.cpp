// Waiting for the next message, the tick clock, termination requests, and the
// program's own file and working directory.
#include "platform/platform.h"
#include "platform/platform_test.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Atomic because the count is checked after signals and a second thread are involved.
std::atomic<int> g_closeRequests;

LRESULT CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        g_closeRequests++;
        // Returning 0 without DefWindowProcA keeps WM_CLOSE from destroying the window, so one
        // window serves all the signals of a test.
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class WaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = CountingProc;
        windowClass.lpszClassName = "WaitTest";
        RegisterClassA(&windowClass);
        window_ =
            CreateWindowExA(0, "WaitTest", "Wait test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr) << TestingLastError();
        // Creation messages are dispatched and dropped before the counter starts from zero.
        Drain();
        g_closeRequests = 0;
    }
    void TearDown() override {
        // Released here so a test that held the clock leaves the next test on the real clock.
        TestingReleaseClock();
        if (window_) DestroyWindow(window_);
    }
    // Everything queued so far, dispatched; the messages' numbers.
    std::vector<UINT> Drain() {
        std::vector<UINT> taken;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            taken.push_back(message.message);
            DispatchMessageA(&message);
        }
        return taken;
    }
    HWND window_ = nullptr;
};

TEST_F(WaitTest, ReturnsWhenATickFallsDueOnTheTestClock) {
    TestingHoldClock();
    SetTimer(window_, 7, 15, nullptr);
    // Traced on the held clock with a 15 ms period: at 0 ms a wait of 0 ms times out.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
    TestingAdvanceClock(14);
    // At 14 ms nothing is due; real time spent in the 1 ms wait does not move the held clock.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT), WAIT_TIMEOUT);
    TestingAdvanceClock(1);
    // At 15 ms the tick is due and the wait reports it at once.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, 7u);
    KillTimer(window_, 7);
}

TEST_F(WaitTest, ReturnsAtOnceForAQueuedMessageAndRefusesHandles) {
    PostMessageA(window_, WM_PAINT, 0, 0);
    // A message already in the queue ends even an endless wait immediately.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    Drain();
    HANDLE handle = nullptr;
    // The layer waits on the queue only: any handle passed in makes the call fail.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &handle, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
}

// On the real clock an endless wait ends by itself when the timer's first
// tick falls due, and the tick is then there to be taken.
TEST_F(WaitTest, EndlessWaitEndsWithTheNextTick) {
    SetTimer(window_, 3, 30, nullptr);
    const DWORD before = GetTickCount();
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    // At least 29 ms must have passed before the 30 ms timer's first tick ended the wait.
    EXPECT_GE(GetTickCount() - before, 29u);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    KillTimer(window_, 3);
}

TEST_F(WaitTest, TickCountFollowsTheTestClock) {
    TestingHoldClock();
    const DWORD start = GetTickCount();
    TestingAdvanceClock(1234);
    // On the held clock the tick count moves only by what the test adds: exactly 1234.
    EXPECT_EQ(GetTickCount() - start, 1234u);
}

// Once a window is named for them, termination signals do not end the
// process: each becomes one WM_CLOSE for the window, and one arriving during
// an endless wait ends the wait.
TEST_F(WaitTest, TerminationSignalsBecomeCloseRequests) {
    PlatformCloseOnTerminationRequest(window_);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        g_closeRequests = 0;
        // raise runs the signal's handling before it returns, so the WM_CLOSE is already queued
        // for Drain.
        ASSERT_EQ(std::raise(signal), 0);
        Drain();
        EXPECT_EQ(g_closeRequests, 1) << "signal " << signal;
    }
    std::thread sender([] {
        // The signal comes from another thread after 50 ms, while the main thread is already in
        // the endless wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(getpid(), SIGTERM);
    });
    g_closeRequests = 0;
    const DWORD result = MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
    // Joined before checking, so the sender has finished either way.
    sender.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
    Drain();
    EXPECT_EQ(g_closeRequests, 1);
}

TEST(ProgramFile, IsTheRunningProgramAndMustFit) {
    char path[4096];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    // The length returned matches the string, so nothing follows the path in the buffer.
    EXPECT_EQ(std::strlen(path), length);
    EXPECT_EQ(path[0], '/');
    // The last part of the path is the test program's own name.
    EXPECT_EQ(std::string(path).substr(std::string(path).rfind('/') + 1), "platform_wait_tests");
    EXPECT_EQ(access(path, X_OK), 0);
    char small[8];
    // A buffer too small for the path gives 0.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 0u);
}

TEST(WorkingDirectory, IsEnteredOrRefused) {
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    char folder[] = "/tmp/tessavine-cwd-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    EXPECT_TRUE(SetCurrentDirectoryA(folder));
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    // After entering the folder the process's working directory is exactly that folder's path.
    EXPECT_STREQ(now, folder);
    // A folder that does not exist is refused.
    EXPECT_FALSE(SetCurrentDirectoryA((std::string(folder) + "/missing").c_str()));
    // Restored before rmdir so the folder is no longer the working directory when it is removed.
    ASSERT_TRUE(SetCurrentDirectoryA(before));
    rmdir(folder);
}

}  // namespace
