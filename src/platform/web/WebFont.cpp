/*
 * Turns a line of UTF-8 text into RGBA pixels with stb_truetype. WebFont::open loads the whole
 * file and prepares the face; draw then works in passes: text to glyph indices, glyphs to pen
 * positions, glyphs to a one-byte coverage map, and the map to coloured pixels with the coverage
 * as alpha. The face reads from the bytes in data_, so these must stay in place and unchanged as
 * long as it is used.
 */
#include "platform/web/WebFont.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace gw {

struct WebFont::Face {
    stbtt_fontinfo info;
};

namespace {

// The next code point of UTF-8 text at i (moving i past it); a malformed byte reads as U+FFFD.
int nextCodepoint(const std::string& s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    // The lead byte's top bits tell how many bytes follow; -1 marks a byte that cannot start a
    // character. For the bytes C3 A9, extra is 1, the mask 0x1F leaves 3, and 3 * 64 + 0x29 gives
    // 233, which is U+00E9.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    int cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call reads it as a new start.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) >> 6) != 2) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Defaulted here, where Face is complete; the header only declares it, and unique_ptr cannot
// delete an incomplete type.
WebFont::~WebFont() = default;

std::unique_ptr<WebFont> WebFont::open(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot be read";
        return nullptr;
    }
    std::unique_ptr<WebFont> font(new WebFont);
    font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->face_ = std::make_unique<Face>();
    const int offset = stbtt_GetFontOffsetForIndex(font->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->face_->info, font->data_.data(), offset)) {
        if (error) *error = "is not a font";
        return nullptr;
    }
    return font;
}

TextPixels WebFont::draw(const std::string& utf8, int pixelSize, Color color) const {
    TextPixels out;
    if (utf8.empty()) return out;
    const stbtt_fontinfo& f = face_->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&f, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f, &ascent, &descent, &gap);
    const int baseline = static_cast<int>(std::ceil(static_cast<float>(ascent) * scale));
    // descent is normally negative, hence the minus. With 1000 units to the em, ascent 930,
    // descent -230 and pixelSize 20, baseline is 19 and height 24.
    const int height = baseline + static_cast<int>(std::ceil(static_cast<float>(-descent) * scale));

    std::vector<int> glyphs;
    for (size_t i = 0; i < utf8.size();) glyphs.push_back(stbtt_FindGlyphIndex(&f, nextCodepoint(utf8, i)));
    // Pen positions first, so the line's width is known before drawing.
    std::vector<float> pen(glyphs.size());
    float x = 0;
    for (size_t g = 0; g < glyphs.size(); ++g) {
        pen[g] = x;
        int advance = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&f, glyphs[g], &advance, &lsb);
        x += static_cast<float>(advance) * scale;
        if (g + 1 < glyphs.size())
            x += static_cast<float>(stbtt_GetGlyphKernAdvance(&f, glyphs[g], glyphs[g + 1])) * scale;
    }
    const int width = std::max(1, static_cast<int>(std::ceil(x)));
    std::vector<std::uint8_t> coverage(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t g = 0; g < glyphs.size(); ++g) {
        // The fraction of the pen position goes into rasterising the glyph and the whole part into
        // left: at 10.25 the shift is 0.25 and left starts from 10.
        const float shift = pen[g] - std::floor(pen[g]);
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBoxSubpixel(&f, glyphs[g], scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        // A space has an empty box; its advance is already in the pen positions.
        if (gw <= 0 || gh <= 0) continue;
        std::vector<unsigned char> bitmap(static_cast<size_t>(gw) * static_cast<size_t>(gh));
        stbtt_MakeGlyphBitmapSubpixel(&f, bitmap.data(), gw, gh, gw, scale, scale, shift, 0, glyphs[g]);
        const int left = static_cast<int>(std::floor(pen[g])) + x0, top = baseline + y0;
        for (int row = 0; row < gh; ++row) {
            const int py = top + row;
            if (py < 0 || py >= height) continue;
            for (int col = 0; col < gw; ++col) {
                const int px = left + col;
                if (px < 0 || px >= width) continue;
                std::uint8_t& c =
                    coverage[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)];
                // The boxes of neighbouring glyphs can overlap; the larger coverage wins, so a
                // glyph's empty corner does not erase the one before.
                c = std::max(c, bitmap[static_cast<size_t>(row) * static_cast<size_t>(gw) + static_cast<size_t>(col)]);
            }
        }
    }
    out.width = width;
    out.height = height;
    out.rgba.resize(coverage.size() * 4);
    const std::uint8_t r = channel(color.r), g = channel(color.g), b = channel(color.b);
    // Uncovered pixels get the colour too, with alpha 0, so smoothing the texture does not darken
    // the letters' edges.
    for (size_t i = 0; i < coverage.size(); ++i) {
        out.rgba[i * 4] = r;
        out.rgba[i * 4 + 1] = g;
        out.rgba[i * 4 + 2] = b;
        out.rgba[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(coverage[i] * std::clamp(color.a, 0.0f, 1.0f)));
    }
    return out;
}

}  // namespace gw
