// saver.h -- the scene as a screensaver: tessavine-saver, an XScreenSaver
// display mode, and tessavine.scr, a Windows screensaver. Both draw the
// program's scene, renderer and reader into a window they are given (or a
// window of their own, for trying it out), at a capped frame rate, with the
// four elements switched off and on in a slow cycle so that a long-running
// screen changes. They take no input and show no box: messages go to stderr.
#pragma once

#include "platform/platform.h"

#include <cstdint>

enum SaverTarget {
    SAVER_OWN_WINDOW,  // no option, or -window: a resizable window titled "Tessavine"
    SAVER_WINDOW_ID,   // -window-id ID
    SAVER_ROOT,        // -root: XSCREENSAVER_WINDOW's window, else the root window; /s: the screen
};

struct SaverOptions {
    SaverTarget target;
    std::uint64_t windowId;  // the window to draw into (on Windows: inside); 0 is the screen
    // Frames start at least this far apart: at most 1,000,000 / delay frames
    // a second. 0 draws as often as the processor budget allows.
    std::uint32_t delayMicroseconds;
    bool showFrameRate;   // -fps: the measured frame rate in the lower left corner
    bool showIcons;       // the element icons along the top; -no-icons hides them
    const char* display;  // -display: the X display to use, none for the default
};

// XScreenSaver's own OpenGL display modes pause 30 ms between frames by
// default; so does the saver, which is smooth where frames are cheap.
constexpr std::uint32_t SAVER_DEFAULT_DELAY_US = 30000;
constexpr std::uint32_t SAVER_MAX_DELAY_US = 10000000;

// What the saver does when nothing says otherwise: its own window, the
// default pause, the icons, no frame-rate read-out, the default display.
constexpr SaverOptions SAVER_DEFAULT_OPTIONS{SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_DELAY_US, false, true,
                                             nullptr};

// Where frames are dear (a software renderer, a large screen) the pause is
// lengthened so that the saver's processor time, its renderer's threads
// included, stays within a budget of processor-seconds a second that grows
// with the window: the OpenGL display modes that come with XScreenSaver use
// about 0.2 plus 0.2 for each million pixels on a software renderer, less on
// a busy machine; the saver keeps well under that.
constexpr double SAVER_BUDGET_BASE = 0.12;
constexpr double SAVER_BUDGET_PER_MEGAPIXEL = 0.10;

// Processor-seconds a second the saver may use drawing a window of that size.
double SaverProcessorBudget(int width, int height);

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
// The whole run: start-up, the paced main loop, the shutdown. Returns the
// exit code: 0 once the window is closed or gone, 1 when there is nothing to
// draw into. A termination request (SIGTERM, SIGINT, SIGHUP) ends the process
// by that same request once the window and context have been let go.
int SaverMain(const SaverOptions& options);
// Before the window is made: enters the folder of the textures, the installed
// data folder found from the program's own location or else the working
// directory, and says on stderr when neither holds any.
void EnterTextureFolder();
// The window's procedure: ticks and sizes as in the program, the cycle's own
// timer, no input, and the end of the run when the window is closed or its
// owner destroys it.
LRESULT SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Once the view is set: the scene's start (StartScene) and the cycle's timer.
void StartSaverTimers(HWND window);

// tessavine.scr's command line, after Windows' screensaver convention.
enum ScreensaverAction {
    SCREENSAVER_RUN,       // /s: the screensaver, over the whole screen
    SCREENSAVER_PREVIEW,   // /p HWND: the preview inside that window
    SCREENSAVER_SETTINGS,  // /c, /c:HWND or no argument: the settings, modal to HWND if given
    SCREENSAVER_BAD,       // anything else
};

struct ScreensaverCommand {
    ScreensaverAction action;
    std::uint64_t window;  // the handle given, 0 when none
};

// What the arguments ask for (argv[0] is the program's name): a letter after
// '/' or '-', in either case, with a window handle after a space or a colon.
ScreensaverCommand ParseScreensaverCommand(int argc, const char* const* argv);
// The arguments tessavine.scr takes, for the box that answers bad ones.
extern const char* const SCREENSAVER_USAGE;

// tessavine.scr's settings (settings_win32.cpp): the delay, the icons and the
// frame-rate read-out of SaverOptions, kept for each user under
// HKEY_CURRENT_USER\Software\Tessavine as "Delay", "ShowIcons" and
// "ShowFrameRate".
// Reads the stored settings over those of options: a value that is missing or
// not a number leaves its setting as it was. The delay is read as stored.
void LoadSaverSettings(SaverOptions* options);
// False when they could not be stored.
bool StoreSaverSettings(const SaverOptions& options);
// The settings dialog, modal to owner, which may be none or a window of
// another program. Shows the settings of options; with OK it stores what the
// user chose into the registry and options and returns true; with Cancel or
// the close box it stores nothing and returns false, as it does after a box
// saying the settings could not be stored.
bool EditSaverSettings(HWND owner, SaverOptions* options);
