// The forecast warns with "DESTROYED" over the unit a blow will finish, either way round.
#include <gtest/gtest.h>

#include "frontend/panels/PanelMsg.h"

namespace gw::test {
namespace {

TEST(ForecastWarning, NamesTheUnitTheBlowsDestroy) {
    struct Case {
        const char* name;
        float targetHp, damage0, attackerHp, damage1;
        bool target, attacker;
    };
    // A blow destroys when its damage is at least the hit points left: 57.75 against 40 kills, 50
    // against 50 kills too, and 57.75 against 100 does not. An answer of 0 never kills, even an
    // attacker with 5 left.
    const Case cases[] = {
        {"both survive", 100, 57.75f, 100, 24.4f, false, false},
        {"the blow destroys the target", 40, 57.75f, 100, 0, true, false},
        {"exactly the target's hit points", 50, 50, 100, 0, true, false},
        {"the answer destroys the attacker", 100, 20, 15, 30, false, true},
        {"the answer exactly", 100, 20, 30, 30, false, true},
        {"no answer", 100, 20, 5, 0, false, false},
        {"no damage either way", 100, 0, 100, 0, false, false},
    };
    for (const Case& c : cases) {
        const PanelMsg::Deaths d = PanelMsg::forecastDeaths(c.targetHp, c.damage0, c.attackerHp, c.damage1);
        EXPECT_EQ(d.target, c.target) << c.name;
        EXPECT_EQ(d.attacker, c.attacker) << c.name;
    }
}

TEST(ForecastWarning, LabelSitsOnTheSideOfTheDestroyedUnit) {
    struct Case {
        bool isLeft, target, attacker;
        bool left, right;
    };
    // isLeft: the attacker's picture is on the left.
    const Case cases[] = {
        {true, true, false, false, true},  {true, false, true, true, false},   {false, true, false, true, false},
        {false, false, true, false, true}, {true, false, false, false, false},
    };
    // One panel serves all the cases, so each call must also hide the label that the case before
    // it left showing; the last case, with no deaths, depends on that.
    PanelMsg panel;
    for (const Case& c : cases) {
        panel.showDestroyed(c.isLeft, {c.target, c.attacker});
        EXPECT_EQ(panel._leftDestroyedText->parent()->visible, c.left) << c.isLeft << c.target << c.attacker;
        EXPECT_EQ(panel._rightDestroyedText->parent()->visible, c.right) << c.isLeft << c.target << c.attacker;
        EXPECT_EQ(panel._leftDestroyedText->text, "DESTROYED");
    }
}

}  // namespace
}  // namespace gw::test
