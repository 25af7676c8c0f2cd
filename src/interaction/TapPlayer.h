// A stand-in for a person at the screen: plays the local side of a battle only by tapping
// tiles and pressing buttons, as a new player would. It clicks through the briefing, then
// for each of its units in turn taps the unit, and either taps an enemy it can reach (the
// forecast shows) and confirms the attack, or taps the reachable tile nearest to an enemy and
// waits there (capturing when it stands on something to capture); then each of its production
// buildings buys the dearest unit the gold pays for, placed on the free tile beside it nearest
// to an enemy; then it ends the round. Units the level gives a marked goal (escorts, rescued
// units, buildings to take) head there instead of toward the enemy. It decides only when the
// game takes input (its turn, the map idle, nothing moving), and what it decides is a list of taps the caller plays through the input path, so
// a run's taps can be written down and replayed as an input script.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/Vector3Int.h"

namespace gw {

class BattleSession;
class BattleUi;
class WarActor;
class WarBuilding;

class TapPlayer {
public:
    struct Tap {
        enum class Kind { Tile, Button };
        Kind kind = Kind::Tile;
        Vector3Int tile;
        std::string button;  // Button: the control's field name
    };

    TapPlayer(BattleSession& session, BattleUi& ui) : session_(&session), ui_(&ui) {}

    // The taps to play at this frame: none while the game is busy or the last tap still
    // settles, at most one otherwise.
    // mapTakesInput false: the map takes no command yet (online, units still playing out or the
    // turn changing); only the briefing's and dialogues' buttons are tapped, so a turn change
    // waiting for a dialogue to go is not left waiting for good.
    std::vector<Tap> decide(int frame, bool mapTakesInput = true);

private:
    std::vector<Tap> tile(Vector3Int t, int frame, int settleFrames);
    std::vector<Tap> button(const std::string& name, int frame, int settleFrames);
    WarActor* nextUnit();
    // Still a living unit of the local side (a unit may fall in its own attack).
    bool mine(const WarActor* unit) const;
    std::vector<WarActor*> enemies() const;
    // Where the level wants this unit: the marked tiles for a unit of the rescue group, the
    // marked neutral buildings (or the one it holds) for a unit that captures; else none.
    std::vector<Vector3Int> goalTiles(const WarActor* unit) const;

    WarBuilding* nextShop();
    std::vector<Tap> shop(int frame);

    enum class Step { Free, Selected, Targeted, Moved, Shop, Chosen, Placing };
    BattleSession* session_;
    BattleUi* ui_;
    int nextFrame_ = 0;
    int round_ = -1;
    Step step_ = Step::Free;
    WarActor* unit_ = nullptr;
    WarBuilding* building_ = nullptr;
    std::unordered_set<const void*> done_;        // units and buildings done with this round
    std::unordered_map<const void*, int> tries_;  // selections this round
    int stuck_ = 0;
};

}  // namespace gw
