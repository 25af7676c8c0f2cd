// Touch input on the battle map: one finger (or the left mouse button) pressed, dragged and
// released. A drag pans the camera; a tap selects a unit, a building or a tile, chooses a
// destination among the move tiles, a target in the action states, or a tile to place a bought
// unit on. What a press or a tap means in each map state is in LevelMapTouchStates.cpp. Also the
// selection markers, the path arrow, and the calls on the interface through the view hooks.
#include <cmath>

#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "common/EventManager.h"
#include "platform/OZTouch.h"
#include "map/LevelMap.h"
#include "platform/Camera.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "units/UnitSounds.h"
#include "units/WarActor.h"

namespace gw {

namespace {
constexpr Color kNoTint{0, 0, 0, 0};
constexpr float kDragWorldPerPixel = 0.013f;  // camera pan per pixel of finger movement
constexpr float kDragJitter = 0.007f;         // summed squared pan a press absorbs before it drags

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
        touchPressed(input);
        // An instant click (pressed and released within one frame) is a tap: its release
        // follows the press at once.
        if (OZTouch::TouchEnded(input) && _isTouchBegan) touchReleased(input);
        return;
    }
    if (OZTouch::TouchMoved(input)) {
        touchDragged(input);
        return;
    }
    if (!OZTouch::TouchEnded(input) || !_isTouchBegan) return;
    touchReleased(input);
}

void LevelMap::touchPressed(const Input& input) {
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
    if (!_currentSelectActor || !_moveTilesDict.count(beganVec)) return;
    // A press on a marked tile of the selected unit.
    switch (_mapState) {
        case MapState::Skill: touchPressedSkill(); break;
        case MapState::Attack: touchPressedAttack(); break;
        default: break;
    }
}

void LevelMap::touchDragged(const Input& input) {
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
}

void LevelMap::touchReleased(const Input& input) {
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
    // What the tap means depends on the map state (LevelMapTouchStates.cpp).
    switch (_mapState) {
        case MapState::Idle: touchReleasedIdle(c, hitMap); return;
        case MapState::ShowMoveTiles: touchReleasedShowMoveTiles(c); return;
        case MapState::ShowBuildTiles: touchReleasedShowBuildTiles(c); return;
        case MapState::UnLoad: touchReleasedUnLoad(c); return;
        case MapState::Attack: touchReleasedAttack(c); return;
        case MapState::Capture: touchReleasedCapture(c); return;
        case MapState::Load: touchReleasedLoad(c); return;
        case MapState::Skill: touchReleasedSkill(c); return;
        case MapState::PlayerMomving:  // nothing while a unit walks or the camera glides
        case MapState::RestoreHp: return;
    }
}

// ---------------------------------------------------------------- selection

void LevelMap::setClickActor(WarActor* warActor) {
    if (!warActor) return;
    if (_currentSelectActor) _currentSelectActor->setSelected(false);
    warActor->setSelected(true);
    Audio::Instance().playEffect(sounds::kSelect);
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
            Log::info("dir1:" + std::to_string(in) + " dir2:" + std::to_string(out) +
                      " dd:" + std::to_string(in - out) + " dir:" + std::to_string(e));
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
