// Textured triangles drawn into RGBA pixels in memory exactly as the software renderer draws
// them into a picture: the same pixels covered (corners cut to whole pixels, pixel centres, the
// top-left rule), the same texel for each (interpolated across the triangle), the same colour
// arithmetic (copied, or tinted and blended in 8 bits, rounded down). A picture worked out
// this way on the CPU and then shown 1:1 is pixel for pixel the one the renderer would draw,
// and much quicker to make: the renderer's filler divides twice a pixel, this steps.
#pragma once

#include <cstdint>

#include "platform/Renderer.h"

namespace gw {

struct PixelImage {
    std::uint8_t* pixels = nullptr;  // RGBA, top row first
    int width = 0, height = 0;
    int pitch = 0;  // bytes from a row to the next
};

struct PixelSource {
    const std::uint8_t* pixels = nullptr;  // RGBA, top row first
    int width = 0, height = 0;
};

// One triangle of corners a, b, c (positions in pixels, texture coordinates 0 ... 1 across src)
// with one colour at every corner (0 ... 255 a channel): copied (no tint, no blending) or, with
// blend, tinted by the colour and blended over what is there.
void drawPixelTriangle(PixelImage& dst, const PixelSource& src, const Vertex& a, const Vertex& b, const Vertex& c,
                       const std::uint8_t (&color)[4], bool blend);

}  // namespace gw
