// timer_test_fixture.h -- the periodic timers against a clock the test
// moves: a window whose procedure records the ticks it gets, and the ticks a
// set of timers must give between two times. Shared by the timer tests of
// every window layer.
#pragma once

#include "platform/platform.h"
#include "platform/platform_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

constexpr int BACKLOG_LIMIT_MS = 1000;

struct TimerSpec {
    UINT_PTR id;
    int periodMs;
};

// The scene's three timers, in the order the program starts them.
constexpr TimerSpec SCENE_TIMERS[] = {{1, 15}, {2, 30}, {3, 50}};

inline std::vector<UINT_PTR> g_dispatched;

inline LRESULT TickRecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) g_dispatched.push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Ticks of the timers, started at time 0 in the order given, whose due times
// lie in (fromMs, toMs], ordered by due time and then by start order.
inline std::vector<UINT_PTR> GridTicks(const std::vector<TimerSpec>& timers, int fromMs, int toMs) {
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
        TestingHoldClock();
        Poll();
        g_dispatched.clear();
    }
    void TearDown() override {
        if (window_) DestroyWindow(window_);
        TestingReleaseClock();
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
