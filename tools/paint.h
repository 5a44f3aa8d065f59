// paint.h -- the small arithmetic the texture and icon painters share. Both
// paint the same bytes on every run and every build, so these are plain
// single-precision expressions, inline, in one place.
#pragma once

// v limited to 0..1.
inline float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// 0 below edge0, 1 above edge1, a smooth cubic between (edges may be reversed).
inline float SmoothStep(float edge0, float edge1, float x) {
    float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Where sample `sample` of `samples` across pixel `pixel` lies, as a fraction of `extent` pixels.
inline float SamplePosition(int pixel, int sample, int samples, int extent) {
    return (static_cast<float>(pixel) + (static_cast<float>(sample) + 0.5f) / samples) / extent;
}
