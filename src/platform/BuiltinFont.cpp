/*
 * Draws a line of text into RGBA pixels in three stages. The UTF-8 bytes become code points,
 * layOut() places their 5-column designs on a grid of set and clear cells, and drawBuiltinText()
 * samples that grid at the wanted size. Widths are settled in cells before any scaling, so the
 * proportions of a line do not depend on the pixel size. Bytes that do not decode become U+FFFD,
 * which has no design and so shows as a box.
 */
#include "platform/BuiltinFont.h"

#include <algorithm>
#include <cmath>

namespace gw {
namespace {

// Cells of a line: one row above the capitals, seven of them, two for descenders.
constexpr int kLineCells = 10;
// Also the offset from a design's row to its grid row: row 8, the lowest of 'g', lands on grid row
// 9, the last of the ten.
constexpr int kTopCells = 1;
// Every row of a design has this many columns, and a box for an ordinary character without a
// design is as wide.
constexpr int kGlyphCells = 5;
constexpr int kSamples = 4;  // samples per pixel along each axis, for smooth edges

// A design may stop early: '"' has two rows, and the rows it leaves out stay clear. The spaces
// only separate rows, so a clear cell has to be written as '.'.
struct GlyphDesign {
    char c;
    const char* rows;
};

// Every printable ASCII character, space to tilde.
constexpr GlyphDesign kGlyphs[] = {
    {' ', ""},
    {'!', "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.."},
    {'"', ".#.#. .#.#."},
    {'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#."},
    {'$', "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
    {'%', "##... ##..# ...#. ..#.. .#... #..## ...##"},
    {'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    {'\'', "..#.. ..#.."},
    {'(', "...#. ..#.. .#... .#... .#... ..#.. ...#."},
    {')', ".#... ..#.. ...#. ...#. ...#. ..#.. .#..."},
    {'*', "..... ..#.. #.#.# .###. #.#.# ..#.. ....."},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."},
    {',', "..... ..... ..... ..... ..... ..... ..#.. .#..."},
    {'-', "..... ..... ..... ##### ..... ..... ....."},
    {'.', "..... ..... ..... ..... ..... ..... ..#.."},
    {'/', "..... ....# ...#. ..#.. .#... #.... ....."},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', "##### ...#. ..#.. ...#. ....# #...# .###."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', "##### #.... ####. ....# ....# #...# .###."},
    {'6', "..##. .#... #.... ####. #...# #...# .###."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', ".###. #...# #...# .###. #...# #...# .###."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
    {':', "..... ..... ..#.. ..... ..... ..#.. ....."},
    {';', "..... ..... ..#.. ..... ..... ..#.. .#..."},
    {'<', "...#. ..#.. .#... #.... .#... ..#.. ...#."},
    {'=', "..... ..... ##### ..... ##### ..... ....."},
    {'>', ".#... ..#.. ...#. ....# ...#. ..#.. .#..."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {'@', ".###. #...# #.### #.#.# #.### #.... .###."},
    {'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {'B', "####. #...# #...# ####. #...# #...# ####."},
    {'C', ".###. #...# #.... #.... #.... #...# .###."},
    {'D', "####. #...# #...# #...# #...# #...# ####."},
    {'E', "##### #.... #.... ####. #.... #.... #####"},
    {'F', "##### #.... #.... ####. #.... #.... #...."},
    {'G', ".###. #...# #.... #.### #...# #...# .####"},
    {'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', "#.... #.... #.... #.... #.... #.... #####"},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', ".###. #...# #...# #...# #...# #...# .###."},
    {'P', "####. #...# #...# ####. #.... #.... #...."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', ".#### #.... #.... .###. ....# ....# ####."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', "#...# #...# #...# #...# #...# #...# .###."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {'[', ".###. .#... .#... .#... .#... .#... .###."},
    {'\\', "..... #.... .#... ..#.. ...#. ....# ....."},
    {']', ".###. ...#. ...#. ...#. ...#. ...#. .###."},
    {'^', "..#.. .#.#. #...#"},
    {'_', "..... ..... ..... ..... ..... ..... ..... #####"},
    {'`', ".#... ..#.."},
    {'a', "..... ..... .###. ....# .#### #...# .####"},
    {'b', "#.... #.... #.##. ##..# #...# #...# ####."},
    {'c', "..... ..... .###. #.... #.... #...# .###."},
    {'d', "....# ....# .##.# #..## #...# #...# .####"},
    {'e', "..... ..... .###. #...# ##### #.... .###."},
    {'f', "..##. .#..# .#... ###.. .#... .#... .#..."},
    {'g', "..... ..... .#### #...# #...# #...# .#### ....# .###."},
    {'h', "#.... #.... #.##. ##..# #...# #...# #...#"},
    {'i', "..#.. ..... .##.. ..#.. ..#.. ..#.. .###."},
    {'j', "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##.."},
    {'k', "#.... #.... #..#. #.#.. ##... #.#.. #..#."},
    {'l', ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'m', "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#"},
    {'n', "..... ..... #.##. ##..# #...# #...# #...#"},
    {'o', "..... ..... .###. #...# #...# #...# .###."},
    {'p', "..... ..... ####. #...# #...# #...# ####. #.... #...."},
    {'q', "..... ..... .#### #...# #...# #...# .#### ....# ....#"},
    {'r', "..... ..... #.##. ##..# #.... #.... #...."},
    {'s', "..... ..... .#### #.... .###. ....# ####."},
    {'t', ".#... .#... ###.. .#... .#... .#..# ..##."},
    {'u', "..... ..... #...# #...# #...# #..## .##.#"},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.."},
    {'w', "..... ..... #...# #...# #.#.# #.#.# .#.#."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...#"},
    {'y', "..... ..... #...# #...# #...# #...# .#### ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... #####"},
    {'{', "...## ..#.. ..#.. .#... ..#.. ..#.. ...##"},
    {'|', "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'}', "##... ..#.. ..#.. ...#. ..#.. ..#.. ##..."},
    {'~', "..... ..... .#... #.#.# ...#. ..... ....."},
};

// The next code point of UTF-8 text from byte i (advanced past it); a stray byte stands alone.
char32_t nextCodePoint(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The lead byte's high bits give the length: 110 means two bytes, 1110 three, 11110 four. A
    // continuation byte or any other pattern gives 0 and is handled as a stray.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    // A sequence cut off by the end of the string is caught here, before its missing bytes are
    // read. Stepping one byte rather than the whole length lets the next call start afresh at the
    // following byte, and ensures that the caller's loop ends.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The shift leaves just the payload bits of the lead byte: 0x1f for two bytes, 0x0f for three,
    // 0x07 for four. For C3 A9 that gives 3, and the loop below makes (3 << 6) | 0x29 = 0xE9. A
    // single byte is taken whole, since the mask for length 1 would drop a bit it needs.
    char32_t cp = len == 1 ? c : c & (0x7f >> len);
    for (size_t k = 1; k < len; ++k) {
        // Only the lead byte is skipped here, so a valid character that interrupts a broken
        // sequence is still read.
        if ((byte(i + k) & 0xc0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    i += len;
    return cp;
}

// Characters that take two columns of a line: Chinese, Japanese and Korean ones and the
// full-width forms.
bool isWide(char32_t cp) {
    // This matters only for the width of boxes, because every range lies above ASCII and so has no
    // design.
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// The line as a grid of cells, set or clear.
struct CellGrid {
    int width = 0;
    std::vector<bool> cells;  // kLineCells rows of `width`
    void set(int x, int y) { cells[index(x, y)] = true; }
    bool at(int x, int y) const { return cells[index(x, y)]; }
    size_t index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
};

// The columns a design inks, first and last (a blank design: none, first > last).
std::pair<int, int> inkedColumns(const char* rows) {
    // Starting with first past the end and last before the beginning makes a design without '#'
    // come out as {5, -1}, which layOut() recognises by last < first. For 'i' the result is {1,
    // 3}.
    int first = kGlyphCells, last = -1, col = 0;
    for (const char* r = rows; *r; ++r) {
        if (*r == ' ') {
            col = 0;
            continue;
        }
        if (*r == '#') {
            first = std::min(first, col);
            last = std::max(last, col);
        }
        ++col;
    }
    return {first, last};
}

// Letters stand as wide as their ink and one clear cell apart, so "il" is not as wide as "MW";
// a space is three cells.
CellGrid layOut(const std::vector<char32_t>& text) {
    struct Placed {
        char32_t cp;
        const char* rows;
        int x, firstColumn, wide;
    };
    std::vector<Placed> placed;
    int x = 0;
    for (char32_t cp : text) {
        // The test against 0x80 must come before the cast, which would otherwise fold a larger
        // code point onto some ASCII letter.
        const char* rows = cp < 0x80 ? builtinGlyph(static_cast<char>(cp)) : nullptr;
        // These are the widths for a box: 9 cells for a wide character, 5 for others. A design
        // replaces them with its own ink.
        int first = 0, wide = isWide(cp) ? 2 * kGlyphCells - 1 : kGlyphCells;
        if (rows) {
            auto [f, l] = inkedColumns(rows);
            first = f;
            // A blank design is given 2 cells, and the gap added below makes the 3 cells of a
            // space.
            wide = l < f ? 2 : l - f + 1;
        }
        placed.push_back({cp, rows, x, first, wide});
        x += wide + 1;
    }
    CellGrid g;
    // x has already moved past the gap after the last character, which is taken off here.
    g.width = std::max(1, x - 1);
    g.cells.assign(static_cast<size_t>(g.width) * kLineCells, false);
    for (const auto& p : placed) {
        // The pointer decides, not the ink: a space has an empty but non-null design and draws
        // nothing, while a control character has none and gets a box.
        if (p.rows) {
            int row = 0, col = 0;
            for (const char* r = p.rows; *r; ++r) {
                if (*r == ' ') {
                    ++row;
                    col = 0;
                    continue;
                }
                // Subtracting the first inked column moves the ink to the left edge of its place.
                // The 'l' at x 4 has its first ink in column 1, which goes to cell 4.
                if (*r == '#') g.set(p.x + col - p.firstColumn, kTopCells + row);
                ++col;
            }
            continue;
        }
        // No design: an open box as tall as the capitals.
        for (int cx = 0; cx < p.wide; ++cx) {
            g.set(p.x + cx, kTopCells);
            g.set(p.x + cx, kTopCells + 6);
        }
        // Seven rows from kTopCells down, so the sides meet the top and bottom edges at the
        // corners.
        for (int cy = 0; cy < 7; ++cy) {
            g.set(p.x, kTopCells + cy);
            g.set(p.x + p.wide - 1, kTopCells + cy);
        }
    }
    return g;
}

// Clamping comes first so that a colour outside 0 to 1 cannot wrap round in the byte. Halves round
// up: 0.5 gives 127.5 and so 128.
std::uint8_t byteOf(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// A linear search through the table. The pointer returned is to a string literal, so it stays
// valid for the whole run and nobody frees it.
const char* builtinGlyph(char c) {
    for (const auto& g : kGlyphs)
        if (g.c == c) return g.rows;
    return nullptr;
}

TextPixels drawBuiltinText(const std::string& utf8, int pixelSize, Color color) {
    TextPixels out;
    std::vector<char32_t> text;
    // There is no step in the loop header because nextCodePoint() advances i itself, by at least
    // one byte each time.
    for (size_t i = 0; i < utf8.size();) text.push_back(nextCodePoint(utf8, i));
    if (text.empty()) return out;
    const CellGrid grid = layOut(text);
    // At size 20 a cell is 2 pixels wide and high, so each pixel lies within one cell and edges
    // are sharp. At 15 it is 1.5 pixels, and pixels on a boundary get partial cover.
    const float scale = static_cast<float>(std::clamp(pixelSize, 4, 512)) / kLineCells;  // pixels per cell
    // Rounding up keeps the last column of cells whole: 7 cells at 1.5 pixels are 10.5, so the
    // image is 11 pixels wide.
    out.width = std::max(1, static_cast<int>(std::ceil(static_cast<float>(grid.width) * scale)));
    out.height = std::max(1, static_cast<int>(std::ceil(kLineCells * scale)));
    // Everything starts as transparent black, and pixels that no sample hits are left that way.
    out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
    const std::uint8_t r = byteOf(color.r), gr = byteOf(color.g), b = byteOf(color.b);
    for (int py = 0; py < out.height; ++py) {
        for (int px = 0; px < out.width; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                // Samples sit at the centres of a 4 by 4 division of the pixel, at 0.125, 0.375,
                // 0.625 and 0.875, and dividing by the scale turns pixels into cells.
                const int cy = static_cast<int>((static_cast<float>(py) + (sy + 0.5f) / kSamples) / scale);
                if (cy >= kLineCells) continue;
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int cx = static_cast<int>((static_cast<float>(px) + (sx + 0.5f) / kSamples) / scale);
                    // Because the width was rounded up, samples can fall to the right of the grid.
                    // In the 11-pixel example the sample at 10.625 gives cell 7 of a grid 7 wide,
                    // which must count as clear rather than be looked up.
                    if (cx < grid.width && grid.at(cx, cy)) ++hits;
                }
            }
            if (hits == 0) continue;
            std::uint8_t* p = &out.rgba[(static_cast<size_t>(py) * static_cast<size_t>(out.width) + px) * 4];
            p[0] = r;
            p[1] = gr;
            p[2] = b;
            // Cover goes into alpha alone and the colour is not multiplied by it, so whoever
            // blends these pixels must treat them as straight alpha. An opaque colour with 8 of 16
            // samples hit gets alpha 128.
            p[3] = byteOf(color.a * static_cast<float>(hits) / (kSamples * kSamples));
        }
    }
    return out;
}

}  // namespace gw
