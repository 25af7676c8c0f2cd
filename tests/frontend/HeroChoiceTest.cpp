// The hero chosen on the hero panel leads the player's side: it stands on the map in place of
// the hero the level placed, sets the side's hero, and speaks the briefing.
#include <gtest/gtest.h>

#include "battle/GameManager.h"
#include "frontend/LevelStart.h"
#include "frontend/panels/BattleUi.h"
#include "frontend/panels/PanelHero.h"
#include "platform/Atlas.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "scripting/TaskManager.h"
#include "units/WarActor.h"

namespace gw {
namespace {

class HeroChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::setDataDir(GRIDWAR_DATA_DIR);
        auto err = BattleSession::loadConfiguration();
        ASSERT_EQ(err, std::nullopt) << err->message();
        GameManager::resetInstance();
        TaskManager::Instance().attach(GameManager::Instance());
        Scheduler::Instance().reset();
    }
    void TearDown() override {
        GameManager::Instance().clearHero();
        TaskManager::Instance()._heroStandIn = {};
    }
    // Level 1 as the front screen opens it after the hero panel (idx: the option chosen, -1
    // for no panel at all); the briefing waits for the player.
    void startLevel1(int idx, BattleSession& session) {
        if (idx >= 0) {
            PanelHero panel;
            panel.setMapIdx(1);
            panel.OnValueChange(idx);
            int started = -1;
            panel.startGame = [&started](int level) { started = level; };
            panel.onBtnOK();
            ASSERT_EQ(started, 1);
        }
        BattleSession::Options options;
        options.autoAdvance = false;
        LevelStart scene;
        ASSERT_EQ(scene.startGame(1, session, options, Camera::main()), std::nullopt);
        GameManager::Instance().gameStartTrigger();
    }
};

TEST_F(HeroChoiceTest, EachChosenHeroLeadsOnTheMapAndSpeaksTheBriefing) {
    const std::string ids[] = {"400001", "400002", "400003", "400004"};
    const std::string names[] = {"Field Medic", "Quartermaster", "Engineer", "Vanguard"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        BattleSession session;
        startLevel1(i, session);
        GameManager& gm = GameManager::Instance();
        Player* me = gm.getPlayer(Ownner::Friendly);
        ASSERT_NE(me, nullptr);
        EXPECT_EQ(me->HHero(), static_cast<Hero>(i));
        // On the map: one hero of the player's side, of the chosen type, with its skills.
        WarActor* hero = me->getHero();
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->getId(), ids[i]);
        EXPECT_EQ(hero->ActorModel()._heroType, static_cast<WarActorModel::HeroType>(i));
        int heroes = 0;
        for (Actor* a : gm._actorsDict.actors())
            if (a->OOwnner() == Ownner::Friendly && a->getId().rfind("4000", 0) == 0) ++heroes;
        EXPECT_EQ(heroes, 1);
        // The briefing: the player's lines in the chosen hero's name and portrait, the enemy's
        // as written.
        BattleUi ui(nullptr, 1280, 720);
        ui.install(gm);
        ui.update();
        DialogueView* view = ui.scriptPanels().dialogue();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->_leftName->text, names[i]);
        EXPECT_EQ(view->_leftImage->picturePath, Atlas::get("Animation").path("Hero" + std::to_string(i)));
        EXPECT_EQ(DialogueView::speakerOf(3, "Hero1").name, "Enemy commander");
        EXPECT_EQ(DialogueView::speakerOf(3, "Hero1").portrait, "Hero1");
    }
}

TEST_F(HeroChoiceTest, WithoutAChoiceTheLevelsOwnHeroLeads) {
    BattleSession session;
    startLevel1(-1, session);
    WarActor* hero = GameManager::Instance().getPlayer(Ownner::Friendly)->getHero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getId(), "400001");
    EXPECT_EQ(TaskManager::Instance()._heroStandIn.first, "");
    EXPECT_EQ(DialogueView::speakerOf(1, "Hero0").name, "Field Medic");
}

}  // namespace
}  // namespace gw
