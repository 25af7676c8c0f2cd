// A computer-controlled side. At the start of its turn it analyses the battle once (which
// enemy can reach which tile, which of its units are threatened, which enemy types it has no
// answer to), then lets its units act one after another, each choosing a target and a tile
// (attack, capture, repair, a hero's retreat, or a march toward something far away), then
// lets its arsenals, docks and airports buy, and ends the turn. Every step after the first
// waits AppConst::AIDelayNext on the scheduler, and every move and action goes through the
// map's command executor, exactly as a person's commands do.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "battle/Player.h"
#include "map/LevelMap.h"
#include "platform/Scheduler.h"

namespace gw {

class Actor;
class WarActor;
class WarBuilding;
class WarActorModel;

class AIPlayer : public Player {
public:
    // What the computer remembers about one unit: its last choice and its last range marking.
    struct UnitMind {
        Vector3Int _targetTile{-9999, -9999, -9999};
        // Set only while marching: the full-map route from the target back to the unit.
        std::optional<std::vector<Vector3Int>> _aiMovePath;
        LevelMap::Grid<int> _aiMapMarks;
        std::vector<Actor*> _aiFoundEnemys;
        // Some unit's range marking has found this unit (kept for the whole battle).
        bool _aiBeAtk = false;
        std::string _uuid;  // the unit the entry belongs to
    };
    // Counter needs in the order the enemy types were first met: enemy type id -> counters.
    using NeedBuildList = std::vector<std::pair<std::string, std::vector<std::string>>>;
    // The kind of the best choice while scanning a unit's found actors.
    enum class ChoiceKind { None, Attack, Capture, Restore };

    AIPlayer(Ownner ownner, PlayerColor color, Hero hero, int gold, int round, std::string heroName);
    ~AIPlayer() override;

    bool isAI() const override { return true; }

    LevelMap* _levelMap = nullptr;
    std::unordered_map<Actor*, std::vector<Actor*>> _dangerousDictionary;
    std::unordered_map<Vector3Int, std::vector<WarActor*>> _mapState;
    NeedBuildList _needBuild;
    static const std::vector<std::string> CaptureIds;
    std::vector<WarActor*> _actorsOrderQueue;
    std::vector<WarBuilding*> _buildingsOrderQueue;
    int _xRange = 0, _yRange = 0;
    static const std::vector<std::string> S_CaptureIds;

    // --- properties ---
    std::unordered_map<Actor*, std::vector<Actor*>>& DangerousDictionary() { return _dangerousDictionary; }
    std::unordered_map<Vector3Int, std::vector<WarActor*>>& MapState() { return _mapState; }
    NeedBuildList& NeedBuild() { return _needBuild; }
    // The counters wanted against an enemy type, or none.
    const std::vector<std::string>* needBuildOf(const std::string& enemyId) const;

    // --- turn driver ---
    // Plays the side's turn: the analysis, then the chain of steps.
    void startAi() override;
    // Rebuilds the per-turn state: threat map, danger lists, counter needs and both queues.
    void initGlobalState();
    // One step of the chain: the next unit acts, or the next building buys, or the turn ends.
    void startAIV2();
    // After AIDelayNext, cb (startAIV2 when empty); nothing once the battle is over.
    void doAiOperatorDelay(std::function<void()> cb);
    // Acting order: heroes, ground units by position key, ranged ground units, flying units.
    int sortOrderQueue(WarActor* a, WarActor* b) const;
    // Buying order by building kind (the queue's last element buys first).
    static int sortBuildingOrderQueue(WarBuilding* a, WarBuilding* b);
    int getDtr(Vector3Int tilePos) const;
    static int ddistance(Vector3Int a, Vector3Int b);
    // Writes "AI=> " and fmt with {0}, {1}... replaced by args.
    static void LogAI(const std::string& fmt, const std::vector<std::string>& args = {});
    // Restarts the current side's computer turn after AIDelayNext (when it is a computer side).
    static void nextAIOp();

    // --- unit choice and action ---
    // Chooses the unit's target, destination tile and march route.
    void processOne(Actor* actor);
    // Shows the range, walks and acts through the executor, then continues the chain.
    void doWarAtorAIV2(WarActor* warActor);
    // Danger of a tile for a unit: the damage every enemy able to reach the tile would deal.
    float dangerOf(WarActor* unit, Vector3Int tilePos) const;

    // --- production ---
    // The building buys one unit or nothing; true when it bought (the next step is scheduled).
    bool doBuildingAIV2(WarBuilding* warBuilding);
    // The candidates the three rules give (each occurrence one chance in the draw).
    std::vector<const WarActorModel*> buildCandidates(WarBuilding* warBuilding);

    // --- per-unit memory ---
    static UnitMind& mind(WarActor* warActor);
    static const UnitMind* findMind(const WarActor* warActor);

    // --- what the computer's turns cost (choosing only: no delays, no walking) ---
    struct TurnThinking {
        int round = 0;
        int units = 0;
        int buildings = 0;
        double seconds = 0;
    };
    std::vector<TurnThinking> _thinking;  // one entry per turn started
    // The step chain is waiting on the scheduler.
    bool stepPending() const { return _pending != 0 && Scheduler::Instance().pending(_pending); }

