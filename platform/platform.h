// platform.h -- the window layer's seam: everything the program may call of
// the system it runs on.
//
// The program is written against a subset of Win32, GDI and WGL (a window, its
// messages and timers, message boxes, an OpenGL context, file mapping and
// bitmap conversion) and the few calls below that Win32 has no word for.
//   Windows:  Windows' own headers and calls, except for the handful
//             redirected to the layer in the block below (platform/windows/).
//   elsewhere: win32_subset.h declares the subset with the behaviour the
//             program relies on; a back-end implements it (platform/linux/:
//             SDL2, Xlib and GLX, POSIX; platform/web/: emscripten's HTML5
//             calls and our own OpenGL 1.1 over WebGL), with the file
//             mapping and bitmap conversion they share beside this file.
//
// Names say who may call what:
//   Platform...  called by the program: the calls below, declared once here
//                and implemented by every back-end that builds the
//                programs calling them (the web page has no screensaver,
//                and so only PlatformMessageBoxesToStderr).
//   Layer...     the window layer's own, called only among its files: each
//                back-end's internal header (platform/linux/layer_linux.h,
//                platform/windows/layer_windows.h), the shared timer grid
//                (timer_grid.h), and the Windows redirect targets below,
//                which the program reaches only through Win32's names.
//   Testing...   switches for tests (platform_test.h); never in the program.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

// Windows' own WM_TIMER comes at most once per pending timer, only when the
// queue is otherwise empty, on a clock that moves in steps of about 15.6 ms:
// a 15 ms timer loses ticks whenever a frame takes longer than a period and
// runs slow even when frames are fast. So the periodic timers are the layer's
// own, on the shared grid (timer_grid.h), and these calls are redirected to
// the layer (platform/windows/timers_win32.cpp), which keeps the behaviour
// win32_subset.h gives for them:
//   SetTimer, KillTimer    timers without a procedure run on the grid; those
//                          with one, or of no window, stay Windows' own.
//   PeekMessageA           Windows' queue first, then the tick that fell due
//                          first; while Windows runs a modal loop (a message
//                          box, a window being moved or sized), the due
//                          ticks reach their procedures from there.
//   MsgWaitForMultipleObjects  also wakes when a tick falls due.
//   DispatchMessageA, SwapBuffers  call the tests' hooks (platform_test.h).
//   MessageBoxA            writes to stderr after PlatformMessageBoxesToStderr.
// The layer's own files reach Windows' calls by defining LAYER_OWN_CALLS.
UINT_PTR LayerSetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC procedure);
BOOL LayerKillTimer(HWND window, UINT_PTR id);
BOOL LayerPeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
DWORD LayerMsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                     DWORD wakeMask);
LRESULT LayerDispatchMessage(const MSG* message);
BOOL LayerSwapBuffers(HDC deviceContext);
int LayerMessageBox(HWND owner, const char* text, const char* caption, UINT type);
#if !defined(LAYER_OWN_CALLS)
#define SetTimer LayerSetTimer
#define KillTimer LayerKillTimer
#define PeekMessageA LayerPeekMessage
#define MsgWaitForMultipleObjects LayerMsgWaitForMultipleObjects
#define DispatchMessageA LayerDispatchMessage
#define SwapBuffers LayerSwapBuffers
#define MessageBoxA LayerMessageBox
#endif

#else

#include "platform/win32_subset.h"

#endif

// ---------------------------------------------------------------------------
// What the program needs beyond Win32
// ---------------------------------------------------------------------------

// Processor time the process has used so far, every thread of it (an OpenGL
// driver's included), in microseconds. Read around each frame by the
// screensavers to keep within their processor budget.
// Linux: CLOCK_PROCESS_CPUTIME_ID. Windows: GetProcessTimes.
std::uint64_t PlatformProcessorTime();

// The block of data compiled into the program's own file under name (upper
// case letters and digits), with its size in *size; none (and *size 0) when
// the program holds no such block. The block lives as long as the program
// and is read-only.
// Linux: programs hold no such blocks; always none.
// Windows: the RCDATA resource of that name in the program's module.
const unsigned char* PlatformProgramData(const char* name, std::size_t* size);

// From now on MessageBoxA shows nothing and waits for no one: it writes
// "caption: text" to stderr and returns IDOK at once. Called first thing by
// the screensavers: nobody may be there to answer a box, and on Windows a box
// under a topmost window would wait unseen for ever. Every system alike.
void PlatformMessageBoxesToStderr();

// Before any window is opened: windows of this program and of others are on
// the display named (an X display, HOST:N) instead of the default one; none
// or empty keeps the default. Called by the XScreenSaver mode for -display.
// Linux: sets DISPLAY for SDL and Xlib. Windows: one desktop; does nothing.
void PlatformUseDisplay(const char* name);

// The window a screensaver draws into, with procedure as its procedure, or
// none when there is no display or no such window. target names the window
// its host gave it, 0 the whole screen. Called once at the saver's start-up,
// in place of registering a class and creating a window; the device context
// and OpenGL calls then work on it as on any window, and DestroyWindow lets
// go of it at shutdown.
// Linux: wraps the X window with that id (0: the root window) that another
//   program made and owns (XScreenSaver's daemon or settings program). Its
//   procedure gets WM_SIZE whenever the owner resizes it and WM_DESTROY when
//   the owner destroys it, and never any input. Its own visual is its one
//   pixel format (ChoosePixelFormat gives 0 when that visual cannot take
//   OpenGL). Drawing into a window its owner has destroyed is harmless;
//   DestroyWindow leaves it to its owner.
// Windows: 0 makes the screensaver itself, a borderless topmost window over
//   the whole virtual screen (every monitor), active, the cursor hidden over
//   it; a key, a mouse button, a movement of the mouse of more than a few
//   pixels (the first movement message only tells where the mouse is), or
//   the loss of the activation sends it WM_CLOSE, and its procedure never
//   sees the input. Another target makes the preview: a child window that
//   fills the client area of the window with that handle (the settings'
//   little monitor), follows its size with WM_SIZE and is sent WM_CLOSE when
//   that window goes away; no input ends it.
HWND PlatformOpenSaverWindow(std::uint64_t target, WNDPROC procedure);

// From now on a request from outside to end the process reaches window as
// WM_CLOSE through the queue, and wakes MsgWaitForMultipleObjects. Called by
// the XScreenSaver mode once its window is up; until then such a request ends
// the process at once.
// Linux: SIGTERM, SIGINT and SIGHUP. Windows asks windows to close with
// WM_CLOSE itself: does nothing.
void PlatformCloseOnTerminationRequest(HWND window);

// After the program has let go of its window and context: when a termination
// request ended the run, ends the process by that same request (its signal,
// with the default action), so that whoever started the program sees what
// ended it. Returns when none came.
// Linux: raises the signal. Windows: does nothing.
void PlatformEndAsRequested();
