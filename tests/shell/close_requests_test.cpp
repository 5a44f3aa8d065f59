// Close requests that come faster than the user can answer the closing note.
#include "platform/platform_test.h"
#include "shell/shell.h"

#include <gtest/gtest.h>

namespace {

bool g_closeSent;

// A second close request queued behind the first, as when the close button
// is clicked twice or the window manager repeats its request.
void CloseTwiceAtOnce(HDC) {
    if (g_closeSent) return;
    g_closeSent = true;
    PostMessageA(g_window, WM_CLOSE, 0, 0);
    PostMessageA(g_window, WM_CLOSE, 0, 0);
}

TEST(CloseRequestsTest, TwoAtOnceShowTheClosingNoteOnce) {
    TestingRecordMessageBoxes(true);
    TestingClearRecordedMessageBoxes();
    // The note stays up long enough for the modal loop to meet the second
    // request, which the box holds back from the window like any input.
    TestingKeepRecordedBoxesUp(100);
    g_closeSent = false;
    TestingSetSwapHook(CloseTwiceAtOnce);

    const int exitCode = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);

    TestingSetSwapHook(nullptr);
    TestingKeepRecordedBoxesUp(0);
    EXPECT_EQ(exitCode, 0);
    const auto& boxes = TestingRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Thanks.");
}

}  // namespace
