// The window layer under a real (virtual) display: pixel formats, contexts,
// the queue, key translation, timers and the modal loop.
#include "platform/linux/layer_linux.h"
#include "platform/platform_test.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Every message that reaches RecordingProc, in order; cleared by SetUp and by tests before the
// calls they examine.
std::vector<MSG> g_received;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_received.push_back(MSG{window, message, wParam, lParam, 0, POINT{0, 0}});
    return DefWindowProcA(window, message, wParam, lParam);
}

PIXELFORMATDESCRIPTOR SceneRequest() {
    // Double-buffered RGBA with 24 colour bits and 32 depth bits, the request a scene makes.
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 24;
    request.cDepthBits = 32;
    return request;
}

class WindowLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.lpszClassName = "LayerTest";
        RegisterClassA(&windowClass);
        // Cleared before creation so messages sent during CreateWindowExA land here, while queued
        // ones are dropped by Drain below.
        g_received.clear();
        window_ =
            CreateWindowExA(0, "LayerTest", "Layer test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        Drain();
    }
    void TearDown() override {
        if (window_) DestroyWindow(window_);
    }
    static void Drain() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Pushes an SDL key event and returns the messages it turned into.
    std::vector<MSG> Press(SDL_Scancode scancode, Uint16 mod, bool down, bool repeat) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(LayerSdlWindow(window_));
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
        std::vector<MSG> out;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Timer, paint and size messages are left out, so only what the key turned into
            // remains.
            if (message.message != WM_TIMER && message.message != WM_PAINT && message.message != WM_SIZE) {
                out.push_back(message);
            }
        }
        return out;
    }
    HWND window_ = nullptr;
};

TEST_F(WindowLayerTest, CreationSendsTheDefaultClientSize) {
    DestroyWindow(window_);
    g_received.clear();
    // The messages sent while the window is created reach the procedure before CreateWindowExA
    // returns, so no queue has to be pumped.
    window_ = CreateWindowExA(0, "LayerTest", "Layer test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    bool sized = false;
    for (const MSG& message : g_received) {
        if (message.message == WM_SIZE) {
            sized = true;
            // CW_USEDEFAULT gives a 640 × 480 client area.
            EXPECT_EQ(LOWORD(message.lParam), 640);
            EXPECT_EQ(HIWORD(message.lParam), 480);
        }
    }
    EXPECT_TRUE(sized);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window_, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_STREQ(SDL_GetWindowTitle(LayerSdlWindow(window_)), "Layer test");
    // WS_OVERLAPPEDWINDOW becomes a resizable SDL window.
    EXPECT_TRUE(SDL_GetWindowFlags(LayerSdlWindow(window_)) & SDL_WINDOW_RESIZABLE);
}

TEST_F(WindowLayerTest, PixelFormatSearchAndContext) {
    ShowWindow(window_, SW_SHOWNORMAL);
    HDC deviceContext = GetDC(window_);
    const PIXELFORMATDESCRIPTOR request = SceneRequest();
    const int format = ChoosePixelFormat(deviceContext, &request);
    ASSERT_NE(format, 0);

    PIXELFORMATDESCRIPTOR noOpenGL = request;
    noOpenGL.dwFlags = PFD_DRAW_TO_WINDOW;
    // Without PFD_SUPPORT_OPENGL no format matches and 0 is returned.
    EXPECT_EQ(ChoosePixelFormat(deviceContext, &noOpenGL), 0);

    // The window was made with the best format the display offers, which is
    // what the usual request finds: setting it keeps the window as it is.
    SDL_Window* before = LayerSdlWindow(window_);
    ASSERT_TRUE(SetPixelFormat(deviceContext, format, &request));
    EXPECT_EQ(LayerSdlWindow(window_), before);
    // A window's format is fixed once set.
    EXPECT_FALSE(SetPixelFormat(deviceContext, format == 1 ? 2 : 1, &request));
    HGLRC context = wglCreateContext(deviceContext);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(deviceContext, context));

    GLint depthBits = 0, redBits = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_RED_BITS, &redBits);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_GE(depthBits, 16);
    EXPECT_GE(redBits, 5);
    EXPECT_TRUE(doubleBuffered);
    // The context is made with a swap interval of 0.
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
    // Immediate mode works: the compatibility profile is in force.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(SwapBuffers(deviceContext));

    // Releasing the current context also leaves SDL with no current context.
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_TRUE(wglDeleteContext(context));
    ReleaseDC(window_, deviceContext);
}

struct KeyCase {
    // Key on the physical keyboard, the SDL modifiers held, and whether it is a press and an
    // auto-repeat.
    SDL_Scancode scancode;
    Uint16 mod;
    bool down;
    bool repeat;
    // What the event must become: the message and its virtual-key code.
    UINT message;
    WPARAM vk;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    // Names each case in failure output.
    return out << SDL_GetScancodeName(c.scancode) << (c.mod ? " with Alt" : "") << (c.down ? " down" : " up")
               << (c.repeat ? " repeated" : "");
}

