// icongen.cpp -- paints the application icon from code and writes it as an
// RGBA PNG of the given size: a rounded tile of night sky with stars and the
// moon, a dark ridge of hills over a lake, and the flagpole with the flame on
// top, the scene's own motifs. Every size is painted from the same shapes, so
// the small icons are the large one seen from further away, and every run
// writes the same bytes.
//
//   icongen SIZE FILE     one PNG of SIZE x SIZE pixels
//   icongen --ico FILE    a Windows icon file with every size Windows shows
#include "tools/byte_write.h"
#include "tools/paint.h"
#include "tools/png_write.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba Over(Rgba below, Rgba above) {
    float a = above.a;
    return {below.r + (above.r - below.r) * a, below.g + (above.g - below.g) * a,
            below.b + (above.b - below.b) * a, below.a + (1.0f - below.a) * a};
}

// Inside of a rounded square filling the unit square, with a small margin.
bool InTile(float u, float v) {
    const float margin = 0.03f;
    const float radius = 0.18f;
    float x = std::fabs(u - 0.5f) - (0.5f - margin - radius);
    float y = std::fabs(v - 0.5f) - (0.5f - margin - radius);
    if (x <= 0.0f || y <= 0.0f) {
        return x <= radius && y <= radius;
    }
    return x * x + y * y <= radius * radius;
}

float RidgeHeight(float u) {
    // Two hills, the right one higher, as the scene's ridge seen from the front.
    return 0.70f - 0.12f * std::exp(-((u - 0.28f) * (u - 0.28f)) / 0.02f) -
           0.17f * std::exp(-((u - 0.74f) * (u - 0.74f)) / 0.03f);
}

// Colour of the icon at a point of the unit square, u to the right, v down.
Rgba Shade(float u, float v) {
    if (!InTile(u, v)) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    // Night sky, deep blue at the top to a lighter indigo at the horizon.
    float t = Clamp01(v / 0.75f);
    Rgba colour{0.02f + 0.10f * t, 0.03f + 0.10f * t, 0.14f + 0.22f * t, 1.0f};

    const float stars[][3] = {{0.18f, 0.16f, 0.014f}, {0.40f, 0.10f, 0.010f}, {0.30f, 0.34f, 0.010f},
                              {0.52f, 0.26f, 0.012f}, {0.12f, 0.45f, 0.009f}, {0.88f, 0.44f, 0.009f}};
    for (const auto& star : stars) {
        float d = std::hypot(u - star[0], v - star[1]);
        float glow = 1.0f - SmoothStep(star[2] * 0.5f, star[2], d);
        colour = Over(colour, Rgba{0.95f, 0.95f, 1.0f, glow});
    }

    // The moon with a soft halo.
    float moon = std::hypot(u - 0.74f, v - 0.24f);
    colour = Over(colour, Rgba{0.55f, 0.60f, 0.80f, 0.35f * (1.0f - SmoothStep(0.10f, 0.22f, moon))});
    colour = Over(colour, Rgba{0.98f, 0.96f, 0.85f, 1.0f - SmoothStep(0.105f, 0.115f, moon)});

    // Lake in the hollow below the ridge, then the hills over it.
    if (v > 0.72f) {
        float shimmer = 0.5f + 0.5f * std::sin(u * 40.0f + v * 12.0f);
        colour = Rgba{0.08f + 0.05f * shimmer, 0.16f + 0.06f * shimmer, 0.34f + 0.08f * shimmer, 1.0f};
    }
    float ridge = RidgeHeight(u);
    float hill = SmoothStep(ridge - 0.004f, ridge + 0.004f, v) * (1.0f - SmoothStep(0.79f, 0.80f, v));
    colour = Over(colour, Rgba{0.06f, 0.15f, 0.09f, hill});

    // The flagpole on the left hill, the flag and the flame on its top.
    const float poleX = 0.28f;
    const float poleTop = 0.30f;
    float pole = (1.0f - SmoothStep(0.012f, 0.020f, std::fabs(u - poleX))) *
                 SmoothStep(poleTop - 0.005f, poleTop + 0.005f, v) * (1.0f - SmoothStep(0.60f, 0.62f, v));
    colour = Over(colour, Rgba{0.45f, 0.30f, 0.18f, pole});
    bool flag = u > poleX + 0.015f && u < poleX + 0.20f &&
                v > 0.34f + 0.02f * std::sin((u - poleX) * 20.0f) &&
                v < 0.46f + 0.02f * std::sin((u - poleX) * 20.0f);
    if (flag) {
        colour = Over(colour, Rgba{0.80f, 0.12f, 0.10f, 1.0f});
    }
    // A teardrop flame: round below, pointed above.
    float fx = (u - poleX) / 0.055f;
    float fy = (v - (poleTop - 0.06f)) / 0.09f;
    float flameShape = fx * fx + (fy < 0.0f ? fy * fy * (1.0f + 1.6f * -fy) : fy * fy);
    float flameGlow = 1.0f - SmoothStep(0.0f, 1.0f, std::hypot(u - poleX, v - poleTop + 0.05f) / 0.16f);
    colour = Over(colour, Rgba{1.0f, 0.55f, 0.15f, 0.45f * flameGlow});
    float flame = 1.0f - SmoothStep(0.85f, 1.0f, flameShape);
    colour = Over(colour, Rgba{1.0f, 0.50f + 0.45f * Clamp01(1.0f - flameShape), 0.10f, flame});
    return colour;
}

