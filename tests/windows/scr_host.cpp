// scr_host -- plays the part of Windows' screensaver settings for the tests
// of tessavine.scr: it makes the window the screensaver is started for,
// starts it, and watches what it does to that window from outside.
//
//   scr_host preview SCREENSAVER LOG [ARGUMENTS]
//       A window whose client area stands for the settings' little monitor;
//       SCREENSAVER is started for it with ARGUMENTS ("/p HWND" unless given;
//       HWND stands for the window's handle). Its child window must fill the
//       client area and follow a resize, frames must be drawn before and
//       after the resize, and destroying the window must end the screensaver
//       with exit code 0. Frames are counted in LOG, where Wine writes a line
//       for every buffer swap (WINEDEBUG=+wgl, the screensaver's standard
//       error), since Wine keeps another process's OpenGL child window off
//       the screen.
//   scr_host settings SCREENSAVER [ARGUMENTS]
//       SCREENSAVER is started for a window with ARGUMENTS ("/c:HWND" unless
//       given): its dialog "Tessavine
//       Settings" must be owned by that window and disable it; Cancel ends
//       the screensaver with exit code 0 and enables the window again.
//   scr_host activate
//       Another program coming to the front: a window that is shown and
//       made the foreground window, as when the user switches to it.
//
// Exits 0 when every check held; otherwise says which did not, on stderr.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr DWORD LIMIT_MS = 60000;
constexpr int FRAMES_BEFORE = 5;
constexpr int FRAMES_AFTER = 5;

int g_failures;

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "scr_host: FAILED: %s\n", what);
    std::fflush(stderr);
    ++g_failures;
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// Polls, answering the host window's messages meanwhile, until holds() does
// or the time is up.
template <typename Condition>
bool WaitFor(Condition holds) {
    const DWORD start = GetTickCount();
    while (!holds()) {
        if (GetTickCount() - start > LIMIT_MS) return false;
        Pump();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

HWND OpenHostWindow(int width, int height) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = "ScrHost";
    RegisterClassA(&windowClass);
    RECT frame{0, 0, width, height};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window =
        CreateWindowExA(0, "ScrHost", "Screensaver host", WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                        frame.bottom - frame.top, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

void ResizeClient(HWND window, int width, int height) {
    RECT frame{0, 0, width, height};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
}

bool Start(const char* screensaver, const std::string& arguments, PROCESS_INFORMATION* process) {
    std::string command = std::string("\"") + screensaver + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    return CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          process) != 0;
}

// The arguments with the window's handle, in decimal as Windows writes it, for HWND.
std::string WithHandle(std::string arguments, HWND window) {
    const std::string handle =
        std::to_string(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    const std::size_t at = arguments.find("HWND");
    if (at != std::string::npos) arguments.replace(at, 4, handle);
    return arguments;
}

bool ClientSizeIs(HWND window, int width, int height) {
    RECT client{};
    return GetClientRect(window, &client) && client.right == width && client.bottom == height;
}

// Lines in the log that record a buffer swap.
int SwapsLogged(const char* log) {
    FILE* file = std::fopen(log, "rb");
    if (!file) return 0;
    int swaps = 0;
    char line[1024];
    while (std::fgets(line, sizeof line, file)) {
        if (std::strstr(line, "wglSwapBuffers")) ++swaps;
    }
    std::fclose(file);
    return swaps;
}

// Ends with the exit code, or -1 when it did not end in time (it is then
// ended here).
DWORD AwaitExit(const PROCESS_INFORMATION& process) {
    DWORD code = static_cast<DWORD>(-1);
    const bool ended = WaitFor([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; });
    if (ended) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        TerminateProcess(process.hProcess, 99);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

int Preview(const char* screensaver, const char* log, const char* arguments) {
    HWND parent = OpenHostWindow(152, 112);
    PROCESS_INFORMATION process{};
    if (!Start(screensaver, WithHandle(arguments, parent), &process)) {
        Check(false, "the screensaver starts");
        return 1;
    }
    HWND child = nullptr;
    Check(WaitFor([&] { return (child = FindWindowExA(parent, nullptr, nullptr, nullptr)) != nullptr; }),
          "a child window appears in the host window");
    if (child) {
        Check(ClientSizeIs(child, 152, 112), "the child fills the host's client area (152x112)");
        Check(GetWindowLongA(child, GWL_STYLE) & WS_CHILD, "the preview is a child window");
        Check(WaitFor([&] { return SwapsLogged(log) >= FRAMES_BEFORE; }), "frames are drawn");

        ResizeClient(parent, 320, 240);
        Check(WaitFor([&] { return ClientSizeIs(child, 320, 240); }),
              "the child follows a resize to 320x240");
        const int swapsAtResize = SwapsLogged(log);
        Check(WaitFor([&] { return SwapsLogged(log) >= swapsAtResize + FRAMES_AFTER; }),
              "frames are drawn after the resize");
        std::printf("frames logged: %d before the resize, %d in all\n", swapsAtResize, SwapsLogged(log));
    }
    DestroyWindow(parent);
    const DWORD code = AwaitExit(process);
    std::printf("exit code after the host window was destroyed: %ld\n", static_cast<long>(code));
    Check(code == 0, "the screensaver ends with 0 once the host window is destroyed");
    return g_failures == 0 ? 0 : 1;
}

int Settings(const char* screensaver, const char* arguments) {
    HWND owner = OpenHostWindow(320, 240);
    PROCESS_INFORMATION process{};
    if (!Start(screensaver, WithHandle(arguments, owner), &process)) {
        Check(false, "the screensaver starts");
        return 1;
    }
    HWND dialog = nullptr;
    Check(WaitFor([&] {
              dialog = FindWindowA(nullptr, "Tessavine Settings");
              return dialog != nullptr && IsWindowVisible(dialog);
          }),
          "the dialog \"Tessavine Settings\" appears");
    if (dialog) {
        Check(GetWindow(dialog, GW_OWNER) == owner, "the dialog is owned by the window given");
        Check(!IsWindowEnabled(owner), "the window given is disabled while the dialog is up");
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    const DWORD code = AwaitExit(process);
    Check(code == 0, "Cancel ends the screensaver with 0");
    Pump();
    Check(IsWindowEnabled(owner), "the window given is enabled again");
    DestroyWindow(owner);
    return g_failures == 0 ? 0 : 1;
}

int Activate() {
    HWND window = OpenHostWindow(200, 100);
    SetForegroundWindow(window);
    Check(WaitFor([&] { return GetForegroundWindow() == window; }), "the window comes to the front");
    DestroyWindow(window);
    return g_failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "preview") == 0) {
        return Preview(argv[2], argv[3], argc == 5 ? argv[4] : "/p HWND");
    }
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "settings") == 0) {
        return Settings(argv[2], argc == 4 ? argv[3] : "/c:HWND");
    }
    if (argc == 2 && std::strcmp(argv[1], "activate") == 0) return Activate();
    std::fprintf(stderr,
                 "usage: scr_host preview SCREENSAVER LOG [ARGUMENTS] | settings SCREENSAVER [ARGUMENTS] | "
                 "activate\n");
    return 2;
}
