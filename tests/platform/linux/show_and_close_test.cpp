// Showing a window, and close requests that arrive while a modal box is up,
// under a real (virtual) display.
#include "platform/linux/layer_linux.h"
#include "platform/platform_test.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

std::vector<MSG> g_delivered;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_delivered.push_back(MSG{window, message, wParam, lParam, 0, POINT{0, 0}});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Answers a close request the way the program does: a note, then quit.
LRESULT NoteOnCloseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_delivered.push_back(MSG{window, message, wParam, lParam, 0, POINT{0, 0}});
    if (message == WM_CLOSE) {
        MessageBoxA(window, "note", "Thanks.", MB_OK);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(const char* className, WNDPROC procedure) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, className, "Show and close", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

void Drain() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

struct ShowCase {
    const char* name;
    int firstCommand;   // SW_HIDE: the window has not been shown before
    int secondCommand;  // the call under test
};

std::ostream& operator<<(std::ostream& out, const ShowCase& c) {
    return out << c.name;
}

class ShowWindowTest : public ::testing::TestWithParam<ShowCase> {
  protected:
    void SetUp() override {
        window_ = MakeWindow("ShowTest", RecordingProc);
        ASSERT_NE(window_, nullptr) << TestingLastError();
        Drain();
    }
    void TearDown() override {
        if (window_) DestroyWindow(window_);
    }
    HWND window_ = nullptr;
};

// The start-up shows the window twice with the same command; both calls must
// tell the window procedure the client size, from inside the call.
TEST_P(ShowWindowTest, SendsTheClientSizeBeforeReturning) {
    const ShowCase& c = GetParam();
    if (c.firstCommand != SW_HIDE) ShowWindow(window_, c.firstCommand);
    Drain();
    g_delivered.clear();

    ShowWindow(window_, c.secondCommand);

    std::vector<MSG> sizes;
    for (const MSG& message : g_delivered) {
        if (message.message == WM_SIZE) sizes.push_back(message);
    }
    ASSERT_EQ(sizes.size(), 1u) << "WM_SIZE messages sent by ShowWindow";
    RECT client{};
    ASSERT_TRUE(GetClientRect(window_, &client));
    EXPECT_EQ(sizes[0].hwnd, window_);
    EXPECT_EQ(sizes[0].wParam, 0u);
    EXPECT_EQ(LOWORD(sizes[0].lParam), client.right);
    EXPECT_EQ(HIWORD(sizes[0].lParam), client.bottom);
    // No window manager runs here, so the window keeps its default size.
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
}

INSTANTIATE_TEST_SUITE_P(Commands, ShowWindowTest,
                         ::testing::Values(ShowCase{"first_normal", SW_HIDE, SW_SHOWNORMAL},
                                           ShowCase{"first_default", SW_HIDE, SW_SHOWDEFAULT},
                                           ShowCase{"first_show", SW_HIDE, SW_SHOW},
                                           ShowCase{"again_normal", SW_SHOWNORMAL, SW_SHOWNORMAL},
                                           ShowCase{"again_default", SW_SHOWDEFAULT, SW_SHOWDEFAULT}),
                         [](const ::testing::TestParamInfo<ShowCase>& info) { return info.param.name; });

// The window system's close request, as when the close button is clicked.
void PushCloseEvent(HWND window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(LayerSdlWindow(window));
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(CloseWhileBoxIsUpTest, ASecondRequestIsHeldBackByTheBoxAndDropped) {
    HWND window = MakeWindow("CloseTest", NoteOnCloseProc);
    ASSERT_NE(window, nullptr) << TestingLastError();
    ShowWindow(window, SW_SHOWNORMAL);
    Drain();
    g_delivered.clear();
    TestingRecordMessageBoxes(true);
    TestingClearRecordedMessageBoxes();
    // Long enough for the box's modal loop to go round many times.
    TestingKeepRecordedBoxesUp(100);

    PushCloseEvent(window);
    PushCloseEvent(window);
    MSG message{};
    int taken = 0;
    while (taken < 1000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && message.message != WM_QUIT) {
        ++taken;
        DispatchMessageA(&message);
    }

    TestingKeepRecordedBoxesUp(0);
    TestingRecordMessageBoxes(false);
    EXPECT_EQ(message.message, WM_QUIT);
    int closes = 0;
    for (const MSG& delivered : g_delivered) closes += delivered.message == WM_CLOSE;
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(TestingRecordedMessageBoxes().size(), 1u);
    DestroyWindow(window);
}

}  // namespace
