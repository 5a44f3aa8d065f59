// The saver's window procedure and its element cycle, driven through the
// window layer's timers on a clock the test moves.
#include "saver/saver.h"
#include "scene/scene.h"
#include "shell/shell.h"

#include "platform/platform_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int STEP_MS = 5;

class SaverWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetSceneState();
        InitSceneData();
        g_cycleStep = 0;
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = SaverWindowProc;
        windowClass.lpszClassName = "SaverWindowTest";
        RegisterClassA(&windowClass);
        window_ =
            CreateWindowExA(0, "SaverWindowTest", "Tessavine", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr) << TestingLastError();
        g_window = window_;
        TakeAll();
    }
    void TearDown() override {
        TestingReleaseClock();
        if (window_) DestroyWindow(window_);
        g_window = nullptr;
    }
    // Dispatches what is waiting, as the saver's loop does; true if the quit
    // message was among it.
    bool TakeAll() {
        bool quit = false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                continue;
            }
            DispatchMessageA(&message);
        }
        return quit;
    }
    HWND window_ = nullptr;
};

// Whether an element is on at a time: press k (k = 1, 2, ...) falls due at
// k * 20 s and is for element (k - 1) mod 4; the switch poll that falls due
// at the same moment runs first (it was started first), so the next one, 50
// ms later, flips the element. Each flip toggles it; all start on.
bool ExpectedOn(int element, int timeMs) {
    int flips = 0;
    for (int press = 1; press * static_cast<int>(TIMER_CYCLE_MS) + 50 <= timeMs; ++press) {
        if ((press - 1) % CYCLE_KEY_COUNT == element) ++flips;
    }
    return flips % 2 == 0;
}

// Two whole rounds of 160 s and a bit, checked every 5 ms.
TEST_F(SaverWindowTest, ElementsGoOffAndComeBackOneEveryTwentySeconds) {
    TestingHoldClock();
    StartSaverTimers(window_);
    const std::uint8_t* switches[CYCLE_KEY_COUNT] = {&g_earthOn, &g_waterOn, &g_airOn, &g_fireOn};
    for (int now = STEP_MS; now <= 2 * 160000 + 25000; now += STEP_MS) {
        TestingAdvanceClock(STEP_MS);
        ASSERT_FALSE(TakeAll());
        for (int element = 0; element < CYCLE_KEY_COUNT; ++element) {
            ASSERT_EQ(*switches[element] != 0, ExpectedOn(element, now))
                << "element " << element << " at " << now << " ms";
        }
    }
}

// The cycle's landmarks, spelled out: at 80 s all four are off, at 160 s all
// are on again.
TEST_F(SaverWindowTest, AllOffAfterEightySecondsAllOnAfterOneHundredSixty) {
    TestingHoldClock();
    StartSaverTimers(window_);
    auto runTo = [this](int fromMs, int toMs) {
        for (int now = fromMs + STEP_MS; now <= toMs; now += STEP_MS) {
            TestingAdvanceClock(STEP_MS);
            TakeAll();
        }
    };
    runTo(0, 80100);
    EXPECT_EQ(g_earthOn + g_waterOn + g_airOn + g_fireOn, 0);
    runTo(80100, 160100);
    EXPECT_EQ(g_earthOn + g_waterOn + g_airOn + g_fireOn, 4);
}

TEST_F(SaverWindowTest, KeysAreNotTheScenes) {
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
        EXPECT_EQ(SaverWindowProc(window_, message, VK_F1, 0), 0);
        EXPECT_EQ(g_keys[VK_F1], 0);
    }
    SaverWindowProc(window_, WM_KEYDOWN, VK_F4, 0);
    EXPECT_EQ(g_keys[VK_F4], 0);
}

class SaverEndTest : public SaverWindowTest, public ::testing::WithParamInterface<UINT> {};

// Closed, or destroyed by its owner: the run ends, without a box.
TEST_P(SaverEndTest, EndsTheRunWithoutABox) {
    TestingRecordMessageBoxes(true);
    TestingClearRecordedMessageBoxes();
    EXPECT_EQ(SaverWindowProc(window_, GetParam(), 0, 0), 0);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_TRUE(TestingRecordedMessageBoxes().empty());
    TestingRecordMessageBoxes(false);
}

// After the loop has ended, the window's own destruction at shutdown leaves
// no quit message behind.
TEST_F(SaverWindowTest, DestroyAfterTheLoopPostsNothing) {
    g_done = 1;
    SaverWindowProc(window_, WM_DESTROY, 0, 0);
    g_done = 0;
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && message.message == WM_QUIT);
}

INSTANTIATE_TEST_SUITE_P(Messages, SaverEndTest, ::testing::Values(WM_CLOSE, WM_DESTROY),
                         [](const ::testing::TestParamInfo<UINT>& info) {
                             return std::string(info.param == WM_CLOSE ? "Close" : "Destroy");
                         });

}  // namespace
