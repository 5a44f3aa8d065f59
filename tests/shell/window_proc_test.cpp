/*
 * Drives SceneWindowProc directly with a null window and checks its effects through shared
 * globals: g_stepLog for the scene steps a timer ran, g_keys for key state, g_resizeLog for sizes,
 * and the thread's message queue for posted messages. Because all of these outlive a single test,
 * SetUp resets them before each one. The parameterised timer suite pairs each timer identifier and
 * setting of the two switches with the exact order of steps expected.
 */
#include "platform/platform_test.h"
#include "scene/scene.h"
#include "shell/shell.h"
#include "tests/shell/recording_scene.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>

namespace {

using Steps = std::vector<std::string>;

class WindowProcTest : public ::testing::Test {
  protected:
    // Both switches start on, so a test that does not set them sees the full level tick.
    void SetUp() override {
        g_stepLog.clear();
        g_resizeLog.clear();
        std::memset(g_keys, 0, sizeof g_keys);
        g_fireOn = 1;
        g_airOn = 1;
        // The queue is drained so that later counts of posted WM_PAINT or WM_QUIT messages see
        // only what the test itself caused.
        MSG stale;
        while (PeekMessageA(&stale, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

// One row of the timer table: the wParam sent with WM_TIMER, the values put in g_fireOn and
// g_airOn, and the steps expected in g_stepLog, in order.
struct TimerCase {
    WPARAM id;
    std::uint8_t fireOn;
    std::uint8_t airOn;
    Steps steps;
};

// Lets gtest print a failing row by its fields, for example "timer 4, fire 1, air 1", instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const TimerCase& c) {
    return out << "timer " << c.id << ", fire " << int(c.fireOn) << ", air " << int(c.airOn);
}

class TimerDispatchTest : public WindowProcTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerDispatchTest, CallsTheTickStepsInOrder) {
    const TimerCase& c = GetParam();
    g_fireOn = c.fireOn;
    g_airOn = c.airOn;
    // Every timer identifier, known or not, must be answered with 0.
    EXPECT_EQ(SceneWindowProc(nullptr, WM_TIMER, c.id, 0), 0);
    EXPECT_EQ(g_stepLog, c.steps);
}

// StepLevels always comes first; fire emission follows only when g_fireOn is set and wind emission
// only when g_airOn is, as the rows below show.
const Steps LEVEL_TICK_ALL = {"StepLevels", "EmitFireParticle", "EmitWindParticle"};
const Steps MOTION_TICK = {"RotateFlagWave", "MoveFireParticles", "MoveWindParticles"};

INSTANTIATE_TEST_SUITE_P(Timers, TimerDispatchTest,
                         ::testing::Values(TimerCase{TIMER_LEVELS, 1, 1, LEVEL_TICK_ALL},
                                           TimerCase{TIMER_LEVELS, 0, 1, {"StepLevels", "EmitWindParticle"}},
                                           TimerCase{TIMER_LEVELS, 1, 0, {"StepLevels", "EmitFireParticle"}},
                                           TimerCase{TIMER_LEVELS, 0, 0, {"StepLevels"}},
                                           // Motion runs whatever the switches say.
                                           TimerCase{TIMER_MOTION, 1, 1, MOTION_TICK},
                                           TimerCase{TIMER_MOTION, 0, 0, MOTION_TICK},
                                           TimerCase{TIMER_SWITCHES, 1, 1, {"PollSwitchKeys"}},
                                           TimerCase{TIMER_SWITCHES, 0, 0, {"PollSwitchKeys"}},
                                           // Unknown identifiers are handled by doing nothing.
                                           TimerCase{0, 1, 1, {}}, TimerCase{4, 1, 1, {}},
                                           TimerCase{0x10003, 1, 1, {}}));

// WM_KEYDOWN sets the entry for wParam to 1 and WM_KEYUP clears it, leaving other keys alone.
// Neither runs any scene step.
TEST_F(WindowProcTest, KeyDownAndUpKeepTheTable) {
    EXPECT_EQ(SceneWindowProc(nullptr, WM_KEYDOWN, VK_F3, 1), 0);
    EXPECT_EQ(g_keys[VK_F3], 1);
    EXPECT_EQ(SceneWindowProc(nullptr, WM_KEYDOWN, 'Q', 1), 0);
    EXPECT_EQ(g_keys['Q'], 1);
    EXPECT_EQ(SceneWindowProc(nullptr, WM_KEYUP, VK_F3, 0), 0);
    EXPECT_EQ(g_keys[VK_F3], 0);
    EXPECT_EQ(g_keys['Q'], 1);
    // An auto-repeat sets the entry exactly as the first press did.
    SceneWindowProc(nullptr, WM_KEYDOWN, VK_F3, 1 | (LPARAM{1} << 30));
    EXPECT_EQ(g_keys[VK_F3], 1);
    EXPECT_TRUE(g_stepLog.empty());
}

TEST_F(WindowProcTest, KeyCodesOutsideTheTableAreIgnored) {
    // Each code is sent down and then up, and both must return 0. Afterwards every one of the
    // KEY_COUNT entries must still be 0, and the failing index is streamed on failure.
    for (WPARAM code : {WPARAM{256}, WPARAM{0x1FF}, WPARAM{0x10070}}) {
        EXPECT_EQ(SceneWindowProc(nullptr, WM_KEYDOWN, code, 0), 0);
        EXPECT_EQ(SceneWindowProc(nullptr, WM_KEYUP, code, 0), 0);
    }
    for (int key = 0; key < KEY_COUNT; ++key) EXPECT_EQ(g_keys[key], 0) << key;
}

TEST_F(WindowProcTest, SystemKeysLeaveTheTableAlone) {
    // F10 and Alt combinations arrive as system keys; the default procedure
    // gets them (without a window it has nothing to close).
    EXPECT_EQ(SceneWindowProc(nullptr, WM_SYSKEYDOWN, VK_F4, LPARAM{1} << 29), 0);
    EXPECT_EQ(SceneWindowProc(nullptr, WM_SYSKEYDOWN, VK_F10, 0), 0);
    // Unlike WM_KEYDOWN, neither system-key message writes an entry.
    EXPECT_EQ(g_keys[VK_F4], 0);
    EXPECT_EQ(g_keys[VK_F10], 0);
}

// The low word of lParam is the width and the high word the height. Every WM_SIZE must log the
// pair and post one WM_PAINT addressed to g_window.
TEST_F(WindowProcTest, SizeReachesTheViewAndAsksForAPaint) {
    int owner = 0;
    // The address of a local serves only as a non-null handle value, compared against the hwnd of
    // each posted message.
    g_window = reinterpret_cast<HWND>(&owner);
    EXPECT_EQ(SceneWindowProc(nullptr, WM_SIZE, 0, MAKELPARAM(800, 600)), 0);
    EXPECT_EQ(SceneWindowProc(nullptr, WM_SIZE, 0, MAKELPARAM(0, 0)), 0);
    // Both halves are unsigned 16-bit numbers.
    EXPECT_EQ(SceneWindowProc(nullptr, WM_SIZE, 0, MAKELPARAM(0xFFFF, 0x8000)), 0);
    // 0xFFFF comes out as 65535 and 0x8000 as 32768, not -32768.
    const std::vector<std::pair<int, int>> expected = {{800, 600}, {0, 0}, {65535, 32768}};
    EXPECT_EQ(g_resizeLog, expected);

    MSG message;
    int paints = 0;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_EQ(message.message, WM_PAINT);
        EXPECT_EQ(message.hwnd, g_window);
        ++paints;
    }
    // Three WM_SIZE messages give three paints, the zero-sized one included.
    EXPECT_EQ(paints, 3);
    // SetUp does not reset g_window, so it is cleared here for the tests that follow.
    g_window = nullptr;
}

// WM_CLOSE must show one OK box captioned "Thanks." owned by the window passed in, then post
// WM_QUIT with code 0.
TEST_F(WindowProcTest, CloseShowsTheNoteThenAsksToQuit) {
    // Recording is switched on and earlier records are cleared, so exactly this test's boxes are
    // counted.
    TestingRecordMessageBoxes(true);
    TestingClearRecordedMessageBoxes();
    // Any distinct non-null value works as the owner; it is only compared.
    HWND owner = reinterpret_cast<HWND>(&g_stepLog);
    EXPECT_EQ(SceneWindowProc(owner, WM_CLOSE, 0, 0), 0);

    ASSERT_EQ(TestingRecordedMessageBoxes().size(), 1u);
    const RecordedMessageBox& note = TestingRecordedMessageBoxes()[0];
    EXPECT_EQ(note.owner, owner);
    EXPECT_EQ(note.caption, "Thanks.");
    EXPECT_FALSE(note.text.empty());
    EXPECT_EQ(note.type, MB_OK);

    MSG message;
    // Since SetUp emptied the queue, WM_QUIT must be the first message found.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 0u);
    // Recording is switched off again so later tests are unaffected.
    TestingRecordMessageBoxes(false);
}

}  // namespace
