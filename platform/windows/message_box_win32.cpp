// message_box_win32.cpp -- Windows' own message box, or for a program that
// nobody may be there to answer (a screensaver) a line on stderr instead.
#include "platform/windows/layer_windows.h"

#include <cstdio>

namespace {

bool g_boxesToStderr;

}  // namespace

int LayerMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    if (!g_boxesToStderr) return MessageBoxA(owner, text, caption, type);
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
    std::fflush(stderr);
    return IDOK;
}

void PlatformMessageBoxesToStderr() {
    g_boxesToStderr = true;
}
