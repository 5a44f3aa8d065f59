// layer_linux.h -- what the files of the Linux back-end share. Not for use
// outside platform/linux/ (white-box tests of the back-end aside).
//
// Calls inside the back-end point one way, from the top of this list down:
//   message_box_sdl.cpp  boxes on a thread of their own, the modal loop
//   window_sdl.cpp       our own windows (SDL), their contexts and events
//   window_x11.cpp       windows of other programs (Xlib, GLX), their events
//   video_sdl.cpp        SDL's start-up and the display's pixel formats
//   window.cpp           the calls on any window, through its kind
//   process_posix.cpp    the running process, termination requests
//   messages.cpp         the live windows, the queue, its event sources, the
//                        timers and the waiting
//   ../timer_grid.cpp    the timers' grid (shared with every back-end)
//   clock_posix.cpp      the monotonic clock
// The file mapping and the bitmap conversion (../files_posix.cpp,
// ../dib_convert.cpp) are shared with the web back-end and stand alone. A
// lower file reaches a
// higher one only through a table the higher one hands it: a kind of window
// (LayerWindowKind) or an event source (LayerEventSource).
#pragma once

#include "platform/device_context.h"
#include "platform/platform.h"

#include <vector>

struct SDL_Window;

// What a kind of window does for the calls that work on any window. Our own
// windows (window_sdl.cpp) and windows of other programs (window_x11.cpp) are
// the two kinds.
struct LayerWindowKind {
    // Client size in drawable pixels; 0 x 0 while minimised.
    void (*clientSize)(HWND window, int* width, int* height);
    // ShowWindow's work, the WM_SIZE it sends included.
    BOOL (*show)(HWND window, int showCommand);
    // The class background, until the program draws its first frame.
    void (*paintBackground)(HWND window);
    // Lets go of what the kind holds for the window; called by DestroyWindow
    // after WM_DESTROY, once the window is no longer live.
    void (*destroy)(HWND window);
    // The closest format the window can take (1-based), 0 when none fits.
    int (*choosePixelFormat)(HWND window, const PIXELFORMATDESCRIPTOR& request);
    // Fixes the format on a window that has none yet.
    bool (*setPixelFormat)(HWND window, int format);
    // A context for the window's format, none on failure.
    void* (*createContext)(HWND window);
    // Makes the context, made by this kind, current on the window.
    bool (*makeCurrent)(HWND window, HGLRC context);
    // Makes none of this kind's contexts current.
    void (*releaseCurrent)();
    // Deletes the context, made no longer current first.
    void (*deleteContext)(HGLRC context);
    void (*swapBuffers)(HWND window);
};

struct LayerWindow {
    const LayerWindowKind* kind;
    WNDPROC procedure;
    int pixelFormat;  // 0 until SetPixelFormat fixes one
    void* native;     // the kind's own record of the window
};

struct LayerRenderContext {
    const LayerWindowKind* kind;
    LayerWindow* window;  // the window it was made for
    void* native;         // the kind's own context
};

// Bit 29 of a key message's lParam: Alt was held.
constexpr LPARAM KEY_ALT_HELD = LPARAM{1} << 29;

// ---------------------------------------------------------------------------
// messages.cpp
// ---------------------------------------------------------------------------

// A source of window-system events, polled by the queue whenever it looks
// for messages and waited on by MsgWaitForMultipleObjects.
struct LayerEventSource {
    // Turns the pending events into queued messages (or sent ones).
    void (*pump)();
    // A descriptor that becomes readable when events arrive, -1 when there
    // is none to wait on.
    int (*descriptor)();
    // True while events may arrive where no descriptor shows them: a wait
    // then looks again every few milliseconds.
    bool (*needsLooking)();
};
// Adds a source, once; sources are pumped in the order they were added.
void LayerAddEventSource(const LayerEventSource* source);

// Adds a window to the live ones that messages can reach.
void LayerAddWindow(HWND window);
// Whether the handle is a live window.
bool LayerIsLiveWindow(HWND window);
const std::vector<LayerWindow*>& LayerLiveWindows();
// Takes a window out of the live ones, drops its timers and leaves its queued
// messages without a window.
void LayerForgetWindow(HWND window);

// Sends a message straight to the window's procedure, as the layer does from
// inside its own calls; nothing for a window that is not live.
LRESULT LayerSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Puts a message at the end of the queue.
void LayerEnqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the timers and the queued size and paint messages (input held back
// and dropped) until done() says the modal box has been closed.
void LayerModalLoop(bool (*done)(void*), void* context);

// ---------------------------------------------------------------------------
// window.cpp
// ---------------------------------------------------------------------------

// The window procedure of a registered class, none if there is no such class.
WNDPROC LayerClassProcedure(const char* className);
// Makes a live window of the kind around the kind's record and sends it
// WM_CREATE and WM_SIZE with its client size.
HWND LayerOpenWindow(const LayerWindowKind* kind, void* native, WNDPROC procedure);
// Sends WM_SIZE with the window's client size.
void LayerSendSize(HWND window);

// ---------------------------------------------------------------------------
// video_sdl.cpp
// ---------------------------------------------------------------------------

// Brings SDL's video subsystem up once; false if there is no display.
bool LayerInitVideo();
// The best pixel format the display offers (1-based), or 0 if none: new
// windows are made with it, so that setting the usual format needs no new
// window.
int LayerPreferredFormat();
// The format closest to the request among those the display offers, 0 if none.
int LayerClosestFormat(const PIXELFORMATDESCRIPTOR& request);
// Whether format is one of ours, 1 to the number of formats.
bool LayerIsFormat(int format);
// Sets SDL's attributes for the next OpenGL window to the format.
void LayerRequestFormat(int format);

// ---------------------------------------------------------------------------
// window_sdl.cpp
// ---------------------------------------------------------------------------

// The SDL window of one of our own windows, none for any other handle.
SDL_Window* LayerSdlWindow(HWND window);
