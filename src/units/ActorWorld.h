// What an actor needs of the battle it stands in: the registry that knows which actor holds
// which tile, the sides' heroes, skills and gold, and the ground of the map (terrain, fog, the
// level's production lists). The battle installs its world when it is created; actors ask
// ActorWorld::get() and never reach the battle manager or the map directly, so the actors sit
// below both. Map and side handles are passed through as the opaque pointers actors hold.
#pragma once

#include <string>
#include <vector>

#include "common/PlayerTypes.h"
#include "common/Vector3Int.h"
#include "units/ActionType.h"
#include "units/BuildingModel.h"
#include "units/Terrain.h"
#include "units/WarActorModel.h"

namespace gw {

class Actor;
class WarActor;
class WarBuilding;
class Player;
class LevelMap;
class TileLayer;

class ActorWorld {
public:
    virtual ~ActorWorld() = default;

    // The world installed by the battle; a world of nothing (no registry, no map) before that.
    static ActorWorld& get();
    // Makes world the one actors see; nullptr puts back the world of nothing.
    static void install(ActorWorld* world);

    // --- the registry of the running battle
    // The actor moved from one tile to another (its registry entry follows it).
    virtual void changeActorPos(Actor* actor, Vector3Int oldPos, Vector3Int newPos) = 0;
    // Turns the actor to face its default direction after the delay.
    virtual void actorDir(Actor* actor, float delay) = 0;
    // The living, active actor on the tile, or none.
    virtual Actor* actorOnTile(Vector3Int tilePos) = 0;
    // Whatever actor the registry holds on the tile, or none.
    virtual Actor* registeredOn(Vector3Int tilePos) = 0;
    virtual bool isRegistered(const Actor* actor) = 0;
    // Number of the running battle; it changes when a battle is forgotten.
    virtual int battleSerial() = 0;
    virtual int getCo(WarActorModel::COType coType, ActionType actionType) = 0;
    // A building changed hands to ownner.
    virtual void captureBuilding(Ownner ownner, WarBuilding* building) = 0;
    // The actor leaves the registry and its side.
    virtual void removeaddActorToActors(Actor* actor) = 0;

    // --- the sides
    virtual Hero heroOf(const Player* side) = 0;
    virtual bool skill1(const Player* side) = 0;
    virtual bool skill2(const Player* side) = 0;
    virtual int gold(const Player* side) = 0;
    virtual void setGold(Player* side, int gold) = 0;
    virtual void addHero(Player* side, WarActor* hero) = 0;

    // --- the ground of a map
    virtual TileLayer* buildingLayer(LevelMap* map) = 0;
    virtual TerrainType terrainAt(LevelMap* map, Vector3Int tilePos) = 0;
    virtual bool isHero2BaoShi(LevelMap* map, Vector3Int tilePos, Ownner ownner) = 0;
    virtual bool useFog(LevelMap* map) = 0;
    virtual bool tilePosInFog(LevelMap* map, Vector3Int tilePos) = 0;
    // The map takes touches again (or not).
    virtual void setIsTouch(LevelMap* map, bool v) = 0;
    // The unit ids a production building of the type offers on this map.
    virtual std::vector<std::string> productionList(LevelMap* map, BuildingModel::Base type) = 0;
    // The gem building's skill area is gone.
    virtual void removeBaoShiArea(LevelMap* map) = 0;
};

}  // namespace gw
