// The invariants the simulator checks with --check: each fault is named, and what the rules do
// (falling, boarding, going down with a transport) is no fault.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/units/RulesWorld.h"
#include "tools/sim/Invariants.h"

namespace gw::test {
namespace {

using B = BuildingModel::Base;

// Borrowed pointers to the units a case may disturb; nothing here deletes them, and each case
// takes a fresh set from its own world.
struct Pieces {
    WarActor* inf = nullptr;
    WarActor* truck = nullptr;
    WarActor* enemy = nullptr;
};

// The order of placement matters: identities count up from 0, so the infantry is 100004:0, the
// truck 100002:1 and the enemy 100004:2, as the expected messages spell out.
Pieces place(RulesWorld& w) {
    Pieces p;
    p.inf = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    p.inf->_warActorModel._capture = true;
    p.truck = w.unit("100002", Ownner::Friendly, {1, 0, 0});
    p.truck->_warActorModel._load = true;
    p.enemy = w.unit("100004", Ownner::Enemy, {3, 0, 0});
    w.building("110005", B::village, Ownner::Friendly, {0, 2, 0});
    return p;
}

// Both sides of the link are set before the registry lets the infantry go. Removal without such a
// link is the vanishing case below, which is a fault.
void board(GameManager& gm, Pieces& p) {
    p.inf->_loadWarActor = p.truck;
    p.truck->load(p.inf);
    gm.removeaddActorToActors(p.inf);
}

TEST(Invariants, EachBrokenInvariantIsNamed) {
    struct Case {
        const char* name;
        std::function<void(GameManager&, Pieces&)> breakIt;
        const char* expect;  // part of the message; "" when all must hold
    };
    const Case cases[] = {
        {"nothing broken", [](GameManager&, Pieces&) {}, ""},
        {"a unit falls", [](GameManager& gm, Pieces& p) { gm.actorDir(p.enemy, 0); }, ""},
        {"a unit boards a transport", board, ""},
        {"a transport falls with its cargo",
         [](GameManager& gm, Pieces& p) {
             board(gm, p);
             gm.actorDir(p.truck, 0);
         },
         ""},
        {"a unit vanishes from the registry",
         [](GameManager& gm, Pieces& p) { gm._actorsDict.remove(p.enemy->TilePos()); },
         "100004:2: gone from play without falling, being rescued or boarding a transport"},
        {"an unload overwrites a unit",
         [](GameManager& gm, Pieces& p) {
             // Boarding first takes the infantry out of the registry. Put back on the enemy's
             // tile, it replaces the enemy there, so the missing actor is 100004:2.
             board(gm, p);
             p.inf->_tilePos = p.enemy->TilePos();
             gm._actorsDict.set(p.enemy->TilePos(), p.inf);
         },
         "100004:2: gone from play"},
        {"an actor off the map",
         [](GameManager& gm, Pieces& p) {
             // The old entry has to go before the tile changes, since the key is read from the
             // actor. Key and tile then agree, leaving the map's edge as the one fault.
             gm._actorsDict.remove(p.enemy->TilePos());
             p.enemy->_tilePos = {40, 0, 0};
             gm._actorsDict.set(p.enemy->TilePos(), p.enemy);
         },
         "100004:2 at (40, 0, 0): outside the map"},
        {"a registry key that is not the actor's tile",
         [](GameManager& gm, Pieces& p) {
             // The registry still holds the enemy under (3, 0, 0).
             p.enemy->_tilePos = {4, 0, 0};
         },
         "registered under a tile it does not stand on (4, 0, 0)"},
        {"a gauge below 0", [](GameManager&, Pieces& p) { p.inf->_co = -100; }, "gauge -100 out of 0..100"},
        {"a gauge of the cargo above 100",
         [](GameManager& gm, Pieces& p) {
             // Cargo is out of the registry, so its gauge can be reached through the truck; the
             // message names both.
             board(gm, p);
             p.inf->_co = 150;
         },
         "100004:0 aboard 100002:1: gauge 150 out of 0..100"},
        {"an operator count of 2", [](GameManager&, Pieces& p) { p.truck->_operatorCNT = 2; },
         "operator count 2 is not 0 or 1"},
        {"gold below 0", [](GameManager& gm, Pieces&) { gm.getPlayer(Ownner::Enemy)->setGold(-1); },
         "Enemy: gold -1 below 0"},
        {"hit points above 100", [](GameManager&, Pieces& p) { p.enemy->_currentHp = 120; },
         "hit points out of 0..100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulesWorld w;
        Pieces p = place(w);
        auto& gm = w.start();
        InvariantChecker checker;
        // The intact world must pass first, so that a fault found later comes from breakIt.
        ASSERT_FALSE(checker.check());
        c.breakIt(gm, p);
        auto bad = checker.check();
        // An empty text needs its own branch: find("") succeeds on any message and would hide a
        // fault.
        if (!*c.expect) {
            EXPECT_FALSE(bad) << *bad;
        } else {
            ASSERT_TRUE(bad);
            EXPECT_NE(bad->find(c.expect), std::string::npos) << *bad;
        }
        w.run(0.5);  // a fallen unit's object goes after 0.2 s
    }
}

}  // namespace
}  // namespace gw::test
