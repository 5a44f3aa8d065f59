// Key messages through the real window procedure and the real switch poll.
#include "platform/platform_test.h"
#include "scene/scene.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Calls SceneWindowProc directly, with no window for key and timer messages, so only the key table
// and the switch poll are exercised.
class KeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A key left down by an earlier test would otherwise count as held here. Every switch
        // starts at 1 so that a flip shows as 0.
        std::memset(g_keys, 0, sizeof g_keys);
        g_earthOn = g_waterOn = g_airOn = g_fireOn = 1;
    }
    // An lParam of 1 is a repeat count of one.
    void Key(UINT message, WPARAM key) { SceneWindowProc(nullptr, message, key, 1); }
    // Runs the switch poll as the switches timer would.
    void SwitchTick() { SceneWindowProc(nullptr, WM_TIMER, TIMER_SWITCHES, 0); }
};

TEST_F(KeysTest, ATapReleasedBeforeThePollFlipsNothing) {
    Key(WM_KEYDOWN, VK_F1);
    Key(WM_KEYUP, VK_F1);
    SwitchTick();
    EXPECT_EQ(g_earthOn, 1);
}

// The second poll sees the same held press and must not flip the switch back, nor must the
// release.
TEST_F(KeysTest, APressHeldAcrossThePollFlipsOnce) {
    Key(WM_KEYDOWN, VK_F4);
    SwitchTick();
    SwitchTick();
    EXPECT_EQ(g_fireOn, 0);
    Key(WM_KEYUP, VK_F4);
    SwitchTick();
    EXPECT_EQ(g_fireOn, 0);
}

// This test needs a real window: the default procedure acts on it and the closing note is expected
// to be owned by it.
TEST_F(KeysTest, AltF4ClosesWithoutTouchingTheFireSwitch) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = SceneWindowProc;
    windowClass.lpszClassName = "KeysTest";
    RegisterClassA(&windowClass);
    g_window = CreateWindowExA(0, "KeysTest", "keys", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(g_window, nullptr);
    TestingRecordMessageBoxes(true);
    TestingClearRecordedMessageBoxes();
    // Empties the queue first, so any WM_QUIT found later comes from this close request.
    MSG stale;
    while (PeekMessageA(&stale, nullptr, 0, 0, PM_REMOVE)) {
    }

    // Alt+F4 arrives as a system key and goes to the default procedure,
    // which turns it into a close request.
    EXPECT_EQ(SceneWindowProc(g_window, WM_SYSKEYDOWN, VK_F4, 1 | (LPARAM{1} << 29)), 0);
    // F4 never reached the key table, so this poll leaves the fire switch at 1.
    SwitchTick();

    EXPECT_EQ(g_keys[VK_F4], 0);
    EXPECT_EQ(g_fireOn, 1);
    ASSERT_EQ(TestingRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(TestingRecordedMessageBoxes()[0].caption, "Thanks.");
    EXPECT_EQ(TestingRecordedMessageBoxes()[0].owner, g_window);
    bool quit = false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) quit = quit || message.message == WM_QUIT;
    EXPECT_TRUE(quit);
    DestroyWindow(g_window);
    // Later tests that read g_window must not get the destroyed handle.
    g_window = nullptr;
}

}  // namespace
