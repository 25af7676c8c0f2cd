#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "platform/GameFont.h"
#include "platform/Log.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlRenderer.h"

namespace fs = std::filesystem;

namespace gw {
namespace {

// Pixels are four bytes each in rows from the top, so (16, 24) at width 64 starts at byte (24 * 64
// + 16) * 4 = 6208. There is no bounds check; callers keep x and y inside the frame.
std::array<int, 4> pixel(const std::vector<std::uint8_t>& px, int w, int x, int y) {
    size_t i = static_cast<size_t>((y * w + x) * 4);
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        DisplayOptions o;
        o.width = 64;
        o.height = 48;
        o.headless = true;
        std::string err;
        display = createSdlDisplay(o, &err);
        // A fatal failure in SetUp skips the test body, so the tests can use display without
        // checking it.
        ASSERT_TRUE(display) << err;
    }
    // Owns the renderer the tests borrow by reference, so it has to outlive their use of it.
    std::unique_ptr<Display> display;
};

TEST_F(RendererTest, HeadlessQuadsAndTexturedTrianglesLandOnTheirPixels) {
    Renderer& r = display->renderer();
    EXPECT_EQ(r.width(), 64);
    EXPECT_EQ(r.height(), 48);
    r.clear({0, 0, 1, 1});
    // Untextured, coloured quad on the left half.
    r.drawRect(0, 0, 0, 32, 48, {1, 0, 0, 1});
    // A 2 × 1 texture (green | white) tinted half grey on the right half.
    const std::uint8_t tex[] = {0, 255, 0, 255, 255, 255, 255, 255};
    TextureId t = r.createTexture(2, 1, tex);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(r.textureSize(t), (std::pair<int, int>{2, 1}));
    r.drawRect(t, 32, 0, 32, 48, {0.5f, 0.5f, 0.5f, 1});
    // Clipped away entirely.
    r.setClipRect(PixelRect{0, 0, 1, 1});
    // Covers the red sample point (16, 24), which would turn yellow if clipping failed.
    r.drawRect(0, 10, 10, 20, 20, {1, 1, 0, 1});
    r.setClipRect(std::nullopt);
    auto px = r.readPixels();
    ASSERT_EQ(px.size(), 64u * 48u * 4u);
    EXPECT_EQ(pixel(px, 64, 16, 24), (std::array<int, 4>{255, 0, 0, 255}));
    // The texels meet at x = 48. Sampling at 36 and 60 stays clear of any blending there, and half
    // of 255 rounds to 128.
    EXPECT_EQ(pixel(px, 64, 36, 24), (std::array<int, 4>{0, 128, 0, 255}));
    EXPECT_EQ(pixel(px, 64, 60, 24), (std::array<int, 4>{128, 128, 128, 255}));
    EXPECT_EQ(r.textureSize(12345), std::nullopt);
    r.destroyTexture(t);
    EXPECT_EQ(r.textureSize(t), std::nullopt);
}

TEST_F(RendererTest, ScreenshotIsAPngWithTheFramesPixels) {
    Renderer& r = display->renderer();
    r.clear({0, 0, 0, 1});
    r.drawRect(0, 8, 8, 16, 16, {0.2f, 0.6f, 1.0f, 1});
    // The process id keeps test runs going on at the same time from sharing a file.
    fs::path file = fs::temp_directory_path() / ("gridwar-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(r.savePNG(file.string()));
    // Read it back through the renderer and draw it over the whole frame.
    TextureId t = r.loadTexture(file.string());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(r.textureSize(t), (std::pair<int, int>{64, 48}));
    // White appears nowhere in the saved picture, so the black sample below proves that the
    // texture was drawn over it.
    r.clear({1, 1, 1, 1});
    r.drawRect(t, 0, 0, 64, 48);
    auto px = r.readPixels();
    // 0.2, 0.6 and 1.0 of 255 give 51, 153 and 255. The square fills rows 8 to 23; an upside-down
    // picture would move it to rows 24 to 39 and miss this point.
    EXPECT_EQ(pixel(px, 64, 12, 12), (std::array<int, 4>{51, 153, 255, 255}));
    EXPECT_EQ(pixel(px, 64, 40, 40), (std::array<int, 4>{0, 0, 0, 255}));
    fs::remove(file);
    // With the file gone the load must fail, even though the same path loaded a moment ago.
    EXPECT_EQ(r.loadTexture(file.string()), 0u);
    EXPECT_FALSE(r.savePNG("/nonexistent-dir/x.png"));
}

TEST_F(RendererTest, TextBecomesATextureInTheGameFont) {
    Renderer& r = display->renderer();
    TextureId t = r.textTexture("步兵 12", 20, {1, 1, 1, 1});
    ASSERT_NE(t, 0u);
    auto size = r.textureSize(t);
    ASSERT_TRUE(size);
    // Loose bounds, since the exact size depends on the font's metrics.
    EXPECT_GT(size->first, 30);
    EXPECT_GE(size->second, 18);
    EXPECT_EQ(r.textTexture("", 20, {1, 1, 1, 1}), 0u);
}

// Text shows on the frame in the font the build put beside the program and, with the font file
// missing, in the built-in letters, said once in one warning line.
TEST(RendererTextTest, TextDrawsPixelsWithTheGameFontAndWithoutIt) {
    const std::string bundled = GameFont::locate("", "");
    EXPECT_TRUE(fs::is_regular_file(bundled)) << bundled;
    EXPECT_EQ(fs::path(bundled).parent_path().filename(), "fonts") << bundled;
    // Searching from position 0 tests only the prefix: the path must not be that of a system font.
    EXPECT_NE(bundled.rfind("/usr/share/", 0), 0u) << bundled;
    const std::string missing = (fs::temp_directory_path() / "gridwar-no-such-font.ttc").string();
    struct Case {
        std::string font;
        size_t warnings;
    };
    const Case cases[] = {{bundled, 0}, {missing, 1}};
    for (const auto& c : cases) {
        GameFont::setFile(c.font);
        Log::setQuiet(true);
        // Starts before the display exists, so a warning counts whether it comes from creation or
        // from the first text.
        Log::startCapture();
        DisplayOptions o;
        o.width = 160;
        o.height = 40;
        o.headless = true;
        std::string err;
        auto display = createSdlDisplay(o, &err);
        ASSERT_TRUE(display) << err;
        Renderer& r = display->renderer();
        r.clear({0, 0, 0, 1});
        TextureId t = r.textTexture("Round 12", 20, {1, 1, 1, 1});
        ASSERT_NE(t, 0u) << c.font;
        auto size = r.textureSize(t);
        ASSERT_TRUE(size);
        EXPECT_GT(size->first, 50) << c.font;
        EXPECT_GE(size->second, 18) << c.font;
        r.drawRect(t, 4, 4, static_cast<float>(size->first), static_cast<float>(size->second));
        // A second text in another size: with the font missing, it must not add a second warning.
        EXPECT_NE(r.textTexture("Gold 5000", 12, {1, 1, 1, 1}), 0u) << c.font;
        const auto px = r.readPixels();
        int lit = 0;
        // White text on black, so the red byte alone tells whether a pixel is lit.
        for (size_t i = 0; i < px.size(); i += 4) lit += px[i] > 128 ? 1 : 0;
        EXPECT_GT(lit, 100) << c.font;
        // Closed before the capture stops, so that lines logged on shutdown are counted too.
        display.reset();
        auto lines = Log::stopCapture();
        Log::setQuiet(false);
        ASSERT_EQ(lines.size(), c.warnings) << c.font;
        if (c.warnings) {
            EXPECT_EQ(lines[0].level, Log::Level::Warning);
            EXPECT_NE(lines[0].text.find(missing), std::string::npos) << lines[0].text;
            EXPECT_NE(lines[0].text.find("built-in letters"), std::string::npos) << lines[0].text;
        }
    }
    // The font setting is static and outlasts this test; later displays should not inherit the
    // missing file.
    GameFont::setFile(bundled);
}

}  // namespace
}  // namespace gw

