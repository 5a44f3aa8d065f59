// The bitmap reader: decoding of every supported layout, its messages for
// broken files, and that nothing stays held afterwards.
#include "image/image.h"
#include "image/image_test.h"

#include "platform/platform.h"
#include "platform/platform_test.h"
#include "tests/image/dib_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

const char* const TEXT_MEMORY = "Out of memory.";
const char* const TEXT_FORMAT = "Unknown DIB file format.";
const char* const TEXT_CONVERSION = "Image file conversion error.";

// Owns what the reader hands back.
struct Decoded {
    RgbImage* image = nullptr;
    explicit Decoded(RgbImage* decoded) : image(decoded) {}
    ~Decoded() {
        if (image != nullptr) {
            std::free(image->pixels);
            std::free(image);
        }
    }
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
};

// The reader's two entries: a file by its path, and a file's bytes in memory.
enum class DibEntry { FILE, MEMORY };

const DibEntry BOTH_ENTRIES[] = {DibEntry::FILE, DibEntry::MEMORY};

const char* EntryName(DibEntry entry) {
    return entry == DibEntry::FILE ? "file" : "memory";
}

void PrintTo(DibEntry entry, std::ostream* out) {
    *out << EntryName(entry);
}

class DibReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = DibMakeTempDir();
        TestingRecordMessageBoxes(true);
        TestingClearRecordedMessageBoxes();
        descriptors = DibOpenDescriptorCount();
        fileObjects = TestingLiveFileObjectCount();
        gdiObjects = TestingLiveGdiObjectCount();
    }

    void TearDown() override {
        EXPECT_EQ(DibOpenDescriptorCount(), descriptors) << "a descriptor stayed open";
        EXPECT_FALSE(DibMapsMention(dir)) << "a view stayed mapped";
        EXPECT_EQ(TestingLiveFileObjectCount(), fileObjects);
        EXPECT_EQ(TestingLiveGdiObjectCount(), gdiObjects);
        TestingClearRecordedMessageBoxes();
        TestingRecordMessageBoxes(false);
        DibRemoveTree(dir);
    }

    RgbImage* Decode(const Bytes& bytes) { return DecodeAs("test.bmp", bytes); }

    // Writes the bytes to a file of that name and decodes them through the
    // test's entry. The memory entry gets the file's mapped view, which ends
    // where the file does, so that a read past its end faults as it would in
    // the file entry; an empty file has no view and is passed as no block.
    RgbImage* DecodeAs(const std::string& name, const Bytes& bytes) {
        std::string path = DibWriteFile(dir, name, bytes);
        if (entry == DibEntry::FILE) return DecodeDibFile(path.c_str());
        HANDLE file =
            CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            ADD_FAILURE() << "cannot open " << path;
            return nullptr;
        }
        HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        const void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
        RgbImage* image = DecodeDibMemory(static_cast<const unsigned char*>(view),
                                          view != nullptr ? bytes.size() : 0, path.c_str());
        if (view != nullptr) UnmapViewOfFile(view);
        if (mapping != nullptr) CloseHandle(mapping);
        CloseHandle(file);
        return image;
    }

    // Exactly one box with this text, as the reader shows them.
    static void ExpectOneMessage(const std::string& text) {
        const std::vector<RecordedMessageBox>& boxes = TestingRecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].type, MB_OK);
        EXPECT_EQ(boxes[0].owner, GetFocus());
    }

    static void ExpectNoMessage() { EXPECT_TRUE(TestingRecordedMessageBoxes().empty()); }

    std::string dir;
    DibEntry entry = DibEntry::FILE;
    int descriptors = 0;
    int fileObjects = 0;
    int gdiObjects = 0;
};

// The tests below that decode bytes run through both entries: each table of
// cases is crossed with the entries, and the single cases take the entry as
// their parameter.
template <typename Case>
class DibCaseTest : public DibReaderTest, public ::testing::WithParamInterface<std::tuple<Case, DibEntry>> {
  protected:
    void SetUp() override {
        DibReaderTest::SetUp();
        entry = std::get<1>(this->GetParam());
    }
    const Case& TestCase() const { return std::get<0>(this->GetParam()); }
};

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Case, DibEntry>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + EntryName(std::get<1>(info.param));
}

template <typename Case, std::size_t N>
auto WithBothEntries(const Case (&cases)[N]) {
    return ::testing::Combine(::testing::ValuesIn(cases), ::testing::ValuesIn(BOTH_ENTRIES));
}

class DibEitherEntry : public DibReaderTest, public ::testing::WithParamInterface<DibEntry> {
  protected:
    void SetUp() override {
        DibReaderTest::SetUp();
        entry = GetParam();
    }
};

INSTANTIATE_TEST_SUITE_P(Entries, DibEitherEntry, ::testing::ValuesIn(BOTH_ENTRIES),
                         [](const ::testing::TestParamInfo<DibEntry>& info) {
                             return EntryName(info.param);
                         });

// ---------------------------------------------------------------------------
// Valid files of every layout
// ---------------------------------------------------------------------------

struct DecodeCase {
    const char* name;
    int bitCount;
    bool core;
    bool fileHeader;
    int width;
    int height;
    std::uint32_t colorsUsed;
};

// Failure messages name the case.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

// Channel levels that 5 bits hold exactly, and what they widen to.
const std::uint8_t FIVE_BIT_LEVELS[3] = {0, 16, 31};
const std::uint8_t EIGHT_BIT_LEVELS[3] = {0, 132, 255};

// The picture of a case: data row order, which for these positive heights is
// bottom row first, the order the image must come out in.
struct Picture {
    DibLayout layout;
    Bytes data;
    std::vector<DibRgb> expected;
};

