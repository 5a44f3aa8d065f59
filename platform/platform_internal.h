// platform_internal.h -- what the window layer's source files share. Not for
// use outside platform/.
#pragma once

#include "platform/platform.h"

#include <SDL.h>

// A window of another program's that we draw into (foreign_window_x11.cpp).
struct ForeignWindow;

struct PlatformWindow {
    SDL_Window* sdl;  // none for a foreign window
    WNDPROC procedure;
    int visualFormat;  // the pixel format the SDL window was made with, 0 for none
    int pixelFormat;   // 0 until SetPixelFormat fixes one
    ForeignWindow* foreign;
};

// A window's drawing surface, or, with window none, a memory device context
// that holds a selected bitmap.
struct PlatformDeviceContext {
    PlatformWindow* window;
    HGDIOBJ selected;
};

struct PlatformRenderContext {
    SDL_GLContext gl;  // none for a foreign window's context
    PlatformWindow* window;
    void* foreignContext;
};

// Bit 29 of a key message's lParam: Alt was held.
constexpr LPARAM KEY_ALT_HELD = LPARAM{1} << 29;

// The best pixel format the display offers (1-based), or 0 if none: new
// windows are made with it, so that setting the usual format needs no new
// window.
int PlatformPreferredFormat();
// Sets SDL's attributes for the next OpenGL window to the format.
void PlatformRequestFormat(int format);
// Brings SDL's video subsystem up once; false if there is no display.
bool PlatformInitVideo();
// The window wrapping an SDL window id, or none.
PlatformWindow* PlatformWindowFromId(Uint32 id);
// Client size in drawable pixels.
void PlatformClientSize(PlatformWindow* window, int* width, int* height);
// Sends a message straight to the window's procedure, as the platform does
// from inside its own calls.
LRESULT PlatformSendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Drops the window's timers and queued messages before it is destroyed.
void PlatformForgetWindow(HWND window);
// Translates pending SDL events into queued messages.
void PlatformPumpEvents();
// Runs the owner's timers and queued messages (input held back) until done()
// says the modal box has been closed.
void PlatformModalLoop(HWND owner, bool (*done)(void*), void* context);
// Adds a window to the live ones that messages can reach.
void PlatformRegisterWindow(PlatformWindow* window);

// Foreign windows (foreign_window_x11.cpp). The window's own visual is its one
// pixel format.
void PlatformForeignClientSize(ForeignWindow* foreign, int* width, int* height);
// 1 when the window's visual can take an OpenGL RGBA context, else 0.
int PlatformForeignChooseFormat(ForeignWindow* foreign);
// A context for the window's visual, none on failure.
void* PlatformForeignCreateContext(ForeignWindow* foreign);
bool PlatformForeignMakeCurrent(ForeignWindow* foreign, void* context);
// Makes no foreign context current; true if one was.
bool PlatformForeignReleaseCurrent();
void PlatformForeignDeleteContext(ForeignWindow* foreign, void* context);
void PlatformForeignSwapBuffers(ForeignWindow* foreign);
// Lets go of the window (it stays its owner's) and frees what wrapped it.
void PlatformForeignRelease(ForeignWindow* foreign);
// Queues WM_SIZE for resized foreign windows and sends WM_DESTROY to those
// their owners destroyed.
void PlatformPumpForeignEvents();
// The connection to poll for foreign windows' events, -1 if none is open.
int PlatformForeignConnection();

// Process-wide requests (process_posix.cpp). The read end of a pipe that
// becomes readable when a termination request arrives, -1 until
// PlatformCloseOnTerminationRequest; and whether one arrived since the last
// call, with the window it is for.
int PlatformTerminationFd();
HWND PlatformTakeTerminationRequest();

// Puts a message at the end of the queue.
void PlatformEnqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
