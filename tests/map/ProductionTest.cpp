#include <gtest/gtest.h>

#include "platform/Log.h"
#include "tests/units/RulesWorld.h"
#include "units/ActorTemplates.h"

namespace gw::test {
namespace {

using B = BuildingModel::Base;

// A battle whose units come from the game's own templates (production needs them).
struct ProductionWorld : RulesWorld {
    explicit ProductionWorld(int half = 8) : RulesWorld(half, Config::GameData) {}
    const WarActorModel& model(const std::string& id) { return *GameConfigManager::Instance().getModelById(id); }
};

TEST(Production, BoughtUnitAppearsWithTheEffectAndWaitsForTheNextTurn) {
    ProductionWorld w;
    auto* arsenal = w.building("110002", B::arsenal, Ownner::Friendly, {0, 0, 0});
    auto& gm = w.start();
    ASSERT_TRUE(w.map->buildWarActorByPos(w.model("100004"), {1, 0, 0}, arsenal));
    arsenal->setOperatorCnt(0);
    auto* unit = gm._actorsDict.get({1, 0, 0});
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->OOwnner(), Ownner::Friendly);
    EXPECT_EQ(unit->OperatorCnt(), 0);
    EXPECT_FALSE(unit->activeSelf());  // behind the production effect
    EXPECT_EQ(gm.getActorByTile({1, 0, 0}), nullptr);
    EXPECT_EQ(arsenal->_tint.r, 0.5f);  // the arsenal has produced: grey
    w.run(1.0, 1.0 / 60);
    EXPECT_TRUE(unit->activeSelf());
    EXPECT_EQ(unit->OperatorCnt(), 0);
    // A taken tile and a cliff are no placement tiles.
    EXPECT_FALSE(w.map->buildWarActorByPos(w.model("100004"), {1, 0, 0}, arsenal));
    w.terrain({0, 1, 0}, "Cliff");
    EXPECT_FALSE(w.map->buildWarActorByPos(w.model("100004"), {0, 1, 0}, arsenal));
    // The computer's purchase takes the first free tile around the building.
    EXPECT_TRUE(w.map->buildWarActorByPos(w.model("100004"), arsenal));
    EXPECT_NE(gm._actorsDict.get({-1, 0, 0}), nullptr);
}

TEST(Production, ReinforcementsAvoidTakenTilesAndCanActOnceShown) {
    ProductionWorld w;
    w.unit("100004", Ownner::Enemy, {0, 0, 0});
    auto& gm = w.start();
    Player* friendly = gm.getPlayer(Ownner::Friendly);
    WarActor* first = w.map->doBuild("100004", {0, 0, 0}, friendly, 1);
    WarActor* second = w.map->doBuild("100004", {0, 0, 0}, friendly, 1);
    ASSERT_TRUE(first && second);
    // The eight tiles around, column by column from the left, bottom to top.
    EXPECT_EQ(first->TilePos(), (Vector3Int{-1, -1, 0}));
    EXPECT_EQ(second->TilePos(), (Vector3Int{-1, 0, 0}));  // the first, still hidden, holds its tile
    EXPECT_EQ(friendly->getAttaclUnitLength(1), 2);
    EXPECT_EQ(first->OperatorCnt(), 0);
    w.run(1.0, 1.0 / 60);
    EXPECT_EQ(first->OperatorCnt(), 1);
    EXPECT_TRUE(first->activeSelf());
    // Queue 0 means the rescue group.
    w.map->doBuild("100004", {3, 3, 0}, friendly, 0);
    EXPECT_EQ(friendly->getRescueLength(), 1);
}

TEST(Production, NoFreeTileMeansNoReinforcement) {
    ProductionWorld w(1);  // a 3 x 3 playable map
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) w.unit("100004", Ownner::Enemy, {x, y, 0});
    auto& gm = w.start();
    size_t before = gm._actorsDict.size();
    Log::setQuiet(true);
    Log::startCapture();
    WarActor* none = w.map->doBuild("100004", {0, 0, 0}, gm.getPlayer(Ownner::Friendly), 1);
    auto lines = Log::stopCapture();
    Log::setQuiet(false);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(gm._actorsDict.size(), before);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, Log::Level::Error);
}

TEST(Production, HandingUnitsOverAndGoalTiles) {
    ProductionWorld w;
    auto* mine = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* theirs = w.unit("100004", Ownner::Enemy, {1, 0, 0});
    auto& gm = w.start();
    w.map->updateNeutral({{0, 0, 0}, {1, 0, 0}}, Ownner::Friendly, Ownner::Enemy);
    EXPECT_EQ(mine->OOwnner(), Ownner::Enemy);
    EXPECT_EQ(mine->PPlayerColor(), PlayerColor::Enemy);
    EXPECT_EQ(mine->OperatorCnt(), 0);
    EXPECT_EQ(gm.getPlayer(Ownner::Enemy)->getRescueLength(), 1);
    EXPECT_FALSE(gm.getPlayer(Ownner::Friendly)->haveActor("100004"));
    EXPECT_EQ(theirs->OperatorCnt(), 1);  // not of the given owner: unchanged

    // The last command walked (0,0) -> (0,2); its path passed (0,1), counted once.
    w.map->_currentSelectActor = mine;
    w.map->_oldTilePos = {0, 0, 0};
    w.map->_movePaths = {{5, 7, 0}, {5, 6, 0}, {5, 5, 0}};  // any coordinates: re-based on the start
    EXPECT_TRUE(w.map->getThroughPos({{0, 1, 0}}, "任何部队"));
    EXPECT_FALSE(w.map->getThroughPos({{0, 1, 0}}, "任何部队"));

    // A rescue-group unit on a goal tile leaves the map.
    w.map->rescueActor({{0, 0, 0}}, gm.getPlayer(Ownner::Enemy), "100004");
    EXPECT_FALSE(gm._actorsDict.contains({0, 0, 0}));
    EXPECT_EQ(gm.getPlayer(Ownner::Enemy)->getRescueLength(), 0);
    EXPECT_EQ(gm.getPlayer(Ownner::Enemy)->RescueNum(), 1);
}

}  // namespace
}  // namespace gw::test
