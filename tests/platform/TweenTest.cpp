/*
 * Checks the easing curves and the Tweens singleton, which animates positions, scales, angles and
 * colours over time. Tweens are started on local objects and then advanced through
 * Scheduler::update(), so the scheduler's time scale governs them as well. Completion callbacks
 * record which tweens ended and in what order. A running tween refers to its target, which is why
 * the fixture also resets the process state after a test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Scheduler.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"
#include "tests/ProcessState.h"

namespace gw {
namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetProcessState(); }
    void TearDown() override { test::resetProcessState(); }  // no tween is left pointing at a test's objects
    Tweens& t = Tweens::Instance();
    // Steps in frames, by default 1/60 s, so run(0.3) takes about 18 steps. The small tolerance
    // stops float rounding in the sum from adding one more step; a length that is no multiple of
    // the step is overshot.
    void run(float seconds, float step = 1.0f / 60) {
        for (float done = 0; done < seconds - 1e-6f; done += step) Scheduler::Instance().update(step);
    }
};

TEST(Ease, CurvesStartAtZeroEndAtOneAndPassKnownMidpoints) {
    struct Case {
        Ease ease;
        float half;
    };
    // The midpoints follow from the formulas: InQuad gives 0.5 * 0.5 = 0.25, OutQuad mirrors it to
    // 1 - 0.25 = 0.75, and InCubic gives 0.125. The ends are compared exactly, the midpoints
    // within a tolerance.
    const Case cases[] = {{Ease::Linear, 0.5f},    {Ease::InQuad, 0.25f},   {Ease::OutQuad, 0.75f},
                          {Ease::InOutQuad, 0.5f}, {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f},
                          {Ease::InOutSine, 0.5f}};
    for (const auto& c : cases) {
        EXPECT_EQ(easeValue(c.ease, 0), 0.0f);
        EXPECT_EQ(easeValue(c.ease, 1), 1.0f);
        EXPECT_NEAR(easeValue(c.ease, 0.5f), c.half, 1e-5f) << static_cast<int>(c.ease);
    }
    EXPECT_GT(easeValue(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
}

TEST_F(TweenTest, MoveScaleRotateFadeReachTheirEndAndCallBackOnceInStartOrder) {
    // The parent's offset tells world from local coordinates: the object starts at world x 10, so
    // halfway to 2 is 6, whereas a local move from 0 would give 1.
    SceneObject parent("p");
    parent.localPosition = {10, 0, 0};
    auto* obj = parent.createChild<SceneObject>("o");
    Color c{1, 1, 1, 1};
    std::vector<int> done;
    t.move(*obj, {2, 3, 0}, 0.5f, Ease::Linear, [&] { done.push_back(1); });
    t.scale(*obj, {2, 2, 2}, 0.25f, Ease::OutQuad, [&] { done.push_back(2); });
    t.rotate(*obj, {-20, 0, 0}, 0.5f, Ease::InOutQuad, [&] { done.push_back(3); });
    t.fade(c, 0.0f, 0.5f, Ease::Linear, [&] { done.push_back(4); });
    Scheduler::Instance().update(0.25f);
    EXPECT_NEAR(obj->position().x, 6.0f, 1e-5f);  // world position, halfway on a straight line
    EXPECT_EQ(obj->scale, (Vector3{2, 2, 2}));
    EXPECT_NEAR(c.a, 0.5f, 1e-6f);
    EXPECT_EQ(done, (std::vector<int>{2}));
    // The total is now about 0.55 s, so the three tweens of 0.5 s end in the same step and call
    // back in start order, after the scale that ended at 0.25 s.
    run(0.3f);
    EXPECT_EQ(obj->position(), (Vector3{2, 3, 0}));
    EXPECT_EQ(obj->eulerAngles, (Vector3{-20, 0, 0}));
    EXPECT_EQ(c.a, 0.0f);
    EXPECT_EQ(done, (std::vector<int>{2, 1, 3, 4}));
    EXPECT_EQ(t.runningCount(), 0u);
}

TEST_F(TweenTest, PathMovesAtEvenSpeedThroughEveryPoint) {
    SceneObject obj;
    bool arrived = false;
    // 1 unit right, then 3 units up: at a quarter of the time the object is at the corner.
    t.movePath(obj, {{1, 0, 0}, {1, 3, 0}}, 1.0f, Ease::Linear, [&] { arrived = true; });
    // The path begins at the object's own position and is 1 + 3 = 4 units long, so a quarter of
    // the time covers 1 unit. At 0.75 s it has covered 3 units, the corner plus 2 upwards. Equal
    // time for both legs would put the corner at half time instead.
    Scheduler::Instance().update(0.25f);
    EXPECT_NEAR(obj.position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(obj.position().y, 0.0f, 1e-5f);
    Scheduler::Instance().update(0.5f);
    EXPECT_NEAR(obj.position().y, 2.0f, 1e-5f);
    Scheduler::Instance().update(0.25f);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(obj.position(), (Vector3{1, 3, 0}));
}

TEST_F(TweenTest, KillStopsOrCompletesAndTheTimeScaleApplies) {
    SceneObject a, b, c;
    // The callbacks add 1, 10 and 100, so the final sum tells which of them ran and how often.
    int calls = 0;
    auto ha = t.move(a, {4, 0, 0}, 1.0f, Ease::Linear, [&] { ++calls; });
    auto hb = t.move(b, {4, 0, 0}, 1.0f, Ease::Linear, [&] { calls += 10; });
    t.move(c, {4, 0, 0}, 1.0f, Ease::Linear, [&] { calls += 100; });
    Scheduler::Instance().setTimeScale(0.5f);
    Scheduler::Instance().update(0.5f);  // 0.25 s of game time
    EXPECT_NEAR(a.position().x, 1.0f, 1e-5f);
    t.kill(ha);
    // With true the tween jumps to its end and calls back, hence x 4 and the 10. Without it the
    // object stays where it was, at 1, and its callback is dropped, as with killTarget().
    t.kill(hb, true);
    t.killTarget(&c);
    EXPECT_FALSE(t.running(ha));
    EXPECT_EQ(b.position().x, 4.0f);
    // Long enough to finish all three tweens had the kills not taken hold.
    Scheduler::Instance().update(5);
    EXPECT_NEAR(a.position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(c.position().x, 1.0f, 1e-5f);
    EXPECT_EQ(calls, 10);
}

TEST_F(TweenTest, ACallbackMayChainTheNextTweenWhichStartsAtTheNextStep) {
    SceneObject obj;
    // The callback adds a tween while the tweens are being advanced, so the running set must
    // tolerate growing in the middle of a step. The new one has its full 0.1 s ahead: 0.05 s later
    // y is 0.5.
    t.move(obj, {1, 0, 0}, 0.1f, Ease::Linear, [&] { t.move(obj, {1, 1, 0}, 0.1f, Ease::Linear); });
    Scheduler::Instance().update(0.1f);
    EXPECT_EQ(obj.position(), (Vector3{1, 0, 0}));
    EXPECT_EQ(t.runningCount(), 1u);
    Scheduler::Instance().update(0.05f);
    EXPECT_NEAR(obj.position().y, 0.5f, 1e-5f);
}

TEST_F(TweenTest, ADestroyedTargetStopsItsTween) {
    SceneObject obj;
    bool called = false;
    t.move(obj, {1, 0, 0}, 0.1f, Ease::Linear, [&] { called = true; });
    // destroy() marks the end of the object while the variable itself lives on, so its unchanged
    // position can still be read below.
    obj.destroy();
    Scheduler::Instance().update(1);
    EXPECT_FALSE(called);
    EXPECT_EQ(obj.position(), (Vector3{0, 0, 0}));
}

}  // namespace
}  // namespace gw
