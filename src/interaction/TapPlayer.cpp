#include "interaction/TapPlayer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "battle/GameManager.h"
#include "battle/Player.h"
#include "session/BattleSession.h"
#include "frontend/panels/BattleUi.h"
#include "map/LevelMap.h"
#include "frontend/panels/PanelShop.h"
#include "units/WarActor.h"
#include "units/WarActorModel.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
// Frames left to the game after each kind of tap before the next one is considered.
constexpr int kAfterTap = 18, kAfterAction = 30, kAfterEnd = 60;
// A unit tapped this often in one round without acting is left alone for the round.
constexpr int kMostTries = 2;

// Steps along the grid without diagonals, z left out: (1, 2) to (4, 0) is 3 + 2 = 5.
int distance(Vector3Int a, Vector3Int b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }
}  // namespace

std::vector<TapPlayer::Tap> TapPlayer::tile(Vector3Int t, int frame, int settleFrames) {
    // Blocks decide until the game has had time to react: a tap at frame 100 with 18 settle frames
    // lets the next one come at frame 118.
    nextFrame_ = frame + settleFrames;
    return {Tap{Tap::Kind::Tile, t.flat(), {}}};
}

std::vector<TapPlayer::Tap> TapPlayer::button(const std::string& name, int frame, int settleFrames) {
    nextFrame_ = frame + settleFrames;
    return {Tap{Tap::Kind::Button, {}, name}};
}

std::vector<WarActor*> TapPlayer::enemies() const {
    std::vector<WarActor*> out;
    GameManager& gm = GameManager::Instance();
    Player* me = gm.getMyPlayer();
    for (Ownner side : {Ownner::Friendly, Ownner::Enemy}) {
        Player* p = gm.getPlayer(side);
        if (!p || p == me) continue;
        for (Actor* a : p->allActors())
            if (a && a->isWarActor() && !a->isDestroyed() && a->CurrentHp() > 0)
                out.push_back(static_cast<WarActor*>(a));
    }
    return out;
}

std::vector<Vector3Int> TapPlayer::goalTiles(const WarActor* unit) const {
    GameManager& gm = GameManager::Instance();
    Player* me = gm.getMyPlayer();
    LevelMap* map = session_->map();
    if (!me || !map || !unit) return {};
    // The tiles the level marks: a unit to be escorted or rescued is taken there.
    if (std::find(me->_rescue.begin(), me->_rescue.end(), unit) != me->_rescue.end()) return map->_taskTilePos;
    // A unit that captures makes for the marked neutral buildings, and holds the one it took.
    if (!unit->ActorModel().Capture()) return {};
    std::vector<Vector3Int> out;
    for (Vector3Int t : map->_taskTilePos) {
        Actor* a = gm.getActorByTile(t.flat());
        if (a && a->isWarBuilding() &&
            (a->OOwnner() == Ownner::None || (a->OOwnner() == me->_ownner && unit->TilePos().flat() == t.flat())))
            out.push_back(t.flat());
    }
    return out;
}

// Looks for the pointer among the side's present actors and reads the object only once it is found
// there. unit_ is kept between calls and its unit may have been removed meanwhile, so it must pass
// this test before it is used.
bool TapPlayer::mine(const WarActor* unit) const {
    Player* me = GameManager::Instance().getMyPlayer();
    if (!me || !unit) return false;
    for (Actor* a : me->allActors())
        if (a == unit) return !a->isDestroyed();
    return false;
}

WarActor* TapPlayer::nextUnit() {
    Player* me = GameManager::Instance().getMyPlayer();
    if (!me) return nullptr;
    for (Actor* a : me->allActors()) {
        if (!a || !a->isWarActor() || a->isDestroyed() || a->CurrentHp() <= 0 || a->OperatorCnt() <= 0) continue;
        auto* u = static_cast<WarActor*>(a);
        // A unit not seen this round gets a count of 0 from tries_[u]. decide raises the count
        // when it taps the unit, so one that never gets to act is passed over after kMostTries
        // taps.
        if (done_.count(u) || tries_[u] >= kMostTries) continue;
        return u;
    }
    return nullptr;
}