Picture MakePicture(const DecodeCase& c) {
    Picture p;
    p.layout.fileHeader = c.fileHeader;
    p.layout.core = c.core;
    p.layout.width = c.width;
    p.layout.height = c.height;
    p.layout.bitCount = static_cast<std::uint16_t>(c.bitCount);
    p.layout.colorsUsed = c.colorsUsed;
    int tableSize =
        c.colorsUsed != 0 ? static_cast<int>(c.colorsUsed) : (c.bitCount <= 8 ? 1 << c.bitCount : 0);
    if (c.core) tableSize = c.bitCount <= 8 ? 1 << c.bitCount : 0;
    p.layout.table = DibTestPalette(tableSize);

    int count = c.width * c.height;
    if (c.bitCount <= 8) {
        std::vector<int> indices;
        for (int i = 0; i < count; i++) {
            int x = i % c.width, y = i / c.width;
            int index = (x * 5 + y * 3 + 1) % tableSize;
            indices.push_back(index);
            p.expected.push_back(p.layout.table[index]);
        }
        p.data = DibPackIndices(c.bitCount, c.width, c.height, indices);
    } else if (c.bitCount == 16) {
        std::vector<DibRgb> fiveBit;
        for (int i = 0; i < count; i++) {
            int x = i % c.width, y = i / c.width;
            int r = (x + y) % 3, g = (x + 2 * y + 1) % 3, b = (2 * x + y + 2) % 3;
            fiveBit.push_back(DibRgb{FIVE_BIT_LEVELS[r], FIVE_BIT_LEVELS[g], FIVE_BIT_LEVELS[b]});
            p.expected.push_back(DibRgb{EIGHT_BIT_LEVELS[r], EIGHT_BIT_LEVELS[g], EIGHT_BIT_LEVELS[b]});
        }
        p.data = DibPack555(c.width, c.height, fiveBit);
    } else {
        for (int i = 0; i < count; i++) {
            int x = i % c.width, y = i / c.width;
            p.expected.push_back(DibRgb{static_cast<std::uint8_t>(x * 40 + y),
                                        static_cast<std::uint8_t>(y * 50 + x * 3),
                                        static_cast<std::uint8_t>(200 - x - 7 * y)});
        }
        p.data = DibPackColors(c.bitCount, c.width, c.height, p.expected);
    }
    return p;
}

class DibDecodeLayout : public DibCaseTest<DecodeCase> {};

TEST_P(DibDecodeLayout, DeliversEveryPixelBottomRowFirst) {
    Picture p = MakePicture(TestCase());
    Decoded decoded(Decode(DibBuild(p.layout, p.data)));
    ASSERT_NE(decoded.image, nullptr);
    ExpectNoMessage();
    EXPECT_EQ(decoded.image->width, TestCase().width);
    EXPECT_EQ(decoded.image->height, TestCase().height);
    EXPECT_EQ(DibPixels(decoded.image->pixels, TestCase().width, TestCase().height), p.expected);
}

const DecodeCase DECODE_CASES[] = {
    {"bpp1_info_file", 1, false, true, 13, 3, 0},
    {"bpp1_info_bare", 1, false, false, 13, 3, 0},
    {"bpp1_core_file", 1, true, true, 9, 2, 0},
    {"bpp1_core_bare", 1, true, false, 33, 2, 0},
    {"bpp4_info_file", 4, false, true, 5, 4, 0},
    {"bpp4_info_bare", 4, false, false, 9, 2, 0},
    {"bpp4_core_file", 4, true, true, 7, 3, 0},
    {"bpp4_core_bare", 4, true, false, 7, 3, 0},
    {"bpp8_info_file_used0", 8, false, true, 5, 3, 0},
    {"bpp8_info_bare_used0", 8, false, false, 5, 3, 0},
    {"bpp8_info_file_used20", 8, false, true, 5, 3, 20},
    {"bpp8_info_bare_used20", 8, false, false, 6, 4, 20},
    {"bpp8_core_file", 8, true, true, 3, 3, 0},
    {"bpp8_core_bare", 8, true, false, 6, 2, 0},
    {"bpp16_info_file", 16, false, true, 5, 3, 0},
    {"bpp16_info_bare", 16, false, false, 3, 2, 0},
    {"bpp24_info_file", 24, false, true, 5, 3, 0},
    {"bpp24_info_bare", 24, false, false, 5, 3, 0},
    {"bpp24_info_bare_used20", 24, false, false, 5, 3, 20},
    {"bpp24_core_file", 24, true, true, 6, 2, 0},
    {"bpp24_core_bare", 24, true, false, 7, 2, 0},
    {"bpp24_1x1_file", 24, false, true, 1, 1, 0},
    {"bpp24_1x1_bare", 24, false, false, 1, 1, 0},
    {"bpp32_info_file", 32, false, true, 5, 3, 0},
    {"bpp32_info_bare", 32, false, false, 2, 2, 0},
    {"bpp8_1x1_core_bare", 8, true, false, 1, 1, 0},
    {"bpp24_16x16_file", 24, false, true, 16, 16, 0},
};

INSTANTIATE_TEST_SUITE_P(Layouts, DibDecodeLayout, WithBothEntries(DECODE_CASES), CaseName<DecodeCase>);

// Rows are converted and copied several pixels at a time with the rest one
// by one: every width up to 48 must come out exact, at every depth.
TEST_P(DibEitherEntry, EveryWidthUpTo48DecodesExactly) {
    for (int bitCount : {1, 4, 8, 16, 24, 32}) {
        for (int width = 1; width <= 48; width++) {
            Picture p = MakePicture(DecodeCase{"", bitCount, false, true, width, 3, 0});
            // A new file each time: rewriting one costs a flush to disk on some file systems.
            std::string name = std::to_string(bitCount) + "_" + std::to_string(width) + ".bmp";
            Decoded decoded(DecodeAs(name, DibBuild(p.layout, p.data)));
            ASSERT_NE(decoded.image, nullptr) << bitCount << " bits, width " << width;
            EXPECT_EQ(DibPixels(decoded.image->pixels, width, 3), p.expected)
                << bitCount << " bits, width " << width;
        }
    }
    ExpectNoMessage();
}

// ---------------------------------------------------------------------------
// Hand-made files
// ---------------------------------------------------------------------------

TEST_P(DibEitherEntry, OneByOneGivesRedGreenBlue) {
    DibLayout layout;
    layout.fileHeader = false;
    Decoded decoded(Decode(DibBuild(layout, {0x10, 0x20, 0x30, 0x00})));
    ASSERT_NE(decoded.image, nullptr);
    EXPECT_EQ(decoded.image->width, 1);
    EXPECT_EQ(decoded.image->height, 1);
    EXPECT_EQ(decoded.image->pixels[0], 0x30);
    EXPECT_EQ(decoded.image->pixels[1], 0x20);
    EXPECT_EQ(decoded.image->pixels[2], 0x10);
}

