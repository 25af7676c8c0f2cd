// Buildings: whom they strike back at, who may capture or be repaired at them, the price of a
// repair, and the change of owner in two steps with its hit-point number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/units/RulesWorld.h"

namespace gw::test {
namespace {

using B = BuildingModel::Base;
// Stands for "no tile given": the building is then judged from the tile it stands on.
constexpr Vector3Int kNoTile = AppConst::V3INTDefault;

// The building stands at the origin and each row changes its owner or the other actor, so a row
// shows which condition allows or refuses the strike.
TEST(Building, StrikesOnlyAdjacentUnitsOfAnotherOwner) {
    struct Case {
        const char* name;
        Ownner buildingOwner;
        Ownner otherOwner;
        Vector3Int otherTile;
        bool otherIsBuilding;
        bool expected;
    };
    // A corner does not count as adjacent: (1, 1) is refused just as (0, 2) is. Being neutral does
    // not stop a building from striking. The last row has the right distance and a foreign owner,
    // so it is refused for being a building.
    const Case cases[] = {
        {"adjacent enemy unit", Ownner::Enemy, Ownner::Friendly, {1, 0, 0}, false, true},
        {"diagonal enemy unit", Ownner::Enemy, Ownner::Friendly, {1, 1, 0}, false, false},
        {"enemy unit two tiles away", Ownner::Enemy, Ownner::Friendly, {0, 2, 0}, false, false},
        {"adjacent unit of its own side", Ownner::Enemy, Ownner::Enemy, {1, 0, 0}, false, false},
        {"neutral building, adjacent unit", Ownner::None, Ownner::Friendly, {-1, 0, 0}, false, true},
        {"adjacent enemy building", Ownner::Enemy, Ownner::Friendly, {0, 1, 0}, true, false},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        auto* b = w.building("110005", B::village, c.buildingOwner, {0, 0, 0});
        // The two branches yield different pointer types; casting one to Actor* gives the
        // conditional a common type to which the other converts.
        Actor* other = c.otherIsBuilding
                           ? static_cast<Actor*>(w.building("110005", B::village, c.otherOwner, c.otherTile))
                           : w.unit("100004", c.otherOwner, c.otherTile);
        w.start();
        EXPECT_EQ(b->canAttack(other, kNoTile, true, false, false), c.expected) << c.name;
    }
}

// The infantry stands next to all three buildings, so distance cannot explain a refusal. An enemy
// building has to be attacked down to neutral before anyone can capture it.
TEST(Building, OnlyANeutralBuildingCanBeCaptured) {
    RulesWorld w;
    auto* inf = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* neutral = w.building("110005", B::village, Ownner::None, {1, 0, 0});
    auto* mine = w.building("110005", B::village, Ownner::Friendly, {-1, 0, 0});
    auto* theirs = w.building("110002", B::arsenal, Ownner::Enemy, {0, 1, 0});
    w.start();
    EXPECT_TRUE(neutral->canCapture(inf));
    EXPECT_FALSE(mine->canCapture(inf));
    EXPECT_FALSE(theirs->canCapture(inf));
}

// The building keeps the id 110005 in all rows while its kind changes, so it is the kind that
// decides which units are served.
TEST(Building, WhoCanBeRepaired) {
    struct Case {
        const char* name;
        B kind;
        const char* unitId;
        Ownner unitOwner;
        float unitHp;
        float buildingHp;
        bool expected;
    };
    // The last three rows mark the limits. A building needs more than 10 hit points to repair, so
    // 11 will do and 10 will not. A unit needs to have lost something, however little: 99.5
    // already qualifies.
    const Case cases[] = {
        {"infantry at a village", B::village, "100004", Ownner::Friendly, 40, 100, true},
        {"ship at a village", B::village, "300001", Ownner::Friendly, 40, 100, false},
        {"ship at a dock", B::dock, "300001", Ownner::Friendly, 40, 100, true},
        {"infantry at a dock", B::dock, "100004", Ownner::Friendly, 40, 100, false},
        {"infantry at an arsenal", B::arsenal, "100004", Ownner::Friendly, 40, 100, false},
        {"infantry at a castle", B::castle, "100004", Ownner::Friendly, 40, 100, false},
        {"enemy infantry", B::village, "100004", Ownner::Enemy, 40, 100, false},
        {"unhurt infantry", B::village, "100004", Ownner::Friendly, 100, 100, false},
        {"village at 11", B::village, "100004", Ownner::Friendly, 40, 11, true},
        {"village at 10", B::village, "100004", Ownner::Friendly, 40, 10, false},
        {"infantry at 99.5", B::village, "100004", Ownner::Friendly, 99.5f, 100, true},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        auto* b = w.building("110005", c.kind, Ownner::Friendly, {0, 0, 0});
        auto* u = w.unit(c.unitId, c.unitOwner, {1, 0, 0});
        w.start();
        b->setCurrentHp(c.buildingHp);
        u->setCurrentHp(c.unitHp);
        EXPECT_EQ(b->canRestoreHp(u), c.expected) << c.name;
    }
}

// The points repaired are the smallest of three amounts: what the unit lacks, what the gold pays
// for at price / 100 a point, and what the building has above 1. At 40 hit points with a village
// at 11 these are 60, 1000 and 10, so the unit gets 10 for 100 gold and the village is left with
// 1.
TEST(Building, RepairIsBoughtWithGoldAndTheBuildingsHitPoints) {
    struct Case {
        const char* name;
        float unitHp;
        int price, gold;
        float buildingHp;
        int cost;    // also the gold that getRestoryActorGold announces
        int points;  // what a simulated repair reports
        float unitAfter, buildingAfter;
    };
    // Gold and display points are both rounded up. From 42.25 the unit lacks 57.75 points: 577.5
    // gold becomes 578, and 5.775 display points become 6.
    const Case cases[] = {
        {"plenty of gold", 40, 1000, 10000, 100, 600, 6, 100, 40},
        // 300 / 1000 x 100 is 30.000002 in single precision: 4 display points, 300 gold.
        {"gold for 30", 40, 1000, 300, 100, 300, 4, 70, 70},
        {"a village at 11 gives 10", 40, 1000, 10000, 11, 100, 1, 50, 1},
        {"cost rounded up", 42.25f, 1000, 10000, 100, 578, 6, 100, 42.25f},
        {"cost of a fraction", 99.5f, 1000, 10000, 100, 5, 1, 100, 99.5f},
        {"no gold", 40, 1000, 0, 100, 0, 0, 40, 100},
        {"a building at 1", 40, 1000, 10000, 1, 0, 0, 40, 1},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        auto* b = w.building("110005", B::village, Ownner::Friendly, {0, 0, 0});
        auto* u = w.unit("100004", Ownner::Friendly, {1, 0, 0});
        // The price is set by hand so that the costs do not depend on the configuration.
        u->_warActorModel._price = c.price;
        auto& gm = w.start();
        Player* side = gm.getPlayer(Ownner::Friendly);
        side->setGold(c.gold);
        b->setCurrentHp(c.buildingHp);
        u->setCurrentHp(c.unitHp);

        // The quote and the simulated repair come before the real one, because the real one
        // changes the gold and both actors' hit points that they are worked out from.
        EXPECT_EQ(b->getRestoryActorGold(u, side), c.cost) << c.name;
        EXPECT_EQ(b->restoryActorHp(u, side, true), c.points) << c.name;
        EXPECT_EQ(side->Gold(), c.gold) << c.name;  // asking changes nothing
        EXPECT_EQ(u->CurrentHp(), c.unitHp) << c.name;
        // The flag also changes what the result means: a simulated repair returns display points,
        // a real one the gold spent.
        EXPECT_EQ(b->restoryActorHp(u, side, false), c.cost) << c.name;
        EXPECT_EQ(side->Gold(), c.gold - c.cost) << c.name;
        // Hit points are compared with a tolerance because the share the gold buys is a
        // single-precision division; gold is whole and must match exactly.
        EXPECT_NEAR(u->CurrentHp(), c.unitAfter, 1e-4) << c.name;
        EXPECT_NEAR(b->CurrentHp(), c.buildingAfter, 1e-4) << c.name;
    }
}

// The distinct numbers a building shows while the game runs, until stop() holds.
template <typename F>
std::vector<std::string> numbersShown(RulesWorld& w, WarBuilding* b, F stop, double limit = 5.0) {
    // A number is added when it differs from the last one listed, so the list keeps the order of
    // the display and a number that returns later is listed again.
    std::vector<std::string> seen;
    // A number already on display is taken before the game runs on, or the first step could
    // replace it unseen.
    if (b->_hpTextVisible && !b->_hpText.empty()) seen.push_back(b->_hpText);
    // The condition does the recording as well, and records before it asks stop(), so the number
    // of the final step is not lost.
    w.runUntil(
        [&] {
            if (!b->_hpText.empty() && (seen.empty() || seen.back() != b->_hpText)) seen.push_back(b->_hpText);
            return stop();
        },
        limit);
    return seen;
}

TEST(Building, AttackedToZeroItTurnsNeutralWithFullHitPointsOnceItsNumberHasCountedDown) {
    RulesWorld w;
    auto* inf = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* village = w.building("110005", B::village, Ownner::Enemy, {1, 0, 0});
    auto& gm = w.start();
    Player* enemy = gm.getPlayer(Ownner::Enemy);
    village->setCurrentHp(30);
    // Gives the display time to settle on 30 hit points, shown as 3, so that the countdown below
    // starts from there.
    w.run(1.0);
    inf->resolveAttack(village);  // 31.5 against 30
    EXPECT_EQ(village->CurrentHp(), 0);
    EXPECT_EQ(village->OOwnner(), Ownner::Enemy);  // not at once
    EXPECT_EQ(inf->CurrentHp(), 100);              // a destroyed building does not strike back

    // It belongs to nobody once its number has counted down, and is back at full strength
    // at the display's next step.
    auto shown = numbersShown(w, village, [&] { return village->CurrentHp() == 100; });
    // The list ends at 0 because stop() holds as soon as the hit points are back at 100.
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_EQ(village->OOwnner(), Ownner::None);
    EXPECT_EQ(village->PPlayerColor(), PlayerColor::None);
    EXPECT_EQ(village->CurrentHp(), 100);
    EXPECT_EQ(gm._triggerActor, village);
    EXPECT_FALSE(enemy->haveActor("110005"));
    EXPECT_EQ(gm._actorsDict.get({1, 0, 0}), village);  // it stays on the map
    // Running on shows that the neutral state lasts: no owner returns, the hit points stay at 100
    // and the number disappears.
    w.run(3.0);
    EXPECT_EQ(village->OOwnner(), Ownner::None);
    EXPECT_EQ(village->CurrentHp(), 100);
    EXPECT_FALSE(village->_hpTextVisible);
    EXPECT_EQ(gm.getNeutralBuilding(), (std::vector<WarBuilding*>{village}));
}

TEST(Building, ACapturedBuildingCountsUpFromZeroToFifty) {
    RulesWorld w;
    auto* inf = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    inf->_warActorModel._capture = true;
    auto* village = w.building("110005", B::village, Ownner::None, {1, 0, 0});
    auto& gm = w.start();
    w.run(0.5);
    inf->capture(village);
    EXPECT_EQ(village->OOwnner(), Ownner::Friendly);
    EXPECT_EQ(village->PPlayerColor(), PlayerColor::HongSe);
    // The hit points are 50 at once, while the number starts at 0 and catches up over the
    // following steps; rules must read the hit points, not the text.
    EXPECT_EQ(village->CurrentHp(), 50);
    EXPECT_EQ(village->_hpText, "0");
    EXPECT_TRUE(village->_hpTextVisible);
    // Capturing uses up the action of the infantry and of the building it has just won.
    EXPECT_EQ(village->OperatorCnt(), 0);
    EXPECT_EQ(inf->OperatorCnt(), 0);
    EXPECT_TRUE(gm.getPlayer(Ownner::Friendly)->haveActor("110005"));
    EXPECT_EQ(village->MyPlayer(), gm.getPlayer(Ownner::Friendly));

    // isUpdateHp stays set while the number is counting, so its end marks the end of the count.
    // The leading 0 is the number already visible when the recording starts.
    auto shown = numbersShown(w, village, [&] { return !village->isUpdateHp; });
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(village->CurrentHp(), 50);
}

// Unlike a village, a gem building does not turn neutral at 0: it leaves the registry and its
// owner's list, and its object is destroyed.
TEST(Building, AGemBuildingAttackedToZeroVanishes) {
    RulesWorld w;
    auto* inf = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* gem = w.building("110006", B::baoshi, Ownner::Enemy, {1, 0, 0});
    auto& gm = w.start();
    gem->setCurrentHp(20);
    w.run(1.0);
    inf->resolveAttack(gem);
    ASSERT_EQ(gem->CurrentHp(), 0);
    // The hit points reach 0 within the attack, but the removal takes further game time, so the
    // world has to run before the registry is examined.
    w.runUntil([&] { return gem->isDestroyed(); });
    EXPECT_TRUE(gem->isDestroyed());
    EXPECT_FALSE(gm._actorsDict.contains({1, 0, 0}));
    EXPECT_FALSE(gm.getPlayer(Ownner::Enemy)->haveActor("110006"));
}

}  // namespace
}  // namespace gw::test
