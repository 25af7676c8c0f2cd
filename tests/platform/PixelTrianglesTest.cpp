#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/PixelTriangles.h"
#include "platform/sdl/SdlRenderer.h"

namespace gw {
namespace {

// Triangles worked out in memory are the software renderer's, pixel for pixel: random ones of
// every orientation and size (slivers, ones far larger than the frame, ones partly or wholly off
// it, texture corners anywhere in the picture), copied from an opaque picture and blended from a
// see-through one with a tint and a fade, each over what the ones before left.
TEST(PixelTriangles, RandomTrianglesAreTheSoftwareRenderersPixels) {
    constexpr int w = 96, h = 72, side = 16;
    std::mt19937 rng(20270101);
    std::vector<std::uint8_t> opaque(side * side * 4), seeThrough(side * side * 4);
    for (size_t i = 0; i < opaque.size(); ++i) {
        opaque[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(rng());
        seeThrough[i] = static_cast<std::uint8_t>(rng());
    }
    std::uniform_real_distribution<float> big(-60.0f, 160.0f), small(-4.0f, 4.0f), uv(0.0f, 1.0f);
    std::uniform_int_distribution<int> coin(0, 3);
    for (bool blend : {false, true}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sr = SDL_CreateSoftwareRenderer(s);
        ASSERT_TRUE(s && sr) << SDL_GetError();
        {
            SdlRenderer r(sr, w, h);
            const TextureId tex = r.createTexture(side, side, blend ? seeThrough.data() : opaque.data());
            ASSERT_NE(tex, 0u);
            r.clear({0.2f, 0.3f, 0.4f, 1});
            std::vector<std::uint8_t> mine = r.readPixels();
            ASSERT_EQ(mine.size(), static_cast<size_t>(w) * h * 4);
            PixelImage into{mine.data(), w, h, w * 4};
            const PixelSource src{blend ? seeThrough.data() : opaque.data(), side, side};
            const std::uint8_t tint[4] = {200, 170, 255, 153};
            const std::uint8_t white[4] = {255, 255, 255, 255};
            const std::uint8_t(&color)[4] = blend ? tint : white;
            const Color c{color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, color[3] / 255.0f};
            for (int k = 0; k < 400; ++k) {
                Vertex v[3];
                const Vector2 at{big(rng), big(rng)};
                for (Vertex& p : v) {
                    // Mostly cell-sized triangles near one another, some of any size.
                    const bool near = coin(rng) != 0;
                    p.position = near ? Vector2{at.x + small(rng) * 3, at.y + small(rng) * 3} : Vector2{big(rng), big(rng)};
                    p.color = c;
                    p.uv = {uv(rng), uv(rng)};
                }
                r.drawTriangles(tex, {v[0], v[1], v[2]}, {});
                drawPixelTriangle(into, src, v[0], v[1], v[2], color, blend);
            }
            const std::vector<std::uint8_t> theirs = r.readPixels();
            size_t differ = 0;
            for (size_t i = 0; i < theirs.size(); ++i) differ += theirs[i] != mine[i];
            EXPECT_EQ(differ, 0u) << (blend ? "blended" : "copied");
        }
        SDL_DestroyRenderer(sr);
        SDL_FreeSurface(s);
    }
}

}  // namespace
}  // namespace gw
