// program.cpp -- the program's entry: start-up, the idle-render main loop and
// the shutdown.
#include "render/render.h"
#include "scene/scene.h"
#include "shell/shell.h"

// The main window and its device and OpenGL rendering contexts. StartProgram and MakeSceneContext
// set them, SwapBuffers and ReleaseGraphics use them, and the saver's start-up fills them the same
// way.
HWND g_window;
HDC g_deviceContext;
HGLRC g_renderContext;

namespace {

const char* const WINDOW_CLASS = "OGLTemplate";
const char* const WINDOW_TITLE = "Tessavine";

// Shows the failed call's name in a box owned by the main window; the -1 becomes WinMain's exit
// code.
int FailStartUp(const char* call) {
    MessageBoxA(g_window, call, "bah.", MB_OK);
    return -1;
}

// Never blocks: a waiting message is handled, otherwise a frame is drawn.
// Returns the quit message's code.
WPARAM RunMainLoop() {
    // Declared outside the loop so that, once WM_QUIT ends the run, it still holds that message,
    // whose wParam is the code given to PostQuitMessage.
    MSG message{};
    while (g_done == 0) {
        // One message per turn, and a frame whenever the queue is empty; the loop never sleeps.
        if (!HandleWaitingMessage(&message)) {
            RenderFrame();
            SwapBuffers(g_deviceContext);
        }
    }
    return message.wParam;
}

}  // namespace

bool HandleWaitingMessage(MSG* message) {
    // PM_REMOVE takes the message off the queue. WM_QUIT is never dispatched: it only sets g_done,
    // which the loops test before their next turn.
    if (!PeekMessageA(message, nullptr, 0, 0, PM_REMOVE)) return false;
    if (message->message == WM_QUIT) {
        g_done = 1;
        return true;
    }
    TranslateMessage(message);
    DispatchMessageA(message);
    return true;
}

PIXELFORMATDESCRIPTOR ScenePixelFormatRequest() {
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 24;
    request.cDepthBits = 32;
    request.iLayerType = PFD_MAIN_PLANE;
    return request;
}

const char* MakeSceneContext() {
    g_deviceContext = GetDC(g_window);
    const PIXELFORMATDESCRIPTOR request = ScenePixelFormatRequest();
    // ChoosePixelFormat returns the closest format the driver offers, so the bit counts asked for
    // are not guaranteed; 0 means none matched.
    const int format = ChoosePixelFormat(g_deviceContext, &request);
    if (format == 0) return "ChoosePixelFormat()";
    // The pixel format must be on the device context before wglCreateContext can make a context
    // for it, so the order of these steps matters.
    if (!SetPixelFormat(g_deviceContext, format, &request)) return "SetPixelFormat()";
    g_renderContext = wglCreateContext(g_deviceContext);
    if (!wglMakeCurrent(g_deviceContext, g_renderContext)) return "wglMakeCurrent()";
    return nullptr;
}

void PrepareScene() {
    InitSceneData();
    // Both particle pools start with every slot inactive, and g_done is cleared so the main loops
    // run.
    for (Particle& particle : g_firePool) particle.active = 0;
    for (Particle& particle : g_windPool) particle.active = 0;
    g_done = 0;
}

void StartScene(HWND window) {
    g_fireTint = 0;
    g_treeLift = -1.0f;
    // Each timer's ticks arrive at the window procedure as WM_TIMER with the timer's id in wParam.
    SetTimer(window, TIMER_LEVELS, TIMER_LEVELS_MS, nullptr);
    SetTimer(window, TIMER_MOTION, TIMER_MOTION_MS, nullptr);
    SetTimer(window, TIMER_SWITCHES, TIMER_SWITCHES_MS, nullptr);
}

int StartProgram(HINSTANCE instance, int showCommand) {
    PrepareScene();

    WNDCLASSA windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = SceneWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = WINDOW_CLASS;
    RegisterClassA(&windowClass);

    g_window =
        CreateWindowExA(0, WINDOW_CLASS, WINDOW_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    ShowWindow(g_window, showCommand);
    UpdateWindow(g_window);
    // On failure start-up ends here, before the render state and timers are set up.
    if (const char* failedCall = MakeSceneContext()) return FailStartUp(failedCall);

    InitRenderState();
    RECT client{};
    GetClientRect(g_window, &client);
    ShowWindow(g_window, showCommand);
    UpdateWindow(g_window);
    // GetClientRect's rectangle starts at (0, 0), so right and bottom are the client width and
    // height.
    ResizeView(client.right, client.bottom);
    StartScene(g_window);
    return 0;
}

int WinMain(HINSTANCE instance, HINSTANCE, char*, int showCommand) {
    // A failed start-up skips both the main loop and ReleaseGraphics.
    if (const int failed = StartProgram(instance, showCommand); failed != 0) return failed;
    const WPARAM exitCode = RunMainLoop();
    ReleaseGraphics();
    return static_cast<int>(exitCode);
}

void ReleaseGraphics() {
    // The context is made not current before it is deleted, and the device context is released
    // before its window is destroyed.
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(g_window, g_deviceContext);
    wglDeleteContext(g_renderContext);
    DestroyWindow(g_window);
}