// Rows of 5 pixels are 16 bytes in the file and 15 in the image.
TEST_P(DibEitherEntry, WidthFiveDropsRowPadding) {
    DibLayout layout;
    layout.width = 5;
    layout.height = 2;
    Bytes data = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 0xFF,
                  21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 0xFF};
    Decoded decoded(Decode(DibBuild(layout, data)));
    ASSERT_NE(decoded.image, nullptr);
    const unsigned char expected[30] = {3,  2,  1,  6,  5,  4,  9,  8,  7,  12, 11, 10, 15, 14, 13,
                                        23, 22, 21, 26, 25, 24, 29, 28, 27, 32, 31, 30, 35, 34, 33};
    for (int i = 0; i < 30; i++) EXPECT_EQ(decoded.image->pixels[i], expected[i]) << "byte " << i;
}

TEST_P(DibEitherEntry, OneBitPixelsTakeTheHighBitFirst) {
    DibLayout layout;
    layout.bitCount = 1;
    layout.width = 8;
    layout.table = {DibRgb{10, 20, 30}, DibRgb{200, 210, 220}};
    Decoded decoded(Decode(DibBuild(layout, {0xB0, 0, 0, 0})));  // 1011 0000
    ASSERT_NE(decoded.image, nullptr);
    const DibRgb a = layout.table[0], b = layout.table[1];
    EXPECT_EQ(DibPixels(decoded.image->pixels, 8, 1), (std::vector<DibRgb>{b, a, b, b, a, a, a, a}));
}

TEST_P(DibEitherEntry, FourBitPixelsTakeTheHighNibbleFirst) {
    DibLayout layout;
    layout.bitCount = 4;
    layout.width = 3;
    layout.table = DibTestPalette(16);
    Decoded decoded(Decode(DibBuild(layout, {0x12, 0x3F, 0, 0})));
    ASSERT_NE(decoded.image, nullptr);
    const std::vector<DibRgb>& t = layout.table;
    EXPECT_EQ(DibPixels(decoded.image->pixels, 3, 1), (std::vector<DibRgb>{t[1], t[2], t[3]}));
}

// The pixel data is read where the file header says, not behind the header.
TEST_P(DibEitherEntry, PixelDataComesFromTheFileHeaderOffset) {
    DibLayout layout;
    layout.gap = 6;
    Decoded decoded(Decode(DibBuild(layout, {0x01, 0x02, 0x03, 0x00})));
    ASSERT_NE(decoded.image, nullptr);
    EXPECT_EQ(DibPixels(decoded.image->pixels, 1, 1), (std::vector<DibRgb>{DibRgb{3, 2, 1}}));
}

// With 20 colours announced, the table ends at entry 19 and the pixel data of
// a bare file starts right behind it; indices beyond it come out black.
TEST_P(DibEitherEntry, IndicesBeyondTwentyColoursAreBlack) {
    DibLayout layout;
    layout.fileHeader = false;
    layout.bitCount = 8;
    layout.width = 4;
    layout.colorsUsed = 20;
    layout.table = DibTestPalette(20);
    Decoded decoded(Decode(DibBuild(layout, {19, 20, 255, 0})));
    ASSERT_NE(decoded.image, nullptr);
    EXPECT_EQ(DibPixels(decoded.image->pixels, 4, 1),
              (std::vector<DibRgb>{layout.table[19], DIB_BLACK, DIB_BLACK, layout.table[0]}));
}

// A negative height stores the top row first; the image still comes out
// bottom row first, with a positive height.
TEST_P(DibEitherEntry, TopDownBitmapsAreTurnedOver) {
    for (int bitCount : {8, 24}) {
        Picture bottomUp = MakePicture(DecodeCase{"", bitCount, false, true, 5, 3, 0});
        DibLayout layout = bottomUp.layout;
        layout.height = -3;
        std::size_t stride = bottomUp.data.size() / 3;
        Bytes reversed;
        for (int row = 2; row >= 0; row--) {
            reversed.insert(reversed.end(), bottomUp.data.begin() + row * stride,
                            bottomUp.data.begin() + (row + 1) * stride);
        }
        Decoded decoded(Decode(DibBuild(layout, reversed)));
        ASSERT_NE(decoded.image, nullptr) << bitCount;
        EXPECT_EQ(decoded.image->width, 5);
        EXPECT_EQ(decoded.image->height, 3);
        EXPECT_EQ(DibPixels(decoded.image->pixels, 5, 3), bottomUp.expected) << bitCount;
    }
    ExpectNoMessage();
}

// Run-length data through the whole reader, with the image size left 0: it is
// then worked out from the size and cut to what the file holds. Run-length
// bitmaps are stored bottom row first; a top-down one is refused.
TEST_P(DibEitherEntry, RunLengthFilesDecode) {
    DibLayout layout;
    layout.bitCount = 8;
    layout.compression = BI_RLE8;
    layout.width = 4;
    layout.height = 2;
    layout.colorsUsed = 4;
    layout.table = DibTestPalette(4);
    const std::vector<DibRgb>& t = layout.table;
    // Exactly the 8 bytes that 4 x 2 pixels of 8 bits would take: a run, an
    // end of line, a shorter run, the end of the bitmap.
    Bytes data = {0x04, 0x01, 0x00, 0x00, 0x02, 0x02, 0x00, 0x01};
    Decoded decoded(Decode(DibBuild(layout, data)));
    ASSERT_NE(decoded.image, nullptr);
    ExpectNoMessage();
    EXPECT_EQ(decoded.image->height, 2);
    EXPECT_EQ(DibPixels(decoded.image->pixels, 4, 2),
              (std::vector<DibRgb>{t[1], t[1], t[1], t[1], t[2], t[2], DIB_BLACK, DIB_BLACK}));

    layout.height = -2;
    Decoded topDown(Decode(DibBuild(layout, data)));
    EXPECT_EQ(topDown.image, nullptr);
    ExpectOneMessage(TEXT_CONVERSION);
}

