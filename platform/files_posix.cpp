// files_posix.cpp -- file mapping and local memory on POSIX.
//
// A file handle is a read-only descriptor of a regular file, a mapping handle
// a second descriptor of the same file with its size, and a view one private
// read-only mmap of the whole file. Live handles and views are kept in small
// tables, so that a stale or foreign handle is refused instead of followed.
// A view's pages come in only as they are read: mapping a file of any size
// costs address space, not memory or time. Each view is followed by one
// page that lies wholly beyond the end of the file and cannot be read, so a
// read past the end of a file whose size is a multiple of the page size
// faults at once instead of reading whatever the process has mapped next.
#include "platform/platform.h"
#include "platform/platform_test.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <new>

HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

namespace {

enum KernelKind {
    KERNEL_FILE,
    KERNEL_MAPPING,
};

struct KernelObject {
    KernelKind kind;
    int fd;
    std::size_t size;  // files: the size at opening; mappings: the bytes a view covers
};

struct View {
    const void* address;
    std::size_t size;
    std::size_t mapped;  // the file's pages and the one behind them
};

// Far more than the program ever holds at once (one file, one mapping, one view).
constexpr int MAX_KERNEL_OBJECTS = 64;
constexpr int MAX_VIEWS = 32;

KernelObject* g_kernelObjects[MAX_KERNEL_OBJECTS];
View g_views[MAX_VIEWS];

int FindKernelObject(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
    for (int i = 0; i < MAX_KERNEL_OBJECTS; i++) {
        if (g_kernelObjects[i] == handle) return i;
    }
    return -1;
}

// Registers a new object for fd; none (and the descriptor closed) when the table is full.
KernelObject* NewKernelObject(KernelKind kind, int fd, std::size_t size) {
    for (int i = 0; i < MAX_KERNEL_OBJECTS; i++) {
        if (g_kernelObjects[i] != nullptr) continue;
        KernelObject* object = new (std::nothrow) KernelObject{kind, fd, size};
        if (object == nullptr) break;
        g_kernelObjects[i] = object;
        return object;
    }
    close(fd);
    return nullptr;
}

int FindView(const void* view) {
    if (view == nullptr) return -1;
    for (int i = 0; i < MAX_VIEWS; i++) {
        if (g_views[i].address == view) return i;
    }
    return -1;
}

}  // namespace

// Only reading an existing regular file is offered; directories and devices
// cannot be opened, as on the desktop.
HANDLE CreateFileA(const char* path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE) {
    if (path == nullptr || access != GENERIC_READ || disposition != OPEN_EXISTING)
        return INVALID_HANDLE_VALUE;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    if (static_cast<std::uint64_t>(info.st_size) > SIZE_MAX) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    KernelObject* file = NewKernelObject(KERNEL_FILE, fd, static_cast<std::size_t>(info.st_size));
    return file != nullptr ? file : INVALID_HANDLE_VALUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
    int index = FindKernelObject(file);
    if (index < 0 || g_kernelObjects[index]->kind != KERNEL_FILE || size == nullptr) return FALSE;
    size->QuadPart = static_cast<std::int64_t>(g_kernelObjects[index]->size);
    return TRUE;
}

// A read-only mapping cannot grow the file, so a maximum size beyond its end
// fails, and so does a mapping of an empty file. The file's size is the one it
// had when it was opened, the size GetFileSizeEx tells.
HANDLE CreateFileMappingA(HANDLE file, void*, DWORD protect, DWORD maxSizeHigh, DWORD maxSizeLow,
                          const char* name) {
    int index = FindKernelObject(file);
    if (index < 0 || g_kernelObjects[index]->kind != KERNEL_FILE) return nullptr;
    if (protect != PAGE_READONLY || name != nullptr) return nullptr;
    std::uint64_t fileSize = g_kernelObjects[index]->size;
    if (fileSize == 0) return nullptr;
    // Nothing stops another program from cutting the file short meanwhile;
    // its pages past the new end could no longer be read.
    struct stat info;
    if (fstat(g_kernelObjects[index]->fd, &info) != 0 || static_cast<std::uint64_t>(info.st_size) < fileSize)
        return nullptr;
    std::uint64_t requested = (static_cast<std::uint64_t>(maxSizeHigh) << 32) | maxSizeLow;
    if (requested > fileSize) return nullptr;
    std::uint64_t size = requested != 0 ? requested : fileSize;
    if (size > SIZE_MAX) return nullptr;
    // The mapping keeps its own descriptor: it outlives the file handle.
    int fd = fcntl(g_kernelObjects[index]->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    return NewKernelObject(KERNEL_MAPPING, fd, static_cast<std::size_t>(size));
}

// Views always start at the beginning of the mapping; length 0 means all of it.
const void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                          std::size_t length) {
    int index = FindKernelObject(mapping);
    if (index < 0 || g_kernelObjects[index]->kind != KERNEL_MAPPING) return nullptr;
    if (access != FILE_MAP_READ || offsetHigh != 0 || offsetLow != 0) return nullptr;
    std::size_t size = g_kernelObjects[index]->size;
    if (length > size) return nullptr;
    if (length != 0) size = length;
    int slot = -1;
    for (int i = 0; i < MAX_VIEWS && slot < 0; i++) {
        if (g_views[i].address == nullptr) slot = i;
    }
    if (slot < 0) return nullptr;
    // One page more than the file covers: a page wholly beyond the end of a
    // file cannot be read (SIGBUS).
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t filePages = size / page + (size % page != 0);
    if (filePages >= SIZE_MAX / page) return nullptr;
    std::size_t mapped = (filePages + 1) * page;
    void* address = mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE, g_kernelObjects[index]->fd, 0);
    if (address == MAP_FAILED) return nullptr;
    g_views[slot].address = address;
    g_views[slot].size = size;
    g_views[slot].mapped = mapped;
    return address;
}

std::size_t TestingMappedViewSize(const void* view) {
    int index = FindView(view);
    return index >= 0 ? g_views[index].size : 0;
}

BOOL UnmapViewOfFile(const void* view) {
    int index = FindView(view);
    if (index < 0) return FALSE;
    munmap(const_cast<void*>(g_views[index].address), g_views[index].mapped);
    g_views[index].address = nullptr;
    g_views[index].size = 0;
    g_views[index].mapped = 0;
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    int index = FindKernelObject(handle);
    if (index < 0) return FALSE;
    close(g_kernelObjects[index]->fd);
    delete g_kernelObjects[index];
    g_kernelObjects[index] = nullptr;
    return TRUE;
}

// Every block is fixed; LMEM_ZEROINIT fills it with zeros. A request for
// nothing still gives a block of its own.
HLOCAL LocalAlloc(UINT flags, std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (flags & LMEM_ZEROINIT) return new (std::nothrow) unsigned char[bytes]();
    return new (std::nothrow) unsigned char[bytes];
}

HLOCAL LocalFree(HLOCAL memory) {
    delete[] static_cast<unsigned char*>(memory);
    return nullptr;
}

// For the tests: file and mapping handles and views that exist.
int TestingLiveFileObjectCount() {
    int count = 0;
    for (KernelObject* object : g_kernelObjects) count += object != nullptr;
    for (const View& view : g_views) count += view.address != nullptr;
    return count;
}