namespace gw {
namespace {

// The pixels a drawing leaves in an off-screen frame of SDL's software renderer, drawn with the
// frame surface handed to the renderer (drawn into in memory where it can) or not (all by SDL).
std::vector<std::uint8_t> drawOffScreen(int w, int h, bool intoSurface, const std::function<void(SdlRenderer&)>& draw) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sr = SDL_CreateSoftwareRenderer(s);
    std::vector<std::uint8_t> px;
    {
        SdlRenderer r(sr, w, h);
        if (intoSurface) r.setFrameSurface(s);
        draw(r);
        px = r.readPixels();
    }
    SDL_DestroyRenderer(sr);
    SDL_FreeSurface(s);
    return px;
}

// See-through one-colour rectangles blended straight into an off-screen frame give the pixels
// the software renderer's own blending fill gives: over a varied picture, at several alphas,
// clipped, and partly off the frame.
TEST(SdlRendererFrameBlend, SeeThroughRectanglesMatchTheSoftwareRenderersFill) {
    constexpr int w = 40, h = 30;
    std::vector<std::uint8_t> picture(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>((i * 37 + i / 7 * 11) % 256);
    auto draw = [&](SdlRenderer& r) {
        const std::uint8_t white[4] = {255, 255, 255, 255};
        const TextureId one = r.createTexture(1, 1, white);
        const TextureId tex = r.createTexture(w, h, picture.data());
        r.clear({0.2f, 0.3f, 0.4f, 1});
        r.drawRect(tex, 0, 0, w, h);
        r.drawRect(one, 0, 0, w, h, {0, 0, 0, 0.37f});
        r.drawRect(one, 5, 4, 20, 12, {0.9f, 0.2f, 0.6f, 0.8f});
        r.drawRect(one, -6, 20, 30, 20, {0.1f, 1, 0.3f, 0.02f});
        r.setClipRect(PixelRect{10, 10, 12, 9});
        r.drawRect(one, 0, 0, w, h, {1, 1, 1, 0.5f});
        r.setClipRect(std::nullopt);
        r.drawRect(tex, 30, 2, 8, 8);  // drawn after, over the blended pixels
    };
    const auto direct = drawOffScreen(w, h, true, draw), bySdl = drawOffScreen(w, h, false, draw);
    ASSERT_EQ(direct.size(), static_cast<size_t>(w) * h * 4);
    EXPECT_TRUE(direct == bySdl);
}

// Textured triangles drawn into the frame surface in memory give the software renderer's own
// pixels: a batch of lone triangles, quads that make upright rectangles (SDL copies those as
// rectangles), corners of different colours, tinted and faded ones, copied from an opaque
// picture and blended from a see-through one, a picture changed in part, and drawing clipped.
TEST(SdlRendererFrameTriangles, TrianglesIntoTheFrameMatchTheSoftwareRenderer) {
    constexpr int w = 64, h = 48, side = 8;
    std::vector<std::uint8_t> solid(side * side * 4), see(side * side * 4), patch(3 * 2 * 4);
    for (size_t i = 0; i < solid.size(); ++i) {
        solid[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>((i * 53 + 17) % 256);
        see[i] = static_cast<std::uint8_t>((i * 29 + i / 5 * 7) % 256);
    }
    for (size_t i = 0; i < patch.size(); ++i) patch[i] = static_cast<std::uint8_t>(200 - i);
    auto draw = [&](SdlRenderer& r) {
        const TextureId a = r.createTexture(side, side, solid.data()), b = r.createTexture(side, side, see.data());
        r.clear({0.2f, 0.3f, 0.4f, 1});
        unsigned seed = 7;
        auto next = [&](float lo, float hi) {
            seed = seed * 1103515245u + 12345u;
            return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
        };
        for (int k = 0; k < 120; ++k) {
            const TextureId t = k % 3 == 0 ? b : a;
            const Color c = k % 4 == 0 ? Color{0.8f, 0.6f, 1, k % 8 == 0 ? 0.5f : 1} : Color{1, 1, 1, 1};
            if (k == 60) r.updateTexture(a, PixelRect{2, 3, 3, 2}, patch.data());
            if (k == 90) r.setClipRect(PixelRect{5, 6, 30, 20});
            if (k % 5 == 0) {
                // An upright rectangle of two triangles (whole and part pixels).
                const float x = next(-10, 60), y = next(-10, 44), x1 = x + next(2, 20), y1 = y + next(2, 20);
                r.drawTriangles(t, {{{x, y}, c, {0, 0}}, {{x1, y}, c, {1, 0}}, {{x1, y1}, c, {1, 1}}, {{x, y1}, c, {0, 1}}},
                                {0, 1, 2, 0, 2, 3});
            } else if (k % 7 == 0) {
                // Corners of different colours.
                r.drawTriangles(t, {{{next(0, 64), next(0, 48)}, {1, 0.5f, 0.5f, 1}, {0, 0}},
                                    {{next(0, 64), next(0, 48)}, c, {1, 0}},
                                    {{next(0, 64), next(0, 48)}, c, {1, 1}}}, {});
            } else {
                const float x = next(-10, 60), y = next(-10, 44);
                r.drawTriangles(t, {{{x, y}, c, {next(0, 1), next(0, 1)}},
                                    {{x + next(-12, 12), y + next(-12, 12)}, c, {next(0, 1), next(0, 1)}},
                                    {{x + next(-12, 12), y + next(-12, 12)}, c, {next(0, 1), next(0, 1)}},
                                    {{x + next(-12, 12), y + next(-2, 12)}, c, {next(0, 1), next(0, 1)}}},
                                {0, 1, 2, 0, 2, 3});
            }
        }
    };
    const auto direct = drawOffScreen(w, h, true, draw), bySdl = drawOffScreen(w, h, false, draw);
    ASSERT_EQ(direct.size(), static_cast<size_t>(w) * h * 4);
    EXPECT_TRUE(direct == bySdl);
}

}  // namespace
}  // namespace gw
