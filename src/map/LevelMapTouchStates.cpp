// What a press and a tap on the battle map mean in each map state. LevelMapTouch.cpp reads the
// finger and calls the handler of the state the map is in:
//   Idle             a tap selects: an own unit (its move area), a unit that cannot act (its
//                    area only), a building (an own production building opens its shop), a tile
//   ShowMoveTiles    a tap on a move tile draws the path and opens the action menu there; on a
//                    target the menu against it (with the forecast); elsewhere it deselects
//   ShowBuildTiles   a tap places the bought unit
//   UnLoad           a tap sets the cargo down
//   Attack, Capture, Load, Skill
//                    a press on a target shows the forecast (Attack) or the skill area
//                    (Skill); a tap released where it was pressed carries the action out
//   PlayerMomving, RestoreHp
//                    nothing
#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "map/LevelMap.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Tween.h"
#include "units/BuildingModel.h"
#include "units/UnitSounds.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
constexpr float kShopGlideSpeed = 5;  // glide seconds = squared distance / this

WarActor* asUnit(Actor* a) { return a && a->isWarActor() ? static_cast<WarActor*>(a) : nullptr; }

bool producesUnits(Actor* a) {
    if (!a || !a->isWarBuilding()) return false;
    auto base = static_cast<WarBuilding*>(a)->Model()._type;
    return base == BuildingModel::Base::arsenal || base == BuildingModel::Base::dock ||
           base == BuildingModel::Base::airport;
}
}  // namespace

// ---------------------------------------------------------------- presses on a marked tile

void LevelMap::touchPressedSkill() { showSkillArea(_skillType); }

void LevelMap::touchPressedAttack() {
    if (_movePaths.size() < 2) return;
    // The forecast shows while the finger rests on a target.
    if (WarActor* unit = asUnit(_currentSelectActor)) {
        Vector3Int from = _movePaths.front() - _movePaths.back() + unit->TilePos();
        from.z = 0;
        if (Actor* enemy = GameManager::Instance().getEenemyActorByTile(beganVec, Ownner::None))
            showAttackMsg(unit, enemy, from);
    }
}

// ---------------------------------------------------------------- Idle

void LevelMap::touchReleasedIdle(Vector3Int c, bool hitMap) {
    if (tilePosInFog(endVec)) return;
    auto& gm = GameManager::Instance();
    _currentSelectTilePos = c;
    const bool buildingTile = _tilemapBuilding && c != AppConst::V3INTDefault && _tilemapBuilding->hasTile(c);
    const bool treeTile = _tilemap5_Tree && c != AppConst::V3INTDefault && _tilemap5_Tree->hasTile(c);
    Actor* a = hitMap && beganVec == c ? gm.getActorByTile(beganVec, false) : nullptr;
    if (!a) {
        cancelTiles();
        if (buildingTile || treeTile || hitMap) {
            Audio::Instance().playEffect(sounds::kTap);
            selectMap(c, false);
            showTileCard(c, nullptr, nullptr);
        }
        return;
    }
    auto selectBuilding = [this, a] {
        cancelTiles();
        _currentSelectActor = a;
        a->setSelected(true);
        Audio::Instance().playEffect(sounds::kSelect);
    };
    if (gm.isMyActor(a) && a->canOperator()) {
        if (WarActor* unit = asUnit(a)) {
            setClickActor(unit);
        } else {
            selectBuilding();
            if (producesUnits(a)) {
                if (is3D)
                    openShop(a);
                else
                    glideToShop(a, c);
            }
            selectMap(c, false);
            showTileCard(c, nullptr, a);
        }
    } else if (WarActor* unit = asUnit(a)) {
        Audio::Instance().playEffect(sounds::kSelect);
        selectNoOperatorActor(unit);
    } else {
        selectBuilding();
        selectMap(c, false);
        showTileCard(c, nullptr, a);
    }
    cameraLookAt(a->position(), nullptr, nullptr);
}

void LevelMap::glideToShop(Actor* building, Vector3Int c) {
    auto& gm = GameManager::Instance();
    Camera& cam = _camera ? *_camera : Camera::main();
    Vector3 world = getWorldPosByTile(c);
    world.z = cam.position.z;
    const Vector3 target = inBounds(world, _cameraBounds);
    const Vector3 d = target - cam.position;
    const float seconds = (d.x * d.x + d.y * d.y + d.z * d.z) / kShopGlideSpeed;
    _mapState = MapState::PlayerMomving;
    _glideShopBuilding = building;
    const int serial = gm.battleSerial();
    auto arrive = [this, serial] {
        auto& g = GameManager::Instance();
        if (g.battleSerial() != serial || g._levelMap != this) return;
        _mapState = MapState::Idle;
        Actor* arrivedAt = _glideShopBuilding;
        _glideShopBuilding = nullptr;
        openShop(arrivedAt);
    };
    if (seconds <= 0) {
        arrive();
    } else {
        Camera* camPtr = &cam;
        Tweens::Instance().value3(
            cam.position, target, seconds, [camPtr](Vector3 p) { camPtr->position = p; }, Ease::OutQuad, arrive);
    }
}

