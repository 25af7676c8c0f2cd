/*
 * Gives the battle manager three callbacks with which it creates a computer side, starts its turn
 * and takes its next step, all of them ending in AIPlayer code.
 */
#include "session/SideDrivers.h"

#include <memory>

#include "ai/AIPlayer.h"
#include "battle/GameManager.h"

namespace gw {

void installSideDrivers() {
    GameManager::SideDrivers drivers;
    drivers.computerSide = [](Ownner ownner, PlayerColor color, Hero hero, int gold) -> std::unique_ptr<Player> {
        return std::make_unique<AIPlayer>(ownner, color, hero, gold, 0, "AIPlayer");
    };
    drivers.nextStep = [] { AIPlayer::nextAIOp(); };
    // The cast holds only for players that computerSide made.
    drivers.startTurn = [](Player* p) { startComputerTurn(static_cast<AIPlayer*>(p)); };
    GameManager::installSideDrivers(std::move(drivers));
}

}  // namespace gw
