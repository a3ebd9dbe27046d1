// The colour record shared by the drawing code and the two colour helpers:
// packing into the batcher's 32-bit vertex colour and clamping to 0..1.
#pragma once

#include <cstdint>

struct RGBAColor {
    float r, g, b, a;
};

// Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31. Each channel is
// value x 255 truncated toward zero, of which the low 8 bits are kept: no
// clamping, so callers clamp first where values can leave 0..1.
uint32_t PackColorRGBA(float r, float g, float b, float a);
uint32_t PackColorRGBA(const RGBAColor& c);
// The inverse: each byte / 255.
RGBAColor UnpackColorRGBA(uint32_t packed);
// Clamps each channel to 0..1.
void ClampColor(RGBAColor& c);
