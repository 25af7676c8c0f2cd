// The battle as the player sees it: the map's tile layers and its actors drawn through the
// main camera in true perspective (the far rows at the top a little smaller). Every cell of a
// tile layer is a textured quad with its tile's picture (or a flat colour by tile name when the
// picture is missing). Units and buildings stand on their tiles as quads leaning toward the
// camera, with their pictures from the "Animation" and "build" atlases: a unit shows the frame
// its animation plays, mirrored when it faces left, greyed once it has acted, with the motion of
// its state (a bob when idle, a hop along the walk, a lunge and flash at a strike, a shake when
// hit, a fade when dying) and its hit-point number below. Without the art they are round and
// square plates in their side's colour, labelled with their type. Drawn back to front.
// The tile layers are drawn once into chunk pictures of 8 x 8 cells (a cell at about its size on
// screen), kept until a cell of theirs changes; each frame a chunk in view is one call,
// its cells' corners projected through the camera as before, so the picture is the same. The
// land beyond the edges is drawn the same way, from chunk pictures at half the resolution that
// hold it already dimmed and faded into the background.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <unordered_set>
#include <vector>

#include "common/Vector3Int.h"

#include "platform/Camera.h"
#include "common/Math.h"
#include "platform/Renderer.h"

namespace gw {

class LevelMap;
class SceneObject;
class Actor;
class WarActor;
class WarBuilding;
class TileLayer;
struct PixelImage;

class BattleView {
public:
    explicit BattleView(Renderer& renderer, Camera& camera = Camera::main());
    ~BattleView();
    BattleView(const BattleView&) = delete;
    BattleView& operator=(const BattleView&) = delete;

    Camera& camera() { return *camera_; }

    // Gives a camera the battle lens: pitched by the battle rotation about x, the battle field
    // of view and sensor size, perspective. The picture fills the screen: a wide screen keeps
    // the sensor's width, a tall one its field of view (so a phone held upright does not see a
    // stretched, steep view).
    static void setBattleLens(Camera& camera);
    // Places a camera (keeping its lens and pitch) so the world rectangle [min, max] of the
    // plane z = 0 fills the view; when that would show more than maxVisibleHeight world units
    // at the view's centre, the camera comes closer and looks at the rectangle's centre.
    static void frameBounds(Camera& camera, Vector2 min, Vector2 max, float maxVisibleHeight = 16);
    // When the view does not take in the whole world rectangle [min, max] (a tall screen seeing a
    // wide map), sets the camera's height so that, looking at lookAt (where the map's camera
    // rules start the view: the origin), the ground it sees fits inside the rectangle: the
    // screen starts all map and the rest is reached by panning. The ground seen across the view's
    // middle stays at least minWidth world units wide (or the map's width when it is narrower).
    static void fitInside(Camera& camera, Vector2 min, Vector2 max, Vector2 lookAt = {0, 0}, float minWidth = 6);
    // Frames a battle in the free area of the map's camera (LevelMap::_freeView, with the box
    // from the view): the camera's height shows as much of the map as fits there with tiles
    // between minTile and maxTile pixels wide at the free area's middle (on a free area taller
    // than wide: as makes the map fill its width), higher still when the focus points (the local
    // side's units) would not all show; then the whole map sits in the
    // middle of the free area when it fits, else the middle of the focus points does (as far
    // as the camera box allows). Sets the map's camera box for the new height.
    static void fitFree(Camera& camera, LevelMap& map, float minTile, float maxTile, const std::vector<Vector3>& focus);
    // The rectangle covered by every tile layer under root; false when there is no tile.
    static bool tileBounds(SceneObject& root, Vector2& min, Vector2& max);
    // Battle lens, screen size of the renderer, and framing of the map's tiles.
    void frameMap(LevelMap& map, float maxVisibleHeight = 16);

    // The colour behind the map.
    static constexpr Color kBackground{0.11f, 0.13f, 0.17f, 1};

    // Draws a whole frame: background, the map's layers (the fog layer only when the map uses
    // fog), then its actors.
    void draw(LevelMap& map);
    // Drawn after the tiles and before the actors, fog and clouds (the markers on tiles).
    std::function<void(LevelMap&)> overTiles;
    // The same for any tree of tile layers and actors (tests, tools).
    void draw(SceneObject& root, const SceneObject* fogLayer, bool drawFog);

    // Beyond the map's edges the land goes on, dimmer and fading out with the distance: the cell
    // of the map drawn at an outside cell (the map mirrored at its edges, the edge cells twice),
    // for a map whose cells span lo ... hi (inclusive; z ignored).
    static Vector3Int mirroredCell(Vector3Int cell, Vector3Int lo, Vector3Int hi);
    // How much the land beyond the edges shows at a world point over the backdrop: 1 on the
    // map and at its edges, falling to 0 fourteen cells out; for a map covering [min, max].
    static float beyondShade(Vector2 point, Vector2 min, Vector2 max, float cell);

