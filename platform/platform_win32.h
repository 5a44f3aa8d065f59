// platform_win32.h -- the window layer on Windows: Windows' own calls, from
// the system's headers, our own pace for the periodic timers, and what the
// screensaver needs of Windows.
//
// Everything the program calls is the real Win32, GDI and WGL, except the
// timer calls below (and the waits and dispatches around them), which keep
// the timers' pace as the layer does on every other system: Windows' own
// WM_TIMER is generated at most once per pending timer, only when the queue
// is otherwise empty, and its clock moves in steps of about 15.6 ms, so a
// 15 ms timer loses ticks whenever a frame takes longer than a period and
// runs slow even when frames are fast.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>
#include <cstdint>

// Periodic timer without a timer procedure: each expiry arrives as WM_TIMER
// with the id in wParam and lParam 0. Tick n falls due n periods after the
// call, on a grid read from the performance counter that does not drift with
// the caller's pace, and every tick is delivered however long the caller
// takes between polls. Ticks of all timers come in the order of their due
// times; equal due times go to the timer started first. After a stall ticks
// that fell due 1000 ms or more ago are dropped and the timer goes on on its
// grid. Starting a running timer again puts it on a new grid, as the last one
// started. Other timers of the thread (with a procedure) are Windows' own.
UINT_PTR PlatformSetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC procedure);
BOOL PlatformKillTimer(HWND window, UINT_PTR id);
// PeekMessageA, then, when Windows' queue has nothing for the filter, the
// timer tick that fell due first. FALSE only when the queue is empty and no
// tick is due, so a loop that polls until FALSE before drawing has then
// received every tick due so far, in due-time order. While a modal loop runs
// (a message box, moving or sizing a window) the due ticks reach their
// windows' procedures from there, in the same order.
BOOL PlatformPeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);

// DispatchMessageA and SwapBuffers, with the hooks tests and benchmarks set
// (platform_test.h) called around them; Windows' own calls when none is set.
LRESULT PlatformDispatchMessage(const MSG* message);
BOOL PlatformSwapBuffers(HDC deviceContext);

// MsgWaitForMultipleObjects that also wakes when a tick of the timers above
// falls due, as it would for a WM_TIMER of Windows' own.
DWORD PlatformMsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                        DWORD wakeMask);
// MessageBoxA, until PlatformMessageBoxesToStderr.
int PlatformMessageBox(HWND owner, const char* text, const char* caption, UINT type);

// ---------------------------------------------------------------------------
// What the screensaver (tessavine.scr) needs besides
// ---------------------------------------------------------------------------

// From now on MessageBoxA shows nothing and waits for no one: it writes
// "caption: text" to stderr and returns IDOK at once. A box under a
// screensaver's topmost window would wait unseen for ever.
void PlatformMessageBoxesToStderr();
// Processor time the process has used so far, every thread of it (an OpenGL
// driver's included), in microseconds.
std::uint64_t PlatformProcessorTime();
// Windows has one desktop and asks a window to close with WM_CLOSE itself:
// these do nothing, and the name must be none.
void PlatformUseDisplay(const char* name);
void PlatformCloseOnTerminationRequest(HWND window);
void PlatformEndAsRequested();

// The window the screensaver draws into, with procedure as its procedure.
// parent 0: the screensaver itself, a borderless topmost window over the
// whole virtual screen (every monitor), active, the cursor hidden over it. A
// key, a mouse button, a movement of the mouse of more than a few pixels (the
// first movement message only tells where the mouse is), or the loss of the
// activation sends it WM_CLOSE; its procedure never sees the input.
// Otherwise: the preview, a child window that fills the client area of the
// window with that handle (the settings' little monitor) and follows its
// size with WM_SIZE, and is sent WM_CLOSE when that window goes away; no input
// ends it. None when the parent is no window or the window cannot be made.
HWND PlatformAdoptWindow(std::uint64_t parent, WNDPROC procedure);

// The screensaver's settings, kept for each user under
// HKEY_CURRENT_USER\Software\Tessavine.
struct PlatformSaverSettings {
    DWORD delayMicroseconds;  // "Delay": the least time between frames
    bool showIcons;           // "ShowIcons": the element icons along the top
    bool showFrameRate;       // "ShowFrameRate": the frame-rate read-out
};
// Reads the stored settings over those given: a value that is missing or not
// a number leaves its setting as it was.
void PlatformLoadSaverSettings(PlatformSaverSettings* settings);
// FALSE when they could not be stored.
BOOL PlatformStoreSaverSettings(const PlatformSaverSettings& settings);
// The settings dialog (the program's own dialog resource), modal to owner,
// which may be none or a window of another program. Shows settings; with OK
// it stores what the user chose and returns TRUE; with Cancel or the close
// box it stores nothing and returns FALSE, as it does after a box saying the
// settings could not be stored.
BOOL PlatformEditSaverSettings(HWND owner, PlatformSaverSettings* settings);

// The window layer's own files call Windows' own functions by these names.
#if !defined(PLATFORM_WIN32_OWN_CALLS)
#define SetTimer PlatformSetTimer
#define KillTimer PlatformKillTimer
#define PeekMessageA PlatformPeekMessage
#define DispatchMessageA PlatformDispatchMessage
#define SwapBuffers PlatformSwapBuffers
#define MsgWaitForMultipleObjects PlatformMsgWaitForMultipleObjects
#define MessageBoxA PlatformMessageBox
#endif
