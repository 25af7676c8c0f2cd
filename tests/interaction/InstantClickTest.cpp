// An instant click, pressed and released within one frame (a fast mouse click, a quick tap
// that the platform reports together), is a tap on the map like a slower one.
#include <gtest/gtest.h>

#include "tests/interaction/TouchWorld.h"

namespace gw::test {
namespace {

TEST(TouchInput, AnInstantClickOrTapSelectsTheUnit) {
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "mouse" : "finger");
        TouchWorld w(fixtureMap("touch.tmx"));
        LevelMap& map = *w.map;
        const Vector3Int infantry{-2, 0, 0};
        const Vector2 p = w.driver->tileToScreen(infantry);
        Input& input = Input::Instance();
        input.beginFrame();
        if (mouse) {
            input.mouseButtonDown(p);
            input.mouseButtonUp(p);
        } else {
            input.touchDown(TouchDriver::kFingerTap, p);
            input.touchUp(TouchDriver::kFingerTap, p);
        }
        EXPECT_FALSE(TouchDriver::routeFrame(input, *w.ui, &map, Camera::main()));
        EXPECT_EQ(map.MMapState(), LevelMap::MapState::ShowMoveTiles);
        EXPECT_EQ(map.CurrentSelectActor(), w.at(infantry));
        // Nothing of the press is left over for the next frames.
        w.driver->runFrames(2);
        EXPECT_FALSE(map._isTouchBegan);
        EXPECT_EQ(map.MMapState(), LevelMap::MapState::ShowMoveTiles);
    }
}

}  // namespace
}  // namespace gw::test
