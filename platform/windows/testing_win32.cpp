// testing_win32.cpp -- what tests ask of the window layer on Windows: the
// message boxes the code under test shows, answered without a screen, and
// counts of the objects a process holds.
#include "platform/windows/layer_windows.h"

#include <psapi.h>

#include <cstring>

namespace {

std::vector<RecordedMessageBox> g_recordedBoxes;
HHOOK g_boxHook;

// The box's text is the one static control with text; the icon's has none.
BOOL CALLBACK FindBoxText(HWND child, LPARAM lParam) {
    char className[16];
    char text[1024];
    if (GetClassNameA(child, className, sizeof className) && lstrcmpiA(className, "Static") == 0 &&
        GetWindowTextA(child, text, sizeof text) > 0) {
        *reinterpret_cast<std::string*>(lParam) = text;
        return FALSE;
    }
    return TRUE;
}

// A message box is a dialog of the system's dialog class. Once it has set
// itself up it is recorded and ended with OK, before it is ever shown.
LRESULT CALLBACK AnswerBoxes(int code, WPARAM wParam, LPARAM lParam) {
    const CWPRETSTRUCT* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    char className[16];
    if (code == HC_ACTION && call->message == WM_INITDIALOG &&
        GetClassNameA(call->hwnd, className, sizeof className) && std::strcmp(className, "#32770") == 0) {
        RecordedMessageBox box;
        box.owner = GetWindow(call->hwnd, GW_OWNER);
        char caption[256] = "";
        GetWindowTextA(call->hwnd, caption, sizeof caption);
        box.caption = caption;
        EnumChildWindows(call->hwnd, FindBoxText, reinterpret_cast<LPARAM>(&box.text));
        // Which buttons it offers: OK alone is MB_OK.
        int buttons = 0;
        for (int id = IDOK; id <= IDCONTINUE; id++) {
            HWND button = GetDlgItem(call->hwnd, id);
            if (button != nullptr && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE)) buttons |= 1 << id;
        }
        box.type = buttons == (1 << IDOK) ? MB_OK : 0xFFFFFFFFu;
        g_recordedBoxes.push_back(box);
        EndDialog(call->hwnd, IDOK);
    }
    return CallNextHookEx(g_boxHook, code, wParam, lParam);
}

}  // namespace

void TestingRecordMessageBoxes(bool on) {
    if (on && g_boxHook == nullptr) {
        g_boxHook = SetWindowsHookExA(WH_CALLWNDPROCRET, AnswerBoxes, nullptr, GetCurrentThreadId());
    } else if (!on && g_boxHook != nullptr) {
        UnhookWindowsHookEx(g_boxHook);
        g_boxHook = nullptr;
    }
}

const std::vector<RecordedMessageBox>& TestingRecordedMessageBoxes() {
    return g_recordedBoxes;
}

void TestingClearRecordedMessageBoxes() {
    g_recordedBoxes.clear();
}

int TestingLiveGdiObjectCount() {
    return static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
}

namespace {

// Whether a path names a file in Windows' own folder. Its paths may come in
// the system's device form ("\\?\C:\...", "\\??\C:\...").
bool InWindowsFolder(const char* path) {
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    if (length == 0 || length >= sizeof windows) return false;
    const char* at = std::strstr(path, ":\\");
    if (at == nullptr || at == path) return false;
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, at - 1, static_cast<int>(length), windows,
                          static_cast<int>(length)) == CSTR_EQUAL &&
           (at[length - 1] == '\\' || at[length - 1] == '\0');
}

}  // namespace

// Handles of files on disk, and views of files mapped into the address
// space, leaving out Windows' own files: the system opens and maps some of
// them for good the first time a process draws or shows a box (its themes,
// code pages).
int TestingLiveFileObjectCount() {
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    int files = 0;
    DWORD seen = 0;
    // Handle values are multiples of 4, handed out from the lowest free one.
    for (std::uintptr_t value = 4; seen < handles && value < (1u << 20); value += 4) {
        HANDLE handle = reinterpret_cast<HANDLE>(value);
        DWORD flags;
        if (!GetHandleInformation(handle, &flags)) continue;
        seen++;
        char path[MAX_PATH * 2];
        if (GetFileType(handle) == FILE_TYPE_DISK &&
            !(GetFinalPathNameByHandleA(handle, path, sizeof path, 0) != 0 && InWindowsFolder(path)))
            files++;
    }
    int views = 0;
    const char* address = nullptr;
    MEMORY_BASIC_INFORMATION region;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        char path[MAX_PATH * 2];
        if (region.Type == MEM_MAPPED && region.BaseAddress == region.AllocationBase &&
            !(GetMappedFileNameA(GetCurrentProcess(), region.BaseAddress, path, sizeof path) != 0 &&
              InWindowsFolder(path)))
            views++;
        address = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    }
    return files + views;
}
