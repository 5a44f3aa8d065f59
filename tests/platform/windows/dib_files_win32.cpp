// dib_files_win32.cpp -- what the bitmap tests ask of Windows: a temporary
// folder, the process's handles and mapped views, sparse files and page
// faults.
#include "tests/image/dib_fixtures.h"

#include "platform/platform.h"

#include <psapi.h>
#include <winioctl.h>

#include <stdexcept>

std::string DibMakeTempDir() {
    char base[MAX_PATH];
    DWORD length = GetTempPathA(sizeof base, base);
    if (length == 0 || length >= sizeof base) throw std::runtime_error("no temporary folder");
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    for (unsigned attempt = 0; attempt < 1000; attempt++) {
        std::string name = std::string(base) + "tessavine-image-" + std::to_string(GetCurrentProcessId()) +
                           "-" + std::to_string((counter.QuadPart + attempt) % 1000000);
        if (CreateDirectoryA(name.c_str(), nullptr)) return name;
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw std::runtime_error("cannot make a temporary folder");
}

// Only handles of files on disk: Windows opens handles of other kinds for
// good the first time a process draws or shows a box.
int DibOpenDescriptorCount() {
    DWORD handles = 0;
    if (!GetProcessHandleCount(GetCurrentProcess(), &handles)) return -1;
    int files = 0;
    DWORD seen = 0;
    // Handle values are multiples of 4, handed out from the lowest free one.
    for (std::uintptr_t value = 4; seen < handles && value < (1u << 20); value += 4) {
        HANDLE handle = reinterpret_cast<HANDLE>(value);
        DWORD flags;
        if (!GetHandleInformation(handle, &flags)) continue;
        seen++;
        if (GetFileType(handle) == FILE_TYPE_DISK) files++;
    }
    return files;
}

bool DibMapsMention(const std::string& dir) {
    // The folder's own name is unique; the system names views by its device
    // paths, not by the path the test used.
    const std::string folder = dir.substr(dir.find_last_of("\\/") + 1);
    const char* address = nullptr;
    MEMORY_BASIC_INFORMATION region;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        char name[MAX_PATH * 2];
        if (region.Type == MEM_MAPPED && region.BaseAddress == region.AllocationBase &&
            GetMappedFileNameA(GetCurrentProcess(), region.BaseAddress, name, sizeof name) != 0 &&
            std::string(name).find(folder) != std::string::npos)
            return true;
        address = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    }
    return false;
}

std::size_t DibPageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

bool DibWriteSparseFile(const std::string& path, const Bytes& head, std::uint64_t size) {
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    DWORD written = 0;
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    bool made = WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &written, nullptr) &&
                written == head.size() && SetFilePointerEx(file, end, nullptr, FILE_BEGIN) &&
                SetEndOfFile(file);
    FILE_STANDARD_INFO info{};
    bool sparse = GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) &&
                  static_cast<std::uint64_t>(info.AllocationSize.QuadPart) < (std::uint64_t{32} << 20);
    CloseHandle(file);
    return made && sparse;
}

long DibPageFaultCount() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    // A process that has run at all has taken faults; none means none are counted.
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ||
        counters.PageFaultCount == 0)
        return -1;
    return static_cast<long>(counters.PageFaultCount);
}

long DibResidentPages(const std::string&, std::uint64_t) {
    return -1;
}

bool DibConversionDrawsUnendedRuns() {
    return false;
}
