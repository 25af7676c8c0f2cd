// End Round asks before it ends a round in which units of the player can still act (when the
// game's setting asks for it), and ends it at once otherwise.
#include <gtest/gtest.h>

#include "frontend/panels/BattleUi.h"
#include "tests/battle/BattleWorld.h"

namespace gw::test {
namespace {

// A started battle with one friendly and one enemy unit, so exactly one local unit can act. The UI
// is installed only after start(), because install() takes the running GameManager, and the
// computer is kept from playing so that only the pressed buttons can end the round.
struct EndRoundWorld : BattleWorld {
    std::unique_ptr<BattleUi> ui;
    WarActor* mine;
    EndRoundWorld() {
        mine = unit("100004", Ownner::Friendly, {0, 0, 0});
        unit("100004", Ownner::Enemy, {3, 0, 0});
        GameManager& gm = start();
        gm._computerPlays = false;
        ui = std::make_unique<BattleUi>(nullptr, 1280, 720);
        ui->install(gm);
    }
    PanelMain& panel() { return ui->panelMain(); }
    // Counts a round as ended both while the hand-over is still running and once the counter has
    // passed 1, so the tests need not advance the clock.
    bool ended() { return GameManager::Instance().turnChanging() || GameManager::Instance()._round > 1; }
};

TEST(EndRoundConfirm, AsksWhileUnitsCanActAndEndsOnlyWhenConfirmed) {
    EndRoundWorld w;
    w.panel().askBeforeEndRound = true;
    ASSERT_TRUE(GameManager::Instance().isMyTurn());
    EXPECT_EQ(PanelMain::unitsThatCanAct(), 1);
    ASSERT_TRUE(w.ui->pressButton("_buttonEnd"));
    EXPECT_FALSE(w.ended());
    EXPECT_TRUE(w.panel()._endConfirm->visible);
    EXPECT_EQ(w.panel()._endConfirmText->text, "1 unit can still act.");
    // Cancelling comes first and the button is pressed again afterwards, which shows that a
    // refusal leaves the turn open and the question can be asked anew.
    ASSERT_TRUE(w.ui->pressButton("_buttonEndCancel"));
    EXPECT_FALSE(w.panel()._endConfirm->visible);
    EXPECT_FALSE(w.ended());
    ASSERT_TRUE(w.ui->pressButton("_buttonEnd"));
    ASSERT_TRUE(w.ui->pressButton("_buttonEndConfirm"));
    EXPECT_TRUE(w.ended());
    EXPECT_FALSE(w.panel()._endConfirm->visible);
}

TEST(EndRoundConfirm, EndsAtOnceWhenNoUnitCanActOrTheSettingIsOff) {
    for (const bool ask : {true, false}) {
        EndRoundWorld w;
        w.panel().askBeforeEndRound = ask;
        // Each pass leaves a single reason not to ask: with the setting on no unit can act, and
        // with it off one still can.
        if (ask) w.mine->setOperatorCnt(0);  // it has acted
        EXPECT_EQ(PanelMain::unitsThatCanAct(), ask ? 0 : 1);
        ASSERT_TRUE(w.ui->pressButton("_buttonEnd"));
        EXPECT_TRUE(w.ended()) << ask;
        EXPECT_FALSE(w.panel()._endConfirm->visible);
    }
}

}  // namespace
}  // namespace gw::test
