// The shipped task files play out on the shipped levels: a briefing at game start, the
// objective after it, victory when the enemy castle falls and defeat when the own one does.
#include <gtest/gtest.h>

#include "ScriptWorld.h"
#include "battle/GameManager.h"
#include "session/BattleSession.h"
#include "units/WarBuilding.h"

namespace gw::test {
namespace {

// Gives null when the side has no player or no castle. The cast relies on actors with id 110001
// being buildings.
WarBuilding* castleOf(Ownner owner) {
    Player* p = GameManager::Instance().getPlayer(owner);
    const auto* list = p ? p->actorsOf("110001") : nullptr;
    return list && !list->empty() ? static_cast<WarBuilding*>(list->front()) : nullptr;
}

TEST(CampaignTriggers, BriefingObjectiveVictoryAndDefeat) {
    for (int level : {0, 1, 2, 14}) {
        for (Ownner loser : {Ownner::Enemy, Ownner::Friendly}) {
            resetProcessState();
            BattleSession session;
            BattleSession::Options options;
            options.level = level;
            auto err = session.open(BattleSession::levelPath(level), options);
            ASSERT_FALSE(err) << err->message();
            TaskManager& tm = TaskManager::Instance();
            GameManager& gm = GameManager::Instance();
            // With the computer player off, its moves cannot change the battle while the frames
            // run.
            gm._computerPlays = false;
            gm.gameStartTrigger();
            ASSERT_EQ(tm.dialogues().size(), 1u) << level;
            // Nothing clicks here, so the briefing has to play through by itself; 3600 frames of
            // 1/60 s give it at most 60 seconds.
            for (int f = 0; f < 60 * 60 && !tm.dialogues().empty(); ++f) session.frame(1.0f / 60);
            EXPECT_TRUE(tm.dialogues().empty());
            ASSERT_EQ(tm.tasks().size(), 1u) << level;
            EXPECT_NE(tm._currentTaskDescribe.find("enemy castle"), std::string::npos);
            for (int f = 0; f < 60 * 5; ++f) session.frame(1.0f / 60);
            EXPECT_TRUE(tm.tasks().empty());
            EXPECT_FALSE(gm.IsOver());

            WarBuilding* castle = castleOf(loser);
            ASSERT_NE(castle, nullptr) << level;
            castle->setCurrentHp(0);
            // actorDir handles the loss and runs a trigger pass at once, so the winner is known
            // without another frame.
            gm.actorDir(castle, 0);
            EXPECT_EQ(gm._winner, loser == Ownner::Enemy ? Ownner::Friendly : Ownner::Enemy) << level;
            gm.endGame();
        }
    }
}

TEST(CampaignTriggers, LevelTwoSendsEnemyReinforcementsInRoundEight) {
    resetProcessState();
    BattleSession session;
    BattleSession::Options options;
    options.level = 2;
    ASSERT_FALSE(session.open(BattleSession::levelPath(2), options));
    TaskManager& tm = TaskManager::Instance();
    GameManager& gm = GameManager::Instance();
    gm._computerPlays = false;
    Player* enemy = gm.getPlayer(Ownner::Enemy);
    while (gm._round < 8) {
        // Checked in each round before 8, so reinforcements that come early are caught. The 3
        // seconds of frames after each round end let the next round begin.
        EXPECT_EQ(enemy->getAttaclUnitNum(1), 0);
        gm.endCurrentRound();
        for (int f = 0; f < 60 * 3; ++f) session.frame(1.0f / 60);
    }
    // The first number counts units ever generated, the second those still in the queue; both
    // being 2 means that none has left it.
    EXPECT_EQ(enemy->getAttaclUnitNum(1), 2);
    EXPECT_EQ(enemy->getAttaclUnitLength(1), 2);
    EXPECT_EQ(tm.dialogues().size(), 1u);
    gm.endGame();
}

}  // namespace
}  // namespace gw::test