    // The flat colour shown for a tile whose picture is missing.
    static Color tileColor(const std::string& tileName);
    // The side colours of actors: Friendly red, Enemy blue, neutral grey.
    static Color sideColor(int ownner);
    // The short label of an actor's type name (two wide or three narrow characters).
    static std::string shortLabel(const std::string& name);
    // The "Animation" picture a unit shows now: the frame of its clip at the clip time, recoloured
    // for its side, else its idle picture; "" when the atlas has neither (a drawn plate stands in).
    static std::string unitPicture(WarActor& unit);
    // The "build" picture of a building: its own picture name, else its kind for its side or
    // neutral; "" when the atlas has none.
    static std::string buildingPicture(WarBuilding& building);

    // How far an owned building has been worn toward changing hands: 0 at full hit points
    // (or for a neutral one), up to 1 just before it falls.
    static float captureShare(WarBuilding& building);

    // Trees: the cells of the "Tree" tile layer and the tree objects, standing on their tiles.
    static constexpr int kTreeLooks = 10;
    static constexpr int kTreePixelsW = 96, kTreePixelsH = 128;
    struct TreeSpot {
        Vector3 base;      // the tile centre on the map
        int look = 0;      // 0 ... kTreeLooks - 1
        float tilt = -20;  // degrees about x, leaning toward the camera
    };
    // Every tree under root, in no particular order.
    static std::vector<TreeSpot> treeSpots(SceneObject& root);
    // The look of the tree on a tile: steady for the tile, spread over the ten looks (chosen
    // without the game's random source, so drawing never changes the battle).
    static int treeLook(Vector3Int tile);
    // Tree picture `look` as width x height RGBA pixels, top row first: looks 0 to 5 leafy
    // crowns, 6 to 9 firs, each on a trunk, outlined, lit from the upper left.
    static std::vector<std::uint8_t> treePixels(int look, int width, int height);
    // Whether a tile is drawn as a standing tree rather than flat: every cell of the "Tree"
    // layer, and the tree tiles ("Shu", "treeTop") of any layer.
    static bool isTreeTile(const SceneObject& layer, const std::string& tileName);

