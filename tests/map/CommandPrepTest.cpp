// Preparing and running a person's commands on the map: target markers around the chosen
// destination, the order buildings are looked at for repair, and the local command entry.
#include <gtest/gtest.h>

#include "tests/units/RulesWorld.h"

namespace gw::test {
namespace {

using B = BuildingModel::Base;
using MT = MessageType;

// Null and destroyed entries of _moveTiles are skipped, so the count covers only markers that
// still stand on the map.
size_t markersNamed(LevelMap& map, const std::string& name) {
    size_t n = 0;
    for (SceneObject* m : map._moveTiles)
        if (m && m->name == name && !m->isDestroyed()) ++n;
    return n;
}

// Range counts from the chosen destination, not from where the tank stands. From (2, 0) the near
// enemy is 1 step away and the far one 3 + 5 = 8, so a single marker is expected.
TEST(CommandPrep, AttackMarksOnlyTargetsInRangeOfTheDestination) {
    RulesWorld w;
    auto* tank = w.unit("100013", Ownner::Friendly, {0, 0, 0});
    auto* near = w.unit("100004", Ownner::Enemy, {3, 0, 0});
    auto* far = w.unit("100004", Ownner::Enemy, {5, 5, 0});
    w.start();
    w.map->_currentSelectActor = tank;
    w.map->_currentSelectTilePos = {2, 0, 0};
    // The candidates are put in by hand, keyed by their tiles, so attack(true) has enemies to
    // choose from without a search for them first.
    w.map->_foundEnemysDict = {{near->TilePos(), near}, {far->TilePos(), far}};
    w.map->attack(true);
    EXPECT_EQ(markersNamed(*w.map, w.map->_attackSprite), 1u);
    EXPECT_EQ(w.map->MMapState(), LevelMap::MapState::Attack);
    w.map->removeAllMoveTiles();
    // With the far enemy as the sole candidate there is nothing to mark, and the map must end in
    // Idle instead of waiting in Attack for a choice.
    w.map->_foundEnemysDict = {{far->TilePos(), far}};
    w.map->attack(true);
    EXPECT_EQ(w.map->MMapState(), LevelMap::MapState::Idle);
}

TEST(CommandPrep, CaptureMarksNeutralNeighbours) {
    RulesWorld w;
    auto* inf = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    w.building("110005", B::village, Ownner::None, {2, 0, 0});
    w.building("110005", B::village, Ownner::Enemy, {1, 1, 0});
    w.building("110005", B::village, Ownner::None, {1, -1, 0});
    w.start();
    w.map->_currentSelectActor = inf;
    w.map->_currentSelectTilePos = {1, 0, 0};
    w.map->capture(true);
    ASSERT_EQ(w.map->_moveTiles.size(), 2u);  // (x+1, y) and (x, y-1); the enemy's is not neutral
    // The index checks fix the order as well: the right neighbour is marked before the one below.
    // The cast is unchecked and relies on capture() storing MarkTile objects in this list.
    EXPECT_EQ(static_cast<LevelMap::MarkTile*>(w.map->_moveTiles[0])->_tilePos, (Vector3Int{2, 0, 0}));
    EXPECT_EQ(static_cast<LevelMap::MarkTile*>(w.map->_moveTiles[1])->_tilePos, (Vector3Int{1, -1, 0}));
    EXPECT_EQ(w.map->MMapState(), LevelMap::MapState::Capture);
}

TEST(CommandPrep, RepairLooksOnlyAtTheFirstBuildingBelowAboveLeftRight) {
    RulesWorld w;
    auto* inf = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    w.building("110001", B::castle, Ownner::Enemy, {1, -1, 0});     // (x, y-1): first, cannot repair
    w.building("110005", B::village, Ownner::Friendly, {1, 1, 0});  // (x, y+1): never looked at
    auto& gm = w.start();
    inf->setCurrentHp(50);
    w.map->_currentSelectActor = inf;
    w.map->_currentSelectTilePos = {1, 0, 0};
    // Paths run backwards, destination first and the unit's own tile last.
    w.map->_movePaths = {{1, 0, 0}, {0, 0, 0}};
    int gold = gm.getPlayer(Ownner::Friendly)->Gold();
    w.map->recoverHp();
    // Three seconds in steps of 1/60 give a wrongly started repair time to show up in the hit
    // points or the gold.
    w.run(3.0, 1.0 / 60);
    EXPECT_EQ(inf->CurrentHp(), 50);
    EXPECT_EQ(gm.getPlayer(Ownner::Friendly)->Gold(), gold);
    EXPECT_EQ(w.map->MMapState(), LevelMap::MapState::Idle);
}

TEST(CommandPrep, LocalCommandWalksActsAndHandsInputBack) {
    RulesWorld w;
    auto* inf = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    inf->_warActorModel._mp = 3;  // the walk must be within its movement
    inf->_warActorModel._movement = WarActorModel::Movement::Shoes;
    // The village lies above the destination (2, 0) and the tile below is empty, so the search for
    // a repairer has to go on past an empty tile.
    auto* village = w.building("110005", B::village, Ownner::Friendly, {2, 1, 0});
    auto& gm = w.start();
    inf->setCurrentHp(40);
    w.map->_currentSelectActor = inf;
    w.map->_currentSelectTilePos = {2, 0, 0};
    w.map->_movePaths = {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    w.map->recoverHp();
    EXPECT_FALSE(w.map->IsTouch());
    EXPECT_EQ(w.map->MMapState(), LevelMap::MapState::Idle);  // cancelTiles right after the start
    // Input was locked when the command began, so its return marks the end of the walk and the
    // repair. The checks below hold only after that.
    w.runUntil([&] { return w.map->IsTouch(); });
    EXPECT_EQ(inf->TilePos(), (Vector3Int{2, 0, 0}));
    // The repair moves hit points from the building to the unit: the unit gains 100 - 40 = 60 and
    // the village ends at 40. The 600 gold paid comes to 10 per point.
    EXPECT_EQ(inf->CurrentHp(), 100);
    EXPECT_EQ(village->CurrentHp(), 40);
    EXPECT_EQ(gm.getPlayer(Ownner::Friendly)->Gold(), 3000 - 600);
    EXPECT_EQ(inf->OperatorCnt(), 0);
    EXPECT_EQ(w.map->CurrentSelectActor(), nullptr);
    EXPECT_EQ(w.map->_oldTilePos, (Vector3Int{0, 0, 0}));
}

// The target is two steps from the unit's tile and also from the chosen destination (1, 1), so
// distance alone cannot tell where the strike came from. The final tile and the path sent do.
TEST(CommandPrep, UnitThatCannotMoveAndFireStrikesFromWhereItStands) {
    RulesWorld w;
    auto* art = w.unit("100006", Ownner::Friendly, {0, 0, 0}, {2, 3});
    art->_warActorModel._onlyMove = true;
    auto* target = w.unit("100004", Ownner::Enemy, {2, 0, 0});
    w.start();
    w.map->_currentSelectActor = art;
    w.map->_currentSelectTilePos = {1, 1, 0};
    w.map->_movePaths = {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    art->TargetActor = target;
    // The strike is a command like any other: it goes out (to the other device of an online
    // battle) as an attack whose walk stays on the unit's tile.
    std::vector<std::pair<MT, std::vector<Vector3Int>>> sent;
    // The callback stores what goes out and checks the unit and target on the spot. It captures
    // locals by reference, so it must not be called after this test returns.
    w.map->sendCommand = [&](MT type, WarActor* u, Actor* a, const std::vector<Vector3Int>& path, Vector3Int) {
        EXPECT_EQ(u, art);
        EXPECT_EQ(a, target);
        sent.emplace_back(type, path);
    };
    w.map->attack(false);
    w.run(2.0, 1.0 / 60);
    EXPECT_EQ(art->TilePos(), (Vector3Int{0, 0, 0}));
    EXPECT_LT(target->CurrentHp(), 100);
    EXPECT_EQ(art->OperatorCnt(), 0);
    // This must be fatal, because the next lines read sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, MT::Attack);
    EXPECT_EQ(sent[0].second, (std::vector<Vector3Int>{{0, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(w.map->MMapState(), LevelMap::MapState::Idle);
}

// Directions count 0 right, 1 up, 2 left, 3 down. A step to the same tile and the diagonal (1, 1)
// both give 0.
TEST(CommandPrep, StepDirections) {
    struct Case {
        Vector3Int to;
        int dir;
    } cases[] = {{{1, 0, 0}, 0}, {{-1, 0, 0}, 2}, {{0, 1, 0}, 1}, {{0, -1, 0}, 3}, {{0, 0, 0}, 0}, {{1, 1, 0}, 0}};
    for (const auto& c : cases) EXPECT_EQ(LevelMap::getDirection({0, 0, 0}, c.to), c.dir) << c.to.toString();
}

}  // namespace
}  // namespace gw::test
