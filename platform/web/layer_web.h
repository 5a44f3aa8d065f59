// layer_web.h -- what the files of the web back-end share. Not for use
// outside platform/web/.
//
// The page has one window, its canvas, and one WebGL 1 context on it. The
// browser owns the main loop: the program's start-up runs once, then
// main_web.cpp runs one turn of the shell's loop per animation frame.
//
// Calls inside the back-end point one way, from the top of this list down:
//   main_web.cpp         the page's entry, the frame turn, the replay mode
//   message_box_web.cpp  boxes as HTML over the canvas
//   window_web.cpp       the canvas as the window, its context, size, keys
//   messages_web.cpp     the live window, the queue, the timers
//   ../timer_grid.cpp    the timers' grid (shared with every back-end)
//   clock_web.cpp        the monotonic clock (emscripten_get_now)
// gl_subset.cpp (OpenGL 1.1 and GLU over WebGL 1) stands alone below the
// window; ../files_posix.cpp and ../dib_convert.cpp, shared with Linux, serve
// the reader on emscripten's file system. A lower file reaches a
// higher one only through a table the higher one hands it.
#pragma once

#include "platform/device_context.h"
#include "platform/platform.h"

// What the canvas window does for the calls that work on any window.
struct LayerWindowKind {
    // Client size in drawable pixels.
    void (*clientSize)(HWND window, int* width, int* height);
};

struct LayerWindow {
    const LayerWindowKind* kind;
    WNDPROC procedure;
    int pixelFormat;  // 0 until SetPixelFormat fixes one
};

struct LayerRenderContext {
    LayerWindow* window;  // the window it was made for
    int native;           // emscripten's WebGL context handle
};

// ---------------------------------------------------------------------------
// messages_web.cpp
// ---------------------------------------------------------------------------

// Makes window the live one that messages can reach (the page has one).
void LayerAddWindow(HWND window);
bool LayerIsLiveWindow(HWND window);
// Takes the window out, drops its timers and its queued messages.
void LayerForgetWindow(HWND window);
// Sends a message straight to the window's procedure; nothing for a window
// that is not live.
LRESULT LayerSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Puts a message at the end of the queue.
void LayerEnqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// gl_subset.cpp
// ---------------------------------------------------------------------------

// After the WebGL context is made current: the shader pair, the vertex
// buffer and the GL 1.1 start state. False when WebGL refuses the shaders.
bool LayerStartGlSubset();
// The current frame's pending primitives drawn (before a swap or a read).
void LayerFlushGl();
