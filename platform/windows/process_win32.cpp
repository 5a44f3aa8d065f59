// process_win32.cpp -- the running program on Windows: its processor time,
// and the requests to end it, which Windows makes to its windows itself.
#include "platform/windows/layer_windows.h"

void PlatformUseDisplay(const char*) {}

void PlatformCloseOnTerminationRequest(HWND) {}

void PlatformEndAsRequested() {}

std::uint64_t PlatformProcessorTime() {
    FILETIME created;
    FILETIME exited;
    FILETIME kernel;
    FILETIME user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    const auto hundredNanoseconds = [](const FILETIME& time) {
        return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return (hundredNanoseconds(kernel) + hundredNanoseconds(user)) / 10u;
}
