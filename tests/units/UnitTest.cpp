// Units: what a unit can strike, capture and carry, the CO gauge of a hero, and the hit-point
// number under a unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/units/RulesWorld.h"

namespace gw::test {
namespace {

using B = BuildingModel::Base;
// Passed as the tile to strike from, it stands for the attacker's own tile: from (0, 0) with range
// 1-2, a target at (1, 0) is in reach and one at (3, 0) is not.
constexpr Vector3Int kNoTile = AppConst::V3INTDefault;

// RulesWorld::unit() sets neither _load nor _capture, so the test sets by hand the flags that make
// a unit a transport or a passenger. The tank keeps its defaults and serves as the unit that must
// be refused.
TEST(Unit, ATransportCannotAttackAndCarriesOnlyCapturingUnits) {
    RulesWorld w;
    auto* truck = w.unit("100002", Ownner::Friendly, {0, 0, 0});
    truck->_warActorModel._load = true;
    auto* inf = w.unit("100004", Ownner::Friendly, {1, 0, 0});
    inf->_warActorModel._capture = true;
    auto* tank = w.unit("100013", Ownner::Friendly, {0, 1, 0});
    auto* other = w.unit("100006", Ownner::Friendly, {-1, 0, 0});
    other->_warActorModel._capture = true;
    auto* village = w.building("110005", B::village, Ownner::Friendly, {0, -1, 0});
    w.start();

    EXPECT_FALSE(truck->canAttack());
    EXPECT_TRUE(inf->canAttack());
    EXPECT_TRUE(truck->canLoad(inf));
    EXPECT_FALSE(truck->canLoad(tank));  // does not capture
    EXPECT_FALSE(truck->canLoad(village));
    EXPECT_FALSE(inf->canLoad(other));  // not a transport

    EXPECT_EQ(truck->unLoad(), nullptr);  // empty: nothing changes
    EXPECT_EQ(truck->OperatorCnt(), 1);
    // A loaded unit is switched off, not removed: unLoad() hands back the same object, switched on
    // again.
    truck->load(inf);
    EXPECT_FALSE(inf->activeSelf());
    EXPECT_FALSE(truck->canLoad(other));  // one seat
    EXPECT_EQ(truck->unLoad(), inf);
    EXPECT_TRUE(inf->activeSelf());
    // After the unloading, passenger and transport both have no operations left, while the failed
    // unloading above cost the truck nothing.
    EXPECT_EQ(inf->OperatorCnt(), 0);
    EXPECT_EQ(truck->OperatorCnt(), 0);
    // The same unit was refused while the seat was taken, so it is the freed seat that lets it in
    // now, even though the truck has no operations left.
    EXPECT_TRUE(truck->canLoad(other));
}

TEST(Unit, CanAttackAnEnemyItHurtsWithinRange) {
    struct Case {
        const char* name;
        const char* targetId;
        Ownner targetOwner;
        Vector3Int targetTile;
        MyRangeInt targetRange;
        Vector3Int from;
        // needInRange switches the range test on. With isAdvance that test compares the two
        // ranges: the target's must start no nearer and end no nearer than the attacker's 1-2, so
        // 1-2 and 2-3 pass, while 1-1 ends too soon and 0-3 starts too near. The damage test
        // applies either way.
        bool needInRange, isAdvance;
        bool expected;
    };
    // The attacker is infantry at (0, 0) with range 1-2.
    const Case cases[] = {
        {"adjacent enemy", "100004", Ownner::Enemy, {1, 0, 0}, {1, 1}, kNoTile, true, false, true},
        {"own side", "100004", Ownner::Friendly, {1, 0, 0}, {1, 1}, kNoTile, true, false, false},
        {"neutral", "100004", Ownner::None, {1, 0, 0}, {1, 1}, kNoTile, true, false, false},
        {"no damage against the type", "100011", Ownner::Enemy, {1, 0, 0}, {1, 1}, kNoTile, true, false, false},
        {"out of range", "100004", Ownner::Enemy, {3, 0, 0}, {1, 1}, kNoTile, true, false, false},
        {"out of range, not asked", "100004", Ownner::Enemy, {3, 0, 0}, {1, 1}, kNoTile, false, false, true},
        {"in range of the tile given", "100004", Ownner::Enemy, {3, 0, 0}, {1, 1}, {2, 0, 0}, true, false, true},
        {"out of range of the tile given", "100004", Ownner::Enemy, {1, 0, 0}, {1, 1}, {4, 0, 0}, true, false, false},
        {"too near for the range", "100004", Ownner::Enemy, {3, 0, 0}, {1, 1}, {3, 0, 0}, true, false, false},
        // isAdvance: whether the target outranges the attacker; distance plays no part.
        {"advance, target reaches as far", "100006", Ownner::Enemy, {5, 0, 0}, {1, 2}, kNoTile, true, true, true},
        {"advance, target reaches farther", "100006", Ownner::Enemy, {5, 0, 0}, {2, 3}, kNoTile, true, true, true},
        {"advance, target reaches less far", "100006", Ownner::Enemy, {1, 0, 0}, {1, 1}, kNoTile, true, true, false},
        {"advance, target starts nearer", "100006", Ownner::Enemy, {1, 0, 0}, {0, 3}, kNoTile, true, true, false},
        {"advance without the range test", "100006", Ownner::Enemy, {1, 0, 0}, {1, 1}, kNoTile, false, true, true},
        {"advance, no damage", "100011", Ownner::Enemy, {1, 0, 0}, {1, 3}, kNoTile, true, true, false},
    };
    for (const Case& c : cases) {
        // Each row gets its own battle, so no target from an earlier row stands on the map.
        RulesWorld w;
        auto* a = w.unit("100004", Ownner::Friendly, {0, 0, 0}, {1, 2});
        auto* t = w.unit(c.targetId, c.targetOwner, c.targetTile, c.targetRange);
        w.start();
        EXPECT_EQ(a->canAttack(t, c.from, c.needInRange, c.isAdvance, false), c.expected) << c.name;
    }
    // A building target is judged by distance and damage whatever isAdvance says.
    RulesWorld w;
    // This attacker has the default range 1-1. From its own tile the village is 3 tiles away and
    // out of reach; from (2, 0) it is 1 away and can be struck, although isAdvance is true in both
    // calls.
    auto* a = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* village = w.building("110005", B::village, Ownner::Enemy, {3, 0, 0});
    w.start();
    EXPECT_FALSE(a->canAttack(village, kNoTile, true, true, false));
    EXPECT_TRUE(a->canAttack(village, {2, 0, 0}, true, true, false));
}

TEST(Unit, CapturesOnlyNeutralBuildingsWhenItsModelCaptures) {
    RulesWorld w;
    auto* inf = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    inf->_warActorModel._capture = true;
    auto* tank = w.unit("100013", Ownner::Friendly, {0, 1, 0});
    auto* neutral = w.building("110005", B::village, Ownner::None, {1, 0, 0});
    auto* enemy = w.building("110005", B::village, Ownner::Enemy, {-1, 0, 0});
    // Neutral like the village and adjacent too, so the refusal below comes from its being a unit
    // and not a building.
    auto* neutralUnit = w.unit("100004", Ownner::None, {0, -1, 0});
    w.start();
    EXPECT_TRUE(inf->canCapture(neutral));
    EXPECT_FALSE(inf->canCapture(enemy));  // attacked down to 0 first, it turns neutral
    EXPECT_FALSE(inf->canCapture(neutralUnit));
    EXPECT_FALSE(tank->canCapture(neutral));
}

TEST(Unit, CoCapBetweenTwoTurnStarts) {
    RulesWorld w;
    auto* hero = w.unit("400001", Ownner::Friendly, {0, 0, 0}, {1, 1}, true);
    w.start();
    // The table has to stay a named local: a temporary would be destroyed at the end of this line,
    // before the first step runs. One turn may add at most UpperLimit, here 3, whatever mix of
    // actions earns it.
    ScopedCoTable co(R"({"data":[{},{},{"Round":1,"Attack":2,"AttackDie":5,"UpperLimit":3}]})");
    // Sets a known starting value, whatever start() left in the gauge.
    hero->setCO(0);
    enum Op { Attack, AttackDie, Round, Clear };
    struct Step {
        Op op;
        int co;
    };
    // The number is the gauge after the operation. The first strike adds 2, the second only 1
    // because 3 is the limit, and the rest of that turn adds nothing. Clear keeps the gauge and
    // renews the allowance: the 5 of AttackDie is then cut to 3, giving 6. In the last turn 2 for
    // the strike and 1 for the round make 9, and the next round adds nothing.
    const Step steps[] = {
        {Attack, 2}, {Attack, 3},    {Attack, 3}, {AttackDie, 3}, {Round, 3},  // capped at 3 this turn
        {Clear, 3},  {AttackDie, 6}, {Attack, 6},                              // 5 counts, but only 3 of it
        {Clear, 6},  {Attack, 8},    {Round, 9},  {Round, 9},
    };
    int i = 0;
    for (const Step& s : steps) {
        switch (s.op) {
            case Attack: hero->AddCO(ActionType::Attack); break;
            case AttackDie: hero->AddCO(ActionType::AttackDie); break;
            case Round: hero->AddCO(ActionType::Round); break;
            case Clear: hero->clearLimitCo(); break;
        }
        EXPECT_EQ(hero->CO(), s.co) << "step " << i;
        ++i;
    }
    // The gauge stops at 100.
    hero->setCO(99);
    // The steps above used up the turn's allowance, so without this call the strike would add
    // nothing and the gauge would stay at 99. With it, 99 + 2 is cut to 100.
    hero->clearLimitCo();
    hero->AddCO(ActionType::Attack);
    EXPECT_EQ(hero->CO(), 100);
}

TEST(Unit, HitPointsStayWithinZeroAndFull) {
    RulesWorld w;
    auto* u = w.unit<HpProbe>("100004", Ownner::Friendly, {0, 0, 0});
    w.start();
    w.run(0.1);
    // Drops the changes noted during the start and the first frames, so the counts below begin at
    // 0.
    u->changes.clear();
    struct Step {
        float set;
        float hp;
        size_t refreshes;
    };
    // The refresh counts are running totals. Setting 130 at full health still counts as a change
    // although the result stays 100, so the comparison uses the value passed in, before it is
    // limited. Repeating 60 or 0 adds nothing.
    const Step steps[] = {{100, 100, 0}, {130, 100, 1}, {60, 60, 2}, {60, 60, 2}, {-5, 0, 3}, {0, 0, 3}};
    for (const Step& s : steps) {
        u->setCurrentHp(s.set);
        EXPECT_EQ(u->CurrentHp(), s.hp) << s.set;
        EXPECT_EQ(u->changes.size(), s.refreshes) << s.set;  // an unchanged value refreshes nothing
    }
}

TEST(Unit, HitPointNumber) {
    struct Case {
        float hp;
        const char* shown;
    };
    // The number is the hit points divided by 10 and cut off, but at least 1: 57.75 shows 5 and
    // 99.9 shows 9, where rounding would give 6 and 10. 0.5 and 9.99 would cut to 0 and show 1, so
    // a living unit does not look dead.
    const Case cases[] = {{5, "1"}, {42.25f, "4"}, {0.5f, "1"}, {9.99f, "1"}, {10, "1"}, {99.9f, "9"}, {57.75f, "5"}};
    for (const Case& c : cases) {
        RulesWorld w;
        auto* u = w.unit("100004", Ownner::Friendly, {0, 0, 0});
        w.start();
        w.run(0.1);  // the first frame hides the number and clears the display flags
        u->setCurrentHp(c.hp);
        u->showHp();
        w.run(1.0);
        EXPECT_EQ(u->_textHp, c.shown) << c.hp;
        EXPECT_TRUE(u->_textHpVisible) << c.hp;
    }
}

}  // namespace
}  // namespace gw::test
