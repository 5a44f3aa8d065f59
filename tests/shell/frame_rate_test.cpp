// The scene moves at the pace of the timers whatever the frame rate: the main
// window's procedure, fed by the window layer's timers on a clock the test
// moves, reaches the same state at the same time with fast and slow frames.
#include "platform/platform_test.h"
#include "shell/shell.h"
#include "tests/scene/replay_script.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Presses at fixed times on a 200 ms grid, so that every frame length below
// has a frame ending at each of them: switch presses, a held key with
// auto-repeat, two keys at once and a key no step reads.
constexpr KeyEvent GRID_KEYS[] = {
    {600, 0x41, true},     {1000, KEY_F4, true},  {1200, KEY_F4, false},  {2000, KEY_F1, true},
    {2200, KEY_F1, false}, {3000, KEY_F2, true},  {3200, KEY_F2, false},  {4000, KEY_F3, true},
    {4000, KEY_F4, true},  {4200, KEY_F3, false}, {4200, KEY_F4, false},  {6000, KEY_F1, true},
    {6200, KEY_F1, true},  {6400, KEY_F1, true},  {7000, KEY_F1, false},  {9000, KEY_F2, true},
    {9200, KEY_F2, false}, {12000, KEY_F1, true}, {12400, KEY_F1, false},
};
constexpr int GRID_END_MS = 20000;
constexpr int CHECK_EVERY_MS = 200;

// The program's start-up as far as the scene and the timers go, then its main
// loop with a frame of `frameMs` drawn whenever the queue is empty. A key
// event is pressed while the frame that starts at its time is drawn, so it
// waits in the queue for the next poll. Returns the scene digest at every
// multiple of CHECK_EVERY_MS.
std::vector<std::uint64_t> RunThroughMainLoop(const std::vector<KeyEvent>& keys, int endMs, int frameMs) {
    StartScene();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = SceneWindowProc;
    windowClass.lpszClassName = "FrameRateTest";
    RegisterClassA(&windowClass);
    HWND window =
        CreateWindowExA(0, "FrameRateTest", "Frame rate test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    TestingHoldClock();
    SetTimer(window, TIMER_LEVELS, TIMER_LEVELS_MS, nullptr);
    SetTimer(window, TIMER_MOTION, TIMER_MOTION_MS, nullptr);
    SetTimer(window, TIMER_SWITCHES, TIMER_SWITCHES_MS, nullptr);

    std::vector<std::uint64_t> digests;
    std::size_t next = 0;
    for (int now = 0; now <= endMs; now += frameMs) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (now % CHECK_EVERY_MS == 0) digests.push_back(SceneDigest());
        // The frame: keys pressed meanwhile, and time passing.
        for (; next < keys.size() && keys[next].ms <= now; next++) {
            PostMessageA(window, keys[next].down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(keys[next].key),
                         1);
        }
        TestingAdvanceClock(frameMs);
    }
    DestroyWindow(window);
    TestingReleaseClock();
    return digests;
}

// With frames of 5 ms, the window layer must hand its ticks and keys to the
// procedure in the order the replay calls the steps directly. The replay takes
// a key at its time before the ticks due then: it was pressed in the frame
// before.
TEST(FrameRate, FastFramesMatchTheDirectReplay) {
    StartScene();
    RunReplay({DirectReplayTick, DirectReplayKey, nullptr});
    const std::uint64_t direct = SceneDigest();

    const int frameMs = 5;
    std::vector<KeyEvent> keys;
    for (const KeyEvent& key : REPLAY_KEYS) keys.push_back({key.ms - frameMs, key.key, key.down});
    RunThroughMainLoop(keys, REPLAY_END_MS, frameMs);
    EXPECT_EQ(SceneDigest(), direct);
}

class FrameRateTest : public ::testing::TestWithParam<int> {};

TEST_P(FrameRateTest, SameStateAtTheSameTime) {
    const std::vector<KeyEvent> keys(std::begin(GRID_KEYS), std::end(GRID_KEYS));
    const std::vector<std::uint64_t> fast = RunThroughMainLoop(keys, GRID_END_MS, 1);
    // The script did flip the switches: earth five times, water and fire
    // twice, air once.
    EXPECT_EQ(g_earthOn, 0);
    EXPECT_EQ(g_waterOn, 1);
    EXPECT_EQ(g_airOn, 0);
    EXPECT_EQ(g_fireOn, 1);
    const std::vector<std::uint64_t> slow = RunThroughMainLoop(keys, GRID_END_MS, GetParam());
    ASSERT_EQ(slow.size(), fast.size());
    for (std::size_t i = 0; i < fast.size(); i++) {
        ASSERT_EQ(slow[i], fast[i]) << "first difference at " << i * CHECK_EVERY_MS << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, FrameRateTest, ::testing::Values(2, 20, 40, 100, 200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

}  // namespace