// The icon at one size, rows from the top, 4 bytes a pixel: red, green, blue
// and straight (not premultiplied) alpha.
std::vector<std::uint8_t> Paint(int size) {
    // 4 x 4 samples a pixel, averaged with their coverage, smooth the edges.
    const int samples = 4;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
            for (int sy = 0; sy < samples; sy++) {
                for (int sx = 0; sx < samples; sx++) {
                    Rgba c =
                        Shade(SamplePosition(x, sx, samples, size), SamplePosition(y, sy, samples, size));
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            out[0] = static_cast<std::uint8_t>(std::lround(a > 0.0f ? Clamp01(r / a) * 255.0f : 0.0f));
            out[1] = static_cast<std::uint8_t>(std::lround(a > 0.0f ? Clamp01(g / a) * 255.0f : 0.0f));
            out[2] = static_cast<std::uint8_t>(std::lround(a > 0.0f ? Clamp01(b / a) * 255.0f : 0.0f));
            out[3] = static_cast<std::uint8_t>(std::lround(Clamp01(a / (samples * samples)) * 255.0f));
        }
    }
    return rgba;
}

// One icon image in the bitmap form every Windows reads: a 40-byte header
// with twice the height, the 32-bit blue-green-red-alpha rows bottom first,
// then the 1-bit mask (set where the icon is transparent) for those that
// ignore alpha, its rows padded to 32 bits.
std::vector<std::uint8_t> EncodeIconBitmap(int size, const std::vector<std::uint8_t>& rgba) {
    const std::size_t maskStride = (static_cast<std::size_t>(size) + 31) / 32 * 4;
    const std::size_t colourBytes = static_cast<std::size_t>(size) * size * 4;
    std::vector<std::uint8_t> out;
    Put32(&out, 40);
    Put32(&out, static_cast<std::uint32_t>(size));
    Put32(&out, static_cast<std::uint32_t>(2 * size));
    Put16(&out, 1);
    Put16(&out, 32);
    Put32(&out, 0);
    Put32(&out, static_cast<std::uint32_t>(colourBytes + maskStride * size));
    for (int i = 0; i < 4; i++) Put32(&out, 0);
    for (int y = size - 1; y >= 0; y--) {
        for (int x = 0; x < size; x++) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    for (int y = size - 1; y >= 0; y--) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < size; x++) {
            if (rgba[(static_cast<std::size_t>(y) * size + x) * 4 + 3] == 0) row[x / 8] |= 0x80 >> (x % 8);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A Windows icon file: the directory of images, then the images. The largest
// is stored as PNG, as Windows does since Vista; the others as bitmaps.
std::vector<std::uint8_t> EncodeIco() {
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    const int count = static_cast<int>(sizeof sizes / sizeof sizes[0]);
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : sizes) {
        std::vector<std::uint8_t> rgba = Paint(size);
        images.push_back(size >= 256 ? EncodePng(size, size, 4, rgba) : EncodeIconBitmap(size, rgba));
        if (images.back().empty()) return {};
    }
    std::vector<std::uint8_t> out;
    Put16(&out, 0);
    Put16(&out, 1);  // an icon, not a cursor
    Put16(&out, static_cast<unsigned>(count));
    std::size_t offset = 6 + 16 * static_cast<std::size_t>(count);
    for (int i = 0; i < count; i++) {
        out.push_back(static_cast<std::uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));  // 0 stands for 256
        out.push_back(static_cast<std::uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]));
        out.push_back(0);  // no palette
        out.push_back(0);
        Put16(&out, 1);   // planes
        Put16(&out, 32);  // bits per pixel
        Put32(&out, static_cast<std::uint32_t>(images[i].size()));
        Put32(&out, static_cast<std::uint32_t>(offset));
        offset += images[i].size();
    }
    for (const std::vector<std::uint8_t>& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--ico") == 0) {
        std::vector<std::uint8_t> ico = EncodeIco();
        if (ico.empty() || !WriteFileBytes(argv[2], ico)) {
            std::fprintf(stderr, "icongen: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: icongen SIZE FILE (SIZE from 16 to 1024) | icongen --ico FILE\n");
        return 2;
    }
    if (!WritePngFile(argv[2], size, size, 4, Paint(size))) {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
