// The world map between battles: a landscape read from a Tiled map (data/maps/world.tmx) drawn
// with the battle's tile art, on which every level is a marker (a town or a grove) standing on
// its cell. The map keeps its own camera rules: the world lens, a box the camera stays in, a
// drag that starts once the finger has moved past a small threshold, a tap that chooses the
// marker under it, and a short glide to centre a marker.
//
// Which markers show: every level up to the current one, and the next one as a locked hint.
// A level that has no battle map yet is shown locked ("coming soon") and cannot be chosen.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/LoadError.h"
#include "common/Math.h"
#include "common/Vector3Int.h"
#include "platform/Camera.h"
#include "platform/SceneObject.h"
#include "platform/TileLayer.h"

namespace gw {

class WorldLevel {
public:
    enum class WorldMapType { building = 0, Tree = 1 };

    // How a marker is shown.
    enum class MarkerState {
        Hidden,      // beyond the next level
        Locked,      // the next level: a hint, not yet open
        ComingSoon,  // open by progress, but the level has no battle map yet
        Open,        // played before
        Current,     // the level to play now
    };

    struct WorldLevelItem {
        int _idx = 0;  // level number
        WorldMapType _mapType = WorldMapType::building;
        Vector3Int cell;   // on the tile grid
        Vector3 position;  // the cell centre on the map plane
        int look = 0;      // which picture of its type (steady for the level)
        int line = 0;      // of its object in the file
    };

    // The box the camera position is kept in (x and y; z is free).
    struct Box {
        Vector3 center, size;
        Vector3 min() const { return center - size * 0.5f; }
        Vector3 max() const { return center + size * 0.5f; }
    };

    // Reads a world map file: the tile layers, the "Levels" markers (objects of type
    // "level_item" with the properties `level` and `type`), and the two corners in "Markers".
    // A fault in the file (a missing or repeated level number, an unknown type, a marker off the
    // map or on another's cell, a corner missing) is one error naming the file and line.
    static Loaded<std::unique_ptr<WorldLevel>> load(const std::string& tmxPath);

    // The tile layers, in drawing order.
    SceneObject& root() { return root_; }
    const std::vector<WorldLevelItem>& items() const { return _items; }
    // The marker of a level, or none.
    const WorldLevelItem* item(int level) const;
    Vector3 bound(int i) const { return _bounds[i]; }

    // Progress the map shows: the current level (levels up to it are open), the level whose
    // battle is loaded (> 0: the camera focuses it), and which level numbers have a battle map.
    int currentLv = 1;
    int currentPlayIdx = -1;
    bool showAll = false;  // the test switch: every marker shows and can be chosen
    std::function<bool(int)> levelExists = [](int) { return true; };
    // A tap chose an open level (the start panel or the "again" panel opens for it).
    std::function<void(int)> onLevelChosen;
    // A tap on a locked or coming-soon marker.
    std::function<void(int)> onLockedTapped;

    MarkerState stateOf(int level) const;

    // The world lens on a camera (pitch, field of view, sensor), at the map's viewing height,
    // and the camera box for the camera's screen.
    void initCamera(Camera& camera);
    Camera* camera() const { return _camera; }
    void updateCameraCenter();
    const Box& cameraBounds() const { return _cameraBounds; }
    // x and y clamped into the box.
    Vector3 inBounds2(Vector3 pos, const Box& bounds) const;
    // Moves the camera so the centre of the view lies on target: a 0.15 s glide, or at once.
    void calCameraOffset(Vector3 target, bool isMove);
    // Focuses the marker of the loaded battle, else the current level's.
    void updateLevel(bool isMove);
    // Advances the glide.
    void update(float dt);
    bool gliding() const { return glideLeft_ > 0; }

    // Touches in screen pixels (from the lower left, y up), one finger.
    void touchBegan(Vector2 screen);
    void touchMoved(Vector2 screen);
    void touchEnded(Vector2 screen);
    bool mapMoves() const { return _mapMoves; }
    float moveDelay() const { return _moveDelay; }

    // Where a marker's foot and its picture show on screen (pixels from the lower left).
    Vector3 markerScreenPoint(const WorldLevelItem& item) const;
    // The marker a screen point hits (the nearest one standing there), or none; hidden markers
    // are not hit.
    const WorldLevelItem* markerAt(Vector2 screen) const;
    // The four corners (world) of a marker's standing picture: upper left, upper right, lower
    // right, lower left.
    static std::array<Vector3, 4> markerQuad(const WorldLevelItem& item);

    static constexpr float kDragGain = 0.02f;        // world units per pixel of finger movement
    static constexpr float kDragThreshold = 0.007f;  // accumulated squared movement before a drag
    static constexpr float kGlideSeconds = 0.15f;
    static constexpr float kViewHeight = 26.0f;  // the camera's height above the map plane
    static constexpr float kMarkerSize = 1.3f;   // picture size in cells

private:
    void choose(const WorldLevelItem& item);

    SceneObject root_{"WorldLevel"};
    TileLayer* _tileBuilding = nullptr;
    std::array<Vector3, 2> _bounds{};
    std::map<Vector3Int, int> _worldLevelItems;  // cell -> index into _items
    std::vector<WorldLevelItem> _items;          // in level order
    float _moveDelay = 0;
    Vector2 _touchBeganPos, lastTouch_;
    bool _mapMoves = false;
    bool touching_ = false;
    Camera* _camera = nullptr;
    Vector3 _cameraSize, _cameraCenter;
    Box _cameraBounds;
    // The glide: from, to, and the time left.
    Vector3 glideFrom_, glideTo_;
    float glideLeft_ = 0;
};

}  // namespace gw
