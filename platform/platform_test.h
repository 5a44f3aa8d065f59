// platform_test.h -- switches that tests flip on the window layer, and what
// they ask of it. The program itself never calls anything here. Each call is
// marked with the systems whose back-end has it: [all], [linux], [windows].
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <string>
#include <vector>

struct RecordedMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// [all] While recording, MessageBoxA shows nothing: it appends to the record
// and returns IDOK at once (on Windows the box is made and answered before it
// is shown).
void TestingRecordMessageBoxes(bool on);
const std::vector<RecordedMessageBox>& TestingRecordedMessageBoxes();
void TestingClearRecordedMessageBoxes();
// [linux] While recording, each box stays up for this long before it returns,
// with the modal loop running as under a box on the screen; 0 (the start
// value) returns at once.
void TestingKeepRecordedBoxesUp(int milliseconds);

enum TestingFailure {
    TESTING_FAIL_NONE,
    TESTING_FAIL_CHOOSE_PIXEL_FORMAT,  // ChoosePixelFormat returns 0
    TESTING_FAIL_SET_PIXEL_FORMAT,     // SetPixelFormat returns FALSE
    TESTING_FAIL_MAKE_CURRENT,         // wglMakeCurrent with a context returns FALSE
    TESTING_FAIL_CREATE_CONTEXT,       // wglCreateContext returns none
};
// [linux] The graphics call named fails from now on.
void TestingForceFailure(TestingFailure failure);

// [all] Called after every SwapBuffers, on the GUI thread; none to stop.
using TestingSwapHook = void (*)(HDC deviceContext);
void TestingSetSwapHook(TestingSwapHook hook);

// [all] Called by DispatchMessageA before the window procedure; none to stop.
using TestingDispatchHook = void (*)(const MSG* message);
void TestingSetDispatchHook(TestingDispatchHook hook);

// [all] Number of timers started with SetTimer and not killed.
int TestingActiveTimerCount();

// [all] Sets the window's client size, as the user dragging its frame would;
// the WM_SIZE follows through the queue once the window system has done it.
void TestingResizeWindow(HWND window, int width, int height);

// [all] While held, the timers read a clock that moves only when the test
// advances it, starting from the real time at the hold; release returns them
// to the real clock.
void TestingHoldClock();
void TestingAdvanceClock(int milliseconds);
void TestingReleaseClock();

// [all] Memory device contexts and DIB sections not yet deleted.
int TestingLiveGdiObjectCount();
// [all] File and mapping handles and views not yet closed or unmapped.
int TestingLiveFileObjectCount();
// [linux] The size in bytes of a view MapViewOfFile returned (the whole file),
// 0 for anything else.
std::size_t TestingMappedViewSize(const void* view);

// [linux] What the underlying window system last reported as going wrong, for
// test failure messages; empty when it reported nothing.
std::string TestingLastError();
