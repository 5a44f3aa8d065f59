// tessavine.scr's command line, after the convention screensavers follow on
// Windows: /s runs it, /p HWND previews it inside that window, /c or /c:HWND
// or nothing at all opens its settings. Case does not matter, '-' serves as
// well as '/', and a window handle follows after a space or a colon.
#include "saver/saver.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

const char* const SCREENSAVER_USAGE =
    "Tessavine takes one of these arguments:\n"
    "\n"
    "/s\tshow the screensaver\n"
    "/p HWND\tshow its preview inside window HWND\n"
    "/c\tchange its settings (also /c:HWND, or no argument)";

namespace {

// A window handle as Windows writes it on the command line: decimal, or
// hexadecimal after 0x. Handles are never 0.
bool ParseWindowHandle(const char* text, std::uint64_t* handle) {
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (!(base == 16 ? std::isxdigit(first) : std::isdigit(first))) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, base);
    if (errno != 0 || *end != '\0' || value == 0) return false;
    *handle = value;
    return true;
}

ScreensaverCommand Bad() {
    return ScreensaverCommand{SCREENSAVER_BAD, 0};
}

}  // namespace

ScreensaverCommand ParseScreensaverCommand(int argc, const char* const* argv) {
    if (argc < 2) return ScreensaverCommand{SCREENSAVER_SETTINGS, 0};
    const char* argument = argv[1];
    if (argument[0] != '/' && argument[0] != '-') return Bad();
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(argument[1])));
    if (letter == '\0') return Bad();
    const char* rest = argument + 2;  // "", or ":HWND"
    const char* handleText = nullptr;
    if (rest[0] == ':') {
        if (argc > 2) return Bad();
        handleText = rest + 1;
    } else if (rest[0] == '\0') {
        if (argc > 3) return Bad();
        if (argc == 3) handleText = argv[2];
    } else {
        return Bad();
    }

    std::uint64_t handle = 0;
    if (handleText && !ParseWindowHandle(handleText, &handle)) return Bad();
    switch (letter) {
        case 's':
            return handleText ? Bad() : ScreensaverCommand{SCREENSAVER_RUN, 0};
        case 'p':
            return handleText ? ScreensaverCommand{SCREENSAVER_PREVIEW, handle} : Bad();
        case 'c':
            return ScreensaverCommand{SCREENSAVER_SETTINGS, handle};
        default:
            return Bad();
    }
}
