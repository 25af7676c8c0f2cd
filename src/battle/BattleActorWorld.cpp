/*
 * Connects the units' code to the running battle by implementing ActorWorld as a thin layer of
 * forwarding calls. Questions about tiles, registration and captures go to GameManager, while
 * those about a side or a map go straight to the object passed in. The single adapter object holds
 * no state of its own, so it can serve one battle after another.
 */
#include "battle/BattleActorWorld.h"

#include "battle/GameManager.h"
#include "battle/Player.h"
#include "map/LevelMap.h"
#include "units/ActorWorld.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {

class BattleActorWorld final : public ActorWorld {
public:
    void changeActorPos(Actor* actor, Vector3Int oldPos, Vector3Int newPos) override {
        GameManager::Instance().changeActorPos(actor, oldPos, newPos);
    }
    void actorDir(Actor* actor, float delay) override { GameManager::Instance().actorDir(actor, delay); }
    // This lookup hides a war actor whose hit points are gone, whereas registeredOn returns
    // whatever actor holds the tile's key.
    Actor* actorOnTile(Vector3Int tilePos) override { return GameManager::Instance().getActorByTile(tilePos); }
    Actor* registeredOn(Vector3Int tilePos) override { return GameManager::Instance()._actorsDict.get(tilePos); }
    // Searches by pointer, so an actor counts as registered even if its tile position and its key
    // differ.
    bool isRegistered(const Actor* actor) override {
        return GameManager::Instance()._actorsDict.keyOf(actor) != nullptr;
    }
    int battleSerial() override { return GameManager::Instance().battleSerial(); }
    int getCo(WarActorModel::COType coType, ActionType actionType) override {
        return GameManager::Instance().getCo(coType, actionType);
    }
    void captureBuilding(Ownner ownner, WarBuilding* building) override {
        GameManager::Instance().captureBuilding(ownner, building);
    }
    void removeaddActorToActors(Actor* actor) override { GameManager::Instance().removeaddActorToActors(actor); }

    Hero heroOf(const Player* side) override { return side->HHero(); }
    bool skill1(const Player* side) override { return side->Skill1(); }
    bool skill2(const Player* side) override { return side->Skill2(); }
    int gold(const Player* side) override { return side->Gold(); }
    void setGold(Player* side, int gold) override { side->setGold(gold); }
    void addHero(Player* side, WarActor* hero) override { side->addHero(hero); }

    TileLayer* buildingLayer(LevelMap* map) override { return map->TilemapBuilding(); }
    TerrainType terrainAt(LevelMap* map, Vector3Int tilePos) override { return map->getTileType(tilePos); }
    bool isHero2BaoShi(LevelMap* map, Vector3Int tilePos, Ownner ownner) override {
        return map->isHero2BaoShi(tilePos, ownner);
    }
    bool useFog(LevelMap* map) override { return map->UseFog(); }
    bool tilePosInFog(LevelMap* map, Vector3Int tilePos) override { return map->tilePosInFog(tilePos); }
    void setIsTouch(LevelMap* map, bool v) override { map->setIsTouch(v); }
    // The list is returned by value, so a caller may alter it without touching the map's own list.
    // Other building types produce nothing and get an empty list.
    std::vector<std::string> productionList(LevelMap* map, BuildingModel::Base type) override {
        switch (type) {
            case BuildingModel::Base::arsenal: return map->_arsenalIds;
            case BuildingModel::Base::dock: return map->_dockIds;
            case BuildingModel::Base::airport: return map->_airportIds;
            default: return {};
        }
    }
    void removeBaoShiArea(LevelMap* map) override { map->removeBaoShiArea(); }
};

// Must stay above g_installed: objects in one source file are initialised in order of definition,
// so the world is constructed before its address is handed out.
BattleActorWorld g_battleWorld;
// Installed as the program starts, so that no actor ever sees the world of nothing while the
// battle code is part of the program.
[[maybe_unused]] const bool g_installed = (ActorWorld::install(&g_battleWorld), true);

}  // namespace

void installBattleActorWorld() { ActorWorld::install(&g_battleWorld); }

}  // namespace gw
