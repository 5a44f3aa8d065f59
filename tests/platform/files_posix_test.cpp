// File mapping and local memory as the bitmap reader uses them.
#include "platform/platform.h"
#include "platform/platform_test.h"
#include "tests/image/dib_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

namespace {

class PlatformFilesTest : public ::testing::Test {
  protected:
    // Each test gets its own temporary directory for the files it writes.
    void SetUp() override { dir = DibMakeTempDir(); }
    // Runs before the directory is removed: every file handle, mapping and view must be closed,
    // and DibMapsMention must find nothing for the directory.
    void TearDown() override {
        EXPECT_EQ(TestingLiveFileObjectCount(), 0);
        EXPECT_FALSE(DibMapsMention(dir));
        DibRemoveTree(dir);
    }
    static HANDLE Open(const std::string& path) {
        // Read-only and existing files only.
        return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    std::string dir;
};

TEST_F(PlatformFilesTest, ViewHoldsTheWholeFile) {
    Bytes bytes(5001);
    // i * 7 truncated to a byte repeats only every 256 bytes, and 5001 is no multiple of a page,
    // so a shifted or short view fails the memcmp.
    for (std::size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<std::uint8_t>(i * 7);
    HANDLE file = Open(DibWriteFile(dir, "a.bin", bytes));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Zero sizes here and in MapViewOfFile mean the whole file.
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(TestingMappedViewSize(view), bytes.size());
    EXPECT_EQ(std::memcmp(view, bytes.data(), bytes.size()), 0);
    EXPECT_TRUE(UnmapViewOfFile(view));
    // Once unmapped, the view is unknown: its size reads 0 and a second unmap fails, just as a
    // second close of the file handle does below.
    EXPECT_EQ(TestingMappedViewSize(view), 0u);
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(file));
}

// The mapping holds the file on its own, as the desktop's does.
TEST_F(PlatformFilesTest, MappingOutlivesItsFileHandle) {
    HANDLE file = Open(DibWriteFile(dir, "b.bin", Bytes{1, 2, 3}));
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    // The file handle is closed before any view exists, yet the view still reads the file's bytes.
    EXPECT_TRUE(CloseHandle(file));
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(static_cast<const std::uint8_t*>(view)[2], 3);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
}

TEST_F(PlatformFilesTest, EmptyFileCannotBeMapped) {
    HANDLE file = Open(DibWriteFile(dir, "empty.bmp", Bytes{}));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A zero-length file with a requested size of 0 has nothing to map, so the mapping is refused.
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(PlatformFilesTest, MappingCannotReachPastTheEnd) {
    HANDLE file = Open(DibWriteFile(dir, "c.bin", Bytes(10, 0)));
    // A maximum of 11 bytes over a 10-byte file is refused; a 4-byte mapping then limits its views
    // to 4 bytes, and a view size of 0 asks for all 4.
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 11, nullptr), nullptr);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 4, nullptr);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 5), nullptr);
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    EXPECT_EQ(TestingMappedViewSize(view), 4u);
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
}

// A file of whole pages ends where the view's last page does, and nothing
// readable follows it: a read one byte past the end faults.
TEST_F(PlatformFilesTest, ReadPastAViewOfWholePagesFaults) {
    // Twice the page size makes the file end exactly on a page boundary.
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    Bytes bytes(2 * page, 0x5A);
    HANDLE file = Open(DibWriteFile(dir, "pages.bin", bytes));
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    // volatile keeps both reads in place so the compiler cannot drop them.
    const volatile std::uint8_t* view =
        static_cast<const volatile std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[bytes.size() - 1], 0x5A);
    // EXPECT_DEATH runs the read in a child process, so the fault ends only that process.
    EXPECT_DEATH((void)view[bytes.size()], "");
    EXPECT_TRUE(UnmapViewOfFile(const_cast<const std::uint8_t*>(view)));
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(PlatformFilesTest, OnlyExistingRegularFilesOpen) {
    EXPECT_EQ(Open(dir + "/missing.bmp"), INVALID_HANDLE_VALUE);
    // A directory exists but is not a regular file, so it does not open.
    EXPECT_EQ(Open(dir), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // Both failure handle values are refused alike by CloseHandle, CreateFileMappingA and
    // MapViewOfFile.
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0), nullptr);
}

TEST(PlatformLocalMemory, ZeroInitFillsWithZeros) {
    // Zero bytes is included: the call must still return a non-null block that LocalFree accepts.
    for (std::size_t bytes : {std::size_t{0}, std::size_t{40}, std::size_t{100000}}) {
        unsigned char* block = static_cast<unsigned char*>(LocalAlloc(LMEM_ZEROINIT, bytes));
        ASSERT_NE(block, nullptr);
        for (std::size_t i = 0; i < bytes; i++) ASSERT_EQ(block[i], 0) << i;
        // LocalFree returns null on success.
        EXPECT_EQ(LocalFree(block), nullptr);
    }
    // A fixed block of zero bytes is also a real, freeable allocation.
    void* fixed = LocalAlloc(LMEM_FIXED, 0);
    EXPECT_NE(fixed, nullptr);
    EXPECT_EQ(LocalFree(fixed), nullptr);
}

}  // namespace
