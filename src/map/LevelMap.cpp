#include "map/LevelMap.h"

#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "units/Actor.h"

namespace gw {

LevelMap::LevelMap() : SceneObject("LevelMap"), _oldTilePos(AppConst::V3INTDefault) {
    // What the production buildings offer when the level file does not say.
    _arsenals = {WarActorType::BuBing,      WarActorType::PaoBing,        WarActorType::ZhenChaChe,
                 WarActorType::YunShuChe,   WarActorType::GaoShePao,      WarActorType::TanKe,
                 WarActorType::FangKongChe, WarActorType::FangKongDaoDan, WarActorType::HuoJian,
                 WarActorType::XieErMan};
    _airports = {WarActorType2::YunShuJi, WarActorType2::ZhiShengJi, WarActorType2::ZhanDouJi,
                 WarActorType2::HongZhaJi};
    _docks = {WarActorType3::YunShu, WarActorType3::XunYangJian, WarActorType3::QianTing, WarActorType3::ZhanJian};
}

LevelMap::~LevelMap() = default;

void LevelMap::onCreated() {
    // Cleared first so that a second call does not list each unit twice; the ids keep the order of
    // the lists.
    _arsenalIds.clear();
    _airportIds.clear();
    _dockIds.clear();
    for (auto t : _arsenals) _arsenalIds.push_back(unitId(t));
    for (auto t : _airports) _airportIds.push_back(unitId(t));
    for (auto t : _docks) _dockIds.push_back(unitId(t));
}

void LevelMap::start() {
    cameraMoveSize();
    updateCameraSize();
    if (_tilemapBase) {
        for (int i = 0; i < 2; ++i)
            if (_bounds[i]) _tileMapBounds[i] = _tilemapBase->worldToCell(_bounds[i]->position());
    }
    _mapState = MapState::Idle;
    GameManager::Instance().startNewGame(this, levelActors());
    listenFogUpdates(true);
    initFogMap();
    cancelTiles();
    initFullMapPathData();
    randCloud();
}

std::vector<Actor*> LevelMap::levelActors() {
    std::vector<Actor*> out;
    // Tagged objects that are not actors, or are already destroyed, are left out.
    for (SceneObject* o : findWithTag("actor"))
        if (auto* a = dynamic_cast<Actor*>(o); a && !a->isDestroyed()) out.push_back(a);
    return out;
}

void LevelMap::cancelTiles() {
    // The unit is told while the pointer still names it; with nothing selected, only the state and
    // the markers are reset.
    if (_currentSelectActor) _currentSelectActor->setSelected(false);
    _mapState = MapState::Idle;
    removeAllMoveTiles();
    _currentSelectActor = nullptr;
}

void LevelMap::removeTestMarkTile() {
    if (!_tilemapFog) return;
    RemoveAllChildren(*_tilemapFog, false);
    // Forget every marker that hung there, so nothing points at them once they are gone; the
    // goal markers hang there too, and the next marking of the goal tiles destroys what its
    // list still holds.
    auto under = [this](const SceneObject* o) { return o && o->parent() == _tilemapFog; };
    for (auto* list : {&_moveTiles, &skillAreas, &hero2BaoShiAreas, &RescueTiles}) std::erase_if(*list, under);
    for (auto* dict : {&_moveTilesDict, &_baoShiTilesDict})
        std::erase_if(*dict, [&](const auto& e) { return under(e.second); });
}

}  // namespace gw
