/*
 * Builds bitmap files byte by byte for the decoder tests. DibBuild writes an optional 14-byte file
 * header, a 12-byte core or 40-byte info header, optional zero padding, a colour table, filler and
 * pixel bytes already encoded by the DibPack functions. DibTableEnd and DibPixelOffset compute the
 * offsets DibBuild writes, so a test can predict or falsify them. The other helpers make palettes
 * of distinct colours, turn decoded RGB bytes back into colours, and write files into a temporary
 * folder and remove it.
 */
#include "tests/image/dib_fixtures.h"

#include "tools/byte_write.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

// Example: file header, info header and a 256-entry table give 14 + 40 + 256 * 4 = 1078. Core
// entries take 3 bytes, info entries 4.
std::size_t DibTableEnd(const DibLayout& layout) {
    std::size_t header = (layout.core ? 12 : 40) + layout.extraHeader;
    return (layout.fileHeader ? 14 : 0) + header + layout.table.size() * (layout.core ? 3 : 4);
}

std::size_t DibPixelOffset(const DibLayout& layout) {
    // A pixelOffset override counts only with a file header, the only place an offset is written;
    // the gap likewise exists only behind a file header.
    if (layout.fileHeader && layout.pixelOffset >= 0) return static_cast<std::size_t>(layout.pixelOffset);
    return DibTableEnd(layout) + (layout.fileHeader ? layout.gap : 0);
}

Bytes DibBuild(const DibLayout& layout, const Bytes& pixelData) {
    Bytes out;
    std::size_t dataAt = DibPixelOffset(layout);
    if (layout.fileHeader) {
        out.push_back('B');
        out.push_back('M');
        // The size field always counts the bytes really written, table end plus gap plus data,
        // even when pixelOffset puts a false offset beside it.
        Put32(&out, static_cast<std::uint32_t>(DibTableEnd(layout) + layout.gap + pixelData.size()));
        Put16(&out, 0);
        Put16(&out, 0);
        Put32(&out, static_cast<std::uint32_t>(dataAt));
    }
    if (layout.core) {
        // A headerSize override changes only this field; the core header's width and height are
        // 16-bit and its plane count is always 1.
        Put32(&out, layout.headerSize >= 0 ? static_cast<std::uint32_t>(layout.headerSize) : 12);
        Put16(&out, static_cast<std::uint32_t>(layout.width));
        Put16(&out, static_cast<std::uint32_t>(layout.height));
        Put16(&out, 1);
        Put16(&out, layout.bitCount);
    } else {
        Put32(&out, layout.headerSize >= 0 ? static_cast<std::uint32_t>(layout.headerSize) : 40);
        Put32(&out, static_cast<std::uint32_t>(layout.width));
        Put32(&out, static_cast<std::uint32_t>(layout.height));
        Put16(&out, 1);
        Put16(&out, layout.bitCount);
        Put32(&out, layout.compression);
        Put32(&out, layout.sizeImage);
        // 2835 pixels a metre in both directions, about 72 dots an inch.
        Put32(&out, 2835);
        Put32(&out, 2835);
        Put32(&out, layout.colorsUsed);
        Put32(&out, 0);
    }
    // extraHeader zero bytes sit between header and table, as a larger header kind would;
    // DibTableEnd counts them.
    out.insert(out.end(), layout.extraHeader, 0);
    for (const DibRgb& c : layout.table) {
        // Table entries are stored blue, green, red.
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        if (!layout.core) out.push_back(0x5A);  // the fourth byte is never looked at
    }
    // The gap is filled with 0xEE, so pixel data read from the gap by mistake shows up as wrong
    // colours.
    if (layout.fileHeader) out.insert(out.end(), layout.gap, 0xEE);
    out.insert(out.end(), pixelData.begin(), pixelData.end());
    return out;
}

static std::size_t RowBytes(int bitCount, int width) {
    // Rows are padded to whole 32-bit words: width 3 at 24 bits is 72 bits, rounded up to 96, so
    // 12 bytes.
    return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
}

Bytes DibPackIndices(int bitCount, int width, int rows, const std::vector<int>& indices) {
    std::size_t stride = RowBytes(bitCount, width);
    Bytes out(stride * rows, 0);
    for (int y = 0; y < rows; y++) {
        for (int x = 0; x < width; x++) {
            int index = indices[y * width + x];
            std::size_t bit =
                static_cast<std::size_t>(x) * bitCount;  // from the row's first byte, high bit first
            std::uint8_t& byte = out[y * stride + bit / 8];
            // Pixels fill each byte from its high bits down: at 4 bits, x = 0 shifts by 4 and x =
            // 1 by 0; at 1 bit, x = 2 shifts by 5. The buffer starts zeroed, so OR-ing each index
            // in is enough.
            int shift = 8 - bitCount - static_cast<int>(bit % 8);
            byte |= static_cast<std::uint8_t>(index << shift);
        }
    }
    return out;
}

Bytes DibPackColors(int bitCount, int width, int rows, const std::vector<DibRgb>& colors) {
    std::size_t stride = RowBytes(bitCount, width);
    Bytes out(stride * rows, 0x77);  // padding of any value must be skipped
    // Meant for 24 and 32 bits: bytesPerPixel is bitCount / 8, and at 32 bits the fourth byte is
    // 0xA5.
    int bytesPerPixel = bitCount / 8;
    for (int y = 0; y < rows; y++) {
        for (int x = 0; x < width; x++) {
            std::uint8_t* p = &out[y * stride + x * bytesPerPixel];
            const DibRgb& c = colors[y * width + x];
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            if (bytesPerPixel == 4) p[3] = 0xA5;
        }
    }
    return out;
}

Bytes DibPack555(int width, int rows, const std::vector<DibRgb>& fiveBit) {
    std::size_t stride = RowBytes(16, width);
    Bytes out(stride * rows, 0);
    for (int y = 0; y < rows; y++) {
        for (int x = 0; x < width; x++) {
            const DibRgb& c = fiveBit[y * width + x];
            // The unused top bit is set: it must not leak into red.
            std::uint32_t value = 0x8000u | (c.r << 10) | (c.g << 5) | c.b;
            out[y * stride + 2 * x] = static_cast<std::uint8_t>(value);
            out[y * stride + 2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
        }
    }
    return out;
}

std::vector<DibRgb> DibTestPalette(int count) {
    std::vector<DibRgb> table;
    for (int i = 0; i < count; i++) {
        // 37 is odd, so red alone already tells all 256 entries apart.
        table.push_back(DibRgb{static_cast<std::uint8_t>(i * 37 + 5), static_cast<std::uint8_t>(255 - i * 11),
                               static_cast<std::uint8_t>(i * 3 + 1)});
    }
    return table;
}

std::vector<DibRgb> DibPixels(const unsigned char* pixels, int width, int rows) {
    std::vector<DibRgb> out;
    for (int i = 0; i < width * rows; i++)
        out.push_back(DibRgb{pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]});
    return out;
}

void DibRemoveTree(const std::string& dir) {
    std::error_code error;
    // The error_code overload reports failure instead of throwing, so a folder that is already
    // gone is ignored.
    std::filesystem::remove_all(dir, error);
}

std::string DibWriteFile(const std::string& dir, const std::string& name, const Bytes& bytes) {
    std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close, so a failure to open, write or flush all end in the exception.
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}
