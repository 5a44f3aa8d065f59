// platform_test.h -- switches that tests flip on the window layer. The program
// itself never calls anything here. On Windows (testing_win32.cpp,
// messages_win32.cpp, timer_grid.cpp) there are the message boxes' record, the
// dispatch and swap hooks, the timer count, the resizing, the test clock and
// the object counts; the rest belongs to the layer on SDL.
#pragma once

#include "platform/platform.h"

#include <string>
#include <vector>

struct RecordedMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// While recording, MessageBoxA shows nothing: it appends to the record and
// returns IDOK at once.
void PlatformRecordMessageBoxes(bool on);
const std::vector<RecordedMessageBox>& PlatformRecordedMessageBoxes();
void PlatformClearRecordedMessageBoxes();
// While recording, each box stays up for this long before it returns, with
// the modal loop running as under a box on the screen; 0 (the start value)
// returns at once.
void PlatformKeepRecordedBoxesUp(int milliseconds);

enum PlatformFailure {
    PLATFORM_FAIL_NONE,
    PLATFORM_FAIL_CHOOSE_PIXEL_FORMAT,  // ChoosePixelFormat returns 0
    PLATFORM_FAIL_SET_PIXEL_FORMAT,     // SetPixelFormat returns FALSE
    PLATFORM_FAIL_MAKE_CURRENT,         // wglMakeCurrent with a context returns FALSE
    PLATFORM_FAIL_CREATE_CONTEXT,       // wglCreateContext returns none
};
void PlatformForceFailure(PlatformFailure failure);

// Called after every SwapBuffers, on the GUI thread; none to stop.
using PlatformSwapHook = void (*)(HDC deviceContext);
void PlatformSetSwapHook(PlatformSwapHook hook);

// Called by DispatchMessageA before the window procedure; none to stop.
using PlatformDispatchHook = void (*)(const MSG* message);
void PlatformSetDispatchHook(PlatformDispatchHook hook);

// Number of timers started with SetTimer and not killed.
int PlatformActiveTimerCount();

// Sets the window's client size, as the user dragging its frame would; the
// WM_SIZE follows through the queue once the window system has done it.
void PlatformResizeWindow(HWND window, int width, int height);

// While held, the timers read a clock that moves only when the test advances
// it, starting from the real time at the hold; release returns them to the
// real clock.
void PlatformHoldClock();
void PlatformAdvanceClock(int milliseconds);
void PlatformReleaseClock();

// Memory device contexts and DIB sections not yet deleted.
int PlatformLiveGdiObjectCount();
// File and mapping handles and views not yet closed or unmapped.
int PlatformLiveFileObjectCount();

// What the underlying window system last reported as going wrong, for test
// failure messages; empty when it reported nothing.
std::string PlatformLastError();
