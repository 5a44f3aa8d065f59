// platform_win32.h -- the window layer on Windows: Windows' own calls, from
// the system's headers, and our own pace for the periodic timers.
//
// Everything the program calls is the real Win32, GDI and WGL, except the
// three timer calls below, which keep the timers' pace as the layer does on
// every other system: Windows' own WM_TIMER is generated at most once per
// pending timer, only when the queue is otherwise empty, and its clock moves
// in steps of about 15.6 ms, so a 15 ms timer loses ticks whenever a frame
// takes longer than a period and runs slow even when frames are fast.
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

// The window layer's own files call Windows' own functions by these names.
#if !defined(PLATFORM_WIN32_OWN_CALLS)
#define SetTimer PlatformSetTimer
#define KillTimer PlatformKillTimer
#define PeekMessageA PlatformPeekMessage
#define DispatchMessageA PlatformDispatchMessage
#define SwapBuffers PlatformSwapBuffers
#endif
