// The battle scene's front-end services that the map calls on: turning screen points into
// points of the popup area (where the action menu and the forecast are placed), telling
// whether a point lies near the screen edge, placing a panel beside a tile, the critical-hit
// flash and opening a building's shop. One per process; the battle interface fills in the
// canvas, popups, camera and main panel when it is installed, and the shop's author sets the
// shop hook. Tests start over with resetInstance().
//
// Points of the popup area ("UI points") are canvas units measured from the centre of the
// safe area, x to the right and y upward.
#pragma once

#include <functional>

#include "common/Vector3Int.h"
#include "common/Math.h"

namespace gw {

class Actor;
class Camera;
class LevelMap;
class PanelMain;
namespace ui {
class Canvas;
class Popups;
class Widget;
}  // namespace ui

class MainScene {
public:
    static MainScene& instance();
    // Forgets the interface, the hooks and the counters (tests; the interface going away).
    static void resetInstance();

    ui::Canvas* canvas = nullptr;
    ui::Popups* popups = nullptr;
    Camera* camera = nullptr;  // none: the main camera
    PanelMain* panelMain = nullptr;
    // Opens the production shop of a building (set by the shop's panel); none: a log line.
    std::function<void(Actor* building, LevelMap* map)> showShopHook;
    // Shows the critical-hit flash (set by whoever draws it); none: a log line.
    std::function<void()> critAniHook;
    int critAniCount = 0;   // critical flashes asked for since the reset
    int showShopCount = 0;  // shops asked for since the reset

    Camera& Cam() const;
    // A screen point (pixels from the lower left) as a UI point.
    Vector3 convertToUI(Vector3 screenPoint) const;
    // A world point as the UI point it is seen at.
    Vector3 worldToUI(Vector3 world) const;
    // Width and height of the popup area in canvas units.
    Vector2 uiSize() const;
    // The point lies outside the popup area shrunk by the edge band on every side.
    bool posInBoundClose(Vector3 uiPos) const;
    // The local position of a panel of panelSize beside the tile whose anchor is pos: to its
    // left when left, else to its right, flipped to the other side near the edges, and kept
    // inside vertically; cellSize is the tile's width in canvas units.
    Vector3 changeRightPos(Vector2 panelSize, Vector3 pos, float cellSize, bool left) const;
    static Vector3 changeRightPos(Vector2 panelSize, Vector3 pos, float cellSize, bool left, Vector2 area);
    // Flashes the map for a critical blow.
    void playCritAni();
    // Opens the shop of a production building.
    void showShop(Actor* building, LevelMap* map);
    // Shows the tile card of the main panel (when there is one).
    void addPanelMapData(Vector3Int tilePos, Actor* warActor, Actor* warBuilding);

private:
    MainScene() = default;
};

}  // namespace gw
