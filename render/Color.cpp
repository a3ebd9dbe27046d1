// Colour packing and clamping. See Color.h.
#include "render/Color.h"

#include <cmath>

namespace {

// value x 255, truncated toward zero, low 8 bits; defined for every float
// (NaN gives 0) instead of relying on an out-of-range conversion.
uint32_t PackChannel(float value) {
    double t = std::trunc(static_cast<double>(value) * 255.0);
    if (!std::isfinite(t)) return 0;
    double m = std::fmod(t, 256.0);
    if (m < 0) m += 256.0;
    return static_cast<uint32_t>(m) & 0xFFu;
}

}  // namespace

uint32_t PackColorRGBA(float r, float g, float b, float a) {
    return PackChannel(r) | (PackChannel(g) << 8) | (PackChannel(b) << 16) | (PackChannel(a) << 24);
}

uint32_t PackColorRGBA(const RGBAColor& c) { return PackColorRGBA(c.r, c.g, c.b, c.a); }

RGBAColor UnpackColorRGBA(uint32_t packed) {
    RGBAColor c;
    c.r = static_cast<float>(packed & 0xFF) / 255.0f;
    c.g = static_cast<float>((packed >> 8) & 0xFF) / 255.0f;
    c.b = static_cast<float>((packed >> 16) & 0xFF) / 255.0f;
    c.a = static_cast<float>((packed >> 24) & 0xFF) / 255.0f;
    return c;
}

void ClampColor(RGBAColor& c) {
    auto clamp01 = [](float& v) {
        if (v < 0.0f) v = 0.0f;
        else if (v > 1.0f) v = 1.0f;
    };
    clamp01(c.r);
    clamp01(c.g);
    clamp01(c.b);
    clamp01(c.a);
}