WarBuilding* TapPlayer::nextShop() {
    Player* me = GameManager::Instance().getMyPlayer();
    if (!me) return nullptr;
    for (Actor* a : me->allActors()) {
        if (!a || !a->isWarBuilding() || a->isDestroyed() || !a->canOperator()) continue;
        auto* b = static_cast<WarBuilding*>(a);
        using Base = BuildingModel::Base;
        const Base kind = b->Model()._type;
        if (kind != Base::arsenal && kind != Base::dock && kind != Base::airport) continue;
        if (done_.count(b) || tries_[b] >= kMostTries) continue;
        // A unit standing on it takes the taps.
        if (Actor* on = GameManager::Instance().getActorByTile(b->TilePos().flat()); on && on->isWarActor()) continue;
        return b;
    }
    return nullptr;
}

// Takes one step per call: Shop picks an entry, Chosen presses buy, and Placing leaves the tile to
// decide. A step that cannot go on falls through to closing the shop. The caller has already
// checked that the map exists.
std::vector<TapPlayer::Tap> TapPlayer::shop(int frame) {
    LevelMap* map = session_->map();
    auto* panel = dynamic_cast<PanelShop*>(map->_panelShop);
    Player* me = GameManager::Instance().getMyPlayer();
    if (!panel || !me) return {};
    if (step_ == Step::Shop) {
        int best = -1, bestPrice = -1, k = 0;
        for (ShopItem* item : panel->items()) {
            const WarActorModel* model = item->model();
            // Picks the dearest unit the gold covers, and the first one among equal prices: with
            // 500 gold and prices of 300, 500 and 800 it takes index 1. k also counts entries that
            // do not qualify, because the index must match the number in the button's name.
            if (model && model->Price() <= me->Gold() && model->Price() > bestPrice) {
                best = k;
                bestPrice = model->Price();
            }
            ++k;
        }
        if (best >= 0) {
            step_ = Step::Chosen;
            return button("shopItem" + std::to_string(best), frame, kAfterTap);
        }
    } else if (step_ == Step::Chosen && ui_->buttonReady("buyBtn")) {
        step_ = Step::Placing;
        return button("buyBtn", frame, kAfterTap);
    }
    // Nothing to buy: the shop closes and the building is done for the round.
    done_.insert(building_);
    step_ = Step::Free;
    return button("closeBtn", frame, kAfterTap);
}

