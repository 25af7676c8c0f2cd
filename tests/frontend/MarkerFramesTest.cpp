// Target markers cycle their frames by side; a worn building's bar shows how far it is taken.
#include <gtest/gtest.h>

#include "frontend/BattleView.h"
#include "frontend/MarkerView.h"
#include "units/WarBuilding.h"

namespace gw::test {
namespace {

TEST(MarkerFrames, TargetMarkersCycleTheirFramesBySide) {
    struct Case {
        bool friendly;
        double clock;
        const char* frame;
    } cases[] = {
        {false, 0.0, "texiao_Ui_attack__0"},
        {false, 0.13, "texiao_Ui_attack__1"},
        {false, 0.38, "texiao_Ui_attack__3"},
        {false, 0.5, "texiao_Ui_attack__0"},
        {true, 0.26, "jiantou2"},
        {true, 10.0, "jiantou0"},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkerView::targetFrame(c.friendly, c.clock), c.frame) << c.clock;
}

TEST(MarkerFrames, CaptureBarFollowsTheBuildingsLostHitPoints) {
    struct Case {
        Ownner owner;
        float hp;
        float share;
    } cases[] = {
        {Ownner::Enemy, 100, 0},      {Ownner::Enemy, 79, 0.21f},
        {Ownner::Friendly, 10, 0.9f}, {Ownner::None, 40, 0},  // a neutral building is not being taken
        {Ownner::Enemy, 0, 0},
    };
    for (const Case& c : cases) {
        WarBuilding b;
        b._ownner = c.owner;
        b.setCurrentHp(c.hp);
        EXPECT_NEAR(BattleView::captureShare(b), c.share, 1e-4) << c.hp;
    }
}

}  // namespace
}  // namespace gw::test
