// saver.h -- tessavine-saver, the scene as an XScreenSaver display mode: the
// program's scene, renderer and reader drawn into a window it is given (or a
// window of its own, for trying it out), at a capped frame rate, with the four
// elements switched off and on in a slow cycle so that a long-running screen
// changes. It takes no input and shows no box: messages go to stderr.
#pragma once

#include "platform/platform.h"

#include <cstdint>

enum SaverTarget {
    SAVER_OWN_WINDOW,  // no option: a resizable window titled "Tessavine"
    SAVER_WINDOW_ID,   // -window-id ID
    SAVER_ROOT,        // -root: XSCREENSAVER_WINDOW's window, else the root window
};

struct SaverOptions {
    SaverTarget target;
    std::uint64_t windowId;  // the window to draw into; 0 is the root window
    int framesPerSecond;
};

// A frame costs the saver what it costs the program: on a software renderer
// some 20 ms of processor time at 640 x 480, where the program drawing flat
// out keeps both processors of a small machine busy. At 15 frames a second the
// saver stays well under a third of that; the slow scene still moves
// smoothly, and -fps raises the cap where frames are cheap.
constexpr int SAVER_DEFAULT_FPS = 15;
constexpr int SAVER_MAX_FPS = 1000;

// The element cycle: every 20 s the next of F1, F2, F3, F4 is pressed, so the
// elements go off one by one and come back one by one, 160 s a round.
constexpr UINT_PTR TIMER_CYCLE = 4;
constexpr UINT TIMER_CYCLE_MS = 20000;
constexpr int CYCLE_KEY_COUNT = 4;

// The next key of the cycle to press, 0 to 3 for F1 to F4; 0 at start-up.
extern int g_cycleStep;

extern const char* const SAVER_USAGE;

// Reads the command line (argv[0] is the program's name). screensaverWindow
// is the value of XSCREENSAVER_WINDOW, none when it is not set. False, with a
// line on stderr, for an unknown option or a bad value.
bool ParseSaverOptions(int argc, const char* const* argv, const char* screensaverWindow,
                       SaverOptions* options);
// The whole run: start-up, the capped main loop, the shutdown. Returns the
// exit code: 0 once the window is closed or gone or a termination request
// came, 1 when there is nothing to draw into.
int SaverMain(const SaverOptions& options);
// Before the window is made: enters the folder of the textures, the installed
// data folder found from the program's own location or else the working
// directory, and says on stderr when neither holds any.
void EnterTextureFolder();
// The window's procedure: ticks and sizes as in the program, the cycle's own
// timer, no input, and the end of the run when the window is closed or its
// owner destroys it.
LRESULT SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Starts the scene's three timers and the cycle's, on the window.
void StartSaverTimers(HWND window);
