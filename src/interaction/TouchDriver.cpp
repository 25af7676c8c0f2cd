/*
 * Runs a battle from made-up touches. Gestures wait in a queue as small step functions; each
 * step() plays one step of every gesture into the shared Input, routes the result, advances the
 * session by one frame and updates the interface. Blocking calls such as drag() queue a gesture,
 * step until the queue is empty, then step once more. Screen points are worked out when a gesture
 * is queued, so it keeps them even if the view moves while it plays.
 */
#include "interaction/TouchDriver.h"

#include <algorithm>
#include <optional>

#include "battle/GameManager.h"
#include "session/BattleSession.h"
#include "frontend/BattleView.h"
#include "frontend/panels/BattleUi.h"
#include "map/LevelMap.h"
#include "platform/Scheduler.h"

namespace gw {

TouchDriver::TouchDriver(BattleSession& session, BattleUi& ui, Camera& camera)
    : session_(session), ui_(ui), camera_(camera) {}

bool TouchDriver::routeFrame(Input& input, BattleUi& ui, LevelMap* map, Camera& camera) {
    const bool onUi = ui.handleInput(input);
    // Two fingers zoom; the release of a pinch is then no tap.
    if (!onUi && LevelMap::scaleByTwoFinger().update(input, camera) && map) map->setMapMoves(true);
    // The map is called even when the interface took the pointer, and learns of that through the
    // callback.
    if (map) map->UpdateTouchInput([onUi] { return onUi; });
    return onUi;
}

void TouchDriver::setUpCamera(LevelMap& map, Camera& camera, int width, int height) {
    BattleView::setBattleLens(camera);
    camera.setScreenSize(width, height);
    // Without a base tilemap or usable bounds the framing is skipped, and the sizing steps after
    // it still run.
    if (Vector2 lo, hi; map._tilemapBase && BattleView::tileBounds(*map._tilemapBase, lo, hi)) {
        BattleView::frameBounds(camera, lo, hi);
        BattleView::fitInside(camera, lo, hi);
    }
    LevelMap::matchOrthographicSize(camera);
    map._cameraBoxFromView = true;
    map.cameraMoveSize();
    map.updateCameraSize();
    LevelMap::scaleByTwoFinger().updateCameraScale(false);
}

Vector2 TouchDriver::tileToScreen(Vector3Int tile) const {
    LevelMap* map = session_.map();
    if (!map) return {};
    const Vector3 s = camera_.worldToScreenPoint(map->getWorldPosByTile(tile.flat()));
    return {s.x, s.y};
}

// May move the view, so screen points worked out before this call can be out of date after it.
Vector2 TouchDriver::tapPointOf(Vector3Int tile) {
    LevelMap* map = session_.map();
    if (!map) return tileToScreen(tile);
    // The tile's centre, else a point of it nearer its edges that no control covers.
    auto uncovered = [&]() -> std::optional<Vector2> {
        const Vector3 c = map->getWorldPosByTile(tile.flat());
        // The offset is 0.35 of a tile's width, measured to the next tile in x. On a tile 2 units
        // wide h is 0.7, short of the edge 1 unit from the centre.
        const float h = 0.35f * (map->getWorldPosByTile({tile.x + 1, tile.y, 0}).x - c.x);
        for (Vector2 d : {Vector2{0, 0}, Vector2{-h, 0}, Vector2{h, 0}, Vector2{0, -h}, Vector2{0, h}, Vector2{-h, -h},
                          Vector2{h, -h}, Vector2{-h, h}, Vector2{h, h}}) {
            const Vector3 s = camera_.worldToScreenPoint({c.x + d.x, c.y + d.y, c.z});
            if (!ui_.canvas().isPointerOverControl({s.x, s.y})) return Vector2{s.x, s.y};
        }
        return std::nullopt;
    };
    if (auto p = uncovered()) return *p;
    const Vector2 middle{static_cast<float>(camera_.screenWidth()) * 0.5f, static_cast<float>(camera_.screenHeight()) * 0.5f};
    // Dragging the tile's point to the middle changes the camera, so the second uncovered() call
    // projects the same nine points afresh. If all are still covered, the centre is returned
    // anyway.
    map->cameraMoveWithPointer(tileToScreen(tile), middle, camera_);
    if (auto p = uncovered()) return *p;
    return tileToScreen(tile);
}

// Takes two frames: the press at step 0 and the release at step 1, both at the same point.
void TouchDriver::queueTap(Vector2 p) {
    gestures_.push_back({0, 1, [p](Input& in, int t) {
                             if (t == 0)
                                 in.touchDown(kFingerTap, p);
                             else
                                 in.touchUp(kFingerTap, p);
                         }});
}

// With 10 frames the press is at step 0, the moves are steps 1 to 10 and the release is step 11,
// hence last = frames + 1. The raise to at least 1 avoids a division by zero, and the cap on k
// keeps the release exactly at the end point.
void TouchDriver::queueDrag(Vector2 from, Vector2 to, int frames) {
    frames = std::max(1, frames);
    gestures_.push_back({0, frames + 1, [from, to, frames](Input& in, int t) {
                             const float k = std::min(1.0f, static_cast<float>(t) / static_cast<float>(frames));
                             const Vector2 p = from + (to - from) * k;
                             if (t == 0)
                                 in.touchDown(kFingerDrag, p);
                             else if (t <= frames)
                                 in.touchMove(kFingerDrag, p);
                             else
                                 in.touchUp(kFingerDrag, p);
                         }});
}

void TouchDriver::queuePinch(Vector2 centre, float fromDistance, float toDistance, int frames) {
    frames = std::max(1, frames);
    gestures_.push_back({0, frames + 1, [=](Input& in, int t) {
                             const float k = std::min(1.0f, static_cast<float>(t) / static_cast<float>(frames));
                             // Each finger sits half the distance from the centre, on a level
                             // line. Going from 100 to 200 in 10 frames, step 5 has k = 0.5 and a
                             // distance of 150, so the fingers are 75 to either side.
                             const float half = (fromDistance + (toDistance - fromDistance) * k) * 0.5f;
                             const Vector2 a = centre - Vector2{half, 0}, b = centre + Vector2{half, 0};
                             if (t == 0) {
                                 in.touchDown(kFingerPinchA, a);
                                 in.touchDown(kFingerPinchB, b);
                             } else if (t <= frames) {
                                 in.touchMove(kFingerPinchA, a);
                                 in.touchMove(kFingerPinchB, b);
                             } else {
                                 in.touchUp(kFingerPinchA, a);
                                 in.touchUp(kFingerPinchB, b);
                             }
                         }});
}

// Gestures queued together play side by side, not one after another, so two that use the same
// finger would mix. A play function must not queue a gesture: growing the vector would invalidate
// this loop.
void TouchDriver::feed(Input& input) {
    for (Gesture& g : gestures_) g.play(input, g.t++);
    // t has already moved on to the next step here, so a tap (last = 1) goes once t is 2, after
    // its release has played.
    std::erase_if(gestures_, [](const Gesture& g) { return g.t > g.last; });
}

void TouchDriver::step() {
    Input& input = Input::Instance();
    input.beginFrame();
    // Fed after beginFrame() and before routing, so that routeFrame() reads this frame's touches.
    feed(input);
    lastOnUi_ = routeFrame(input, ui_, session_.map(), camera_);
    session_.frame(kFrameSeconds);
    // Only the camera's x angle outlasts the session's frame; y and z are cleared before the
    // interface updates.
    camera_.eulerAngles.y = camera_.eulerAngles.z = 0;
    ui_.update();
}

void TouchDriver::runFrames(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

bool TouchDriver::runUntil(const std::function<bool()>& pred, double seconds) {
    // Seconds are battle time, not clock time. The count is cut to a whole number, so 0 seconds
    // takes no step and just tests pred once.
    const int frames = static_cast<int>(seconds / kFrameSeconds);
    for (int i = 0; i < frames; ++i) {
        if (pred()) return true;
        step();
    }
    return pred();
}

bool TouchDriver::settle(double seconds) {
    return runUntil(
        [this] {
            LevelMap* map = session_.map();
            auto& gm = GameManager::Instance();
            const bool quiet = !busy() && session_.settled();
            // The map has to take input only in a running battle on the local turn. Without a map,
            // after the end or on another side's turn, quiet is enough.
            return quiet && (!map || gm._isOver || !gm.isMyTurn() || map->IsTouch());
        },
        seconds);
}

void TouchDriver::tapTile(Vector3Int tile) { tapScreen(tapPointOf(tile)); }

void TouchDriver::tapScreen(Vector2 p) {
    queueTap(p);
    while (busy()) step();
    step();  // the frame after the release (the fingers have gone)
}

void TouchDriver::drag(Vector2 from, Vector2 to, int frames) {
    queueDrag(from, to, frames);
    while (busy()) step();
    step();
}

void TouchDriver::pinch(Vector2 centre, float fromDistance, float toDistance, int frames) {
    queuePinch(centre, fromDistance, toDistance, frames);
    while (busy()) step();
    step();
}

void TouchDriver::pressAndRelease(Vector3Int pressTile, Vector3Int releaseTile) {
    // Both points come from the same view, before any frame runs. Unlike tapTile(), this neither
    // looks for an uncovered point nor moves the view, so a control over the tile can take the
    // press.
    const Vector2 a = tileToScreen(pressTile), b = tileToScreen(releaseTile);
    gestures_.push_back({0, 1, [a, b](Input& in, int t) {
                             if (t == 0) {
                                 in.touchDown(kFingerTap, a);
                             } else {
                                 // The finger jumps: the position changes without a move phase.
                                 in.touchUp(kFingerTap, b);
                             }
                         }});
    while (busy()) step();
    step();
}

// A single step with no release, so the finger stays down until release() lifts the same finger
// id.
void TouchDriver::press(Vector3Int tile) {
    const Vector2 p = tileToScreen(tile);
    gestures_.push_back({0, 0, [p](Input& in, int) { in.touchDown(kFingerTap, p); }});
    step();
}

void TouchDriver::release(Vector3Int tile) {
    // Worked out anew, since the view may have moved since press().
    const Vector2 p = tileToScreen(tile);
    gestures_.push_back({0, 0, [p](Input& in, int) { in.touchUp(kFingerTap, p); }});
    step();
    step();
}

// Goes straight to the interface, not through the gesture queue. A frame runs even when no control
// was pressed.
bool TouchDriver::pressButton(const std::string& fieldName) {
    const bool pressed = ui_.pressButton(fieldName);
    step();
    return pressed;
}

}  // namespace gw
