// A computer-controlled side. Until the computer opponent plays, its turn ends by itself
// one step after it starts, through the scheduler like every computer step.
#pragma once

#include "battle/Player.h"

namespace gw {

class AIPlayer : public Player {
public:
    using Player::Player;
    bool isAI() const override { return true; }
    // Plays the side's turn and ends it.
    virtual void startAi();
};

}  // namespace gw
