// Draws the fog of war and the clouds of a battle map through the main camera. Fog cells sit
// between tile centres: the cell of fog tile t has the centres of tiles t, t - (1, 0),
// t + (0, 1) and t + (-1, 1) as its corners, and its picture (one of fifteen, made here at
// start-up) is clear around the corners that are lit and dark elsewhere, so neighbouring cells
// blend into one soft edge around the lit area. Clouds are soft white patches that drift over
// the map above the fog.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Camera.h"
#include "platform/Renderer.h"

namespace gw {

class LevelMap;

class FogView {
public:
    FogView(Renderer& renderer, Camera& camera);
    ~FogView();
    FogView(const FogView&) = delete;
    FogView& operator=(const FogView&) = delete;

    // The fog cells of the map's fog layer (when the map uses fog), then its clouds.
    void draw(LevelMap& map);
    // The fog view that draws for owner (a battle view), made on first use; release forgets
    // it (and its pictures) when the owner goes.
    static FogView& of(const void* owner, Renderer& renderer, Camera& camera);
    static void release(const void* owner);

    // How dark fog picture `index` is at (u, v) of its cell (0 clear … 1 full fog); u runs
    // right, v down. Bits of the index mark lit corners: 1 upper right, 2 upper left, 4 lower
    // right, 8 lower left. Along an edge the value depends on that edge's two corners only.
    static float fogDensity(int index, float u, float v);
    // Fog picture `index` as size × size RGBA pixels, top row first.
    static std::vector<std::uint8_t> fogPixels(int index, int size);
    // Cloud picture `look` as width × height RGBA pixels: white, soft-edged, semi-transparent.
    static std::vector<std::uint8_t> cloudPixels(int look, int width, int height);
    // The fog index of a fog tile name ("fog_7" -> 7), -1 for any other name.
    static int fogIndexOf(const std::string& tileName);

private:
    void drawFog(LevelMap& map);
    void drawClouds(LevelMap& map);
    // Projects four world corners (upper left, upper right, lower right, lower left) and draws
    // the texture across them with those texture coordinates; nothing when a corner lies behind
    // the camera or all are off screen.
    void drawWorldQuad(TextureId tex, const Vector3 (&corners)[4], Color color, const Vector2 (&uv)[4]);

    Renderer* renderer_;
    Camera* camera_;
    std::array<TextureId, 15> fogTex_{};
    std::vector<TextureId> cloudTex_;
    std::optional<Camera::Projector> projector_;
};

}  // namespace gw
