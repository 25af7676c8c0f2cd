// Draws the fog of war and the clouds of a battle map through the main camera. Fog cells sit
// between tile centres: the cell of fog tile t has the centres of tiles t, t - (1, 0),
// t + (0, 1) and t + (-1, 1) as its corners, and its look (one of fifteen) is clear around the
// corners that are lit and dark elsewhere, so neighbouring cells blend into one soft edge around
// the lit area. The whole fog layer is one small grid of fog strengths, a few texels a cell,
// made again only when the fog or the ground under it changes. From it a screen-size picture of
// the fog is filled (each level row of the screen crosses the flat map along one line, read with
// smooth steps between texels) when the camera or the fog changed, and shown over the frame
// while they stay. Clouds are soft white patches that drift over the map above the fog, each
// shown from a picture made at the size it has on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/Vector3Int.h"
#include "platform/Camera.h"
#include "platform/Renderer.h"

namespace gw {

class LevelMap;
class TileLayer;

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

    static constexpr int kFogTexels = 16;
    static constexpr int kFogPictureMax = 2048;  // texels along the fog grid's longer side
    // Texels along a fog cell's side in the fog grid of a map `cols` x `rows` fog cells:
    // kFogTexels, fewer (an even number) on a map too big for a grid of that size.
    static int fogTexelsFor(int cols, int rows);

private:
    // The fog layer as strengths (alpha of the fog colour) a few texels a cell: texel rows top
    // (far) first, one clear column past the right edge; with the layer and ground it was made
    // from.
    struct FogMap {
        std::vector<std::uint8_t> alpha;   // width x height
        std::vector<std::uint8_t> onGround;  // 1 where the texel lies over ground
        std::uint64_t version = 0;        // counts the grids made
        int left = 0, top = 0;     // fog cell of the first column, of the first row
        int cols = 0, rows = 0;    // fog cells across and down
        int texel = 0;             // texels along a cell's side
        int width = 0, height = 0;  // texels
        Vector2 origin;            // world point of the picture's upper-left corner
        float cell = 1;            // world size of a cell
        std::vector<std::pair<int, int>> spans;  // each texel row's texels [from, to) that hold fog
        const TileLayer* layer = nullptr;
        const TileLayer* ground = nullptr;
        std::uint64_t layerRevision = 0, groundRevision = 0;
        std::array<Vector3Int, 2> bounds{};
        std::vector<std::int8_t> looks;  // cols x rows, first row on top: each cell's look, -1 for none
    };
    // Makes the fog grid again when the fog layer, the ground or the map's bounds changed.
    void syncFogMap(LevelMap& map);
    // The look of fog cell (x, y) as the grid holds it (-1: no fog).
    int fogLookAt(int x, int y) const;
    // The grid's cells whose look the fog layer no longer shows; none when the layer has fog
    // outside the grid (then it is made again whole).
    std::optional<std::vector<Vector3Int>> changedFogCells() const;
    // Takes changed fog cells into the grid; false when the grid must be made again whole.
    bool updateFogCells(const std::vector<Vector3Int>& changed);
    // Paints the texels of grid cells [c0, c1] x [r0, r1] from their looks, the texels just off
    // the ground round them, and their rows' spans.
    void paintFogCells(int c0, int r0, int c1, int r1);
    // The fog picture over the frame, filled again first when the camera or the fog changed;
    // false (nothing drawn) when the camera's rows do not cross the map level.
    bool drawFogPicture();
    // Fills the fog picture's rows from the fog grid as the camera sees it.
    void fillFogPicture(int w, int h);
    void drawFog(LevelMap& map);
    // The fog cell by cell from the fifteen pictures (a camera turned about its view).
    void drawFogCells(LevelMap& map);
    void drawClouds(LevelMap& map);
    struct CloudPicture {
        TextureId tex = 0;
        int width = 0, height = 0;
    };
    // Cloud picture `look` at about width x height pixels (kept for the next frames); none when
    // one has been made this frame already.
    CloudPicture cloudPicture(int look, int width, int height);
    // Projects four world corners (upper left, upper right, lower right, lower left) and draws
    // the texture across them with those texture coordinates; nothing when a corner lies behind
    // the camera or all are off screen.
    void drawWorldQuad(TextureId tex, const Vector3 (&corners)[4], Color color, const Vector2 (&uv)[4]);

    Renderer* renderer_;
    Camera* camera_;
    std::array<TextureId, 15> fogTex_{};
    FogMap fogMap_;
    std::array<std::vector<std::uint8_t>, 15> cellAlpha_;  // each look's texel alphas at fogMap_.texel
    int cellAlphaTexel_ = 0;
    std::uint64_t fogMapsMade_ = 0;
    TextureId picture_ = 0;                 // the fog as the camera sees it: the screen and a clear row
    int pictureW_ = 0, pictureH_ = 0;
    std::vector<std::uint8_t> picturePx_;   // its RGBA pixels
    std::vector<float> between_;            // one row's strengths while it is filled
    std::vector<std::uint64_t> pictureKey_;  // the camera, the screen and the grid it shows
    int bandTop_ = 0, bandBottom_ = 0;      // its rows [top, bottom) that hold fog
    int bandLeft_ = 0, bandRight_ = 0;      // and its columns [left, right) that do
    std::vector<std::uint8_t> uploadPx_;    // the part of it handed to the renderer
    std::vector<TextureId> cloudTex_;
    std::map<std::tuple<int, int, int>, std::pair<TextureId, std::uint64_t>> cloudPictures_;  // -> picture, frame last shown
    std::uint64_t frame_ = 0;
    std::uint64_t cloudMadeFrame_ = 0;  // the frame the last cloud picture was made in
    std::optional<Camera::Projector> projector_;
};

}  // namespace gw
