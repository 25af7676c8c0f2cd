/*
 * Plays touch, mouse and wheel events into the input state frame by frame. Each frame starts with
 * beginFrame, which retires the previous frame's edges, phases and wheel steps; events follow,
 * then the queries. Calling beginFrame after the events would wipe the edges before they could be
 * read.
 */
#include <gtest/gtest.h>

#include "platform/Input.h"

namespace gw {
namespace {

TEST(InputTest, TouchPhasesAndMouseEdgesLastOneFrame) {
    Input& in = Input::Instance();
    // The instance is shared by the whole process, so state left by earlier code must go first.
    in.reset();
    in.beginFrame();
    in.touchDown(7, {10, 20});
    in.mouseButtonDown({5, 5});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPoint::Phase::Began);
    EXPECT_TRUE(in.mouseButtonDownThisFrame());
    EXPECT_TRUE(in.mouseButton());

    in.beginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPoint::Phase::Stationary);
    EXPECT_FALSE(in.mouseButtonDownThisFrame());
    EXPECT_TRUE(in.mouseButton());
    in.touchMove(7, {13, 16});
    in.touchMove(7, {14, 16});
    in.touchDown(8, {50, 50});
    EXPECT_EQ(in.touch(0).phase, TouchPoint::Phase::Moved);
    // Measured from the frame's start: (10, 20) to (14, 16), not just the last move's (1, 0).
    EXPECT_EQ(in.touch(0).deltaPosition, (Vector2{4, -4}));  // the whole frame's movement
    EXPECT_EQ(in.touchCount(), 2);

    in.beginFrame();
    in.touchUp(7, {14, 16});
    in.mouseButtonUp({6, 6});
    EXPECT_EQ(in.touch(0).phase, TouchPoint::Phase::Ended);  // still counted in its last frame
    EXPECT_TRUE(in.mouseButtonUpThisFrame());
    EXPECT_FALSE(in.mouseButton());
    EXPECT_EQ(in.mousePosition(), (Vector2{6, 6}));

    in.beginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    // Finger 7 is dropped only now, so finger 8 moves down to index 0; indexes are not stable,
    // finger ids are.
    EXPECT_EQ(in.touch(0).fingerId, 8);
    in.mouseButtonUp({6, 6});  // no press: no release edge
    EXPECT_FALSE(in.mouseButtonUpThisFrame());
    in.reset();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTest, WheelNotchesAddUpInAFrameAndClearWithTheNext) {
    Input in;
    EXPECT_EQ(in.wheelSteps(), 0);
    in.mouseWheel(1, {10, 20});
    in.mouseWheel(0.5f, {30, 40});
    EXPECT_FLOAT_EQ(in.wheelSteps(), 1.5f);
    // Steps add up, but the position is that of the latest event.
    EXPECT_EQ(in.wheelPosition(), (Vector2{30, 40}));
    in.beginFrame();
    EXPECT_EQ(in.wheelSteps(), 0);
    in.mouseWheel(-2, {1, 1});
    in.reset();
    EXPECT_EQ(in.wheelSteps(), 0);
    EXPECT_EQ(in.wheelPosition(), (Vector2{}));
}

}  // namespace
}  // namespace gw
