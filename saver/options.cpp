// The saver's command line, after XScreenSaver's conventions for display
// modes: -window-id ID, -root, and -fps N for the frame-rate cap. Options
// are also taken with two dashes.
#include "saver/saver.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const SAVER_USAGE = "usage: tessavine-saver [-window-id ID | -root] [-fps N]";

namespace {

bool IsOption(const char* argument, const char* name) {
    if (argument[0] != '-') return false;
    if (argument[1] == '-') ++argument;
    return std::strcmp(argument + 1, name) == 0;
}

// An X window id: decimal, or hexadecimal after 0x. X ids fit in 32 bits and
// are never 0.
bool ParseWindowId(const char* text, std::uint64_t* id) {
    if (!text) return false;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    // strtoull would also take signs and blanks.
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (base == 16 ? !std::isxdigit(first) : !std::isdigit(first)) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, base);
    if (errno != 0 || *end != '\0' || value == 0 || value > 0xFFFFFFFFull) return false;
    *id = value;
    return true;
}

bool ParseFramesPerSecond(const char* text, int* framesPerSecond) {
    if (!text || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 1 || value > SAVER_MAX_FPS) return false;
    *framesPerSecond = static_cast<int>(value);
    return true;
}

bool Refuse(const char* what, const char* argument) {
    std::fprintf(stderr, "tessavine-saver: %s: %s\n%s\n", what, argument ? argument : "(missing)",
                 SAVER_USAGE);
    return false;
}

}  // namespace

bool ParseSaverOptions(int argc, const char* const* argv, const char* screensaverWindow,
                       SaverOptions* options) {
    *options = SaverOptions{SAVER_OWN_WINDOW, 0, SAVER_DEFAULT_FPS};
    bool targetGiven = false;
    for (int index = 1; index < argc; ++index) {
        const char* argument = argv[index];
        const char* value = index + 1 < argc ? argv[index + 1] : nullptr;
        if (IsOption(argument, "window-id")) {
            if (targetGiven) return Refuse("only one of -window-id and -root", argument);
            if (!ParseWindowId(value, &options->windowId)) return Refuse("not a window id", value);
            options->target = SAVER_WINDOW_ID;
            targetGiven = true;
            ++index;
        } else if (IsOption(argument, "root")) {
            if (targetGiven) return Refuse("only one of -window-id and -root", argument);
            options->target = SAVER_ROOT;
            targetGiven = true;
        } else if (IsOption(argument, "fps")) {
            if (!ParseFramesPerSecond(value, &options->framesPerSecond)) {
                return Refuse("not a frame rate from 1 to 1000", value);
            }
            ++index;
        } else {
            return Refuse("unknown option", argument);
        }
    }
    // The daemon names the window it made for its display mode here.
    if (options->target == SAVER_ROOT && screensaverWindow && screensaverWindow[0] != '\0') {
        if (!ParseWindowId(screensaverWindow, &options->windowId)) {
            return Refuse("XSCREENSAVER_WINDOW is not a window id", screensaverWindow);
        }
    }
    return true;
}
