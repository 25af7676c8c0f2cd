// The tree driver of a computer side: one actor's behaviour tree at a time, each handing the
// side on (its NextAIOp task) to the next actor that can still act.
#include "ai/AIPlayer.h"
#include "battle/GameManager.h"
#include "platform/BehaviourTree.h"
#include "units/Actor.h"

namespace gw {

void AIPlayer::startTreeTurn() {
    auto& gm = GameManager::Instance();
    _serial = gm.battleSerial();
    _thinking.push_back({gm._round, 0, 0, 0});
    const auto t0 = std::chrono::steady_clock::now();
    initGlobalState();
    // The trees take the actors from the side's table; the queues are the scoring driver's.
    _actorsOrderQueue.clear();
    _buildingsOrderQueue.clear();
    addThinking(std::chrono::steady_clock::now() - t0);
    startBTAI();
}

void AIPlayer::startBTAI() {
    auto& gm = GameManager::Instance();
    if (gm._isOver) return;
    // While the game holds the computer (a dialogue is open), the next actor waits its turn.
    if (holdTurn && holdTurn()) {
        doAiOperatorDelay([this] { startBTAI(); });
        return;
    }
    for (auto& entry : _actors) {
        auto& list = entry.second;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            Actor* a = *it;
            if (!a->canOperator() || !a->_behaviorTree) continue;
            if (cameraLookAt) cameraLookAt(a->TilePos());
            if (!_thinking.empty()) ++(a->isWarActor() ? _thinking.back().units : _thinking.back().buildings);
            bt::Tree& tree = *a->_behaviorTree;
            // A tree that ends without handing the side on (no NextAIOp reached) still does.
            const int serial = gm.battleSerial();
            tree.onEnded = [a, serial](bt::TaskStatus) {
                auto& g = GameManager::Instance();
                if (g.battleSerial() != serial || g._isOver || !a->canOperator()) return;
                a->setOperatorCnt(0);
                GameManager::nextAIOp();
            };
            tree.enable();
            const auto t0 = std::chrono::steady_clock::now();
            tree.tick();
            addThinking(std::chrono::steady_clock::now() - t0);
            return;
        }
    }
    gm.endCurrentRound();
}

}  // namespace gw