// ---------------------------------------------------------------------------
// Colour tables longer than the pixels reach
// ---------------------------------------------------------------------------

// The colours-used field may announce up to 65535 entries, and the file then
// holds them all; the pixels reach only the first 1 << bits of them.
struct LongTableCase {
    const char* name;
    int bitCount;
    std::uint32_t compression;
    std::uint32_t colorsUsed;
    bool fileHeader;
};

void PrintTo(const LongTableCase& c, std::ostream* out) {
    *out << c.name;
}

const LongTableCase LONG_TABLE_CASES[] = {
    {"bpp8_used257_file", 8, BI_RGB, 257, true},       {"bpp8_used257_bare", 8, BI_RGB, 257, false},
    {"bpp8_used1000_file", 8, BI_RGB, 1000, true},     {"bpp8_used1000_bare", 8, BI_RGB, 1000, false},
    {"bpp8_used65535_file", 8, BI_RGB, 65535, true},   {"bpp8_used65535_bare", 8, BI_RGB, 65535, false},
    {"bpp4_used1000_bare", 4, BI_RGB, 1000, false},    {"rle8_used1000_file", 8, BI_RLE8, 1000, true},
    {"rle8_used65535_bare", 8, BI_RLE8, 65535, false},
};

class DibLongTable : public DibCaseTest<LongTableCase> {};

// Every reachable index once, 16 to a row; entries beyond the reachable ones
// all have a colour that none of those has. A bare file's pixels start behind
// the whole table.
TEST_P(DibLongTable, PixelsTakeTheirColoursFromTheFrontOfTheTable) {
    const LongTableCase& c = TestCase();
    int reachable = 1 << c.bitCount;
    DibLayout layout;
    layout.fileHeader = c.fileHeader;
    layout.bitCount = static_cast<std::uint16_t>(c.bitCount);
    layout.compression = c.compression;
    layout.colorsUsed = c.colorsUsed;
    layout.table = DibTestPalette(reachable);
    layout.table.resize(c.colorsUsed, DibRgb{0x11, 0x22, 0x33});
    layout.width = 16;
    layout.height = reachable / 16;
    std::vector<int> indices;
    for (int i = 0; i < reachable; i++) indices.push_back(i);
    Bytes data;
    if (c.compression == BI_RLE8) {
        // Each row one absolute run of 16 indices, then an end of line.
        for (int row = 0; row < layout.height; row++) {
            data.push_back(0x00);
            data.push_back(16);
            for (int x = 0; x < 16; x++) data.push_back(static_cast<std::uint8_t>(indices[row * 16 + x]));
            data.push_back(0x00);
            data.push_back(0x00);
        }
        data.push_back(0x00);
        data.push_back(0x01);
        layout.sizeImage = static_cast<std::uint32_t>(data.size());
    } else {
        data = DibPackIndices(c.bitCount, layout.width, layout.height, indices);
    }
    Decoded decoded(Decode(DibBuild(layout, data)));
    ASSERT_NE(decoded.image, nullptr);
    ExpectNoMessage();
    EXPECT_EQ(decoded.image->width, 16);
    EXPECT_EQ(decoded.image->height, layout.height);
    EXPECT_EQ(DibPixels(decoded.image->pixels, 16, layout.height),
              std::vector<DibRgb>(layout.table.begin(), layout.table.begin() + reachable));
}

INSTANTIATE_TEST_SUITE_P(Files, DibLongTable, WithBothEntries(LONG_TABLE_CASES), CaseName<LongTableCase>);

// ---------------------------------------------------------------------------
// Run-length data that runs to the end of the file
// ---------------------------------------------------------------------------

// No image size and no end-of-bitmap code: the data is read up to the file's
// last byte, and not one byte further, whether it ends with a lone byte, a
// delta or an absolute run one byte short. Each file is exactly one page long, so
// no page of it lies behind its last byte: a read past it faults.
//
// What such data shows depends on the conversion: ours draws every run the
// data holds; Windows' own (as Wine has it) writes runs only once a code
// (end of line, end of bitmap, delta) follows them, so the runs after the
// last code, and an absolute run cut short, are left out.
struct RleToTheEndCase {
    const char* name;
    bool fourBits;
    Bytes data;                       // ends at the file's last byte
    std::vector<int> expected;        // 8 x 4 colour indices, data row order; -1 where black
    std::vector<int> expectedClosed;  // the same where only runs a code follows are drawn
};

