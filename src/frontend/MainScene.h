// The battle scene's placement services for the popups the map asks for (the battle interface
// answers the map's view hooks with them): turning screen points into points of the popup area
// (where the action menu and the forecast are placed), telling whether a point lies near the
// screen edge, placing a panel beside a tile, and the critical-hit flash. One per process; the
// battle interface fills in the canvas, popups and camera when it is installed. Tests start over
// with resetInstance().
//
// Points of the popup area ("UI points") are canvas units measured from the centre of the
// safe area, x to the right and y upward.
#pragma once

#include <functional>
#include <vector>

#include "common/Math.h"
#include "common/PlayerTypes.h"

namespace gw {

class Camera;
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
    // Shows the critical-hit flash (set by whoever draws it); none: a log line.
    std::function<void()> critAniHook;
    int critAniCount = 0;  // critical flashes asked for since the reset
    // The behaviour trees' test configuration: while it is set, every unit and production
    // building made from its template gets its tree.
    bool _testBTAI = false;
    // Sets the test configuration and names the computer sides its trees play (in battles
    // started from now on; the other computer sides keep the scoring driver).
    static void setTestBTAI(bool on, std::vector<Ownner> treeSides);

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

private:
    MainScene() = default;
};

}  // namespace gw
