// Touch input on the battle map: one finger (or the left mouse button) pressed, dragged and
// released. A drag pans the camera; a tap selects a unit, a building or a tile, chooses a
// destination among the move tiles, a target in the action states, or a tile to place a bought
// unit on. What a tap means depends on the map state. Also the selection markers and the path
// arrow, and the calls on the interface through the view hooks.
#include <cmath>

#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "common/EventManager.h"
#include "platform/OZTouch.h"
#include "map/LevelMap.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "units/BuildingModel.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
constexpr Color kNoTint{0, 0, 0, 0};
constexpr float kDragWorldPerPixel = 0.013f;  // camera pan per pixel of finger movement
constexpr float kDragJitter = 0.007f;         // summed squared pan a press absorbs before it drags
constexpr float kShopGlideSpeed = 5;          // glide seconds = squared distance / this

WarActor* asUnit(Actor* a) { return a && a->isWarActor() ? static_cast<WarActor*>(a) : nullptr; }

bool producesUnits(Actor* a) {
    if (!a || !a->isWarBuilding()) return false;
    auto base = static_cast<WarBuilding*>(a)->Model()._type;
    return base == BuildingModel::Base::arsenal || base == BuildingModel::Base::dock ||
           base == BuildingModel::Base::airport;
}

void sendUiUpdate(const LevelMap* map) {
    EventManager::dispathcer().sendEvent(EventManager::EventType::main_ui_update, {}, map);
}
}  // namespace

// ---------------------------------------------------------------- per frame

