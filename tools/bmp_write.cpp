// bmp_write.cpp -- bitmap file encoder. Rows are stored bottom row first.
#include "tools/bmp_write.h"

#include "tools/byte_write.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Header sizes in bytes: file header 14, info header 40, core header 12. The RLE8 compression code
// is 1, and a run count fits in one byte, capping runs at 255.
constexpr std::uint32_t BMP_FILE_HEADER_SIZE = 14;
constexpr std::uint32_t BMP_INFO_HEADER_SIZE = 40;
constexpr std::uint32_t BMP_CORE_HEADER_SIZE = 12;
constexpr std::uint32_t BMP_COMPRESSION_RLE8 = 1;
constexpr int BMP_RUN_MAX = 255;

// Overwrites four bytes at `at`, low byte first. These are fields known only after the data is
// written; `at` must lie inside the buffer.
void Patch32(std::vector<std::uint8_t>* out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; i++) {
        (*out)[at + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

bool SameColor(BmpColor a, BmpColor b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Squared RGB distance, with the strict less-than keeping the earlier entry on ties. For the table
// (0,0,0),(255,255,255) and colour (100,100,100), the distances are 30000 and 72075, so index 0 is
// chosen. An empty table yields 0.
int NearestEntry(const std::vector<BmpColor>& table, BmpColor c) {
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < table.size(); i++) {
        long dr = static_cast<long>(table[i].r) - c.r;
        long dg = static_cast<long>(table[i].g) - c.g;
        long db = static_cast<long>(table[i].b) - c.b;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// The picture's own colours, in order of first appearance, or none if there
// are more than `limit`.
std::vector<BmpColor> ExactTable(const BmpPicture& picture, std::size_t limit) {
    std::vector<BmpColor> table;
    for (const BmpColor& c : picture.pixels) {
        bool known = false;
        for (const BmpColor& t : table) {
            if (SameColor(t, c)) {
                known = true;
                break;
            }
        }
        if (!known) {
            // An empty result means either too many colours or an empty picture.
            if (table.size() == limit) {
                return {};
            }
            table.push_back(c);
        }
    }
    return table;
}

// Colour-table indices of the picture, bottom row first.
std::vector<int> IndexRows(const BmpPicture& picture, const std::vector<BmpColor>& table) {
    std::vector<int> indices(picture.pixels.size());
    for (int row = 0; row < picture.height; row++) {
        int source = (picture.height - 1 - row) * picture.width;
        for (int x = 0; x < picture.width; x++) {
            // With an exact table every pixel finds a zero-distance entry; with the caller's
            // palette it takes the nearest one.
            indices[row * picture.width + x] = NearestEntry(table, picture.pixels[source + x]);
        }
    }
    return indices;
}

// Zero bytes are added until the row is a multiple of 4 bytes: a width-5 24-bit row of 15 bytes
// gets one.
void PadRow(std::vector<std::uint8_t>* out, std::size_t rowStart) {
    while ((out->size() - rowStart) % 4 != 0) {
        out->push_back(0);
    }
}

// Walks source rows from last to first and writes each pixel as blue, green, red.
void PutRows24(std::vector<std::uint8_t>* out, const BmpPicture& picture) {
    for (int row = picture.height - 1; row >= 0; row--) {
        std::size_t rowStart = out->size();
        for (int x = 0; x < picture.width; x++) {
            const BmpColor& c = picture.pixels[row * picture.width + x];
            out->push_back(c.b);
            out->push_back(c.g);
            out->push_back(c.r);
        }
        PadRow(out, rowStart);
    }
}

// At 8 bits each index takes a byte. Any other depth packs two indices per byte, with the left
// pixel in the high nibble; an odd width leaves the last low nibble 0. Width 3 thus gives 2 bytes,
// padded to 4.
void PutRowsIndexed(std::vector<std::uint8_t>* out, const BmpPicture& picture,
                    const std::vector<int>& indices, int bits) {
    for (int row = 0; row < picture.height; row++) {
        std::size_t rowStart = out->size();
        const int* line = &indices[row * picture.width];
        if (bits == 8) {
            for (int x = 0; x < picture.width; x++) {
                out->push_back(static_cast<std::uint8_t>(line[x]));
            }
        } else {
            for (int x = 0; x < picture.width; x += 2) {
                int high = line[x];
                int low = x + 1 < picture.width ? line[x + 1] : 0;
                out->push_back(static_cast<std::uint8_t>((high << 4) | low));
            }
        }
        PadRow(out, rowStart);
    }
}

// Encoded runs only, each row closed by an end-of-line code and the bitmap by
// an end-of-bitmap code.
void PutRowsRle8(std::vector<std::uint8_t>* out, const BmpPicture& picture, const std::vector<int>& indices) {
    for (int row = 0; row < picture.height; row++) {
        const int* line = &indices[row * picture.width];
        int x = 0;
        while (x < picture.width) {
            int run = 1;
            while (x + run < picture.width && run < BMP_RUN_MAX && line[x + run] == line[x]) {
                run++;
            }
            out->push_back(static_cast<std::uint8_t>(run));
            out->push_back(static_cast<std::uint8_t>(line[x]));
            x += run;
        }
        out->push_back(0);
        out->push_back(row + 1 < picture.height ? 0 : 1);
    }
}

}  // namespace

// Any depth other than 24 is indexed. RLE is used only for 8 bits with rle8 set and no core
// header. Tables are limited to 256 entries at 8 bits and 16 otherwise.
std::vector<std::uint8_t> EncodeBmp(const BmpPicture& picture, const BmpFormat& format,
                                    const std::vector<BmpColor>& palette) {
    bool indexed = format.bitsPerPixel != 24;
    bool core = format.header == BMP_CORE_HEADER;
    bool rle = indexed && format.bitsPerPixel == 8 && format.rle8 && !core;
    std::size_t tableLimit = format.bitsPerPixel == 8 ? 256 : 16;

    std::vector<BmpColor> table;
    if (indexed) {
        // The picture's exact colours are preferred; the caller's palette is used only when they
        // do not fit.
        table = ExactTable(picture, tableLimit);
        if (table.empty()) {
            table = palette;
        }
        // The process aborts when neither fits, which includes an empty picture with an empty
        // palette.
        if (table.empty() || table.size() > tableLimit) {
            std::fprintf(stderr, "bmp_write: no colour table of at most %zu entries\n", tableLimit);
            std::abort();
        }
        if (core) {
            // The core header has no count of colours, so the table is padded to its full 16 or
            // 256 entries with black.
            table.resize(tableLimit, BmpColor{0, 0, 0});
        }
    }

    std::vector<std::uint8_t> out;
    // Without the file header, the output begins at the bitmap header itself.
    if (format.fileHeader) {
        out.push_back('B');
        out.push_back('M');
        Put32(&out, 0);  // file size, patched below
        Put32(&out, 0);  // reserved
        Put32(&out, 0);  // pixel-data offset, patched below
    }
    std::size_t headerStart = out.size();
    if (core) {
        Put32(&out, BMP_CORE_HEADER_SIZE);
        Put16(&out, static_cast<std::uint32_t>(picture.width));
        Put16(&out, static_cast<std::uint32_t>(picture.height));
        Put16(&out, 1);
        Put16(&out, static_cast<std::uint32_t>(format.bitsPerPixel));
    } else {
        Put32(&out, BMP_INFO_HEADER_SIZE);
        Put32(&out, static_cast<std::uint32_t>(picture.width));
        Put32(&out, static_cast<std::uint32_t>(picture.height));
        Put16(&out, 1);
        Put16(&out, static_cast<std::uint32_t>(format.bitsPerPixel));
        Put32(&out, rle ? BMP_COMPRESSION_RLE8 : 0);
        // This field sits 20 bytes into the info header (4+4+4+2+2+4) and is patched once the
        // pixel data is written.
        Put32(&out, 0);     // image size, patched below
        Put32(&out, 2835);  // 72 dots per inch
        Put32(&out, 2835);
        // Colours used equals the table size; for 24 bits the table is empty, so this is 0.
        Put32(&out, static_cast<std::uint32_t>(table.size()));
        Put32(&out, 0);
    }
    for (const BmpColor& c : table) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        // Core-header entries take 3 bytes, info-header entries 4 with a zero fourth byte.
        if (!core) {
            out.push_back(0);
        }
    }

    std::size_t pixelStart = out.size();
    if (!indexed) {
        PutRows24(&out, picture);
    } else if (rle) {
        PutRowsRle8(&out, picture, IndexRows(picture, table));
    } else {
        PutRowsIndexed(&out, picture, IndexRows(picture, table), format.bitsPerPixel);
    }

    if (format.fileHeader) {
        // Offsets 2 and 10 are the file-size and pixel-offset fields reserved above.
        Patch32(&out, 2, static_cast<std::uint32_t>(out.size()));
        Patch32(&out, 10, static_cast<std::uint32_t>(pixelStart));
    }
    if (!core) {
        // The core header has no image-size field, so only the info header is patched.
        Patch32(&out, headerStart + 20, static_cast<std::uint32_t>(out.size() - pixelStart));
    }
    return out;
}

bool WriteBmpFile(const std::string& path, const BmpPicture& picture, const BmpFormat& format,
                  const std::vector<BmpColor>& palette) {
    // The whole file is encoded in memory first. A write failure returns false, while an unfit
    // colour table has already aborted in EncodeBmp.
    return WriteFileBytes(path, EncodeBmp(picture, format, palette));
}
