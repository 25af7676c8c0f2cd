#include <gtest/gtest.h>

#include "tests/units/RulesWorld.h"
#include "units/ActorTemplates.h"

namespace gw::test {
namespace {

using Skill = LevelMap::SkillType;
using HT = WarActorModel::HeroType;

WarActor* hero(RulesWorld& w, HT type, Ownner owner, Vector3Int tile, int cast, int area) {
    auto* h = w.unit("400001", owner, tile, {1, 1}, true);
    h->_warActorModel._heroType = type;
    h->_warActorModel._cast1 = h->_warActorModel._cast2 = cast;
    h->_warActorModel._skillMp1 = h->_warActorModel._skillMp2 = area;
    return h;
}

TEST(Skills, TargetTilesAroundTheDestination) {
    struct Case {
        int reach;
        size_t tiles;
        LevelMap::MapState state;
    } cases[] = {
        {2, 12, LevelMap::MapState::Skill}, {1, 4, LevelMap::MapState::Skill}, {0, 1, LevelMap::MapState::Skill}};
    for (const auto& c : cases) {
        RulesWorld w;
        auto* h = hero(w, HT::Hero0, Ownner::Friendly, {0, 0, 0}, c.reach, 1);
        w.start();
        w.map->_currentSelectActor = h;
        w.map->_currentSelectTilePos = {0, 0, 0};
        w.map->showSkillTiles(Skill::Skill1, true);
        EXPECT_EQ(w.map->_moveTiles.size(), c.tiles) << c.reach;
        EXPECT_EQ(w.map->MMapState(), c.state);
        EXPECT_EQ(w.map->_skillType, Skill::Skill1);
        EXPECT_TRUE(w.map->isUseSkill);
    }
    // Occupied and cliff tiles are left out; when nothing is left the map goes idle.
    RulesWorld w;
    auto* h = hero(w, HT::Hero0, Ownner::Friendly, {0, 0, 0}, 1, 1);
    w.unit("100004", Ownner::Enemy, {1, 0, 0});
    w.unit("100004", Ownner::Friendly, {-1, 0, 0});
    w.terrain({0, 1, 0}, "Cliff");
    w.terrain({0, -1, 0}, "Cliff");
    w.start();
    w.map->_currentSelectActor = h;
    w.map->_currentSelectTilePos = {0, 0, 0};
    w.map->showSkillTiles(Skill::Skill2, true);
    EXPECT_TRUE(w.map->_moveTiles.empty());
    EXPECT_EQ(w.map->MMapState(), LevelMap::MapState::Idle);
}

TEST(Skills, HealingAreaCollectsTheSideAndHealsTheHeroTwiceWhenItStandsInside) {
    RulesWorld w;
    auto* h = hero(w, HT::Hero0, Ownner::Friendly, {0, 0, 0}, 2, 1);
    auto* ally = w.unit("100004", Ownner::Friendly, {1, 1, 0});
    auto* far = w.unit("100004", Ownner::Friendly, {3, 3, 0});
    auto* foe = w.unit("100004", Ownner::Enemy, {0, 1, 0});
    w.start();
    for (auto* u : {h, ally, far, foe}) u->setCurrentHp(30);
    w.map->_currentSelectActor = h;
    w.map->beganVec = {1, 0, 0};  // the hero's own tile and the ally both lie in reach 1
    w.map->showSkillArea(Skill::Skill1);
    EXPECT_EQ(w.map->skillAreas.size(), 4u);
    EXPECT_EQ(h->_hero0RecoverHpActors, (std::vector<WarActor*>{h, ally}));
    h->setCO(100);
    w.map->useSkill(Skill::Skill1, {1, 0, 0}, h);
    EXPECT_EQ(h->CurrentHp(), 100);  // 30 + 50 as a collected unit, + 50 as the hero, capped
    EXPECT_EQ(ally->CurrentHp(), 80);
    EXPECT_EQ(far->CurrentHp(), 30);
    EXPECT_EQ(foe->CurrentHp(), 30);
    EXPECT_EQ(h->CO(), 50);
    EXPECT_EQ(h->OperatorCnt(), 0);
    EXPECT_TRUE(h->MyPlayer()->Skill1());
    EXPECT_EQ(w.map->_skillType, Skill::None);
}

TEST(Skills, RefreshLetsCollectedUnitsActAgainButNotTheHero) {
    RulesWorld w;
    auto* h = hero(w, HT::Hero1, Ownner::Friendly, {0, 0, 0}, 3, 1);
    auto* ally = w.unit("100004", Ownner::Friendly, {3, 1, 0});
    w.start();
    ally->setOperatorCnt(0);
    w.map->_currentSelectActor = h;
    w.map->beganVec = {3, 0, 0};
    w.map->showSkillArea(Skill::Skill2);
    h->setCO(100);
    w.map->useSkill(Skill::Skill2, {3, 0, 0}, nullptr);  // none: the selected unit is the hero
    EXPECT_EQ(ally->OperatorCnt(), 1);
    EXPECT_EQ(h->OperatorCnt(), 0);
    EXPECT_EQ(h->CO(), 0);
    EXPECT_TRUE(h->MyPlayer()->Skill2());
}

TEST(Skills, GemAreasOfTwoSidesAndWhoTheyShelter) {
    RulesWorld w(8, RulesWorld::Config::GameData);  // the gem comes from its template
    auto* red = hero(w, HT::Hero2, Ownner::Friendly, {-3, 0, 0}, 2, 1);
    auto* blue = hero(w, HT::Hero2, Ownner::Enemy, {3, 0, 0}, 2, 1);
    auto& gm = w.start();
    red->setCO(100);
    w.map->useSkill(Skill::Skill1, {-2, 0, 0}, red);
    WarBuilding* redGem = red->Hero2BaoShi();
    ASSERT_NE(redGem, nullptr);
    EXPECT_EQ(redGem->getId(), "110006");
    EXPECT_EQ(redGem->OOwnner(), Ownner::Friendly);
    EXPECT_EQ(gm._actorsDict.get({-2, 0, 0}), redGem);
    EXPECT_EQ(w.map->hero2BaoShiAreas.size(), 5u);  // the centre and its four neighbours
    // During Friendly's turn its own area shelters it, not the enemy.
    EXPECT_TRUE(w.map->isHero2BaoShi({-2, 1, 0}, Ownner::Friendly));
    EXPECT_FALSE(w.map->isHero2BaoShi({-2, 1, 0}, Ownner::Enemy));
    EXPECT_FALSE(w.map->isHero2BaoShi({0, 0, 0}, Ownner::Friendly));
    auto* inside = w.unit("100004", Ownner::Friendly, {-1, 0, 0});
    inside->setLevelMap(w.map.get());
    EXPECT_EQ(inside->dtr(AppConst::V3INTDefault), 3);  // land's 1 becomes 3

    gm.endCurrentRound();
    w.run(2.1);  // Enemy's turn: its gem replaces Friendly's area, the old gem stays
    blue->setCO(100);
    w.map->useSkill(Skill::Skill2, {2, 0, 0}, blue);
    EXPECT_FALSE(w.map->isHero2BaoShi({-2, 1, 0}, Ownner::Friendly));
    EXPECT_EQ(gm._actorsDict.get({-2, 0, 0}), redGem);
    // The side whose turn it is counts every area tile as its own.
    EXPECT_TRUE(w.map->isHero2BaoShi({2, 1, 0}, Ownner::Enemy));
    EXPECT_FALSE(w.map->isHero2BaoShi({2, 1, 0}, Ownner::Friendly));
    // A gem bound to its side's first hero wears down at every turn start.
    float before = blue->Hero2BaoShi()->CurrentHp();
    gm.endCurrentRound();
    w.run(2.1);
    EXPECT_EQ(blue->Hero2BaoShi()->CurrentHp(), before - 20);
}

TEST(Skills, AGemIsNeverRaisedOnATakenTile) {
    RulesWorld w(8, RulesWorld::Config::GameData);
    auto* engineer = hero(w, HT::Hero2, Ownner::Enemy, {0, 0, 0}, 2, 1);
    auto* ally = w.unit("100004", Ownner::Enemy, {1, 0, 0});
    auto& gm = w.start();
    engineer->setCO(100);
    // Its own tile and an ally's: refused, nothing paid, both stay where the registry has them.
    for (Vector3Int taken : {Vector3Int{0, 0, 0}, Vector3Int{1, 0, 0}}) {
        w.map->useSkill(Skill::Skill2, taken, engineer);
        EXPECT_EQ(engineer->Hero2BaoShi(), nullptr);
        EXPECT_EQ(engineer->CO(), 100);
        EXPECT_EQ(engineer->OperatorCnt(), 1);
        EXPECT_EQ(gm._actorsDict.get({0, 0, 0}), engineer);
        EXPECT_EQ(gm._actorsDict.get({1, 0, 0}), ally);
    }
    // The nearest free tile is the first one of the nearest ring.
    auto free = w.map->nearestSkillTargetTile(engineer->ActorModel(), Skill::Skill2, {0, 0, 0});
    ASSERT_TRUE(free);
    EXPECT_EQ(*free, (Vector3Int{-1, 0, 0}));
    w.map->useSkill(Skill::Skill2, *free, engineer);
    ASSERT_NE(engineer->Hero2BaoShi(), nullptr);
    EXPECT_EQ(gm._actorsDict.get(*free), engineer->Hero2BaoShi());
    EXPECT_EQ(gm._actorsDict.get({0, 0, 0}), engineer);
    EXPECT_EQ(engineer->CO(), 0);
}

}  // namespace
}  // namespace gw::test