class KeyTranslationTest : public WindowLayerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTranslationTest, BecomesAKeyMessage) {
    const KeyCase& c = GetParam();
    const std::vector<MSG> messages = Press(c.scancode, c.mod, c.down, c.repeat);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].hwnd, window_);
    EXPECT_EQ(messages[0].message, c.message);
    EXPECT_EQ(messages[0].wParam, c.vk);
    EXPECT_EQ((messages[0].lParam & KEY_ALT_HELD) != 0, (c.mod & KMOD_ALT) != 0);
    // Bit 30 of lParam is the previous key state: set for a release and for an auto-repeat, clear
    // for a first press.
    EXPECT_EQ((messages[0].lParam >> 30) & 1, (!c.down || c.repeat) ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslationTest,
    ::testing::Values(KeyCase{SDL_SCANCODE_F1, 0, true, false, WM_KEYDOWN, VK_F1},
                      KeyCase{SDL_SCANCODE_F4, 0, true, false, WM_KEYDOWN, VK_F4},
                      KeyCase{SDL_SCANCODE_F4, 0, false, false, WM_KEYUP, VK_F4},
                      KeyCase{SDL_SCANCODE_F2, 0, true, true, WM_KEYDOWN, VK_F2},  // auto-repeat
                      KeyCase{SDL_SCANCODE_F12, 0, true, false, WM_KEYDOWN, VK_F12},
                      KeyCase{SDL_SCANCODE_A, 0, true, false, WM_KEYDOWN, 'A'},
                      KeyCase{SDL_SCANCODE_7, 0, true, false, WM_KEYDOWN, '7'},
                      KeyCase{SDL_SCANCODE_ESCAPE, 0, true, false, WM_KEYDOWN, VK_ESCAPE},
                      KeyCase{SDL_SCANCODE_SPACE, 0, false, false, WM_KEYUP, VK_SPACE},
                      KeyCase{SDL_SCANCODE_LEFT, 0, true, false, WM_KEYDOWN, VK_LEFT},
                      KeyCase{SDL_SCANCODE_F4, KMOD_LALT, true, false, WM_SYSKEYDOWN, VK_F4},
                      KeyCase{SDL_SCANCODE_F4, KMOD_LALT, false, false, WM_SYSKEYUP, VK_F4},
                      KeyCase{SDL_SCANCODE_F10, 0, true, false, WM_SYSKEYDOWN, VK_F10},
                      KeyCase{SDL_SCANCODE_X, KMOD_RALT, true, false, WM_SYSKEYDOWN, 'X'}));

TEST_F(WindowLayerTest, ALesserFormatRemakesTheWindowInPlace) {
    ShowWindow(window_, SW_SHOWNORMAL);
    HDC deviceContext = GetDC(window_);
    PIXELFORMATDESCRIPTOR request = SceneRequest();
    // A 16-bit colour, 16-bit depth request finds a lesser format than the window was made with,
    // so setting it remakes the window.
    request.cColorBits = 16;
    request.cDepthBits = 16;
    const int format = ChoosePixelFormat(deviceContext, &request);
    ASSERT_NE(format, 0);
    ASSERT_TRUE(SetPixelFormat(deviceContext, format, &request));
    RECT client{};
    ASSERT_TRUE(GetClientRect(window_, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    // The remade window keeps its 640 × 480 client area and stays shown.
    EXPECT_TRUE(SDL_GetWindowFlags(LayerSdlWindow(window_)) & SDL_WINDOW_SHOWN);

    HGLRC context = wglCreateContext(deviceContext);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(deviceContext, context));
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(window_, deviceContext);
}

TEST_F(WindowLayerTest, AltF4BecomesACloseRequest) {
    std::vector<MSG> messages = Press(SDL_SCANCODE_F4, KMOD_LALT, true, false);
    ASSERT_EQ(messages.size(), 1u);
    g_received.clear();
    // Dispatching the WM_SYSKEYDOWN lets DefWindowProcA send WM_CLOSE from inside this call.
    DispatchMessageA(&messages[0]);
    // The default procedure sent WM_CLOSE, and by default that destroys the window.
    ASSERT_GE(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(g_received[1].message, WM_CLOSE);
    // The window is already destroyed, so TearDown skips it.
    window_ = nullptr;
}

TEST_F(WindowLayerTest, TranslateAddsCharacters) {
    MSG key{window_, WM_KEYDOWN, 'B', 1, 0, POINT{0, 0}};
    // 'B' without Shift becomes the character 'b', and TranslateMessage reports that it queued
    // one.
    EXPECT_TRUE(TranslateMessage(&key));
    MSG function{window_, WM_KEYDOWN, VK_F1, 1, 0, POINT{0, 0}};
    // F1 makes no character, so the only message queued is the WM_CHAR from 'B'.
    EXPECT_FALSE(TranslateMessage(&function));
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CHAR);
    EXPECT_EQ(message.wParam, static_cast<WPARAM>('b'));
}

TEST_F(WindowLayerTest, PostedMessagesComeBackInOrder) {
    PostMessageA(window_, WM_PAINT, 0, 0);
    PostMessageA(nullptr, WM_PAINT, 1, 2);
    PostQuitMessage(3);
    MSG message;
    // PM_NOREMOVE leaves the message in place, so the next PM_REMOVE returns the same first
    // message.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.hwnd, window_);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, window_);

    // A message posted without a window keeps a null hwnd.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, nullptr);
    g_received.clear();
    DispatchMessageA(&message);  // a message without a window reaches no procedure
    EXPECT_TRUE(g_received.empty());

    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    // Three messages were posted and three taken, so the queue is now empty.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// Drains the whole queue, counting only the ticks of timer id; every other message is thrown away.
int CountTicks(UINT_PTR id) {
    int ticks = 0;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_TIMER && message.wParam == id) ++ticks;
    }
    return ticks;
}

