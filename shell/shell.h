// shell.h -- the application shell: entry point, main window and its OpenGL
// context, the idle-render loop, the view, the shutdown and the window
// procedure that turns timer ticks into scene steps.
#pragma once

#include "platform/platform.h"

constexpr UINT_PTR TIMER_LEVELS = 1;    // 15 ms: levels, emission
constexpr UINT_PTR TIMER_MOTION = 2;    // 30 ms: flag wave, particle motion
constexpr UINT_PTR TIMER_SWITCHES = 3;  // 50 ms: F1..F4

constexpr UINT TIMER_LEVELS_MS = 15;
constexpr UINT TIMER_MOTION_MS = 30;
constexpr UINT TIMER_SWITCHES_MS = 50;

extern HWND g_window;
extern HDC g_deviceContext;
extern HGLRC g_renderContext;

// The scene's start, shared by the program and the screensavers. Before the
// window is made: the scene filled, every particle slot freed, the run not
// done.
void PrepareScene();
// Once the window's view is set: the last start values, then the three
// timers on the window.
void StartScene(HWND window);
// The main loops' turn: takes one waiting message, if any, without blocking.
// The quit message ends the run (g_done); any other is translated and
// dispatched. False when none was waiting.
bool HandleWaitingMessage(MSG* message);
// The program's start-up: the scene prepared, the main window made and shown,
// its context current, the render state and the view set, the timers
// started. 0 when the scene is ready to run, -1 when the graphics set-up
// failed (after the "bah." box naming the call). WinMain's first part; a
// system whose main loop belongs to someone else (a web page) calls it and
// then runs the loop's turns itself.
int StartProgram(HINSTANCE instance, int showCommand);
// Program entry: start-up, main loop, shutdown. Returns the exit code: 0 after
// a normal close, -1 when the graphics set-up fails.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, char* commandLine, int showCommand);
// The scene's pixel format: double-buffered RGBA, 24 colour bits, a 32-bit
// depth buffer. Asked for by every window the scene is drawn into.
PIXELFORMATDESCRIPTOR ScenePixelFormatRequest();
// At start-up, once g_window is shown: takes its device context, sets the
// scene's pixel format on it and makes a new rendering context current. The
// name of the call that failed ("ChoosePixelFormat()", "SetPixelFormat()",
// "wglMakeCurrent()"), or none when the context is current.
const char* MakeSceneContext();
// At start-up and on every WM_SIZE: viewport and projection for a client area
// of width x height pixels; leaves an identity modelview current. Does nothing
// while no context is current.
void ResizeView(int width, int height);
// Once, after the main loop: no context current, device context released,
// rendering context deleted, window destroyed.
void ReleaseGraphics();
// The main window's procedure: view on resize, closing note on close, the key
// table, and the timer ticks dispatched to the scene steps.
LRESULT SceneWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
