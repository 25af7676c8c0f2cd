/*
 * Turns screen and world positions into coordinates of the popup area, places panels beside tiles,
 * and counts critical hits. State sits in one process-wide instance, whose canvas and camera
 * pointers may be null: sizes then come from the camera's screen in pixels, and Cam() falls back
 * to the main camera. worldToUI goes through convertToUI, so its results fit the same area that
 * uiSize, posInBoundClose and changeRightPos measure.
 */
#include "frontend/MainScene.h"

#include <algorithm>
#include <cmath>

#include "ai/AIPlayer.h"
#include "ai/BehaviourTasks.h"
#include "common/AppConst.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "units/Actor.h"

namespace gw {

namespace {
constexpr float kEdgeMargin = 10;  // canvas units a placed panel keeps from the edges
}

MainScene& MainScene::instance() {
    static MainScene scene;
    return scene;
}

void MainScene::resetInstance() {
    // Assigning over the static object keeps earlier references to it valid. The actor hook stays
    // registered, but it reads the flag through instance(), so the reset silences it too.
    instance() = MainScene();
    AIPlayer::TreeSides.clear();
}

void MainScene::setTestBTAI(bool on, std::vector<Ownner> treeSides) {
    instance()._testBTAI = on;
    AIPlayer::TreeSides = on ? std::move(treeSides) : std::vector<Ownner>{};
    if (on) registerBehaviourTasks();
    Actor::onCreated = [](Actor* actor) {
        if (instance()._testBTAI) attachBehaviourTree(actor);
    };
}

Camera& MainScene::Cam() const { return camera ? *camera : Camera::main(); }

Vector2 MainScene::uiSize() const {
    if (canvas) {
        ui::Rect s = canvas->safeArea();
        return {s.w, s.h};
    }
    const Camera& cam = Cam();
    return {static_cast<float>(cam.screenWidth()), static_cast<float>(cam.screenHeight())};
}

Vector3 MainScene::convertToUI(Vector3 screenPoint) const {
    if (canvas) {
        Vector2 c = canvas->toCanvas({screenPoint.x, screenPoint.y});
        Vector2 centre = canvas->safeArea().center();
        // Canvas y grows downward, so it is subtracted from the centre to make UI y grow upward.
        return {c.x - centre.x, centre.y - c.y, 0};
    }
    const Camera& cam = Cam();
    return {screenPoint.x - static_cast<float>(cam.screenWidth()) / 2,
            screenPoint.y - static_cast<float>(cam.screenHeight()) / 2, 0};
}

Vector3 MainScene::worldToUI(Vector3 world) const { return convertToUI(Cam().worldToScreenPoint(world)); }

bool MainScene::posInBoundClose(Vector3 uiPos) const {
    const Vector2 size = uiSize();
    const float bx = size.x / 2 - AppConst::PosClosBound, by = size.y / 2 - AppConst::PosClosBound;
    return uiPos.x < -bx || uiPos.x > bx || uiPos.y < -by || uiPos.y > by;
}

Vector3 MainScene::changeRightPos(Vector2 panelSize, Vector3 pos, float cellSize, bool left) const {
    return changeRightPos(panelSize, pos, cellSize, left, uiSize());
}

Vector3 MainScene::changeRightPos(Vector2 panelSize, Vector3 pos, float cellSize, bool left, Vector2 area) {
    const float w = panelSize.x / 2, h = panelSize.y, c = cellSize;
    // The floor of 0 keeps the clamp's range valid when the panel is taller than the area.
    const float yLimit = std::max(0.0f, area.y / 2 - h / 2 - kEdgeMargin);
    const float y = std::clamp(pos.y, -yLimit, yLimit);
    float x = left ? pos.x - w - c : pos.x + w + c;
    const float limit = area.x / 2 - w - kEdgeMargin;
    // With an area 1000 wide, a panel 200 wide and a 50 cell, the limit is 390: from x 300 the
    // right side gives 450, so the panel flips to 150.
    if (x < -limit)
        x = pos.x + w + c;
    else if (x > limit)
        x = pos.x - w - c;
    return {x, y, pos.z};
}

void MainScene::playCritAni() {
    ++critAniCount;
    if (critAniHook)
        critAniHook();
    else
        Log::info("critical hit");
}

}  // namespace gw
