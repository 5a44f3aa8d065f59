// png_write.cpp -- PNG encoder on libpng, into memory.
#include "tools/png_write.h"

#include "tools/byte_write.h"

#include <png.h>

namespace {

// Write callback: appends each chunk libpng produces to the vector registered with
// png_set_write_fn, so the file builds up in memory in order.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector needs no flushing.
void FlushNothing(png_structp) {}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    const std::vector<std::uint8_t>& pixels) {
    // The buffer size must match exactly: 4 x 2 RGB needs 24 bytes, and a 23- or 25-byte buffer
    // gives an empty result.
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        pixels.size() != static_cast<std::size_t>(width) * height * channels) {
        return {};
    }
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // A libpng error jumps back here; any partly encoded bytes are dropped and the result is
    // empty.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, AppendPngBytes, FlushNothing);
    png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    // Rows are taken top first, stride bytes apart.
    for (int y = 0; y < height; y++) {
        png_write_row(png, &pixels[static_cast<std::size_t>(y) * stride]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

bool WritePngFile(const std::string& path, int width, int height, int channels,
                  const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> bytes = EncodePng(width, height, channels, pixels);
    // An empty encoding means failure, since a valid PNG is never empty, and nothing is written in
    // that case.
    return !bytes.empty() && WriteFileBytes(path, bytes);
}