void LevelMap::UpdateTouchInput(const std::function<bool()>& overUi) {
    if (overUi && overUi()) return;
    if (!GameManager::Instance().isMyTurn() || !_isTouch) return;
    const Input& input = Input::Instance();
    if (OZTouch::TouchBegan(input)) {
        _isTouchBegan = true;
        sendUiUpdate(this);
        beganVec = beganVecConst;
        _moveDelay = 0;
        _touchBeganPos = OZTouch::getBeganPosition(input);
        _touchBeganPos3D = _touchBeganPos;
        if (_mapState != MapState::PlayerMomving) {
            const Vector3Int cell = screenCell(_touchBeganPos);
            if (_tilemapBase && cell != AppConst::V3INTDefault && _tilemapBase->hasTile(cell)) beganVec = cell;
        }
        if (_currentSelectActor && _moveTilesDict.count(beganVec)) {
            if (_mapState == MapState::Skill) {
                showSkillArea(_skillType);
            } else if (_mapState == MapState::Attack && _movePaths.size() >= 2) {
                // The forecast shows while the finger rests on a target.
                if (WarActor* unit = asUnit(_currentSelectActor)) {
                    Vector3Int from = _movePaths.front() - _movePaths.back() + unit->TilePos();
                    from.z = 0;
                    if (Actor* enemy = GameManager::Instance().getEenemyActorByTile(beganVec, Ownner::None))
                        showAttackMsg(unit, enemy, from);
                }
            }
        }
        return;
    }
    if (OZTouch::TouchMoved(input)) {
        if (!_isTouchBegan || isUseSkill) return;
        if (_mapState != MapState::Idle && _mapState != MapState::ShowMoveTiles) return;
        if (OZTouch::getInputCount(input) != 1) return;
        const Vector2 d = input.touch(0).deltaPosition;
        const Vector3 offset{-d.x * kDragWorldPerPixel, -d.y * kDragWorldPerPixel, 0};
        _moveDelay += offset.x * offset.x + offset.y * offset.y;
        if (_mapMoves || _moveDelay > kDragJitter) {
            cameraMove(offset);
            _mapMoves = true;
        }
        return;
    }
    if (!OZTouch::TouchEnded(input) || !_isTouchBegan) return;

    _isTouchBegan = false;
    _touchBeganPos3D = AppConst::V3Default;
    sendUiUpdate(this);
    removeSkillArea();
    if (_mapMoves) {
        _mapMoves = false;  // a drag never selects
        return;
    }
    if (_panelShop) return;

    const Vector3Int c = screenCell(OZTouch::getEndedPosition(input));
    const bool hitMap = _tilemapBase && c != AppConst::V3INTDefault && _tilemapBase->hasTile(c);
    if (hitMap) endVec = c;
    auto& gm = GameManager::Instance();

    switch (_mapState) {
        case MapState::ShowMoveTiles:
        case MapState::ShowBuildTiles:
        case MapState::UnLoad: {
            if (!_currentSelectActor) return;
            auto found = _moveTilesDict.find(c);
            if (found == _moveTilesDict.end()) {
                cancelTiles();
                return;
            }
            if (_mapState == MapState::ShowMoveTiles) {
                WarActor* unit = asUnit(_currentSelectActor);
                const std::string tag = markTag(found->second);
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
            } else if (_mapState == MapState::ShowBuildTiles) {
                Actor* building = _currentSelectActor;
                Player* side = gm.getCurrentPlayer();
                const WarActorModel* model = _buildWarActorModel;
                if (model && side && side->canBuild(*model) && buildWarActorByPos(*model, c, building)) {
                    building->setOperatorCnt(0);
                    side->buildActor(*model);
                    if (sendBuildActor) sendBuildActor(building, model->_id, c);
                }
                cancelTiles();
            } else {
                if (asUnit(_currentSelectActor)) movePlayer(MessageType::UnLoad, c);
                cancelTiles();
            }
            return;
        }
        case MapState::Attack:
        case MapState::Capture:
        case MapState::Load:
        case MapState::Skill: {
            if (!_currentSelectActor) return;
            _currentSelectTilePos = c;
            _currentSelectTilePos.z = _tilemapBuilding ? static_cast<int>(_tilemapBuilding->position().z) : 0;
            const bool sameTile = beganVec != beganVecConst && beganVec == c && _moveTilesDict.count(c) != 0;
            if (sameTile) {
                WarActor* unit = asUnit(_currentSelectActor);
                if (!unit) return;
                const MapState state = _mapState;
                removeAllMoveTiles();
                switch (state) {
                    case MapState::Attack:
                        if (Actor* enemy = gm.getEenemyActorByTile(c, Ownner::None))
                            movePlayer(MessageType::Attack, enemy);
                        removePanlMsg();
                        break;
                    case MapState::Capture:
                        if (Actor* b = gm.getCapatureActorByTile(c)) movePlayer(MessageType::Capture, b);
                        break;
                    case MapState::Load:
                        if (Actor* t = gm.getLoadActorByTile(unit, c)) movePlayer(MessageType::Load, t);
                        break;
                    default: movePlayer(MessageType::Skill, static_cast<Actor*>(nullptr)); break;
                }
                return;
            }
            // The finger moved to another tile, or there is no target there.
            if (forecastOpen())
                removePanlMsg();
            else
                cancelTiles();
            return;
        }
        case MapState::Idle: break;
        default: return;  // nothing while a unit walks or the camera glides
    }

    // Idle.
    if (tilePosInFog(endVec)) return;
    _currentSelectTilePos = c;
    const bool buildingTile = _tilemapBuilding && c != AppConst::V3INTDefault && _tilemapBuilding->hasTile(c);
    const bool treeTile = _tilemap5_Tree && c != AppConst::V3INTDefault && _tilemap5_Tree->hasTile(c);
    Actor* a = hitMap && beganVec == c ? gm.getActorByTile(beganVec, false) : nullptr;
    if (!a) {
        cancelTiles();
        if (buildingTile || treeTile || hitMap) {
            selectMap(c, false);
            showTileCard(c, nullptr, nullptr);
        }
        return;
    }
    auto selectBuilding = [this, a] {
        cancelTiles();
        _currentSelectActor = a;
        a->setSelected(true);
    };
    if (gm.isMyActor(a) && a->canOperator()) {
        if (WarActor* unit = asUnit(a)) {
            setClickActor(unit);
        } else {
            selectBuilding();
            if (producesUnits(a)) {
                if (is3D) {
                    openShop(a);
                } else {
                    // Glide to the building first, then open its shop.
                    Camera& cam = _camera ? *_camera : Camera::main();
                    Vector3 world = getWorldPosByTile(c);
                    world.z = cam.position.z;
                    const Vector3 target = inBounds(world, _cameraBounds);
                    const Vector3 d = target - cam.position;
                    const float seconds = (d.x * d.x + d.y * d.y + d.z * d.z) / kShopGlideSpeed;
                    _mapState = MapState::PlayerMomving;
                    _glideShopBuilding = a;
                    const int serial = gm.battleSerial();
                    auto arrive = [this, serial] {
                        auto& g = GameManager::Instance();
                        if (g.battleSerial() != serial || g._levelMap != this) return;
                        _mapState = MapState::Idle;
                        Actor* building = _glideShopBuilding;
                        _glideShopBuilding = nullptr;
                        openShop(building);
                    };
                    if (seconds <= 0) {
                        arrive();
                    } else {
                        Camera* camPtr = &cam;
                        Tweens::Instance().value3(cam.position, target, seconds,
                                                  [camPtr](Vector3 p) { camPtr->position = p; }, Ease::OutQuad,
                                                  arrive);
                    }
                }
            }
            selectMap(c, false);
            showTileCard(c, nullptr, a);
        }
    } else if (WarActor* unit = asUnit(a)) {
        selectNoOperatorActor(unit);
    } else {
        selectBuilding();
        selectMap(c, false);
        showTileCard(c, nullptr, a);
    }
    cameraLookAt(a->position(), nullptr, nullptr);
}

// ---------------------------------------------------------------- selection

void LevelMap::setClickActor(WarActor* warActor) {
    if (!warActor) return;
    if (_currentSelectActor) _currentSelectActor->setSelected(false);
    warActor->setSelected(true);
    _currentSelectActor = warActor;
    _mapState = MapState::ShowMoveTiles;
    showMoveTiles(warActor, false);
    _moveTiles.push_back(addMarkTile(_selectSprite, warActor->TilePos(), kNoTint, Ownner::None));
    showTileCard(_currentSelectTilePos, warActor, nullptr);
}

