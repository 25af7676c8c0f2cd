// The game's own letters, for when the font file is missing: a 5 × 7 pixel design of every
// printable ASCII character (with descenders for g, j, p, q, y), drawn into RGBA pixels at any
// size, smoothed at the edges. Letters stand as wide as their ink, one cell apart (a space takes
// three cells). Other characters show as boxes (double width for the wide characters of Chinese,
// Japanese and Korean text), so a line keeps its length. No drawing library is involved: a
// backend turns the pixels into a texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Math.h"

namespace gw {

// One line of text as pixels: width × height RGBA, top row first.
struct TextPixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Draws one line of UTF-8 text in the built-in letters; pixelSize is the line height, as for the
// font (capitals stand 0.7 of it). Empty text gives no pixels.
TextPixels drawBuiltinText(const std::string& utf8, int pixelSize, Color color);

// The design of one printable ASCII character: up to 9 rows of 5 cells, '#' set, '.' clear, rows
// apart by spaces; rows 0-6 stand on the line, rows 7-8 hang below. Null for any other character.
const char* builtinGlyph(char c);

}  // namespace gw
