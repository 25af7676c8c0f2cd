/*
 * Supplies the world that actors see through one process-wide pointer. The pointer starts at an
 * object that answers queries with fixed empty values and ignores changes, so actor code can run
 * before a battle installs its own world. install() swaps the pointer and get() dereferences it
 * unchecked.
 */
#include "units/ActorWorld.h"

namespace gw {

namespace {

// Before any battle exists: no actor is registered, no side has gold, every tile is land.
class NoWorld final : public ActorWorld {
public:
    void changeActorPos(Actor*, Vector3Int, Vector3Int) override {}
    void actorDir(Actor*, float) override {}
    Actor* actorOnTile(Vector3Int) override { return nullptr; }
    Actor* registeredOn(Vector3Int) override { return nullptr; }
    bool isRegistered(const Actor*) override { return false; }
    int battleSerial() override { return 0; }
    int getCo(WarActorModel::COType, ActionType) override { return 0; }
    void captureBuilding(Ownner, WarBuilding*) override {}
    void removeaddActorToActors(Actor*) override {}
    Hero heroOf(const Player*) override { return Hero::Hero0; }
    bool skill1(const Player*) override { return false; }
    bool skill2(const Player*) override { return false; }
    int gold(const Player*) override { return 0; }
    void setGold(Player*, int) override {}
    void addHero(Player*, WarActor*) override {}
    TileLayer* buildingLayer(LevelMap*) override { return nullptr; }
    TerrainType terrainAt(LevelMap*, Vector3Int) override { return TerrainType::Land; }
    bool isHero2BaoShi(LevelMap*, Vector3Int, Ownner) override { return false; }
    bool useFog(LevelMap*) override { return false; }
    bool tilePosInFog(LevelMap*, Vector3Int) override { return false; }
    void setIsTouch(LevelMap*, bool) override {}
    std::vector<std::string> productionList(LevelMap*, BuildingModel::Base) override { return {}; }
    void removeBaoShiArea(LevelMap*) override {}
};

NoWorld g_noWorld;
// Never null: install() turns nullptr into the address of g_noWorld, and get() relies on that.
ActorWorld* g_world = &g_noWorld;

}  // namespace

ActorWorld& ActorWorld::get() { return *g_world; }

// Ownership stays with the caller. Before an installed world is destroyed, another one or nullptr
// must be installed, or get() would return a dangling reference.
void ActorWorld::install(ActorWorld* world) { g_world = world ? world : &g_noWorld; }

}  // namespace gw