void PrintTo(const RleToTheEndCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr int BLACK = -1;

const RleToTheEndCase RLE_TO_THE_END_CASES[] = {
    {"rle8_lone_byte_at_the_end",
     false,
     {0x03, 0x01, 0x00, 0x00, 0x02, 0x02, 0x05},
     {1, 1, 1, BLACK, BLACK, BLACK, BLACK, BLACK, 2, 2, BLACK, BLACK, BLACK, BLACK, BLACK, BLACK},
     {1, 1, 1}},
    {"rle8_absolute_run_cut_by_the_end",
     false,
     {0x01, 0x03, 0x00, 0x04, 0x07, 0x08, 0x09},
     {3, 7, 8, 9, BLACK, BLACK, BLACK, BLACK},
     {}},
    {"rle8_delta_cut_by_the_end", false, {0x02, 0x04, 0x00, 0x02, 0x01}, {4, 4}, {4, 4}},
    {"rle8_run_at_the_end",
     false,
     {0x00, 0x00, 0x04, 0x05},
     {BLACK, BLACK, BLACK, BLACK, BLACK, BLACK, BLACK, BLACK, 5, 5, 5, 5},
     {}},
    {"rle4_lone_byte_at_the_end",
     true,
     {0x04, 0x12, 0x00, 0x00, 0x03, 0x34, 0x0F},
     {1, 2, 1, 2, BLACK, BLACK, BLACK, BLACK, 3, 4, 3},
     {1, 2, 1, 2}},
    {"rle4_absolute_run_cut_by_the_end", true, {0x00, 0x05, 0x12, 0x34}, {1, 2, 3, 4}, {}},
    {"rle4_delta_cut_by_the_end", true, {0x02, 0x56, 0x00, 0x02, 0x03}, {5, 6}, {5, 6}},
};

class DibRleToTheEnd : public DibCaseTest<RleToTheEndCase> {};

TEST_P(DibRleToTheEnd, ReadsNoFurtherThanTheLastByte) {
    const RleToTheEndCase& c = TestCase();
    DibLayout layout;
    layout.width = 8;
    layout.height = 4;  // 32 or 16 bytes of worked-out image size: more than the data
    layout.bitCount = c.fourBits ? 4 : 8;
    layout.compression = c.fourBits ? BI_RLE4 : BI_RLE8;
    layout.colorsUsed = 16;
    layout.table = DibTestPalette(16);
    std::size_t page = DibPageSize();
    layout.gap = static_cast<std::uint32_t>(page - DibTableEnd(layout) - c.data.size());
    Bytes file = DibBuild(layout, c.data);
    ASSERT_EQ(file.size(), page);

    Decoded decoded(Decode(file));
    ASSERT_NE(decoded.image, nullptr);
    ExpectNoMessage();
    const std::vector<int>& indices = DibConversionDrawsUnendedRuns() ? c.expected : c.expectedClosed;
    std::vector<DibRgb> expected(32, DIB_BLACK);
    for (std::size_t i = 0; i < indices.size(); i++) {
        if (indices[i] != BLACK) expected[i] = layout.table[indices[i]];
    }
    EXPECT_EQ(DibPixels(decoded.image->pixels, 8, 4), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, DibRleToTheEnd, WithBothEntries(RLE_TO_THE_END_CASES),
                         CaseName<RleToTheEndCase>);

// Each decode makes a memory device context and a section and releases them
// again. One left behind per decode would use up the objects a process may
// hold before the end (Windows: 10,000 GDI objects unless raised; our layer:
// 16 device contexts and 64 sections), and decoding would then fail. Wine
// allows about 65,000, more than a test should take the time to use up.
TEST_F(DibReaderTest, DecodingAgainAndAgainKeepsNothing) {
    DibLayout layout;
    std::string path = DibWriteFile(dir, "again.bmp", DibBuild(layout, {0x10, 0x20, 0x30, 0x00}));
    for (int round = 0; round < 12000; round++) {
        Decoded decoded(LoadImageFile(path.c_str()));
        ASSERT_NE(decoded.image, nullptr) << "round " << round;
    }
    ExpectNoMessage();
}

TEST_P(DibEitherEntry, WidestSideIsAccepted) {
    DibLayout layout;
    layout.width = 16384;
    layout.bitCount = 24;
    Bytes data(16384 * 3, 0x40);
    Decoded decoded(Decode(DibBuild(layout, data)));
    ASSERT_NE(decoded.image, nullptr);
    EXPECT_EQ(decoded.image->width, 16384);
    EXPECT_EQ(decoded.image->pixels[16384 * 3 - 1], 0x40);
}

// The output limit that the fuzzer lowers: a picture of exactly the limit is
// decoded, one row more is refused as too large, and 0 brings back the usual
// limit.
TEST_P(DibEitherEntry, OutputLimitCanBeLowered) {
    struct Restore {
        ~Restore() { DibSetOutputLimit(0); }
    } restore;
    DibLayout layout;
    layout.width = 10;
    Bytes rows(32 * 11, 0x33);  // 24-bit rows of 10 pixels take 32 bytes
    DibSetOutputLimit(300);
    layout.height = 10;
    Decoded fits(Decode(DibBuild(layout, rows)));
    ASSERT_NE(fits.image, nullptr);
    ExpectNoMessage();
    layout.height = 11;
    Decoded over(Decode(DibBuild(layout, rows)));
    EXPECT_EQ(over.image, nullptr);
    ExpectOneMessage(TEXT_MEMORY);
    TestingClearRecordedMessageBoxes();
    DibSetOutputLimit(0);
    Decoded usual(Decode(DibBuild(layout, rows)));
    ASSERT_NE(usual.image, nullptr);
    EXPECT_EQ(usual.image->height, 11);
    ExpectNoMessage();
}

// ---------------------------------------------------------------------------
// Files that are refused
// ---------------------------------------------------------------------------

struct RefusedCase {
    const char* name;
    std::function<Bytes()> build;
    const char* text;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

Bytes Info(std::function<void(DibLayout&)> change, Bytes data = Bytes(64, 0)) {
    DibLayout layout;
    layout.width = 4;
    layout.height = 2;
    change(layout);
    return DibBuild(layout, data);
}

const RefusedCase REFUSED_CASES[] = {
    {"header108", [] { return Info([](DibLayout& l) { l.headerSize = 108, l.extraHeader = 68; }); },
     TEXT_FORMAT},
    {"header124", [] { return Info([](DibLayout& l) { l.headerSize = 124, l.extraHeader = 84; }); },
     TEXT_FORMAT},
    {"header64_bare",
     [] { return Info([](DibLayout& l) { l.headerSize = 64, l.extraHeader = 24, l.fileHeader = false; }); },
     TEXT_FORMAT},
    {"header0", [] { return Info([](DibLayout& l) { l.headerSize = 0; }); }, TEXT_FORMAT},
    {"fileHeaderOnly", [] { return Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14, 0, 0, 0}; }, TEXT_FORMAT},
    {"twoBytes",
     [] {
         return Bytes{'B', 'M'};
     },
     TEXT_FORMAT},
    {"oneByte", [] { return Bytes{40}; }, TEXT_FORMAT},
    {"widthZero", [] { return Info([](DibLayout& l) { l.width = 0; }); }, TEXT_FORMAT},
    {"heightZero", [] { return Info([](DibLayout& l) { l.height = 0; }); }, TEXT_FORMAT},
    {"widthNegative", [] { return Info([](DibLayout& l) { l.width = -4; }); }, TEXT_FORMAT},
    {"coreHeightZero", [] { return Info([](DibLayout& l) { l.core = true, l.height = 0; }); }, TEXT_FORMAT},
    {"width16385", [] { return Info([](DibLayout& l) { l.width = 16385; }); }, TEXT_MEMORY},
    {"heightMinus16385", [] { return Info([](DibLayout& l) { l.height = -16385; }); }, TEXT_MEMORY},
    {"heightMostNegative", [] { return Info([](DibLayout& l) { l.height = INT32_MIN; }); }, TEXT_MEMORY},
    {"widthLargest", [] { return Info([](DibLayout& l) { l.width = INT32_MAX, l.bitCount = 32; }); },
     TEXT_MEMORY},
    {"output768MiB", [] { return Info([](DibLayout& l) { l.width = 16384, l.height = 16384; }); },
     TEXT_MEMORY},
    {"outputJustOver256MiB", [] { return Info([](DibLayout& l) { l.width = 16384, l.height = 5462; }); },
     TEXT_MEMORY},
    {"coreWidth65535", [] { return Info([](DibLayout& l) { l.core = true, l.width = 65535; }); },
     TEXT_MEMORY},
    {"colorsUsed65536",
     [] { return Info([](DibLayout& l) { l.bitCount = 8, l.colorsUsed = 65536; }, Bytes(2048, 0)); },
     TEXT_FORMAT},
    {"colorsUsedHighBitsSet",
     [] {
         return Info(
             [](DibLayout& l) { l.bitCount = 8, l.colorsUsed = 0x10014, l.table = DibTestPalette(20); });
     },
     TEXT_FORMAT},
    {"colorsUsedBeyondFile",
     [] {
         return Info([](DibLayout& l) { l.bitCount = 8, l.colorsUsed = 300, l.table = DibTestPalette(20); });
     },
     TEXT_FORMAT},
    {"eightBitTableMissing", [] { return Info([](DibLayout& l) { l.bitCount = 8, l.fileHeader = false; }); },
     TEXT_FORMAT},
    {"pixelOffsetBeyondFile", [] { return Info([](DibLayout& l) { l.pixelOffset = 0x7FFFFFF0; }, Bytes{}); },
     TEXT_CONVERSION},
    {"pixelDataShort", [] { return Info([](DibLayout&) {}, Bytes(4 * 3 * 2 - 1, 0)); }, TEXT_CONVERSION},
    {"twoBitsPerPixel",
     [] { return Info([](DibLayout& l) { l.bitCount = 2, l.table = DibTestPalette(4); }); }, TEXT_CONVERSION},
    {"noBitsPerPixel", [] { return Info([](DibLayout& l) { l.bitCount = 0; }); }, TEXT_CONVERSION},
    {"bitFields", [] { return Info([](DibLayout& l) { l.bitCount = 16, l.compression = 3; }); },
     TEXT_CONVERSION},
    {"rle8AtFourBits",
     [] {
         return Info(
             [](DibLayout& l) { l.bitCount = 4, l.compression = BI_RLE8, l.table = DibTestPalette(16); });
     },
     TEXT_CONVERSION},
    {"rle4AtEightBits",
     [] {
         return Info(
             [](DibLayout& l) { l.bitCount = 8, l.compression = BI_RLE4, l.table = DibTestPalette(256); });
     },
     TEXT_CONVERSION},
    {"rleSizeBeyondFile",
     [] {
         return Info(
             [](DibLayout& l) {
                 l.bitCount = 8, l.compression = BI_RLE8, l.sizeImage = 7, l.colorsUsed = 2;
                 l.table = DibTestPalette(2);
             },
             Bytes{0x04, 0x01, 0x00, 0x01, 0x00, 0x00});
     },
     TEXT_CONVERSION},
};

class DibRefused : public DibCaseTest<RefusedCase> {};

TEST_P(DibRefused, ShowsOneMessageAndGivesNoImage) {
    Decoded decoded(Decode(TestCase().build()));
    EXPECT_EQ(decoded.image, nullptr);
    ExpectOneMessage(TestCase().text);
}

INSTANTIATE_TEST_SUITE_P(Files, DibRefused, WithBothEntries(REFUSED_CASES), CaseName<RefusedCase>);

// Every proper prefix of a valid file is refused: within the headers and the
// colour table as an unknown format, within the pixel data as a conversion
// error. The empty prefix cannot even be opened.
struct TruncatedCase {
    const char* name;
    DecodeCase picture;
};

void PrintTo(const TruncatedCase& c, std::ostream* out) {
    *out << c.name;
}

const TruncatedCase TRUNCATED_CASES[] = {
    {"bpp8_info_file", {"", 8, false, true, 5, 3, 0}},    {"bpp4_core_bare", {"", 4, true, false, 7, 3, 0}},
    {"bpp24_info_bare", {"", 24, false, false, 5, 3, 0}}, {"bpp16_info_file", {"", 16, false, true, 3, 2, 0}},
    {"bpp1_core_file", {"", 1, true, true, 9, 2, 0}},
};

class DibTruncated : public DibCaseTest<TruncatedCase> {};

TEST_P(DibTruncated, EveryPrefixIsRefused) {
    Picture p = MakePicture(TestCase().picture);
    Bytes whole = DibBuild(p.layout, p.data);
    std::size_t tableEnd = DibTableEnd(p.layout);
    for (std::size_t length = 1; length < whole.size(); length++) {
        TestingClearRecordedMessageBoxes();
        Decoded decoded(Decode(Bytes(whole.begin(), whole.begin() + length)));
        EXPECT_EQ(decoded.image, nullptr) << length;
        ExpectOneMessage(length < tableEnd ? TEXT_FORMAT : TEXT_CONVERSION);
        if (HasFailure()) {
            ADD_FAILURE() << "at length " << length << " of " << whole.size();
            return;
        }
    }
    TestingClearRecordedMessageBoxes();
    Decoded decoded(Decode(whole));
    EXPECT_NE(decoded.image, nullptr);
}

TEST_P(DibEitherEntry, RunLengthDataCutShortOfItsSizeIsRefused) {
    DibLayout layout;
    layout.bitCount = 8;
    layout.compression = BI_RLE8;
    layout.width = 4;
    layout.height = 2;
    layout.colorsUsed = 2;
    layout.table = DibTestPalette(2);
    Bytes data = {0x04, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x01};
    layout.sizeImage = static_cast<std::uint32_t>(data.size());
    Bytes whole = DibBuild(layout, data);
    for (std::size_t length = DibTableEnd(layout); length < whole.size(); length++) {
        TestingClearRecordedMessageBoxes();
        Decoded decoded(Decode(Bytes(whole.begin(), whole.begin() + length)));
        EXPECT_EQ(decoded.image, nullptr) << length;
        ExpectOneMessage(TEXT_CONVERSION);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DibTruncated, WithBothEntries(TRUNCATED_CASES), CaseName<TruncatedCase>);

// ---------------------------------------------------------------------------
// Huge files
// ---------------------------------------------------------------------------

// A sparse file of 3 GiB: its holes read as zeros and take no room on disk.
constexpr std::uint64_t HUGE_FILE_SIZE = std::uint64_t{3} << 30;

struct HugeFileCase {
    const char* name;
    std::function<Bytes()> head;   // the bytes at the start of the file
    const char* text;              // the message shown, or none for an image
    std::vector<DibRgb> expected;  // the image's pixels, bottom row first
};

void PrintTo(const HugeFileCase& c, std::ostream* out) {
    *out << c.name;
}

const DibRgb HUGE_PIXELS[4] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};

const HugeFileCase HUGE_FILE_CASES[] = {
    {"bitmap_at_the_start",
     [] {
         DibLayout l;
         l.width = 2, l.height = 2;
         return DibBuild(l, DibPackColors(24, 2, 2, {HUGE_PIXELS, HUGE_PIXELS + 4}));
     },
     nullptr,
     {HUGE_PIXELS, HUGE_PIXELS + 4}},
    {"unknown_header",
     [] { return Info([](DibLayout& l) { l.headerSize = 108, l.extraHeader = 68; }); },
     TEXT_FORMAT,
     {}},
    // The pixel data lies in the hole, 4 KiB before the end: all index 0.
    {"pixels_near_the_end",
     [] {
         DibLayout l;
         l.width = 4, l.height = 2, l.bitCount = 8, l.table = DibTestPalette(256);
         l.pixelOffset = static_cast<std::int64_t>(HUGE_FILE_SIZE - 4096);
         return DibBuild(l, {});
     },
     nullptr, std::vector<DibRgb>(8, DibTestPalette(1)[0])},
    // Run-length data that may be 2 GiB long, read from the hole: its zeros
    // are ends of lines, so the picture is done after two codes.
    {"run_length_data_of_2GiB",
     [] {
         DibLayout l;
         l.width = 4, l.height = 2, l.bitCount = 8, l.compression = BI_RLE8;
         l.sizeImage = 0x80000000u, l.colorsUsed = 2, l.table = DibTestPalette(2);
         return DibBuild(l, {});
     },
     nullptr, std::vector<DibRgb>(8, DIB_BLACK)},
};

class DibHugeFile : public DibReaderTest, public ::testing::WithParamInterface<HugeFileCase> {};

// Reading costs what the headers and pixels need, not the file's size: only a
// few of its pages are faulted in or brought into memory.
TEST_P(DibHugeFile, CostsWhatIsReadNotTheFileSize) {
    const HugeFileCase& c = GetParam();
    std::string path = dir + "/moon.bmp";
    if (!DibWriteSparseFile(path, c.head(), HUGE_FILE_SIZE)) GTEST_SKIP() << "no sparse file of 3 GiB here";
    long pages = static_cast<long>(HUGE_FILE_SIZE / DibPageSize());

    long faultsBefore = DibPageFaultCount();
    Decoded decoded(LoadImageFile(path.c_str()));
    long faultsAfter = DibPageFaultCount();
    long resident = DibResidentPages(path, HUGE_FILE_SIZE);

    // A small picture takes a handful of faults and pages (a little more with
    // read-ahead); a walk over the file takes thousands of either. Where the
    // system counts neither, the decoding must still give the right result.
    if (faultsBefore >= 0 && faultsAfter >= 0) {
        EXPECT_LT(faultsAfter - faultsBefore, pages / 1024)
            << "page faults, for a file of " << pages << " pages";
    }
    if (resident >= 0) {
        EXPECT_LT(resident, pages / 100) << "pages in memory, of " << pages;
    }
    if (c.text != nullptr) {
        EXPECT_EQ(decoded.image, nullptr);
        ExpectOneMessage(c.text);
    } else {
        ASSERT_NE(decoded.image, nullptr);
        ExpectNoMessage();
        int width = decoded.image->width, height = decoded.image->height;
        ASSERT_EQ(static_cast<std::size_t>(width) * height, c.expected.size());
        EXPECT_EQ(DibPixels(decoded.image->pixels, width, height), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DibHugeFile, ::testing::ValuesIn(HUGE_FILE_CASES),
                         [](const ::testing::TestParamInfo<HugeFileCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Files that cannot be opened
// ---------------------------------------------------------------------------

TEST_F(DibReaderTest, EmptyFileCannotBeMapped) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    DibWriteFile(dir, "moon.bmp", Bytes{});
    Decoded decoded(LoadImageFile("moon.bmp"));
    Decoded direct(DecodeDibFile("moon.bmp"));
    std::filesystem::current_path(previous);
    EXPECT_EQ(decoded.image, nullptr);
    EXPECT_EQ(direct.image, nullptr);
    const std::vector<RecordedMessageBox>& boxes = TestingRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const RecordedMessageBox& box : boxes) {
        EXPECT_EQ(box.text, "Failed to open DIB file moon.bmp.\n");
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.type, MB_OK);
    }
}

// A block with no bytes is told as an empty file is, under the name given
// for it; without a name nothing is decoded or told, as without a path.
TEST_F(DibReaderTest, EmptyBlockIsToldLikeAnEmptyFile) {
    const unsigned char byte = 'B';
    Decoded none(DecodeDibMemory(nullptr, 0, "moon.bmp"));
    Decoded empty(DecodeDibMemory(&byte, 0, "moon.bmp"));
    Decoded nullBlock(DecodeDibMemory(nullptr, 40, "moon.bmp"));
    EXPECT_EQ(none.image, nullptr);
    EXPECT_EQ(empty.image, nullptr);
    EXPECT_EQ(nullBlock.image, nullptr);
    const std::vector<RecordedMessageBox>& boxes = TestingRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (const RecordedMessageBox& box : boxes) {
        EXPECT_EQ(box.text, "Failed to open DIB file moon.bmp.\n");
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.type, MB_OK);
    }
    TestingClearRecordedMessageBoxes();
    Decoded unnamed(DecodeDibMemory(&byte, 1, nullptr));
    EXPECT_EQ(unnamed.image, nullptr);
    ExpectNoMessage();
}

// A block on the heap, released as soon as the call returns: the image is
// the reader's own copy.
TEST_F(DibReaderTest, BlockIsNotKept) {
    DibLayout layout;
    layout.width = 2;
    auto block = std::make_unique<Bytes>(DibBuild(layout, {1, 2, 3, 4, 5, 6, 0, 0}));
    Decoded decoded(DecodeDibMemory(block->data(), block->size(), "block"));
    std::fill(block->begin(), block->end(), 0xEE);
    block.reset();
    ASSERT_NE(decoded.image, nullptr);
    ExpectNoMessage();
    EXPECT_EQ(DibPixels(decoded.image->pixels, 2, 1),
              (std::vector<DibRgb>{DibRgb{3, 2, 1}, DibRgb{6, 5, 4}}));
}

TEST_F(DibReaderTest, MissingFileIsSilentWhenLoading) {
    std::string path = dir + "/stars.bmp";
    Decoded loaded(LoadImageFile(path.c_str()));
    EXPECT_EQ(loaded.image, nullptr);
    ExpectNoMessage();
    // Decoding directly has no existence check: the open failure is told.
    Decoded decoded(DecodeDibFile(path.c_str()));
    EXPECT_EQ(decoded.image, nullptr);
    ExpectOneMessage("Failed to open DIB file " + path + ".\n");
}

TEST_F(DibReaderTest, NullPathGivesNothing) {
    Decoded loaded(LoadImageFile(nullptr));
    Decoded decoded(DecodeDibFile(nullptr));
    EXPECT_EQ(loaded.image, nullptr);
    EXPECT_EQ(decoded.image, nullptr);
    ExpectNoMessage();
}

// A folder is no file to open. Where the C library opens folders for reading
// (POSIX) it passes the existence check and the open failure is told; where
// it does not (Windows), it is skipped like a missing file.
TEST_F(DibReaderTest, FolderIsNoFileToOpen) {
    std::FILE* folder = std::fopen(dir.c_str(), "r");
    const bool passesTheCheck = folder != nullptr;
    if (folder != nullptr) std::fclose(folder);
    Decoded decoded(LoadImageFile(dir.c_str()));
    EXPECT_EQ(decoded.image, nullptr);
    if (passesTheCheck) {
        ExpectOneMessage("Failed to open DIB file " + dir + ".\n");
    } else {
        ExpectNoMessage();
    }
    // Decoding it directly finds it cannot be opened, on every system.
    Decoded direct(DecodeDibFile(dir.c_str()));
    EXPECT_EQ(direct.image, nullptr);
    ASSERT_FALSE(TestingRecordedMessageBoxes().empty());
    EXPECT_EQ(TestingRecordedMessageBoxes().back().text, "Failed to open DIB file " + dir + ".\n");
}

// 26 characters of text and 229 of the path fill the 255 that fit.
TEST_F(DibReaderTest, LongPathIsCutAndTheTextKeepsItsEnd) {
    std::string path = dir + "/" + std::string(300, 'p');
    Decoded decoded(DecodeDibFile(path.c_str()));
    EXPECT_EQ(decoded.image, nullptr);
    ExpectOneMessage("Failed to open DIB file " + path.substr(0, 229) + ".\n");
    EXPECT_EQ(TestingRecordedMessageBoxes()[0].text.size(), 255u);

    TestingClearRecordedMessageBoxes();
    std::string exact = std::string(229, 'q');
    Decoded fits(DecodeDibFile(exact.c_str()));
    ExpectOneMessage("Failed to open DIB file " + exact + ".\n");
}

TEST_F(DibReaderTest, LongPathIsNotCutInsideACharacter) {
    // "é" is two bytes; the cut would fall between them.
    std::string path = std::string(228, 'r') + "\xC3\xA9" + std::string(20, 's');
    Decoded decoded(DecodeDibFile(path.c_str()));
    ExpectOneMessage("Failed to open DIB file " + std::string(228, 'r') + ".\n");
}

// ---------------------------------------------------------------------------
// Colour count
// ---------------------------------------------------------------------------

struct ColorCountCase {
    std::uint32_t headerSize;
    std::uint16_t bitCount;
    std::uint32_t colorsUsed;
    std::uint16_t expected;
};

TEST(DibColorCount, FollowsHeaderKindBitsAndColoursUsed) {
    const ColorCountCase cases[] = {
        {12, 1, 0, 2},       {12, 4, 0, 16},   {12, 8, 0, 256}, {12, 24, 0, 0},   {12, 8, 20, 256},
        {40, 1, 0, 2},       {40, 4, 0, 16},   {40, 8, 0, 256}, {40, 2, 0, 0},    {40, 16, 0, 0},
        {40, 24, 0, 0},      {40, 32, 0, 0},   {40, 8, 20, 20}, {40, 24, 20, 20}, {40, 1, 300, 300},
        {40, 8, 0x10005, 5}, {108, 8, 0, 256}, {124, 24, 7, 7},
    };
    for (const ColorCountCase& c : cases) {
        unsigned char header[40] = {};
        header[0] = static_cast<unsigned char>(c.headerSize);
        if (c.headerSize == 12) {
            header[10] = static_cast<unsigned char>(c.bitCount);
            // Where an info header has its colours used: must not be consulted.
            header[32] = static_cast<unsigned char>(c.colorsUsed);
        } else {
            header[14] = static_cast<unsigned char>(c.bitCount);
            for (int i = 0; i < 4; i++) header[32 + i] = static_cast<unsigned char>(c.colorsUsed >> (8 * i));
        }
        EXPECT_EQ(DibColorCount(header), c.expected)
            << "size " << c.headerSize << " bits " << c.bitCount << " used " << c.colorsUsed;
    }
}

}  // namespace