    // --- the tree driver (a test configuration; the turn start above never enters it) ---
    // This side's turns are played by its actors' behaviour trees (set when the side is made,
    // from TreeSides).
    bool _treeDriver = false;
    // The sides the tree driver plays in battles made from now on (the test switch fills it).
    static std::vector<Ownner> TreeSides;
    // Hands the turn to the next actor of the side that can still act and has a tree: the camera
    // looks at it, its tree is enabled and ticked once. Ends the turn when no actor qualifies.
    void startBTAI();
    // A tree-driven turn: the same per-turn analysis as the scoring driver (the trees' tasks read
    // its threat map and danger lists), then startBTAI.
    void startTreeTurn();
    // The unit acts no more this turn (tells the battle log when it had not acted).
    static void stopActing(WarActor* warActor);
    // A unit's action or a purchase has ended (the simulator's checks run here).
    static void notifyCommandDone();

    // --- hooks ---
    // Moves the camera to a tile (the window sets it).
    static std::function<void(Vector3Int)> cameraLookAt;
    // Called when a unit's action or a purchase has ended, before the next step is scheduled.
    static std::function<void()> onCommandDone;
    // While it says so, the turn waits: each step is put off by AIDelayNext and tried again
    // (the game holds the computer while a dialogue is open; the steps keep their order).
    static std::function<bool()> holdTurn;

private:
    void addThinking(std::chrono::steady_clock::duration d);
    void commandDone();
    bool battleGone() const;

    // What an enemy unit's marking adds to the turn's analysis: the tiles it threatens, and the
    // side's units it can reach.
    void noteEnemyReach(WarActor* enemy, const std::vector<Actor*>& found);
    // An enemy type none of the side's units answers wants counters bought.
    void noteUnansweredType(const std::string& enemyId);
    // Puts both queues in acting and buying order.
    void sortOrderQueues();
    // The action is chosen before the walk, as a person's command is; a walk that the fog will
    // cut short (a hidden enemy on the way) ends with waiting where it stops.
    MessageType chooseAction(WarActor* unit, Actor* target, Vector3Int tile, bool marching,
                             const std::vector<Vector3Int>& path) const;
    // After a march: the unit is done for the turn, and a badly hurt hero uses its skill.
    void endMarch(WarActor* unit, Actor* target);

    // Refreshes the actors still on the map (threat entries of destroyed enemies count for nothing).
    void refreshAlive();
    // Some enemy can reach the tile.
    bool inThreat(Vector3Int tilePos) const;

    // --- the steps of one unit's choice, in the order processOne takes them ---
    struct UnitScan;
    struct StrikeTile;
    struct MarchCandidate;
    struct MarchBest;
    // Marks the unit's range and forgets its last choice; the actors the marking found.
    std::vector<Actor*> markRangeAfresh(WarActor* unit);
    // Weighs attacking, capturing or (a hero) being repaired by one actor within reach.
    void weighFoundActor(UnitScan& s, Actor* found);
    // The tile to strike the actor from: the least danger, then the best defence, then the
    // cheapest to reach; the unit's own tile when it cannot attack after moving or none fits.
    Vector3Int strikeTile(const UnitScan& s, Actor* found) const;
    static bool betterStrikeTile(const UnitScan& s, const StrikeTile& cand, const StrikeTile& best);
    // False when the actor cannot be attacked from the tile.
    static bool weighAttack(UnitScan& s, Actor* found, Vector3Int tile);
    // A capture overrides whatever was chosen before; false when the actor cannot be captured.
    static bool chooseCapture(UnitScan& s, Actor* found, Vector3Int tile);
    void weighRepair(UnitScan& s, Actor* found, Vector3Int tile);
    static void keepChoiceInReach(UnitScan& s);
    // The hero's best blow brings a deadly counterattack, or it is hurt, found by an enemy's
    // marking and not being repaired.
    static bool heroInTrouble(const UnitScan& s);
    // Sets the march route to the first castle of the side that has one.
    static void retreatToCastle(UnitScan& s);
    // Nothing in reach: the most worthwhile target anywhere on the map and the route to it.
    static void marchToBestTarget(UnitScan& s);
    // Every actor of another side, by the most its march could be worth, highest first.
    static std::vector<MarchCandidate> marchCandidates(const UnitScan& s);
    // The tile of this turn's march: the reachable tile nearest the march goal, the unit's own
    // tile when none (a launcher first keeps out of the threat; a hero never ends in it).
    void chooseMarchTile(UnitScan& s) const;
    // The first tile of the march route (it runs from the target back to the unit) within the
    // unit's reach, or V3INTDefault.
    static Vector3Int marchGoal(const UnitScan& s);
    bool takeMarchTile(const UnitScan& s, Vector3Int tile, int distance, MarchBest& best) const;

    Scheduler::Handle _pending = 0;
    int _serial = 0;
    std::unordered_set<const Actor*> _alive;
};

// Starts the first turn when the side to move first is played by the computer (a battle in
// which the computer plays both sides starts by itself this way).
void startComputerTurnIfDue();
// Starts a computer side's turn with the driver that plays it: the scoring driver (startAi),
// or its trees when the test switch gave the side to them (startTreeTurn).
void startComputerTurn(AIPlayer* side);

}  // namespace gw
