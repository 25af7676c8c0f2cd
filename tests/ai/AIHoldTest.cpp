// The computer's turn waits while the game holds it (an open dialogue), then plays on in the
// same order.
#include <gtest/gtest.h>

#include "ai/AIPlayer.h"
#include "tests/map/MapBuilder.h"

namespace gw {
namespace {

using test::MapBuilder;

// Runs the battle in ticks of 1/60 second: map objects first, then scheduled calls, and last the
// removal of whatever those two destroyed.
void advance(MapBuilder& b, float seconds) {
    const float step = 1.0f / 60.0f;
    for (float t = 0; t < seconds; t += step) {
        b.map->updateTree(step);
        Scheduler::Instance().update(step);
        SceneObject::sweepDestroyed(*b.map);
    }
}

TEST(AITurn, WaitsWhileHeldThenPlaysOn) {
    MapBuilder b(10, 10);
    WarActor* me = b.unit("100013", Ownner::Enemy, {3, 3, 0});
    WarActor* foe = b.unit("100004", Ownner::Friendly, {3, 6, 0});
    b.start();
    auto& gm = GameManager::Instance();
    gm._currentTurnIdx = 1;
    bool held = true;
    AIPlayer::holdTurn = [&held] { return held; };
    auto* ai = static_cast<AIPlayer*>(gm.getPlayer(Ownner::Enemy));
    ai->startAi();
    // Twenty seconds of game time pass under the hold, yet the step must stay pending instead of
    // being dropped.
    advance(b, 20.0f);
    EXPECT_EQ(foe->CurrentHp(), 100.0f);
    EXPECT_EQ(me->OperatorCnt(), 1);
    EXPECT_EQ(gm._round, 1);
    EXPECT_TRUE(ai->stepPending());
    held = false;
    for (int i = 0; i < 1200 && gm._round == 1; ++i) advance(b, 0.1f);
    // The hook is static and its lambda refers to the local held, so it has to be cleared before
    // the test returns.
    AIPlayer::holdTurn = nullptr;
    EXPECT_LT(foe->CurrentHp(), 100.0f);
    EXPECT_EQ(gm._round, 2);
}

}  // namespace
}  // namespace gw
