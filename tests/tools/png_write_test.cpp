// The PNG writer: what it encodes decodes, through libpng's own simplified
// reader, to the picture it was given, with and without alpha; pixels that do
// not match the stated size are refused rather than read past.
#include "tools/png_write.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width;
    int height;
    int channels;
};

// gtest uses this to name a parameter in its output, for example "17x3x3".
void PrintTo(const Picture& p, std::ostream* os) {
    *os << p.width << "x" << p.height << "x" << p.channels;
}

// Every byte different from its neighbours, alpha through 0, mid and 255.
std::vector<std::uint8_t> Pattern(const Picture& p) {
    // The product is computed in size_t, starting from the cast width.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(p.width) * p.height * p.channels);
    for (std::size_t i = 0; i < pixels.size(); i++) {
        // Each byte is i*37+11 modulo 256: i=0 gives 11, i=1 gives 48, and i=7 gives 270-256=14.
        pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    return pixels;
}

struct DecodedPng {
    bool ok;
    int width;
    int height;
    bool alpha;
    std::vector<std::uint8_t> pixels;
};

// Reads the header first, then asks libpng to convert to RGB or RGBA to match channels, so the
// result compares byte for byte with the input pattern.
DecodedPng Decode(const std::vector<std::uint8_t>& bytes, int channels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    DecodedPng out{false, 0, 0, false, {}};
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return out;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // The header's alpha flag must be taken before the next line overwrites format with the
    // requested layout.
    out.alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The buffer is sized for the requested format, for example 5x9 RGBA needs 180 bytes.
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows; no background colour or colour map is given.
    out.ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
    return out;
}

class PngWriteTest : public ::testing::TestWithParam<Picture> {};

TEST_P(PngWriteTest, DecodesToTheSamePixels) {
    const Picture p = GetParam();
    const std::vector<std::uint8_t> pixels = Pattern(p);
    const std::vector<std::uint8_t> bytes = EncodePng(p.width, p.height, p.channels, pixels);
    ASSERT_FALSE(bytes.empty());
    DecodedPng decoded = Decode(bytes, p.channels);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, p.width);
    EXPECT_EQ(decoded.height, p.height);
    // Only 4-channel pictures may carry alpha.
    EXPECT_EQ(decoded.alpha, p.channels == 4);
    EXPECT_EQ(decoded.pixels, pixels);
}

// These sizes include 1x1, and 17x3 RGB gives 51-byte rows.
INSTANTIATE_TEST_SUITE_P(Pictures, PngWriteTest,
                         ::testing::Values(Picture{1, 1, 3}, Picture{1, 1, 4}, Picture{17, 3, 3},
                                           Picture{5, 9, 4}, Picture{64, 2, 4}));

// Only 2x2x3 matches the 12 bytes given. 2x2x4 needs 16 bytes and 2x3x3 or 3x2x3 need 18. Two
// channels are refused even with a matching 8 bytes, and 0x0 is refused too.
TEST(PngWrite, RefusesPixelsThatDoNotFitTheSize) {
    const std::vector<std::uint8_t> twoByTwoRgb(2 * 2 * 3, 128);
    EXPECT_FALSE(EncodePng(2, 2, 3, twoByTwoRgb).empty());
    EXPECT_TRUE(EncodePng(2, 2, 4, twoByTwoRgb).empty());
    EXPECT_TRUE(EncodePng(2, 3, 3, twoByTwoRgb).empty());
    EXPECT_TRUE(EncodePng(3, 2, 3, twoByTwoRgb).empty());
    EXPECT_TRUE(EncodePng(2, 2, 2, std::vector<std::uint8_t>(2 * 2 * 2, 128)).empty());
    EXPECT_TRUE(EncodePng(0, 0, 3, {}).empty());
}

TEST(PngWrite, FileHoldsTheEncodedBytes) {
    const Picture p{6, 4, 4};
    const std::vector<std::uint8_t> pixels = Pattern(p);
    // The process id keeps the file names of concurrent runs apart.
    const std::string path = ::testing::TempDir() + "png_write_test_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(WritePngFile(path, p.width, p.height, p.channels, pixels));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<std::uint8_t> stored(4096);
    // At most 4096 bytes are read, and the count actually read becomes the size compared below.
    stored.resize(std::fread(stored.data(), 1, stored.size(), file));
    std::fclose(file);
    // The file is removed before the refused cases, so the final check can tell whether any of
    // them created it.
    std::remove(path.c_str());
    EXPECT_EQ(stored, EncodePng(p.width, p.height, p.channels, pixels));

    EXPECT_FALSE(
        WritePngFile(::testing::TempDir() + "no such folder/x.png", p.width, p.height, p.channels, pixels));
    // Six by four by 3 channels wants 72 bytes, but the pixels hold 96, so the picture is refused.
    EXPECT_FALSE(WritePngFile(path, p.width, p.height, 3, pixels));
    // remove failing means no file exists at the path.
    EXPECT_NE(std::remove(path.c_str()), 0) << "a refused picture left a file";
}

}  // namespace