    // How a unit's body moves in its current state, in tile units and 0 ... 1 factors.
    struct Pose {
        Vector2 offset;  // from the tile centre, along the map
        float lift = 0;  // above the map, toward the camera
        float scale = 1;
        float alpha = 1;  // fades out in a death
        float flash = 0;  // white flash of a strike or a hit
        float shake = 0;  // sideways shake of a hit reaction
    };
    // The pose of a state: clip seconds t into the clip of that length; phase (seconds of the game
    // clock) drives the idle bob; flying units bob higher.
    static Pose poseOf(const std::string& state, float t, float length, float phase, bool flying);

private:
    TextureId picture(const std::string& relativePath);
    TextureId text(const std::string& s, int size, Color color);
    void draw(SceneObject& root, const SceneObject* fogLayer, bool drawFog, LevelMap* map);
    // The background, the land beyond the edges (the battle map only) and the tile layers: drawn
    // into a picture of the whole screen and shown from it again while the camera, the screen
    // and the cells stay as they are.
    void drawGround(SceneObject& root, const SceneObject* fogLayer, bool drawFog, LevelMap* map);
    // The tile layers drawn (bottom first), all on one grid; false when they are not.
    bool tileLayers(SceneObject& root, const SceneObject* fogLayer, bool drawFog, std::vector<TileLayer*>& layers);
    void drawTiles(SceneObject& root, const SceneObject* fogLayer, bool drawFog);
    // Cells of tile layers drawn into chunk pictures of 8 x 8 cells: the map's own cells, or the
    // land beyond its edges (each cell showing the map's cell mirrored there, dimmed and fading).
    struct TileChunk {
        std::vector<Vector3Int> cells;  // cells with a flat tile on some layer: far rows first, then left to right
        bool opaque = false;            // every cell has an opaque picture on some layer
        TextureId tex = 0;              // none yet (or given up for a newer one)
        bool current = false;           // tex shows the cells as they are
        std::uint64_t used = 0;         // the frame it was last drawn in
        std::vector<std::uint8_t> pixels;  // tex's pixels (RGBA, top row first), for the row by row ground
    };
    struct ChunkSet {
        bool beyond = false;
        bool fresh = false;              // made anew since last drawn
        std::vector<TileLayer*> layers;  // bottom first
        std::vector<std::uint64_t> revisions;
        std::map<std::pair<int, int>, TileChunk> chunks;
        int texel = 64;     // pixels across a cell in a chunk picture
        int maxTexel = 64;  // the tiles' own size (half of it beyond the edges)
        int textures = 0, kept = 0;  // pictures made, and kept at most
        Vector3Int lo, hi;           // beyond: the map's cells span lo ... hi
        Vector2 min, max;            // beyond: the map's world rectangle
        bool complete = true;          // every chunk in view was drawn from its picture last time
    };
    // The cell of the layers whose tiles a cell of the set shows.
    static Vector3Int sourceCell(const ChunkSet& set, Vector3Int cell);
    // Brings a set up to date with its layers (their set and their revisions).
    void syncChunks(ChunkSet& set, const std::vector<TileLayer*>& layers);
    // Draws a chunk's cells into its picture; false when no picture can be made.
    bool buildChunk(ChunkSet& set, std::pair<int, int> key);
    // Draws the chunks of a set in view: their pictures, or cell by cell. With a picture in
    // memory: makes every chunk in view that needs it and draws them all into the picture, the
    // renderer's way; false when that cannot be (nothing is then to be kept of the picture).
    bool drawChunks(ChunkSet& set, PixelImage* into = nullptr);
    // The ground layers the land beyond the edges shows (bottom first), on the base layer's grid.
    static std::vector<TileLayer*> beyondLayers(LevelMap& map);
    // The thin light line just outside the map's edges (into a picture in memory: false when
    // that cannot be done the renderer's way).
    bool drawEdgeLines(LevelMap& map, PixelImage* into);
    // The ground (background, land beyond the edges, tile layers) drawn from the chunk pictures
    // into a picture in memory with the software renderer's own arithmetic (the same pixels, much
    // sooner) and shown from there. False (nothing drawn) when it cannot be done so: a renderer
    // that fills triangles otherwise (a graphics card) or cannot take pixels, a chunk behind the
    // camera, cells seen as upright rectangles.
    bool drawGroundInMemory(SceneObject& root, const SceneObject* fogLayer, bool drawFog, LevelMap* map);
    // The tiles of a set's layers (bottom first) on the cells listed, cell by cell.
    void drawCells(const ChunkSet& set, const std::vector<Vector3Int>& cells);
    void dropChunks(ChunkSet& set);
    // The colour a beyond cell's corner is drawn in (white on the map's own cells).
    Color cornerColor(const ChunkSet& set, Vector3 world) const;
    // The land beyond the map's edges, where the view shows past them (the battle map only).
    void drawBeyond(LevelMap& map);
    void drawActors(SceneObject& root);
    // An atlas picture as a texture (cached by file), or 0 without one.
    TextureId atlasPicture(const std::string& atlas, const std::string& name);
    // Draws one actor's plate, label and hit points the way a missing picture is shown.
    void drawPlate(Actor& a, Vector2 centre, float ppu);
    // Draws the bar of how far a building is worn toward changing hands above its top centre.
    void drawCaptureBar(WarBuilding& b, Vector2 top, float ppu);
    // Draws a number in a small dark box centred at a pixel position.
    void drawNumber(const std::string& number, Vector2 centre, float ppu);
    // The credit line of the art, small in a corner.
    void drawCredits();
    TextureId treeTexture(int look);

    Renderer* renderer_;
    Camera* camera_;
    ChunkSet tiles_, beyond_;
    // The trees of the tile layers as last found, and the layers' revisions they were found at.
    std::vector<TreeSpot> treeTiles_;
    std::unordered_set<std::uint64_t> treeCells_;
    std::vector<std::uint64_t> treeKey_;
    // treeSpots, with the tile layers' trees kept from the last frame while their cells stay.
    std::vector<TreeSpot> treeSpotsKept(SceneObject& root);
    // The ground as last drawn, and what it was drawn for (the camera, the screen, the layers).
    TextureId ground_ = 0;
    std::vector<std::uint64_t> groundKey_;
    bool groundShown_ = false;
    TextureId into_ = 0;  // the picture being drawn into, 0 for the frame
    TextureId memoryGround_ = 0;  // the ground drawn in memory
    bool noMemoryGround_ = false;  // the renderer cannot take pixels into a picture
    std::uint64_t frame_ = 0;
    TextureId tileTex_ = 0, discTex_ = 0, plateTex_ = 0, whiteTex_ = 0;
    std::map<std::string, TextureId> pictures_;
    std::vector<TextureId> treeTex_;
    std::map<std::tuple<std::string, int, std::uint32_t>, TextureId> texts_;
    std::string credit_;
    bool creditRead_ = false;
};

}  // namespace gw
