// layer_windows.h -- what the files of the Windows back-end share. Not for
// use outside platform/windows/ (white-box tests of the back-end aside).
//
// The back-end is Windows' own Win32, GDI and WGL with the layer's timers in
// front of them (see platform.h). Its files call Windows by its own names,
// not the redirects the program's calls go through. Calls point one way:
//   saver_window_win32.cpp  the screensaver's window and its preview
//   message_box_win32.cpp   boxes, or stderr for a screensaver
//   testing_win32.cpp       what tests ask: boxes answered, objects counted
//   timers_win32.cpp        the timers' ticks behind Windows' queue, the
//                           hooks around dispatch and swap
//   ../timer_grid.cpp       the timers' grid (shared with every back-end)
//   clock_win32.cpp         the monotonic clock
// process_win32.cpp stands alone.
#pragma once

#define LAYER_OWN_CALLS
#include "platform/platform.h"
#include "platform/platform_test.h"
#include "platform/timer_grid.h"