TEST_F(WindowLayerTest, AStallOnTheRealClockLeavesTheTicksOfTheLastSecond) {
    // Ten and more periods pass unseen: the ticks that fell due within the
    // last second are there, five of a 200 ms timer however late the check
    // comes, and no more; the older ones are gone for good.
    SetTimer(window_, 9, 200, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    // 2100 ms of a 200 ms timer is ten and a half periods, but only the ticks of the last 1000 ms
    // are kept: 1000 / 200 = 5.
    EXPECT_EQ(CountTicks(9), 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // In the next 100 ms at most one more period can end.
    EXPECT_LE(CountTicks(9), 1);
    // The timer stays active through the stall until it is killed.
    EXPECT_EQ(TestingActiveTimerCount(), 1);
    EXPECT_TRUE(KillTimer(window_, 9));
    EXPECT_EQ(TestingActiveTimerCount(), 0);
}

TEST_F(WindowLayerTest, DestroyingAWindowStopsItsTimers) {
    SetTimer(window_, 1, 15, nullptr);
    SetTimer(window_, 2, 30, nullptr);
    EXPECT_EQ(TestingActiveTimerCount(), 2);
    DestroyWindow(window_);
    window_ = nullptr;
    // DestroyWindow stops both of the window's timers.
    EXPECT_EQ(TestingActiveTimerCount(), 0);
}

struct ModalState {
    std::chrono::steady_clock::time_point until;
};

bool ModalDone(void* context) {
    // The loop ends once the steady clock reaches the deadline set in state.
    return std::chrono::steady_clock::now() >= static_cast<ModalState*>(context)->until;
}

TEST_F(WindowLayerTest, ModalLoopKeepsTicksGoingAndHoldsInput) {
    SetTimer(window_, 5, 10, nullptr);
    PostMessageA(window_, WM_KEYDOWN, VK_F1, 1);
    PostMessageA(window_, WM_CLOSE, 0, 0);
    PostQuitMessage(0);
    g_received.clear();

    // 200 ms of modal loop with a 10 ms timer is ample time for three ticks.
    ModalState state{std::chrono::steady_clock::now() + std::chrono::milliseconds(200)};
    LayerModalLoop(ModalDone, &state);

    int ticks = 0;
    for (const MSG& message : g_received) {
        // The key and close messages posted before the loop are not dispatched during it.
        EXPECT_NE(message.message, WM_KEYDOWN);
        EXPECT_NE(message.message, WM_CLOSE);
        if (message.message == WM_TIMER) ++ticks;
    }
    EXPECT_GE(ticks, 3);
    // The quit request waits for the main loop.
    MSG message;
    bool quit = false;
    // The key message is not left in the queue after the loop either, while WM_QUIT is.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_NE(message.message, WM_KEYDOWN);
        quit = quit || message.message == WM_QUIT;
    }
    EXPECT_TRUE(quit);
    KillTimer(window_, 5);
}

TEST(MessageBoxRecorderTest, RecordsInsteadOfShowing) {
    TestingRecordMessageBoxes(true);
    TestingClearRecordedMessageBoxes();
    // While recording, MessageBoxA returns IDOK at once and keeps the text and caption instead of
    // showing a box.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OK), IDOK);
    ASSERT_EQ(TestingRecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(TestingRecordedMessageBoxes()[0].text, "text");
    EXPECT_EQ(TestingRecordedMessageBoxes()[0].caption, "caption");
    // Switched off at the end so later tests are not left recording.
    TestingRecordMessageBoxes(false);
}

}  // namespace
