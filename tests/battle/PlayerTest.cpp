/*
 * Checks the bookkeeping of one side in a battle, namely its counts, captures, rescue group,
 * reinforcement queues and gold, and then the event bus that tells the interface about changes.
 * Where map and actors matter, the Player comes from a started BattleWorld; the price test builds
 * its own, so that hero and gold can be chosen. The bus is tested first as a separate instance and
 * then through the shared dispatcher that the manager sends to.
 */
#include <gtest/gtest.h>

#include "common/EventManager.h"
#include "tests/battle/BattleWorld.h"

namespace gw::test {
namespace {

using B = BuildingModel::Base;

// With no tile list the whole side is counted; with one, what stands on the listed tiles. Some
// filter texts work in just one of the two modes and give 0 in the other.
TEST(Player, UnitCountsByIdAndByFilterText) {
    BattleWorld w;
    w.unit("100004", Ownner::Friendly, {0, 0, 0});
    w.unit("100004", Ownner::Friendly, {1, 0, 0});
    w.unit("400001", Ownner::Friendly, {2, 0, 0}, true);
    w.building("110005", B::village, Ownner::Friendly, {3, 0, 0});
    w.building("110002", B::arsenal, Ownner::Friendly, {4, 0, 0});
    auto& gm = w.start();
    Player* p = gm.getPlayer(Ownner::Friendly);
    // The list names a plain unit, the hero twice and the village. That makes 1 + 2 = 3 units, 2
    // heroes, 1 building and 4 in all; the unit on (1, 0, 0) and the arsenal are not listed.
    std::vector<Vector3Int> tiles{{0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {2, 0, 0}};

    struct Case {
        const char* id;
        bool withTiles;
        int expected;
    } cases[] = {
        {"100004", false, 2},   {"任何部队", false, 3},  // every unit, heroes included
        {"任何英雄", false, 1}, {"任何建筑物", false, 2},     {"任何部队与建筑物", false, 5},
        {"任何单位", false, 0},                         // the positional texts count nothing without tiles
        {"100004", true, 1},    {"任何部队", true, 0},  // and the plain texts nothing with them
        {"任何单位", true, 3},                          // a tile listed twice counts twice
        {"任何英雄", true, 2},  {"任何单位/建筑物", true, 4}, {"任何建筑物", true, 1},
        {"300001", false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(p->specifyUnitNum(c.id, c.withTiles ? &tiles : nullptr), c.expected)
            << c.id << (c.withTiles ? " with tiles" : "");
    EXPECT_EQ(p->getWarActorTotal(), 4);  // three units and the arsenal; villages do not count
}

// isCaptureFort does not depend on the current actor list: it still holds after the castle has
// been removed from the side.
TEST(Player, HoldingABuildingOutlivesTheLastActorOfItsType) {
    BattleWorld w;
    auto* fort = w.building("110001", B::castle, Ownner::Friendly, {0, 0, 0});
    auto& gm = w.start();
    Player* p = gm.getPlayer(Ownner::Friendly);
    p->setCaptureId("110001");
    p->addCaptureNum();
    p->addCaptureNum();
    EXPECT_EQ(p->CaptureNum(), 2);
    p->removeActor(fort);
    EXPECT_FALSE(p->haveActor("110001"));
    EXPECT_TRUE(p->isCaptureFort());
    p->setCaptureId("");
    p->addCaptureNum();
    // Once the capture id has been changed, the count reads 0 in spite of the addCaptureNum call
    // just before.
    EXPECT_EQ(p->CaptureNum(), 0);
    // An empty list of tiles does not count as captured, and neither does the tile of the castle
    // that was removed.
    EXPECT_FALSE(p->isCaptureAll({}));
    EXPECT_FALSE(p->isCaptureAll({{0, 0, 0}}));
}

TEST(Player, RescueGroupAndReinforcementQueues) {
    BattleWorld w;
    auto* a = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* b = w.unit("100004", Ownner::Friendly, {1, 0, 0});
    auto& gm = w.start();
    Player* p = gm.getPlayer(Ownner::Friendly);
    // -1 means that no rescue group was ever formed, which differs from the 0 of a group whose
    // members have all left.
    EXPECT_EQ(p->getRescueLength(), -1);
    p->addRescue(a);
    p->addRescue(b);
    EXPECT_EQ(p->getRescueLength(), 2);
    // Set before b leaves the group, so that one member leaves dead for IsRescueDie to report.
    b->setCurrentHp(0);
    p->removeRescue(b);
    p->removeRescue(a);
    p->removeRescue(a);  // not in the group any more: nothing changes
    EXPECT_EQ(p->getRescueLength(), 0);
    EXPECT_EQ(p->RescueNum(), 2);
    EXPECT_TRUE(p->IsRescueDie());

    a->queueIdx = 0;
    b->queueIdx = 0;
    p->addAttackUnit(a, 0);
    p->addAttackUnit(b, 0);
    EXPECT_EQ(p->getAttaclUnitLength(1), 2);  // scripting's queue 1 is queue 0
    // Removing an actor from the side also takes it out of its queue, so the length drops to 1
    // while the total stays at 2.
    p->removeActor(b);
    EXPECT_EQ(p->getAttaclUnitLength(1), 1);
    EXPECT_EQ(p->getAttaclUnitNum(1), 2);  // every unit ever added still counts
    EXPECT_EQ(p->getAttaclUnitLength(2), 0);
    EXPECT_EQ(p->getAttaclUnitNum(2), 0);
}

// Hero1 pays 90 percent, or 50 percent with the second skill on, rounded up: 2555 gives 2299.5 and
// so 2300, or 1277.5 and so 1278, and 7 gives 6.3 and so 7.
TEST(Player, Hero1PaysLessButCanBuildTestsTheFullPrice) {
    struct Case {
        int price;
        bool skill;
        int paid;
    } cases[] = {{1000, false, 900}, {1000, true, 500}, {2555, false, 2300}, {2555, true, 1278}, {7, false, 7}};
    for (const auto& c : cases) {
        // A new Player for each row starts again at 10000 gold, so the difference is the price of
        // one unit.
        Player p(Ownner::Friendly, PlayerColor::HongSe, Hero::Hero1, 10000, 0, "Player");
        p.setSkill2(c.skill);
        WarActorModel m;
        m._price = c.price;
        p.buildActor(m);
        EXPECT_EQ(10000 - p.Gold(), c.paid) << c.price;
    }
    // 950 gold would cover the reduced price of 900, yet canBuild refuses because it compares with
    // the full 1000.
    Player p(Ownner::Friendly, PlayerColor::HongSe, Hero::Hero1, 950, 0, "Player");
    WarActorModel m;
    m._price = 1000;
    EXPECT_FALSE(p.canBuild(m));
    Player other(Ownner::Friendly, PlayerColor::HongSe, Hero::Hero0, 10000, 0, "Player");
    other.buildActor(m);
    EXPECT_EQ(other.Gold(), 9000);
}

// Two handlers are equal when owner and method match, whatever function they carry. The first and
// third are equal, so one removal drops tag 1 and leaves tag 3 in place.
TEST(EventManager, HandlersRunInOrderAndRemoveTakesTheFirstEqual) {
    EventManager bus;
    std::vector<int> calls;
    int objA = 0, objB = 0;
    // The owner pointer serves as an identity, so the address of a plain int will do.
    auto h = [&](const void* owner, int method, int tag) {
        return EventManager::Handler{owner, method,
                                     [&calls, tag](const std::any&, const void*) { calls.push_back(tag); }};
    };
    using E = EventManager::EventType;
    bus.addEvent(E::main_ui_update, h(&objA, 1, 1));
    bus.addEvent(E::main_ui_update, h(&objB, 1, 2));
    bus.addEvent(E::main_ui_update, h(&objA, 1, 3));  // no duplicate check
    bus.addEvent(E::main_ui_updateCO, h(&objA, 1, 9));
    bus.sendEvent(E::main_ui_update);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    calls.clear();
    bus.removeEvent(E::main_ui_update, &objA, 1);
    bus.removeEvent(E::main_ui_update, &objB, 7);  // another method of B: nothing removed
    bus.sendEvent(E::main_ui_update);
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
    bus.sendEvent(E::lvmap_update_fog);  // no handlers: nothing happens
}

TEST(GameManager, TurnStartAndBattleStartSendTheInterfaceEvents) {
    BattleWorld w;
    std::vector<EventManager::EventType> sent;
    using E = EventManager::EventType;
    // The handlers must be in place before start(), because that call sends the events being
    // checked.
    for (E e : {E::main_ui_update, E::main_ui_updateCO, E::main_ui_updateWeather})
        EventManager::dispathcer().addEvent(
            e, {&sent, 0, [&sent, e](const std::any&, const void*) { sent.push_back(e); }});
    auto& gm = w.start();
    // Comparing the whole list checks the order and also that each event was sent exactly once.
    EXPECT_EQ(sent, (std::vector<E>{E::main_ui_update, E::main_ui_updateCO, E::main_ui_updateWeather}));
    EXPECT_EQ(gm.WeatherList().size(), 6u);
    EXPECT_EQ(gm._weatherIdx, 2);
    EXPECT_EQ(gm.CurrentWeather(), 1);
    // A value of -1 is accepted but not kept as it is: the weather then reads 5.
    gm.setCurrentWeather(-1);
    EXPECT_EQ(gm.CurrentWeather(), 5);
}

}  // namespace
}  // namespace gw::test
