// png_write.h -- 8-bit PNG files through libpng, for the icon painter and the
// offscreen snapshots. The same pixels always give the same bytes, which the
// snapshot tests compare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG file of a width x height picture with `channels` bytes a pixel, 3
// (red, green, blue) or 4 (and straight alpha), top row first, as bytes;
// empty when the pixels do not fit that description or libpng fails.
std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    const std::vector<std::uint8_t>& pixels);
// EncodePng, written to path; false when it cannot be encoded or written.
bool WritePngFile(const std::string& path, int width, int height, int channels,
                  const std::vector<std::uint8_t>& pixels);
