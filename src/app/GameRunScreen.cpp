// The framing of the battle screen: the part of the screen the panels leave to the map, the
// camera fitted into it at the start and after the screen changes size, and the camera keeping
// the computer's walks and strikes (and, while a dialogue shows, the player's units) in view.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "app/GameRun.h"
#include "battle/GameManager.h"
#include "battle/Player.h"
#include "frontend/panels/HudConfig.h"
#include "platform/Log.h"
#include "units/WarActor.h"

namespace gw {

namespace {

// Of the free area, the band along its edges a followed unit stays out of.
constexpr float kFollowMargin = 0.06f;

}  // namespace

std::vector<Vector3> GameRun::localUnitPoints() const {
    LevelMap* map = session_ ? session_->map() : nullptr;
    return map ? BattleUi::localUnitPoints(*map) : std::vector<Vector3>{};
}

void GameRun::fitScreen() { ui_->fitCamera(*session_->map(), *camera_); }

void GameRun::relayout(int width, int height) {
    Log::info("screen resized to " + std::to_string(width) + "x" + std::to_string(height));
    if (player_) player_->setScreenHeight(height);
    if (loadingCanvas_) {
        loadingCanvas_->resize(width, height);
        loadingCanvas_->setSafeArea(HudConfig::Instance().safeArea(width, height));
    }
    if (world_) world_->resize(width, height);
    LevelMap* map = session_->map();
    if (!map || !ui_) return;
    // The battle behind the world map keeps the world's camera until it shows again.
    if (scene_ != Scene::Battle) {
        ui_->resize(width, height);
        return;
    }
    // The ground in the middle of the free area stays in the middle of the new one.
    const std::optional<Vector2> mid = LevelMap::groundOffset(*camera_, map->_freeView.center());
    const Vector3 was = mid ? Vector3{camera_->position.x + mid->x, camera_->position.y + mid->y, 0} : Vector3{};
    camera_->setScreenSize(width, height);
    ui_->resize(width, height);
    fitScreen();
    if (mid) camera_->position = map->cameraPosLookingAt(was);
}

void GameRun::followAction() {
    LevelMap* map = session_->map();
    if (!map || switchBlack_->active()) return;
    GameManager& gm = GameManager::Instance();
    // While a dialogue shows, the player's units stay above its box.
    if (ui_->scriptPanels().dialogue() && ui_->scriptPanels().dialogue()->activeInHierarchy()) {
        const LevelMap::ViewArea above = ui_->freeView(true);
        map->cameraKeepInView(localUnitPoints(), kFollowMargin, &above);
        return;
    }
    Player* turn = gm.getCurrentPlayer();
    if (!turn || (!turn->isAI() && !turn->_viaNet)) return;
    // The computer's (or the peer's) turn: its unit that walks or strikes, and what it strikes,
    // stay in view.
    std::vector<Vector3> points;
    std::vector<Actor*> actors;
    session_->root().collect(actors);
    // A unit's target is a plain pointer that outlives the target once it is destroyed and
    // swept off the map (or the whole map is built again from the room's log): only a target
    // still on the map is looked at.
    const std::unordered_set<const Actor*> onMap(actors.begin(), actors.end());
    for (Actor* a : actors) {
        if (!a->isWarActor()) continue;
        auto* u = static_cast<WarActor*>(a);
        if (u->isDestroyed() || !u->_bodyVisible || u->OOwnner() != turn->OOwnner()) continue;
        const bool walking = u->_stateName == "go" || u->_stateName == "up";
        const bool striking = u->_stateName.rfind("attack", 0) == 0;
        if (!walking && !striking) continue;
        points.push_back(u->position());
        if (striking && u->TargetActor && onMap.count(u->TargetActor) && !u->TargetActor->isDestroyed())
            points.push_back(u->TargetActor->position());
    }
    map->cameraKeepInView(points, kFollowMargin);
}

}  // namespace gw