void LevelMap::selectNoOperatorActor(WarActor* warActor) {
    if (!warActor) return;
    showMoveTiles(warActor, false);
    _moveTiles.push_back(addMarkTile(_selectSprite, warActor->TilePos(), kNoTint, Ownner::None));
    showTileCard(_currentSelectTilePos, warActor, nullptr);
}

void LevelMap::selectMap(Vector3Int tilePos, bool isAttack) {
    _moveTiles.push_back(addMarkTile(isAttack ? _attackSprite2 : _selectSprite, tilePos, kNoTint, Ownner::None));
}

std::string LevelMap::markTag(const SceneObject* mark) const {
    if (!mark) return "";
    if (!mark->tag.empty()) return mark->tag;
    const std::string& n = mark->name;
    if (n == _moveTile || n == _enemyMoveTile) return "move_tile";
    if (n == _attackSprite) return "attack_tile";
    if (n == _skillTile) return "skill_tile";
    return "";
}

Vector3Int LevelMap::screenCell(Vector3 screenPoint) const {
    if (!_tilemapBase) return AppConst::V3INTDefault;
    const Camera& cam = _camera ? *_camera : Camera::main();
    const std::optional<Vector3> ground = cam.screenPointToPlaneZ(screenPoint, 0);
    if (!ground) return AppConst::V3INTDefault;
    return _tilemapBase->worldToCell(*ground);
}

// ---------------------------------------------------------------- path arrow

int LevelMap::arrowPiece(int in, int out, bool isStart, bool isEnd) {
    if (isStart) return out + 4;
    if (isEnd) return in;
    if (in == out || (in + 2) % 4 == out) return in % 2 == 0 ? 8 : 9;
    const int e = (in * in + out * out) / 4;
    const int d = in - out;
    return 10 + (e == 1 ? (d <= 0 ? 2 : 1) : (d < 0 ? e : 3 - e));
}

void LevelMap::drawArrow(WarActor* warActor) {
    if (!warActor || _movePaths.size() < 2) return;
    if (_movePaths.size() == 2 && _movePaths[0] == _movePaths[1]) return;
    const size_t last = _movePaths.size() - 1;
    const Vector3Int start = _movePaths[last];
    for (size_t i = last + 1; i-- > 0;) {
        Vector3Int tile = _movePaths[i] - start + warActor->TilePos();
        tile.z = 0;
        const int out = getDirection(_movePaths[i], _movePaths[i == 0 ? 0 : i - 1]);
        const int in = getDirection(_movePaths[std::min(i + 1, last)], _movePaths[i]);
        const bool isStart = i == last, isEnd = i == 0;
        const int k = arrowPiece(in, out, isStart, isEnd);
        if (!isStart && !isEnd && k >= 10) {
            const int e = (in * in + out * out) / 4;
            Log::info("dir1:" + std::to_string(in) + " dir2:" + std::to_string(out) + " dd:" +
                      std::to_string(in - out) + " dir:" + std::to_string(e));
        }
        SceneObject* piece = addMarkTile(_moveArrow, tile, kNoTint, Ownner::None);
        if (auto* mark = dynamic_cast<MarkTile*>(piece)) mark->_picture = "Player_direction" + std::to_string(k);
        _moveTiles.push_back(piece);
    }
}

// ---------------------------------------------------------------- screen edge

bool LevelMap::cellCloseCameraBound(Vector3Int tilePos) {
    const float cell = _tilemapBase ? _tilemapBase->cellSize() : 1.0f;
    const Vector3 world = getWorldPosByTile(tilePos) + Vector3{cell / 2, cell, 0};
    if (viewHooks.nearViewEdge) return viewHooks.nearViewEdge(world);
    // Without an interface the popup area is the main camera's screen, centred.
    const Camera& cam = Camera::main();
    const Vector3 seen = cam.worldToScreenPoint(world);
    const float w = static_cast<float>(cam.screenWidth()), h = static_cast<float>(cam.screenHeight());
    const float x = seen.x - w / 2, y = seen.y - h / 2;
    const float bx = w / 2 - AppConst::PosClosBound, by = h / 2 - AppConst::PosClosBound;
    return x < -bx || x > bx || y < -by || y > by;
}

// ---------------------------------------------------------------- the interface

void LevelMap::showTileCard(Vector3Int tilePos, Actor* unit, Actor* building) {
    if (viewHooks.tileCardShown) viewHooks.tileCardShown(tilePos, unit, building);
}

void LevelMap::openShop(Actor* building) {
    if (viewHooks.shopOpened)
        viewHooks.shopOpened(building);
    else
        Log::info("shop: no shop panel to open for " + (building ? building->UUID() : std::string("nothing")));
}

}  // namespace gw