// ---------------------------------------------------------------- ShowMoveTiles, ShowBuildTiles, UnLoad

bool LevelMap::touchReleasedOnMark(Vector3Int c, SceneObject** mark) {
    if (!_currentSelectActor) return false;
    auto found = _moveTilesDict.find(c);
    if (found == _moveTilesDict.end()) {
        cancelTiles();
        return false;
    }
    if (mark) *mark = found->second;
    return true;
}

void LevelMap::touchReleasedShowMoveTiles(Vector3Int c) {
    SceneObject* mark = nullptr;
    if (!touchReleasedOnMark(c, &mark)) return;
    WarActor* unit = asUnit(_currentSelectActor);
    const std::string tag = markTag(mark);
    if (unit && tag == "move_tile") {
        getPathNew(c, unit);
        removeAllMoveTiles();
        if (_movePaths.size() < 2) {
            _mapState = MapState::Idle;
            return;
        }
        _currentSelectTilePos = c;
        unit->setSelected(false);
        drawArrow(unit);
        auto open = [this, unit, c] { showOperatorByTile({}, nullptr, unit, c); };
        if (!cellCloseCameraBound(c))
            open();
        else
            cameraLookAt(getWorldPosByTile(c), nullptr, open);
    } else if (unit && tag == "attack_tile") {
        _currentSelectTilePos = c;
        selectMap(c, true);
        unit->setSelected(false);
        auto open = [this, unit, c] { showOperatorByActor({}, nullptr, unit, c); };
        if (!cellCloseCameraBound(c))
            open();
        else
            cameraLookAt(getWorldPosByTile(c), nullptr, open);
    } else if (tag == "skill_tile" && beganVec == c) {
        // a skill tile pressed and released in place: nothing
    } else if (!isUseSkill) {
        cancelTiles();
        _mapState = MapState::Idle;
    }
}

void LevelMap::touchReleasedShowBuildTiles(Vector3Int c) {
    if (!touchReleasedOnMark(c)) return;
    Actor* building = _currentSelectActor;
    Player* side = GameManager::Instance().getCurrentPlayer();
    const WarActorModel* model = _buildWarActorModel;
    if (model && side && side->canBuild(*model) && buildWarActorByPos(*model, c, building)) {
        building->setOperatorCnt(0);
        side->buildActor(*model);
        if (sendBuildActor) sendBuildActor(building, model->_id, c);
    }
    cancelTiles();
}

void LevelMap::touchReleasedUnLoad(Vector3Int c) {
    if (!touchReleasedOnMark(c)) return;
    if (asUnit(_currentSelectActor)) movePlayer(MessageType::UnLoad, c);
    cancelTiles();
}

// ---------------------------------------------------------------- Attack, Capture, Load, Skill

WarActor* LevelMap::touchReleasedOnTarget(Vector3Int c) {
    if (!_currentSelectActor) return nullptr;
    _currentSelectTilePos = c;
    _currentSelectTilePos.z = _tilemapBuilding ? static_cast<int>(_tilemapBuilding->position().z) : 0;
    const bool sameTile = beganVec != beganVecConst && beganVec == c && _moveTilesDict.count(c) != 0;
    if (sameTile) {
        WarActor* unit = asUnit(_currentSelectActor);
        if (!unit) return nullptr;
        removeAllMoveTiles();
        return unit;
    }
    // The finger moved to another tile, or there is no target there.
    if (forecastOpen())
        removePanlMsg();
    else
        cancelTiles();
    return nullptr;
}

void LevelMap::touchReleasedAttack(Vector3Int c) {
    if (!touchReleasedOnTarget(c)) return;
    if (Actor* enemy = GameManager::Instance().getEenemyActorByTile(c, Ownner::None))
        movePlayer(MessageType::Attack, enemy);
    removePanlMsg();
}

void LevelMap::touchReleasedCapture(Vector3Int c) {
    if (!touchReleasedOnTarget(c)) return;
    if (Actor* b = GameManager::Instance().getCapatureActorByTile(c)) movePlayer(MessageType::Capture, b);
}

void LevelMap::touchReleasedLoad(Vector3Int c) {
    WarActor* unit = touchReleasedOnTarget(c);
    if (!unit) return;
    if (Actor* t = GameManager::Instance().getLoadActorByTile(unit, c)) movePlayer(MessageType::Load, t);
}

void LevelMap::touchReleasedSkill(Vector3Int c) {
    if (!touchReleasedOnTarget(c)) return;
    movePlayer(MessageType::Skill, static_cast<Actor*>(nullptr));
}

}  // namespace gw
