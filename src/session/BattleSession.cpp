/*
 * Owns the scene of one battle, builds it from a level file and advances it frame by frame. open
 * loads the configuration on first use, ends the previous battle, seeds the random source, and
 * then loads and starts the map; after that callers repeat frame and ask settled or actorsAtRest
 * whether the battle has come to rest. The scene root belongs to the session, while the game
 * manager, task manager and scheduler are shared by the whole process, so opening one session ends
 * whatever battle the manager held.
 */
#include "session/BattleSession.h"

#include "battle/GameManager.h"
#include "common/MainThreadCall.h"
#include "common/Utils.h"
#include "map/TmxLoader.h"
#include "platform/BehaviourTree.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "platform/Tween.h"
#include "scripting/ScriptHost.h"
#include "scripting/TaskManager.h"
#include "session/SideDrivers.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"
#include "units/ActorTemplates.h"
#include "units/GameConfigManager.h"

namespace gw {

namespace {
// Shared by all sessions of the process, and set only after every load step succeeded, so a failed
// load is tried again from the beginning.
bool g_configurationLoaded = false;
}  // namespace

BattleSession::BattleSession() : root_(std::make_unique<SceneObject>("root")) { installSideDrivers(); }

// The manager is left alone when its map is not this session's, since another session may have
// opened a battle since.
BattleSession::~BattleSession() {
    // The registry points into this scene; forget the battle before the objects go.
    if (map_ && GameManager::Instance()._levelMap == map_) GameManager::Instance().endGame();
}

LoadStatus BattleSession::loadConfiguration() {
    if (g_configurationLoaded) return std::nullopt;
    const std::string& dir = Resources::dataDir();
    if (auto err = GameConfigManager::Instance().load(dir)) return err;
    if (auto err = ActorTemplates::Instance().load(dir)) return err;
    if (auto err = GameManager::Instance().JsonRead()) return err;
    auto& tm = TaskManager::Instance();
    if (const auto& err = tm.loadStatus()) return err;
    tm.attach(GameManager::Instance());
    tm.host = ScriptHost::battleMap();
    g_configurationLoaded = true;
    return std::nullopt;
}

// Clears only the flag; what the managers have loaded stays in them.
void BattleSession::forgetConfiguration() { g_configurationLoaded = false; }

std::string BattleSession::levelPath(int level) { return Resources::assetPath("map/level" + std::to_string(level)); }

LoadStatus BattleSession::open(const std::string& tmxPath, const Options& options) {
    if (auto err = loadConfiguration()) return err;
    mapPath_ = tmxPath;
    options_ = options;
    // Seeded before the level is loaded, so that any draw made while loading follows from the seed
    // too.
    Random::Instance().setSeed(options.seed);
    auto& gm = GameManager::Instance();
    // The manager lets go of the old battle before its objects are removed. map_ is cleared as
    // well, so an open that fails further down leaves no dangling map.
    gm.endGame();
    SceneObject::RemoveAllChildren(*root_, true);
    map_ = nullptr;
    // Units are looked up by id when a log is replayed, so numbering has to restart before the
    // level creates its actors.
    Utils::resetUUID();
    auto& tm = TaskManager::Instance();
    tm.autoAdvance = options.autoAdvance;
    if (auto err = tm.levelTrigger(options.level)) return err;
    gm._currentPlayIdx = options.level;
    // The hero chosen before the battle (the hero list is set) leads the local side: the first
    // hero unit the level places for Friendly is built as that hero. Hero0 ... Hero3 are the
    // unit types 400001 ... 400004.
    tm._heroStandIn = {};
    UnitTypeFor unitFor;
    if (!gm._heroes.empty()) {
        // Only the first hero of the list counts. A value of 2 gives the type id "400003"; a value
        // outside 0 to 3 leaves unitFor empty and the level's own units in place.
        const int chosen = static_cast<int>(gm.getHero(0));
        if (chosen >= 0 && chosen <= 3) {
            unitFor = [&tm, chosenId = "40000" + std::to_string(chosen + 1)](Ownner owner, const std::string& id) {
                const bool hero = id.rfind("4000", 0) == 0;
                // A filled first member marks that the replacement has been made, so a second
                // Friendly hero keeps its own type.
                if (owner != Ownner::Friendly || !hero || !tm._heroStandIn.first.empty()) return id;
                tm._heroStandIn = {id, chosenId};
                return chosenId;
            };
        }
    }
    auto loaded = loadLevelMap(tmxPath, unitFor);
    // Equal ids mean the level already placed the chosen hero and nobody stands in. This waits
    // until loading is over, because clearing the pair earlier would let the next hero unit be
    // replaced.
    if (tm._heroStandIn.first == tm._heroStandIn.second) tm._heroStandIn = {};
    if (!loaded) return loaded.error();
    gm._personPlaysFriendly = options.personPlaysFriendly;
    // The root takes ownership; map_ is only a borrowed pointer and must be cleared whenever the
    // root's children are removed.
    map_ = static_cast<LevelMap*>(root_->addChild(std::move(loaded.value())));
    map_->start();
    return std::nullopt;
}

void BattleSession::close() {
    GameManager::Instance().endGame();
    SceneObject::RemoveAllChildren(*root_, true);
    map_ = nullptr;
}

bool BattleSession::actorsAtRest() const {
    if (GameManager::Instance().turnChanging()) return false;
    std::vector<WarActor*> units;
    root_->collect(units);
    for (WarActor* u : units)
        if (!u->presentationIdle()) return false;
    std::vector<WarBuilding*> buildings;
    root_->collect(buildings);
    for (WarBuilding* b : buildings)
        if (b->isUpdateHp) return false;
    return true;
}

bool BattleSession::settled() const {
    // Pending timers and running tweens are what this asks beyond actorsAtRest; the remaining
    // tests are the same.
    if (Scheduler::Instance().pendingCount() != 0 || Tweens::Instance().runningCount() != 0) return false;
    if (GameManager::Instance().turnChanging()) return false;
    std::vector<WarActor*> units;
    root_->collect(units);
    for (WarActor* u : units)
        if (!u->presentationIdle()) return false;
    std::vector<WarBuilding*> buildings;
    root_->collect(buildings);
    for (WarBuilding* b : buildings)
        if (b->isUpdateHp) return false;
    return true;
}

void BattleSession::frame(float dt) {
    root_->updateTree(dt);
    bt::Tree::tickEnabled();
    Scheduler::Instance().update(dt);
    // What other threads (the network) handed over, then the peer's messages the battle is ready for.
    MainThreadCall::Instance().runPending();
    GameManager::Instance().pumpNet();
    // Removal waits until the updates, timers and messages of this frame have run, so afterFrame
    // sees the tree without the destroyed objects.
    SceneObject::sweepDestroyed(*root_);
    if (afterFrame) afterFrame();
}

}  // namespace gw
