// byte_write.h -- what the bitmap, icon and PNG writers share: little-endian
// values appended to a byte buffer, and a buffer written out as a whole file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The low 16 bits of value, low byte first.
inline void Put16(std::vector<std::uint8_t>* out, std::uint32_t value) {
    out->push_back(static_cast<std::uint8_t>(value & 0xFF));
    out->push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// value in 4 bytes, low byte first.
inline void Put32(std::vector<std::uint8_t>* out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The file at path replaced by bytes; false when it cannot be written whole.
inline bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // An empty vector may hold no buffer at all, and fwrite must not be given none.
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
