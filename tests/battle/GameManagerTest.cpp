/*
 * Checks the rules of a battle by playing short ones in code. A test places its actors in a
 * BattleWorld and then calls start(), which registers them and gives them to their sides; after
 * that it calls the manager directly and reads back its public state. Work that the manager
 * delays, such as the turn banner or the removal of a dead unit, happens when advance() moves the
 * clock, so the checks before and after such a call pin down the timing. The manager is one shared
 * instance, which is why a test begins from a reset process state.
 */
#include <gtest/gtest.h>

#include "battle/ActorRegistry.h"
#include "ai/AIPlayer.h"
#include "platform/Log.h"
#include "tests/battle/BattleWorld.h"

namespace gw::test {
namespace {

using B = BuildingModel::Base;

// Slots are reused last freed, first filled, and actors() lists them in slot order, so the order
// depends on the history of removals. The addresses are made up and point at no objects: the
// registry may store and compare them but must not follow them.
TEST(ActorRegistry, NewEntryFillsTheMostRecentlyFreedSlot) {
    ActorRegistry r;
    Actor* a = reinterpret_cast<Actor*>(0x10);
    Actor* b = reinterpret_cast<Actor*>(0x20);
    Actor* c = reinterpret_cast<Actor*>(0x30);
    Actor* d = reinterpret_cast<Actor*>(0x40);
    Actor* e = reinterpret_cast<Actor*>(0x50);
    Actor* f = reinterpret_cast<Actor*>(0x60);
    r.add({0, 0, 0}, a);
    r.add({1, 0, 0}, b);
    r.add({2, 0, 0}, c);
    // Freeing b's slot 1 lets d take it, so d is listed between a and c although it was added
    // last.
    r.remove({1, 0, 0});
    r.add({3, 0, 0}, d);
    EXPECT_EQ(r.actors(), (std::vector<Actor*>{a, d, c}));
    r.remove({0, 0, 0});
    r.remove({2, 0, 0});
    r.add({4, 0, 0}, e);  // takes c's slot, freed last
    r.add({5, 0, 0}, f);  // then a's
    EXPECT_EQ(r.actors(), (std::vector<Actor*>{f, d, e}));
    // The tile already holds d, so add refuses. The set call below is the way to replace an entry:
    // a then stands in d's slot 1.
    EXPECT_FALSE(r.add({3, 0, 0}, a));
    r.set({3, 0, 0}, a);  // replacing keeps the slot
    EXPECT_EQ(r.actors(), (std::vector<Actor*>{f, a, e}));
}

// The registry holds one actor for each tile, while a side's list holds every actor it was given.
// With two units on one tile the two views differ, and both are checked here.
TEST(GameManager, NewBattleRegistersEveryActorAndGivesOwnedOnesToTheirSide) {
    BattleWorld w;
    auto* inf = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* tank = w.unit("100013", Ownner::Enemy, {2, 1, 0});
    auto* village = w.building("110005", B::village, Ownner::None, {-1, -1, 0});
    auto* castle = w.building("110001", B::castle, Ownner::Enemy, {3, 3, 0});
    // A second actor on a taken tile replaces the first in the registry; both keep their side.
    auto* stacked = w.unit("100011", Ownner::Friendly, {0, 0, 0});
    auto& gm = w.start();

    EXPECT_EQ(gm._round, 1);
    EXPECT_EQ(gm._currentTurnIdx, 0);
    EXPECT_EQ(gm.getCurrentPlayer()->OOwnner(), Ownner::Friendly);
    // Five actors were placed but four are registered: stacked took over the slot of inf and so
    // comes first, ahead of actors placed before it.
    EXPECT_EQ(gm._actorsDict.actors(), (std::vector<Actor*>{stacked, tank, village, castle}));
    Player* friendly = gm.getPlayer(Ownner::Friendly);
    Player* enemy = gm.getPlayer(Ownner::Enemy);
    EXPECT_EQ(friendly->allActors(), (std::vector<Actor*>{inf, stacked}));
    EXPECT_EQ(enemy->allActors(), (std::vector<Actor*>{tank, castle}));
    EXPECT_EQ(village->MyPlayer(), nullptr);
    EXPECT_EQ(inf->MyPlayer(), friendly);
    EXPECT_FALSE(friendly->isAI());
    EXPECT_TRUE(enemy->isAI());
    EXPECT_EQ(gm.getMyPlayer(), friendly);
    EXPECT_TRUE(gm.isMyTurn());
    EXPECT_EQ(friendly->Gold(), 3000);  // no start-gold list
    // Sides are numbered 0 and 1 here; an index past them gives null, not a failure.
    EXPECT_EQ(gm.getPlayer(2), nullptr);
    EXPECT_EQ(gm.getPlayer(1), enemy);
}

// Needs no map, so it resets the process state itself. After clearHero the single addHero fills
// index 0; index 1 lies past the list and -1 before it, and both fall back to Hero0.
TEST(GameManager, ASideWithoutAHeroEntryPlaysHeroZero) {
    resetProcessState();
    GameManager& gm = GameManager::Instance();
    gm.clearHero();
    gm.addHero(Hero::Hero2);
    EXPECT_EQ(gm.getHero(0), Hero::Hero2);
    EXPECT_EQ(gm.getHero(1), Hero::Hero0);
    EXPECT_EQ(gm.getHero(-1), Hero::Hero0);
}

// Each lookup filters by owner in its own way. A neutral building counts as "not mine" but not as
// an enemy, so the village is found by getNotMineActorByTile and not by getEenemyActorByTile.
TEST(GameManager, LookupsByTileAndIdentity) {
    BattleWorld w;
    auto* inf = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* tank = w.unit("100013", Ownner::Enemy, {1, 0, 0});
    auto* village = w.building("110005", B::village, Ownner::None, {2, 0, 0});
    auto* castle = w.building("110001", B::castle, Ownner::Enemy, {3, 0, 0});
    auto& gm = w.start();

    EXPECT_EQ(gm.getActorByUUID(tank->UUID()), tank);
    EXPECT_EQ(gm.getActorByUUID("nope:1"), nullptr);
    EXPECT_EQ(gm.getNotMineActorByTile({2, 0, 5}, Ownner::Friendly), village);  // z forced to 0
    EXPECT_EQ(gm.getNotMineActorByTile({0, 0, 0}, Ownner::Friendly), nullptr);
    EXPECT_EQ(gm.getEenemyActorByTile({1, 0, 0}, Ownner::None), tank);  // None = the local side
    EXPECT_EQ(gm.getEenemyActorByTile({2, 0, 0}, Ownner::Friendly), nullptr);
    EXPECT_EQ(gm.getCapatureActorByTile({2, 0, 0}), village);
    EXPECT_EQ(gm.getCapatureActorByTile({3, 0, 0}), nullptr);
    EXPECT_EQ(gm.getNeutralBuilding(), (std::vector<WarBuilding*>{village}));

    // A dying unit is not found; a building at 0 hit points still is; inactive only on request.
    tank->setCurrentHp(0);
    castle->setCurrentHp(0);
    EXPECT_EQ(gm.getActorByTile({1, 0, 0}), nullptr);
    EXPECT_EQ(gm.getActorByTile({3, 0, 0}), castle);
    inf->setActive(false);
    EXPECT_EQ(gm.getActorByTile({0, 0, 0}), nullptr);
    EXPECT_EQ(gm.getActorByTile({0, 0, 0}, true), inf);
}

// A move must never overwrite another unit's entry: when the target is taken, both actors stay
// registered where they were.
TEST(GameManager, MovingOntoATakenTileIsRefusedAndLogged) {
    BattleWorld w;
    auto* a = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* b = w.unit("100004", Ownner::Friendly, {1, 0, 0});
    auto& gm = w.start();
    gm.changeActorPos(a, {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(gm._actorsDict.get({0, 1, 0}), a);
    EXPECT_FALSE(gm._actorsDict.contains({0, 0, 0}));

    // The error is expected here, so logging is set quiet while the lines are captured, and set
    // back before the checks run.
    Log::setQuiet(true);
    Log::startCapture();
    gm.changeActorPos(a, {0, 1, 0}, {1, 0, 0});
    auto lines = Log::stopCapture();
    Log::setQuiet(false);
    // Calling back() on an empty list is undefined, so the test has to stop here if nothing was
    // logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, "newPos error!(1, 0, 0)");
    EXPECT_EQ(gm._actorsDict.get({1, 0, 0}), b);
    EXPECT_EQ(gm._actorsDict.get({0, 1, 0}), a);  // the mover is not lost

    // An actor found under another key than the one given is moved all the same.
    gm.changeActorPos(a, {4, 4, 0}, {2, 2, 0});
    EXPECT_EQ(gm._actorsDict.get({2, 2, 0}), a);
}

// Records which moment flags each trigger pass saw.
struct PassLog {
    std::vector<std::string> passes;
    void attach(GameManager& gm) {
        // The hook keeps a pointer to this PassLog and a reference to the manager, so the log must
        // stay in place while trigger passes can run. Attach it after start() to leave out passes
        // made while the battle starts.
        gm.judgmentTrigger = [this, &gm](Ownner o, std::vector<Trigger*>&) {
            if (o != Ownner::Friendly) return;  // one entry per pass
            // The flags are tested in a fixed order: if more than one is set, end wins over start,
            // and start over game.
            passes.push_back(gm.isRoundEnd ? "end" : gm.isRoundStart ? "start" : gm.isGameStart ? "game" : "plain");
        };
    }
};

// Ending a turn has two parts. The round number, the side index and the ending side's CO change at
// once; income, repair and the return of actions wait until the banner is over, about two seconds
// later.
TEST(GameManager, EndingTheFirstTurnRunsTheBannerThenTheEnemyTurnStart) {
    BattleWorld w;
    auto* inf = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* hero = w.unit("400001", Ownner::Friendly, {0, 1, 0}, true);
    auto* village = w.building("110005", B::village, Ownner::Enemy, {2, 0, 0}, 1005, 20);
    auto* arsenal = w.building("110002", B::arsenal, Ownner::Enemy, {3, 0, 0}, 1003, 20);
    auto* gem = w.building("110006", B::baoshi, Ownner::Enemy, {4, 0, 0}, 500, 20);
    auto& gm = w.start();
    gm._computerPlays = false;  // the computer side would end its turn within the test
    // Must come after the BattleWorld, whose constructor resets the configuration. Row 2 is the
    // one the Medium hero uses: its Round of 10 takes the CO from 0 to 10, below the limit of 30.
    ScopedCoTable co(R"({"data":[{},{},{"Round":10,"UpperLimit":30}]})");
    PassLog log;
    log.attach(gm);
    // With a restore value of 20, the village would reach 115; the check further down shows that
    // repair stops at 100.
    village->setCurrentHp(95);
    gem->setCurrentHp(50);
    hero->setCO(0);
    inf->setOperatorCnt(0);
    Player* enemy = gm.getPlayer(Ownner::Enemy);
    Player* friendly = gm.getPlayer(Ownner::Friendly);
    friendly->setSkill1(true);
    int enemyGold = enemy->Gold();

    gm.endCurrentRound();
    EXPECT_EQ(gm._round, 2);
    EXPECT_EQ(gm._currentTurnIdx, 1);
    EXPECT_EQ(hero->CO(), 10);  // the ending side's hero gains its per-round CO
    EXPECT_TRUE(gm.turnChanging());
    // A second end of turn while the banner shows is ignored.
    Log::setQuiet(true);
    gm.endCurrentRound();
    Log::setQuiet(false);
    EXPECT_EQ(gm._round, 2);

    // The two steps stand on either side of the banner's end: 1.9 seconds is still inside it, 2.1
    // is past it.
    w.advance(1.9f);
    EXPECT_EQ(inf->OperatorCnt(), 0);  // the turn has not started during the banner
    EXPECT_EQ(enemy->Gold(), enemyGold);
    w.advance(0.2f);
    EXPECT_FALSE(gm.turnChanging());
    EXPECT_EQ(inf->OperatorCnt(), 1);
    // 1005 * 1.2 is 1206, and 1003 * 1.2 is 1203.6, which is cut to 1203.
    EXPECT_EQ(enemy->Gold(), enemyGold + 1206 + 1203);  // computer factor, each building truncated
    EXPECT_EQ(village->CurrentHp(), 100);
    EXPECT_EQ(gem->CurrentHp(), 50);  // a gem neither pays nor is repaired
    // Unlike the income above, this sum takes the plain prices and includes the gem.
    EXPECT_EQ(gm.buildingGold(enemy), 1005 + 1003 + 500);
    EXPECT_FALSE(friendly->Skill1());  // a skill lasts until the opponent's turn starts
    // A single "end" entry also shows that the refused second call ran no trigger pass.
    EXPECT_EQ(log.passes, (std::vector<std::string>{"end", "start"}));
    EXPECT_EQ(gm.getCurrentPlayer(), enemy);
    EXPECT_FALSE(gm.isMyTurn());
    (void)arsenal;
}

// The round number goes up at each end of turn, whichever side ends it. Two turns for each side
// therefore lead from round 1 to round 5.
TEST(GameManager, RoundCountsTurnsNotPairsAndFriendlyFirstTurnPaysNothing) {
    BattleWorld w;
    w.building("110005", B::village, Ownner::Friendly, {2, 0, 0}, 1000, 20);
    auto& gm = w.start();
    Player* friendly = gm.getPlayer(Ownner::Friendly);
    EXPECT_EQ(friendly->Gold(), 3000);
    for (int i = 0; i < 4; ++i) {
        // The first and third passes end Friendly's turn, and the computer's turn follows within
        // the wait. In the second and fourth a banner is still showing, so they just wait for
        // Friendly's turn to start and pay 1000.
        if (!gm.getCurrentPlayer()->isAI() && !gm.turnChanging()) gm.endCurrentRound();
        w.advance(2.6f);  // banner, then the computer side ends its own turn
    }
    EXPECT_EQ(gm._round, 5);
    EXPECT_EQ(gm._currentTurnIdx, 0);
    EXPECT_EQ(friendly->Gold(), 3000 + 2 * 1000);  // paid at Friendly's turn starts 3 and 5
}

// Each wait of 2.05 seconds is just longer than one banner. The first ends with the computer's
// turn already over, the second with Friendly on turn again.
TEST(GameManager, NoMoveLimitEndsTheComputerTurnAtOnce) {
    BattleWorld w;
    auto& gm = w.start();
    w.map->setIsTaskAINoMove(true);
    gm.endCurrentRound();
    w.advance(2.05f);
    // The computer side's turn started and ended straight away: another banner runs.
    EXPECT_EQ(gm._round, 3);
    EXPECT_TRUE(gm.turnChanging());
    w.advance(2.05f);
    EXPECT_EQ(gm._currentTurnIdx, 0);
    EXPECT_TRUE(gm.isMyTurn());
}

// What happens to a destroyed actor depends on its kind: a unit is unregistered at once and its
// object destroyed later, a castle turns neutral and stays on its tile, and a gem goes at once.
TEST(GameManager, DestroyedActorsLeavePlayByKind) {
    BattleWorld w;
    auto* mine = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* theirs = w.unit("100013", Ownner::Enemy, {1, 0, 0});
    auto* castle = w.building("110001", B::castle, Ownner::Enemy, {2, 0, 0});
    auto* gem = w.building("110006", B::baoshi, Ownner::Friendly, {3, 0, 0});
    auto& gm = w.start();
    PassLog log;
    log.attach(gm);

    gm.actorDir(mine, 0);
    gm.actorDir(theirs, 0.5f);
    EXPECT_EQ(gm._deathNum, 1);
    EXPECT_EQ(gm._killsNum, 1);
    EXPECT_FALSE(gm._actorsDict.contains({0, 0, 0}));
    EXPECT_FALSE(gm._actorsDict.contains({1, 0, 0}));
    EXPECT_FALSE(gm.getPlayer(Ownner::Enemy)->haveActor("100013"));
    EXPECT_EQ(gm._triggerActor, theirs);
    EXPECT_EQ(log.passes, (std::vector<std::string>{"plain", "plain"}));
    // With a delay of 0 the wait is 0.2 seconds, so mine is gone at 0.25. The other waits its full
    // 0.5 and is gone at 0.55.
    w.advance(0.25f);
    EXPECT_TRUE(mine->isDestroyed());
    EXPECT_FALSE(theirs->isDestroyed());  // waits max(0.2, delay)
    w.advance(0.3f);
    EXPECT_TRUE(theirs->isDestroyed());

    castle->setCurrentHp(0);
    gm.actorDir(castle, 0);  // a building becomes neutral and stays, once its number has counted
    w.advance(0.5f);
    EXPECT_EQ(gm._actorsDict.get({2, 0, 0}), castle);
    EXPECT_EQ(castle->OOwnner(), Ownner::None);
    EXPECT_EQ(castle->CurrentHp(), 100);
    EXPECT_FALSE(gm.getPlayer(Ownner::Enemy)->haveActor("110001"));
    gm.actorDir(gem, 0);  // a gem disappears
    EXPECT_FALSE(gm._actorsDict.contains({3, 0, 0}));
    EXPECT_TRUE(gem->isDestroyed());
    EXPECT_EQ(gm._killsNum, 1);  // buildings are not counted
}

// The same unit passed to actorDir would raise _deathNum, run a trigger pass and become
// _triggerActor. A rescue just takes it off the map.
TEST(GameManager, RescuedUnitLeavesWithoutCountingOrTriggers) {
    BattleWorld w;
    auto* u = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto& gm = w.start();
    PassLog log;
    log.attach(gm);
    gm.rescueActorDir(u, 0);
    EXPECT_FALSE(gm._actorsDict.contains({0, 0, 0}));
    EXPECT_EQ(gm._deathNum + gm._killsNum, 0);
    EXPECT_TRUE(log.passes.empty());
    EXPECT_EQ(gm._triggerActor, nullptr);
}

// The first result stands: the later win for the other side is not reported, and ending a turn no
// longer changes the round.
TEST(GameManager, TheBattleIsDecidedOnce) {
    BattleWorld w;
    auto& gm = w.start();
    // The level being played equals the highest one open, which is the case where a win moves
    // _currentLv on.
    gm._currentLv = 3;
    gm._currentPlayIdx = 3;
    std::vector<bool> shown;
    gm.onGameOver = [&](bool win) { shown.push_back(win); };
    gm.gameWin(Ownner::Friendly);
    gm.gameWin(Ownner::Enemy);
    EXPECT_EQ(shown, (std::vector<bool>{true}));
    EXPECT_TRUE(gm.IsOver());
    EXPECT_EQ(gm._currentLv, 4);  // the frontier level was ended: the next one opens
    gm.endCurrentRound();
    EXPECT_EQ(gm._round, 1);
    EXPECT_FALSE(gm.turnChanging());
}

// The new unit is given no owner here; buildActor takes owner and colour from the producing
// building. The unit must already have its position, since that decides the tile it is registered
// under.
TEST(GameManager, ProducedUnitsJoinTheProducersSideAndCannotAct) {
    BattleWorld w;
    auto* arsenal = w.building("110002", B::arsenal, Ownner::Enemy, {0, 0, 0});
    auto& gm = w.start();
    auto u = std::make_unique<WarActor>();
    u->_warActorModel._id = "100004";
    u->setPosition(w.map->_tilemapBuilding->cellCenter({1, 0, 0}));
    u->setCurrentHp(100);
    // The layer takes ownership of the unit and returns a base pointer. The cast back is valid
    // because the object was created as a WarActor.
    WarActor* raw = static_cast<WarActor*>(w.map->_tilemapBuilding->addChild(std::move(u)));
    gm.buildActor(raw, arsenal);
    EXPECT_EQ(raw->OOwnner(), Ownner::Enemy);
    EXPECT_EQ(raw->PPlayerColor(), PlayerColor::Enemy);
    EXPECT_EQ(raw->OperatorCnt(), 0);
    EXPECT_EQ(gm._actorsDict.get({1, 0, 0}), raw);
    EXPECT_TRUE(gm.getPlayer(Ownner::Enemy)->haveActor("100004"));
}

}  // namespace
}  // namespace gw::test
