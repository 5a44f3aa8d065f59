// Windows of another program's, made here with Xlib as a screensaver's daemon
// makes them, drawn into through the window layer.
#include "platform/platform.h"
#include "platform/platform_test.h"

#include <gtest/gtest.h>

#include <vector>

// Last: Xlib's macros (None, Bool) would break GoogleTest's names.
#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct SizeMessage {
    int width, height;
};
// Filled by RecordingProc from each WM_SIZE; SetUp empties it, and a test may clear it again to
// see only later sizes.
std::vector<SizeMessage> g_sizes;
// Counts WM_DESTROY deliveries, so a test can tell one report from two; reset in SetUp.
int g_destroys;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_SIZE packs the client width in the low word of lParam and the height in the high word.
    if (message == WM_SIZE) g_sizes.push_back({LOWORD(lParam), HIWORD(lParam)});
    if (message == WM_DESTROY) g_destroys++;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Errors of the owner's own connection, e.g. about a window already gone.
int IgnoreXError(Display*, XErrorEvent*) {
    // Returning 0 drops the error; Xlib's default handler would end the process instead.
    return 0;
}

class ForeignWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        owner_ = XOpenDisplay(nullptr);
        ASSERT_NE(owner_, nullptr) << "no X display";
        const int screen = DefaultScreen(owner_);
        id_ = XCreateSimpleWindow(owner_, RootWindow(owner_, screen), 0, 0, 320, 200, 0,
                                  WhitePixel(owner_, screen), WhitePixel(owner_, screen));
        XMapWindow(owner_, id_);
        // XSync makes sure the server has created and mapped the window before a test hands its id
        // to the layer.
        XSync(owner_, False);
        g_sizes.clear();
        // Reset here because the procedure and counters are shared by every test of this fixture.
        g_destroys = 0;
    }
    void TearDown() override {
        // Order matters: the context is let go before its device context is released, and both
        // before the layer's window is destroyed, which comes before the X window itself goes.
        if (rc_) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(rc_);
        }
        if (dc_) ReleaseDC(window_, dc_);
        if (window_) DestroyWindow(window_);
        // Installed before XDestroyWindow so an error about a window already gone does not end the
        // test process.
        XSetErrorHandler(IgnoreXError);
        if (id_) XDestroyWindow(owner_, id_);
        XCloseDisplay(owner_);
    }
    void Adopt() {
        // Hands the owner's window id to the layer; the layer reports the adopted window's size
        // through RecordingProc.
        window_ = PlatformOpenSaverWindow(id_, RecordingProc);
        ASSERT_NE(window_, nullptr);
    }
    void MakeContext() {
        dc_ = GetDC(window_);
        PIXELFORMATDESCRIPTOR request{};
        request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        request.iPixelType = PFD_TYPE_RGBA;
        request.cColorBits = 24;
        request.cDepthBits = 32;
        const int format = ChoosePixelFormat(dc_, &request);
        // For this request the layer is expected to offer format 1.
        ASSERT_EQ(format, 1);
        ASSERT_TRUE(SetPixelFormat(dc_, format, &request));
        rc_ = wglCreateContext(dc_);
        ASSERT_NE(rc_, nullptr);
        ASSERT_TRUE(wglMakeCurrent(dc_, rc_));
    }
    void Pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    Display* owner_ = nullptr;
    Window id_ = 0;
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC rc_ = nullptr;
};

// The adopted window reports the X window's 320 × 200 through both WM_SIZE and its client
// rectangle, and a red frame swapped into it is read back through the owner's connection.
TEST_F(ForeignWindowTest, ReportsItsSizeAndShowsWhatIsDrawn) {
    ASSERT_NO_FATAL_FAILURE(Adopt());
    ASSERT_FALSE(g_sizes.empty());
    EXPECT_EQ(g_sizes.back().width, 320);
    EXPECT_EQ(g_sizes.back().height, 200);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window_, &client));
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);

    ASSERT_NO_FATAL_FAILURE(MakeContext());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(SwapBuffers(dc_));
    // glFinish waits until the swapped frame has been drawn, so XGetImage reads the new pixels.
    glFinish();
    // One pixel from the middle of the 320 × 200 window.
    XImage* image = XGetImage(owner_, id_, 160, 100, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long pixel = XGetPixel(image, 0, 0);
    // Red must be fully on and green and blue fully off, whatever the masks of the visual are.
    EXPECT_EQ(pixel & image->red_mask, image->red_mask) << std::hex << pixel;
    EXPECT_EQ(pixel & (image->green_mask | image->blue_mask), 0u) << std::hex << pixel;
    XDestroyImage(image);
}

TEST_F(ForeignWindowTest, FollowsTheOwnersResizing) {
    ASSERT_NO_FATAL_FAILURE(Adopt());
    // Cleared after adopting, so only the size caused by the owner's resize is counted.
    g_sizes.clear();
    XResizeWindow(owner_, id_, 500, 120);
    XSync(owner_, False);
    // Up to 200 waits of 10 ms, about two seconds, for the resize to arrive as a message.
    for (int tries = 0; tries < 200 && g_sizes.empty(); ++tries) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
    }
    // Exactly one WM_SIZE, with the owner's new size.
    ASSERT_EQ(g_sizes.size(), 1u);
    EXPECT_EQ(g_sizes[0].width, 500);
    EXPECT_EQ(g_sizes[0].height, 120);
}

// The owner destroys the window while it is being drawn into: one WM_DESTROY,
// and the drawing that follows neither fails loudly nor ends the process.
TEST_F(ForeignWindowTest, ItsEndIsReportedOnceAndDrawingOnIsHarmless) {
    ASSERT_NO_FATAL_FAILURE(Adopt());
    ASSERT_NO_FATAL_FAILURE(MakeContext());
    XDestroyWindow(owner_, id_);
    XSync(owner_, False);
    // Set to 0 so TearDown does not destroy the X window a second time.
    id_ = 0;
    // Five frames into a window that no longer exists; none of these calls is checked.
    for (int frame = 0; frame < 5; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(dc_);
        glFinish();
    }
    for (int tries = 0; tries < 200 && g_destroys == 0; ++tries) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
    }
    // One more pump after the first WM_DESTROY, so a second report would be counted.
    Pump();
    EXPECT_EQ(g_destroys, 1);
}

// Letting go leaves the window to its owner, as it was.
TEST_F(ForeignWindowTest, LettingGoLeavesTheWindowToItsOwner) {
    ASSERT_NO_FATAL_FAILURE(Adopt());
    ASSERT_TRUE(DestroyWindow(window_));
    // Already destroyed, so TearDown must not destroy it again.
    window_ = nullptr;
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(owner_, id_, &attributes), 0);
    // The X window is still there and still mapped after the layer let go of it.
    EXPECT_EQ(attributes.map_state, IsViewable);
}

TEST_F(ForeignWindowTest, RootWindowHasTheScreensSize) {
    // Id 0 asks for the root window, whose client size should be the screen's.
    window_ = PlatformOpenSaverWindow(0, RecordingProc);
    ASSERT_NE(window_, nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window_, &client));
    EXPECT_EQ(client.right, DisplayWidth(owner_, DefaultScreen(owner_)));
    EXPECT_EQ(client.bottom, DisplayHeight(owner_, DefaultScreen(owner_)));
}

TEST_F(ForeignWindowTest, NoSuchWindowGivesNone) {
    // An id of the owner's connection's range that names nothing.
    const Window unused = id_ + 1000;
    // An id that names no window gives no adopted window.
    EXPECT_EQ(PlatformOpenSaverWindow(unused, RecordingProc), nullptr);
}

}  // namespace
