// dib_fuzzer.cpp -- libFuzzer target of the bitmap reader. Each input becomes
// the content of one file, which is decoded and the result released. Beyond
// what the sanitizers catch, a run fails when a decode shows more than one
// message, both shows one and delivers an image, delivers an image of no size
// or with a pixel buffer shorter than its size, or leaves a handle of the
// window layer behind.
//
// The reader's output limit is lowered to 4 KiB: pictures declared larger
// are refused with "Out of memory." as they would be beyond 256 MiB, and the
// ones that are decoded stay small, so each input takes microseconds instead
// of allocating, converting and checking up to 256 MiB.
#include "image/image.h"
#include "image/image_test.h"

#include "platform/platform_test.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define FUZZ_HAVE_ASAN 1
#endif
#endif

constexpr std::uint64_t FUZZ_OUTPUT_LIMIT = 4 * 1024;

// The input file, kept open for writing; in memory (/dev/shm) where there is
// such a folder, since rewriting a file on disk costs a flush on some file
// systems.
static char g_fuzzPath[64];
static int g_fuzzFd = -1;

static void FuzzRemoveFile() {
    unlink(g_fuzzPath);
}

static void FuzzCheck(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "dib_fuzzer: %s\n", what);
    std::abort();
}

static int FuzzMakeFile(const char* folder) {
    std::snprintf(g_fuzzPath, sizeof g_fuzzPath, "%s/tessavine-fuzz-XXXXXX", folder);
    return mkstemp(g_fuzzPath);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_fuzzFd = FuzzMakeFile("/dev/shm");
    if (g_fuzzFd < 0) g_fuzzFd = FuzzMakeFile("/tmp");
    FuzzCheck(g_fuzzFd >= 0, "cannot make the input file");
    std::atexit(FuzzRemoveFile);
    TestingRecordMessageBoxes(true);
    DibSetOutputLimit(FUZZ_OUTPUT_LIMIT);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TestingRecordMessageBoxes(true);
    TestingClearRecordedMessageBoxes();

    FuzzCheck(ftruncate(g_fuzzFd, static_cast<off_t>(size)) == 0, "cannot size the input file");
    for (std::size_t written = 0; written < size;) {
        ssize_t n = pwrite(g_fuzzFd, data + written, size - written, static_cast<off_t>(written));
        FuzzCheck(n > 0, "cannot write the input file");
        written += static_cast<std::size_t>(n);
    }

    RgbImage* image = DecodeDibFile(g_fuzzPath);
    std::size_t messages = TestingRecordedMessageBoxes().size();
    if (image != nullptr) {
        FuzzCheck(messages == 0, "an image and a message");
        FuzzCheck(image->width > 0 && image->height > 0, "an image of no size");
        std::size_t bytes = static_cast<std::size_t>(image->width) * image->height * 3;
        FuzzCheck(bytes <= FUZZ_OUTPUT_LIMIT, "an image beyond the output limit");
#ifdef FUZZ_HAVE_ASAN
        FuzzCheck(__asan_region_is_poisoned(image->pixels, bytes) == nullptr,
                  "a pixel buffer shorter than its size");
#else
        // Touch every byte, so that a buffer shorter than its size is caught.
        unsigned sum = 0;
        for (std::size_t i = 0; i < bytes; i++) sum += image->pixels[i];
        volatile unsigned sink = sum;
        (void)sink;
#endif
        std::free(image->pixels);
        std::free(image);
    } else {
        FuzzCheck(messages == 1, "no image and not exactly one message");
    }
    FuzzCheck(TestingLiveFileObjectCount() == 0, "a file handle or view left behind");
    FuzzCheck(TestingLiveGdiObjectCount() == 0, "a device context or section left behind");
    TestingClearRecordedMessageBoxes();
    return 0;
}
