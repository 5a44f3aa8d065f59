// The saver's command line, after the conventions of XScreenSaver's display
// modes: where to draw (-root, -window, -window-id ID), the pause between
// frames (-delay), the frame-rate read-out (-fps, -no-fps), the X display
// (-display), and the options every display mode takes that mean nothing
// here. Every option is also taken with two dashes.
#include "saver/saver.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const SAVER_USAGE =
    "usage: tessavine-saver [-root | -window | -window-id ID] [-delay MICROSECONDS] [-fps | -no-fps]"
    " [-icons | -no-icons] [-display HOST:N]";

namespace {

// Taken and ignored: colour maps, visuals and two copies side by side are the
// concern of display modes that draw with X itself.
const char* const IGNORED_FLAGS[] = {"mono", "install", "noinstall", "pair"};
const char* const IGNORED_WITH_VALUE[] = {"visual"};

bool IsOption(const char* argument, const char* name) {
    if (argument[0] != '-') return false;
    if (argument[1] == '-') ++argument;
    return std::strcmp(argument + 1, name) == 0;
}

template <std::size_t N>
bool IsOneOf(const char* argument, const char* const (&names)[N]) {
    for (const char* name : names) {
        if (IsOption(argument, name)) return true;
    }
    return false;
}

// strtoull would also take signs and blanks.
bool StartsWithDigit(const char* text, int base) {
    const unsigned char first = static_cast<unsigned char>(text[0]);
    return base == 16 ? std::isxdigit(first) != 0 : std::isdigit(first) != 0;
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
    if (!StartsWithDigit(text, base)) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, base);
    if (errno != 0 || *end != '\0' || value == 0 || value > 0xFFFFFFFFull) return false;
    *id = value;
    return true;
}

bool ParseDelay(const char* text, std::uint32_t* delay) {
    if (!text || !StartsWithDigit(text, 10)) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > SAVER_MAX_DELAY_US) return false;
    *delay = static_cast<std::uint32_t>(value);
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
    *options = SAVER_DEFAULT_OPTIONS;
    // XScreenSaver's settings program adds -window-id for its preview to a
    // command that already says -root: the window id wins, in either order.
    bool windowIdGiven = false;
    for (int index = 1; index < argc; ++index) {
        const char* argument = argv[index];
        const char* value = index + 1 < argc ? argv[index + 1] : nullptr;
        if (IsOption(argument, "window-id")) {
            if (!ParseWindowId(value, &options->windowId)) return Refuse("not a window id", value);
            options->target = SAVER_WINDOW_ID;
            windowIdGiven = true;
            ++index;
        } else if (IsOption(argument, "root")) {
            if (!windowIdGiven) options->target = SAVER_ROOT;
        } else if (IsOption(argument, "window")) {
            if (!windowIdGiven) options->target = SAVER_OWN_WINDOW;
        } else if (IsOption(argument, "delay")) {
            if (!ParseDelay(value, &options->delayMicroseconds)) {
                return Refuse("not a delay from 0 to 10000000 microseconds", value);
            }
            ++index;
        } else if (IsOption(argument, "fps")) {
            options->showFrameRate = true;
        } else if (IsOption(argument, "no-fps")) {
            options->showFrameRate = false;
        } else if (IsOption(argument, "icons")) {
            options->showIcons = true;
        } else if (IsOption(argument, "no-icons")) {
            options->showIcons = false;
        } else if (IsOption(argument, "display")) {
            if (!value || value[0] == '\0') return Refuse("no display named", value);
            options->display = value;
            ++index;
        } else if (IsOneOf(argument, IGNORED_FLAGS)) {
            continue;
        } else if (IsOneOf(argument, IGNORED_WITH_VALUE)) {
            if (!value) return Refuse("missing value", argument);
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
