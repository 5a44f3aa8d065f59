// dib_files_posix.cpp -- what the bitmap tests ask of a POSIX system: a
// temporary folder, the process's descriptors and mappings, sparse files,
// page faults and the page cache.
#include "tests/image/dib_fixtures.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

// mkdtemp replaces the trailing XXXXXX of the buffer in place and creates the folder, so the
// returned string names a folder that already exists; removing it is left to the caller.
std::string DibMakeTempDir() {
    char name[] = "/tmp/tessavine-image-XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    return name;
}

int DibOpenDescriptorCount() {
    int count = 0;
    // Every entry is counted, including "." and ".." and the descriptor opendir holds while
    // reading, so the number is only good for comparing two calls; -1 when the folder cannot be
    // opened.
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    while (readdir(dir) != nullptr) count++;
    closedir(dir);
    return count;
}

bool DibMapsMention(const std::string& dir) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // Substring match: any mapping line whose text contains dir anywhere counts, such as a
        // file mapped from inside that folder.
        if (line.find(dir) != std::string::npos) return true;
    }
    return false;
}

std::size_t DibPageSize() {
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

bool DibWriteSparseFile(const std::string& path, const Bytes& head, std::uint64_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // If the write is short, ftruncate is skipped, and the file is never extended to size.
    bool written = write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                   ftruncate(fd, static_cast<off_t>(size)) == 0;
    struct stat info;
    // st_blocks counts 512-byte units, so 64 × 1024 blocks are 32 MiB; a file whose bytes past
    // head were never written stays far below that.
    bool sparse = fstat(fd, &info) == 0 && info.st_blocks < 64 * 1024;  // under 32 MiB on disk
    close(fd);
    return written && sparse;
}

long DibPageFaultCount() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // Minor and major faults together, counted since the process started; callers compare two
    // readings.
    return usage.ru_minflt + usage.ru_majflt;
}

long DibResidentPages(const std::string& path, std::uint64_t size) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    // The mapping stays valid after the descriptor is closed on the next line; mmap refuses a zero
    // size, which then gives -1.
    void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return -1;
    std::size_t page = DibPageSize();
    // One mincore byte per page, rounded up: 10000 bytes with 4096-byte pages gives 3 entries.
    std::vector<unsigned char> pages((size + page - 1) / page);
    long resident = -1;
    if (mincore(map, size, pages.data()) == 0) {
        resident = 0;
        // Only the lowest bit of each byte tells whether that page is in the page cache.
        for (unsigned char flags : pages) resident += flags & 1;
    }
    munmap(map, size);
    return resident;
}

bool DibConversionDrawsUnendedRuns() {
    return true;
}
