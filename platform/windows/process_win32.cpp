// process_win32.cpp -- the running program on Windows: its processor time,
// the data compiled into it, and the requests to end it, which Windows makes
// to its windows itself.
#include "platform/windows/layer_windows.h"

void PlatformUseDisplay(const char*) {}

void PlatformCloseOnTerminationRequest(HWND) {}

void PlatformEndAsRequested() {}

// Resources are mapped with the module and never need to be released.
const unsigned char* PlatformProgramData(const char* name, std::size_t* size) {
    *size = 0;
    HRSRC found = FindResourceA(nullptr, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
    if (found == nullptr) return nullptr;
    HGLOBAL loaded = LoadResource(nullptr, found);
    if (loaded == nullptr) return nullptr;
    const void* bytes = LockResource(loaded);
    if (bytes == nullptr) return nullptr;
    *size = SizeofResource(nullptr, found);
    return static_cast<const unsigned char*>(bytes);
}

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
