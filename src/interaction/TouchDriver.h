// Plays a battle as a person would, through the screen: it turns a tile into the screen point
// where the camera shows the tile's centre, and presses, drags, pinches and releases there
// through the input snapshot exactly as the window feeds it, one frame at a time. Each frame
// the interface takes the pointer first; otherwise two fingers zoom and the map reads the
// press, drag or release. The game program routes its frames the same way (routeFrame) and
// plays its input scripts through the gesture queue; tests drive whole turns with the
// blocking forms (tapTile, drag, pressButton ...), which step a battle session without a window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/Vector3Int.h"
#include "platform/Camera.h"
#include "platform/Input.h"

namespace gw {

class BattleSession;
class BattleUi;
class LevelMap;

class TouchDriver {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr long long kFingerTap = 1, kFingerDrag = 2, kFingerPinchA = 3, kFingerPinchB = 4;

    TouchDriver(BattleSession& session, BattleUi& ui, Camera& camera = Camera::main());

    // One frame of the pointer: the interface first, then the pinch, then the map; true when
    // the interface took it.
    static bool routeFrame(Input& input, BattleUi& ui, LevelMap* map, Camera& camera);
    // Gives a camera the battle's lens and framing for a screen of that size, as the game does
    // at start-up (tests and tools without a window).
    static void setUpCamera(LevelMap& map, Camera& camera, int width, int height);

    // The screen point (pixels from the lower left) the camera shows the centre of a tile at.
    Vector2 tileToScreen(Vector3Int tile) const;
    // Where a tap on a tile goes: that point, or, when a control of the interface covers it (the
    // pause button over a corner of the map, say), the point after the view is dragged to show
    // the tile in the middle of the screen, as a player would before tapping it.
    Vector2 tapPointOf(Vector3Int tile);

    // --- the gesture queue: each frame, feed() plays the next step of every queued gesture ---
    void queueTap(Vector2 screenPoint);
    void queueDrag(Vector2 from, Vector2 to, int frames);
    void queuePinch(Vector2 centre, float fromDistance, float toDistance, int frames);
    void feed(Input& input);
    bool busy() const { return !gestures_.empty(); }

    // --- driving a session headless (each call runs the frames it needs) ---
    // One frame: input, routing, the battle's frame, the interface.
    void step();
    void runFrames(int frames);
    // Steps until pred holds (true) or the seconds run out (false).
    bool runUntil(const std::function<bool()>& pred, double seconds = 30);
    // Steps until nothing moves any more and the map takes input again (or the time runs out).
    bool settle(double seconds = 30);
    void tapTile(Vector3Int tile);
    void tapScreen(Vector2 screenPoint);
    void drag(Vector2 from, Vector2 to, int frames = 10);
    void pinch(Vector2 centre, float fromDistance, float toDistance, int frames = 10);
    // A press on one tile and a release on another a frame later, with no movement between.
    void pressAndRelease(Vector3Int pressTile, Vector3Int releaseTile);
    // A finger comes down on a tile and stays (one frame); release lifts it on a tile.
    void press(Vector3Int tile);
    void release(Vector3Int tile);
    // Presses a control by field name (the open popups first); false when none is active.
    bool pressButton(const std::string& fieldName);
    // The last frame's routing: the interface took the pointer.
    bool lastOnUi() const { return lastOnUi_; }

private:
    struct Gesture {
        int t = 0;
        int last = 0;  // the step after which it is done
        std::function<void(Input&, int t)> play;
    };
    BattleSession& session_;
    BattleUi& ui_;
    Camera& camera_;
    std::vector<Gesture> gestures_;
    bool lastOnUi_ = false;
};

}  // namespace gw
