// The whole program on displays unlike the usual one: an OpenGL 1.1
// implementation (run with MESA_GL_VERSION_OVERRIDE=1.1), a screen of 16 bits
// per pixel (run on an Xvfb of its own) and SDL's EGL-based offscreen driver
// when the user names it (SDL_VIDEODRIVER=offscreen). CTest picks the test
// for each display; see CMakeLists.txt beside this file.
#include "platform/platform_test.h"
#include "shell/shell.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <ios>
#include <set>
#include <string>

namespace {

constexpr int FRAMES_TO_WATCH = 5;

// What the presented frames showed, gathered after each SwapBuffers.
struct Watch {
    int frames = 0;
    std::string version;  // empty: no context was current
    GLint redBits = -1, greenBits = -1, blueBits = -1;
    std::set<GLenum> errorsAfterFirstFrame;  // raised by the frames themselves
    int whiteCentres = 0;                    // frames whose centre still shows the white background
};

Watch g_watch;

void WatchFrame(HDC) {
    ++g_watch.frames;
    if (g_watch.frames == 1) {
        const GLubyte* version = glGetString(GL_VERSION);
        g_watch.version = version ? reinterpret_cast<const char*>(version) : "";
        glGetIntegerv(GL_RED_BITS, &g_watch.redBits);
        glGetIntegerv(GL_GREEN_BITS, &g_watch.greenBits);
        glGetIntegerv(GL_BLUE_BITS, &g_watch.blueBits);
    }
    // Nothing else in the program asks for errors, so whatever is waiting
    // here was raised by the set-up (first frame) or by a frame.
    for (int flag = 0; flag < 16; ++flag) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        if (g_watch.frames > 1) g_watch.errorsAfterFirstFrame.insert(error);
    }

    // The frame just presented is in the front buffer.
    RECT client{};
    GetClientRect(g_window, &client);
    GLubyte centre[4] = {255, 255, 255, 255};
    glReadBuffer(GL_FRONT);
    glReadPixels(client.right / 2, client.bottom / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    glReadBuffer(GL_BACK);
    if (centre[0] == 255 && centre[1] == 255 && centre[2] == 255) ++g_watch.whiteCentres;

    if (g_watch.frames == FRAMES_TO_WATCH) PostMessageA(g_window, WM_CLOSE, 0, 0);
}

// Runs the program until it has presented a few frames and been closed.
int RunWatched() {
    g_watch = Watch{};
    TestingRecordMessageBoxes(true);
    TestingClearRecordedMessageBoxes();
    TestingSetSwapHook(WatchFrame);
    const int exitCode = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    TestingSetSwapHook(nullptr);
    return exitCode;
}

std::string BoxesShown() {
    std::string shown;
    for (const RecordedMessageBox& box : TestingRecordedMessageBoxes()) {
        shown += "[" + box.caption + ": " + box.text + "] ";
    }
    return shown;
}

TEST(OpenGL11Context, RunsTheSceneWithTheLeavesFactorRefused) {
    EXPECT_EQ(RunWatched(), 0) << BoxesShown();
    EXPECT_GE(g_watch.frames, FRAMES_TO_WATCH);
    // The scene ran on the 1.1 context it was given, not on none.
    EXPECT_EQ(g_watch.version.rfind("1.1", 0), 0u) << "GL_VERSION \"" << g_watch.version << "\"";
    EXPECT_EQ(g_watch.whiteCentres, 0) << "frames that left the window white";
    // The one thing a frame asks of OpenGL beyond 1.1 is GL_SRC_COLOR as the
    // leaves' source factor, which a strict 1.1 refuses with GL_INVALID_ENUM
    // (Mesa's 1.1 accepts it). Nothing else may be refused.
    for (GLenum error : g_watch.errorsAfterFirstFrame) {
        EXPECT_EQ(error, static_cast<GLenum>(GL_INVALID_ENUM)) << "error 0x" << std::hex << error;
    }
    ASSERT_EQ(TestingRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(TestingRecordedMessageBoxes()[0].caption, "Thanks.");
}

TEST(SixteenBitDisplay, RunsTheSceneInSixteenBitColour) {
    EXPECT_EQ(RunWatched(), 0) << BoxesShown();
    EXPECT_GE(g_watch.frames, FRAMES_TO_WATCH);
    EXPECT_FALSE(g_watch.version.empty()) << "no context was current";
    // The pixel format is the display's own: red 5, green 6, blue 5.
    EXPECT_EQ(g_watch.redBits, 5);
    EXPECT_EQ(g_watch.greenBits, 6);
    EXPECT_EQ(g_watch.blueBits, 5);
    EXPECT_EQ(g_watch.whiteCentres, 0) << "frames that left the window white";
    EXPECT_TRUE(g_watch.errorsAfterFirstFrame.empty());
    ASSERT_EQ(TestingRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(TestingRecordedMessageBoxes()[0].caption, "Thanks.");
}

// The offscreen driver shares SDL's EGL code with Wayland: a context must be
// made for the configuration the window was made with.
TEST(OffscreenDriver, RunsTheSceneWhenTheUserAsksForIt) {
    EXPECT_EQ(RunWatched(), 0) << BoxesShown();
    EXPECT_GE(g_watch.frames, FRAMES_TO_WATCH);
    EXPECT_FALSE(g_watch.version.empty()) << "no context was current";
    EXPECT_EQ(g_watch.whiteCentres, 0) << "frames that left the window white";
    EXPECT_TRUE(g_watch.errorsAfterFirstFrame.empty());
    ASSERT_EQ(TestingRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(TestingRecordedMessageBoxes()[0].caption, "Thanks.");
}

}  // namespace
