/*
 * Ends the computer side's turn after a scheduled delay, and only if the same battle and round are
 * still current when that delay runs out.
 */
#include "battle/AIPlayer.h"

#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "platform/Scheduler.h"

namespace gw {

void AIPlayer::startAi() {
    auto& gm = GameManager::Instance();
    int serial = gm.battleSerial();
    int round = gm._round;
    Scheduler::Instance().delayCall(AppConst::AIDelayNext, [serial, round] {
        auto& g = GameManager::Instance();
        if (g.battleSerial() == serial && g._round == round) g.endCurrentRound();
    });
}

}  // namespace gw
