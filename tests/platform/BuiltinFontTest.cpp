#include <gtest/gtest.h>

#include <string>

#include "platform/BuiltinFont.h"

namespace gw {
namespace {

// Which pixels of the drawn line are more than half covered, as rows of '#' and '.'.
std::string inked(const TextPixels& p) {
    std::string out;
    const auto w = static_cast<size_t>(p.width);
    for (size_t y = 0; y < static_cast<size_t>(p.height); ++y) {
        if (y) out += ' ';
        for (size_t x = 0; x < w; ++x) out += p.rgba[(y * w + x) * 4 + 3] > 127 ? '#' : '.';
    }
    return out;
}

TEST(BuiltinFontTest, EveryPrintableCharacterHasAFiveCellDesign) {
    for (int c = 32; c < 127; ++c) {
        const char* rows = builtinGlyph(static_cast<char>(c));
        ASSERT_NE(rows, nullptr) << c;
        const std::string design = rows;
        int rowCount = design.empty() ? 0 : 1;
        size_t width = 0;
        for (char ch : design) {
            if (ch == ' ') {
                EXPECT_EQ(width, 5u) << static_cast<char>(c);
                width = 0;
                ++rowCount;
                continue;
            }
            EXPECT_TRUE(ch == '#' || ch == '.') << static_cast<char>(c);
            ++width;
        }
        if (!design.empty()) {
            EXPECT_EQ(width, 5u) << static_cast<char>(c);
        }
        EXPECT_LE(rowCount, 9) << static_cast<char>(c);
    }
    EXPECT_EQ(builtinGlyph('\t'), nullptr);
    EXPECT_EQ(builtinGlyph('\x7f'), nullptr);
}

TEST(BuiltinFontTest, LettersAreDrawnFromTheirDesignAtTheLineHeight) {
    // At 10 pixels a cell is a pixel: a row above, the letter's ink, two rows for descenders.
    TextPixels t = drawBuiltinText("Ty", 10, {1, 0.5f, 0, 0.8f});
    ASSERT_EQ(t.width, 11);
    ASSERT_EQ(t.height, 10);
    EXPECT_EQ(inked(t),
              "........... "
              "#####...... "
              "..#........ "
              "..#...#...# "
              "..#...#...# "
              "..#...#...# "
              "..#...#...# "
              "..#....#### "
              "..........# "
              ".......###.");
    // Colour from the caller; coverage in the alpha.
    EXPECT_EQ(t.rgba[(1 * 11 + 0) * 4 + 0], 255);
    EXPECT_EQ(t.rgba[(1 * 11 + 0) * 4 + 1], 128);
    EXPECT_EQ(t.rgba[(1 * 11 + 0) * 4 + 2], 0);
    EXPECT_EQ(t.rgba[(1 * 11 + 0) * 4 + 3], 204);
    EXPECT_EQ(t.rgba[(0 * 11 + 0) * 4 + 3], 0);
}

TEST(BuiltinFontTest, LineSizesFollowTheTextAndThePixelSize) {
    struct Case {
        std::string text;
        int pixelSize, width, height;
    };
    const Case cases[] = {
        {"Ty", 20, 22, 20},        // twice the size, twice the pixels
        {"Ty", 15, 17, 15},        // in between: rounded up
        {"il", 10, 7, 10},         // narrow letters take their ink only
        {"MW", 10, 11, 10},        // wide ones all of theirs
        {"a b", 10, 14, 10},       // a space is three cells with its gap
        {"\xc3\xa9", 10, 5, 10},   // é: no design, a box of a letter's width
        {"步兵", 10, 19, 10},      // wide characters: double boxes
        {"\xff\x41", 10, 11, 10},  // a stray byte, then A: the byte is a box of its own
    };
    for (const auto& c : cases) {
        TextPixels t = drawBuiltinText(c.text, c.pixelSize, {1, 1, 1, 1});
        EXPECT_EQ(t.width, c.width) << c.text << " @" << c.pixelSize;
        EXPECT_EQ(t.height, c.height) << c.text << " @" << c.pixelSize;
        EXPECT_EQ(t.rgba.size(), static_cast<size_t>(t.width * t.height * 4)) << c.text;
    }
    TextPixels box = drawBuiltinText("步", 10, {1, 1, 1, 1});
    EXPECT_EQ(inked(box).substr(0, 19), "......... #########");
    TextPixels none = drawBuiltinText("", 20, {1, 1, 1, 1});
    EXPECT_EQ(none.width, 0);
    EXPECT_TRUE(none.rgba.empty());
}

}  // namespace
}  // namespace gw