std::vector<TapPlayer::Tap> TapPlayer::decide(int frame, bool mapTakesInput) {
    if (frame < nextFrame_) return {};
    GameManager& gm = GameManager::Instance();
    LevelMap* map = session_->map();
    if (!map || gm.IsOver()) return {};
    // The briefing and every dialogue line: a tap goes on (a line still revealing shows whole).
    if (ui_->buttonReady("_btnNext")) return button("_btnNext", frame, kAfterTap);
    if (!mapTakesInput) return {};
    // End Round asked first (units could still act): it means it.
    if (ui_->buttonReady("_buttonEndConfirm")) return button("_buttonEndConfirm", frame, kAfterEnd);
    if (!gm.isMyTurn() || gm.turnChanging() || !map->IsTouch()) return {};
    if (gm._round != round_) {
        round_ = gm._round;
        done_.clear();
        tries_.clear();
        step_ = Step::Free;
    }

    // A menu or a forecast waiting for its button.
    if (step_ == Step::Targeted && ui_->buttonReady("_attackBtn")) {
        step_ = Step::Free;
        done_.insert(unit_);
        return button("_attackBtn", frame, kAfterAction);
    }
    if (step_ == Step::Moved) {
        for (const char* name : {"_captureBtn", "_waitBtn"})
            if (ui_->buttonReady(name)) {
                step_ = Step::Free;
                done_.insert(unit_);
                return button(name, frame, kAfterAction);
            }
    }

    if (map->_panelShop) return shop(frame);

    using MS = LevelMap::MapState;
    const MS state = map->MMapState();
    if (state == MS::ShowBuildTiles && step_ == Step::Placing && map->_buildWarActorModel) {
        // The free tile beside the building nearest to an enemy.
        const std::vector<WarActor*> foes = enemies();
        const Vector3Int at = building_->TilePos().flat();
        std::optional<Vector3Int> best;
        int bestDist = INT_MAX;
        for (Vector3Int d : {Vector3Int{1, 0, 0}, Vector3Int{-1, 0, 0}, Vector3Int{0, 1, 0}, Vector3Int{0, -1, 0}}) {
            const Vector3Int t = at + d;
            if (!map->isPlacementTile(*map->_buildWarActorModel, t)) continue;
            int dist = INT_MAX;
            for (WarActor* e : foes) dist = std::min(dist, distance(t, e->TilePos()));
            if (!best || dist < bestDist) {
                best = t;
                bestDist = dist;
            }
        }
        done_.insert(building_);
        step_ = Step::Free;
        if (best) return tile(*best, frame, kAfterAction);
    }
    if (state == MS::Idle) {
        stuck_ = 0;
        step_ = Step::Free;
        if (WarActor* u = nextUnit()) {
            unit_ = u;
            ++tries_[u];
            step_ = Step::Selected;
            return tile(u->TilePos(), frame, kAfterTap);
        }
        if (WarBuilding* b = nextShop()) {
            building_ = b;
            ++tries_[b];
            step_ = Step::Shop;
            return tile(b->TilePos(), frame, kAfterTap);
        }
        if (ui_->buttonReady("_buttonEnd")) return button("_buttonEnd", frame, kAfterEnd);
        return {};
    }

    if (state == MS::ShowMoveTiles && step_ == Step::Selected && mine(unit_) && map->CurrentSelectActor() == unit_) {
        const std::vector<WarActor*> foes = enemies();
        // A unit with a marked goal walks to it and fights on the way only when it stands still.
        const std::vector<Vector3Int> goal = goalTiles(unit_);
        const bool atGoal = std::find(goal.begin(), goal.end(), unit_->TilePos().flat()) != goal.end();
        // A marked building it can take this turn: tapped like a target, then captured.
        for (Vector3Int t : goal) {
            auto it = map->_moveTilesDict.find(t);
            Actor* there = gm.getActorByTile(t);
            if (it == map->_moveTilesDict.end() || map->markTag(it->second) != "attack_tile" || !there ||
                !there->isWarBuilding())
                continue;
            step_ = Step::Moved;
            return tile(t, frame, kAfterTap);
        }
        // The weakest enemy it can strike this turn.
        WarActor* target = nullptr;
        for (WarActor* e : foes) {
            if (!goal.empty() && !atGoal) break;
            auto it = map->_moveTilesDict.find(e->TilePos().flat());
            if (it == map->_moveTilesDict.end() || map->markTag(it->second) != "attack_tile") continue;
            if (!target || e->CurrentHp() < target->CurrentHp()) target = e;
        }
        if (target) {
            step_ = Step::Targeted;
            return tile(target->TilePos(), frame, kAfterTap);
        }
        // Else toward its goal, or the nearest enemy: the free reachable tile closest to one.
        std::vector<Vector3Int> toward = goal;
        if (toward.empty())
            for (WarActor* e : foes) toward.push_back(e->TilePos());
        auto nearest = [&toward](Vector3Int t) {
            int d = INT_MAX;
            for (Vector3Int g : toward) d = std::min(d, distance(t, g));
            return d;
        };
        Vector3Int best = unit_->TilePos().flat();
        // A unit already on its goal stays there.
        int bestDist = goal.empty() ? INT_MAX : nearest(best);
        for (const auto& [t, mark] : map->_moveTilesDict) {
            if (map->markTag(mark) != "move_tile") continue;
            if (Actor* other = gm.getActorByTile(t); other && other != unit_ && other->isWarActor()) continue;
            const int d = nearest(t);
            if (d < bestDist || (d == bestDist && (t.y < best.y || (t.y == best.y && t.x < best.x)))) {
                best = t;
                bestDist = d;
            }
        }
        step_ = Step::Moved;
        return tile(best, frame, kAfterTap);
    }

    // Anything unexpected: back out, and leave the unit for this round when it keeps happening.
    if (++stuck_ > 3 && unit_) done_.insert(unit_);
    step_ = Step::Free;
    if (ui_->buttonReady("_cancelBtn")) return button("_cancelBtn", frame, kAfterTap);
    if (mine(unit_)) return tile(unit_->TilePos(), frame, kAfterTap);
    return {};
}

}  // namespace gw
