/*
 * Holds the state of one battle: its sides, the actors by tile, the turn, the weather and the
 * result. A turn passes from endCurrentRound() to changeRound(), through the banner, to
 * turnStart(), which may start a computer side that ends its turn by the same route. Deaths and
 * turn phases call updateTrigger() with a flag or actor set for the conditions to read, and a
 * trigger may end the battle in the middle of a step. Delayed callbacks compare _battleSerial, so
 * work left from an earlier battle does nothing.
 */
#include "battle/GameManager.h"

#include <cmath>

#include "battle/BattleActorWorld.h"

#include "common/EventManager.h"
#include "common/Saturate.h"
#include "map/LevelMap.h"
#include "online/WSNetworkManager.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "units/Actor.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
constexpr float kRoundBannerSeconds = 2.0f;
std::unique_ptr<GameManager> g_instance;
// Kept across battle manager resets: the drivers belong to the program, not to one battle.
GameManager::SideDrivers& sideDrivers() {
    // Built on first use, so drivers can be installed before a battle manager exists.
    static GameManager::SideDrivers drivers;
    return drivers;
}
}  // namespace

// A reference from here is good only until resetInstance(); the next call then builds a new
// manager.
GameManager& GameManager::Instance() {
    if (!g_instance) g_instance.reset(new GameManager());
    return *g_instance;
}

void GameManager::resetInstance() { g_instance.reset(); }

// The instance pointer is not set until this returns, so nothing called from here may go through
// Instance(): it would start building a second manager.
GameManager::GameManager() {
    installBattleActorWorld();
    // The default banner draws nothing and just waits. A replacement must call `done` too, since
    // turnStart() runs from it and the turn stays in its changing state until then.
    showRoundBanner = [](std::function<void()> done) {
        Scheduler::Instance().delayCall(kRoundBannerSeconds, std::move(done));
    };
    loadProgress();
}

LoadStatus GameManager::JsonRead() { return GameConfigManager::Instance().loadCo(Resources::dataDir()); }

int GameManager::getCo(WarActorModel::COType coType, ActionType actionType) const {
    return GameConfigManager::Instance().getCo(coType, actionType);
}

// ---------------------------------------------------------------- battle life

void GameManager::startNewGame(LevelMap* levelMap, const std::vector<Actor*>& actors) {
    createWeather();
    _killsNum = 0;
    _deathNum = 0;
    _round = 1;
    _isOver = false;
    // Must be set before the sides are added, because addPlayer() asks the map for their starting
    // gold.
    _levelMap = levelMap;
    _addNum = 0;
    _turnChanging = false;
    _winner.reset();
    _leftPlay.clear();
    // Makes banner and destroy callbacks still waiting from the battle before drop out.
    ++_battleSerial;

    // The order fixes the turn indexes: Friendly is 0 and Enemy is 1, which turnStart() relies on.
    // Online, neither side is created as the person's own here.
    addPlayer(Ownner::Friendly, PlayerColor::HongSe, getHero(0), !_isOnline && _personPlaysFriendly);
    addPlayer(Ownner::Enemy, PlayerColor::Enemy, getHero(1), false);
    _currentTurnIdx = 0;

    for (Actor* actor : actors) {
        actor->setLevelMap(levelMap);
        // With an empty registry, the order of `actors` becomes the enumeration order, and so
        // decides which of several equal candidates a search finds first.
        _actorsDict.set(actor->TilePos(), actor);
        if (actor->OOwnner() != Ownner::None) {
            if (Player* side = getPlayer(actor->OOwnner())) side->addActor(actor);
        }
    }

    _playerTriggerDict.clear();
    // Each side gets an entry even when no condition source is set; its list is then empty.
    for (Ownner o : {Ownner::Friendly, Ownner::Enemy})
        _playerTriggerDict.emplace_back(o, getConditionsType ? getConditionsType(o) : std::vector<Trigger*>{});

    _netLog.clear();
    _netCommandRunning = false;
    _outOfSyncCount = 0;
    _lastDesyncReport.clear();
    _desyncReportHasPeerDump = false;
    _desyncOurs.clear();
    _hashDump.clear();
    _desyncTheirs.clear();
    if (_isOnline && levelMap) {
        // This device's own commands and purchases go to the peer.
        levelMap->sendCommand = [this](MessageType type, WarActor* unit, Actor* target,
                                       const std::vector<Vector3Int>& path, Vector3Int pos) {
            sendCommandToNet(type, unit, target, path, pos);
        };
        levelMap->sendBuildActor = [this](Actor* building, const std::string& unitId, Vector3Int pos) {
            sendBuildActorToNet(building, unitId, pos);
        };
    }

    // Sent last, so listeners read a battle that is fully set up.
    sendUiEvents();
}

void GameManager::endGame() {
    _levelMap = nullptr;
    _playersOrder.clear();
    _players.clear();
    // A bare pointer into _players, so it must not outlive the clearing above.
    _myPlayer = nullptr;
    _actorsDict.clear();
    _triggerActor = nullptr;
    _turnChanging = false;
    _leftPlay.clear();
    _netInbox.clear();
    _netCommandRunning = false;
    _roundEndWaiting = false;
    // Changed here as well as at the start, so delayed work cannot touch actors of a battle that
    // has ended before a new one begins.
    ++_battleSerial;
}

Player* GameManager::addPlayer(Ownner ownner, PlayerColor color, Hero hero, bool isSelf) {
    // Without a map each side starts with 3000 gold.
    int gold = _levelMap ? _levelMap->getPlayerStartGold(ownner) : 3000;
    std::unique_ptr<Player> side;
    if (isSelf)
        side = std::make_unique<Player>(ownner, color, hero, gold, 0, "Player");
    else
        side = makeComputerSide(ownner, color, hero, gold);
    Player* p = side.get();
    if (isSelf) _myPlayer = p;
    _playersOrder.push_back(ownner);
    auto old = _players.find(ownner);
    // Checked before the assignment below destroys the old side; otherwise _myPlayer would point
    // to a deleted object.
    if (old != _players.end() && old->second.get() == _myPlayer && !isSelf) _myPlayer = nullptr;
    _players[ownner] = std::move(side);
    _addNum += 1;
    return p;
}

Hero GameManager::getHero(int idx) const {
    // A side with no hero entry of its own plays Hero0.
    if (idx < 0 || static_cast<size_t>(idx) >= _heroes.size()) return Hero::Hero0;
    return _heroes[static_cast<size_t>(idx)];
}

void GameManager::setIsOver(bool v) {
    _isOver = v;
    // Progress moves only when the battle just ended is the furthest level reached: ending level 5
    // with progress at 5 opens 6, while replaying level 3 changes nothing.
    if (v && _currentPlayIdx == _currentLv) setCurrentLv(_currentPlayIdx + 1);
}

void GameManager::gameWin(Ownner ownner) {
    // The first result stands. Several triggers can report an end in one pass, and later calls
    // must not change the winner or announce it again.
    if (_isOver) return;
    if (_levelMap) _levelMap->cancelTiles();
    setIsOver(true);
    _winner = ownner;
    // False also when no side belongs to the person, as when the computer plays both.
    bool win = _myPlayer && _myPlayer->OOwnner() == ownner;
    Log::info(std::string("gameWin ") + gw::toString(ownner));
    if (onGameOver) onGameOver(win);
    // Online play tells the peer; single play has no connection and sends nothing.
    WSNetworkManager::instance().send(MessageType::GameOver);
}

// ---------------------------------------------------------------- sides

Player* GameManager::getPlayer(Ownner ownner) const {
    auto it = _players.find(ownner);
    return it == _players.end() ? nullptr : it->second.get();
}

// The index is a place in the turn order, not an Ownner value; out of range gives null.
Player* GameManager::getPlayer(int idx) const {
    if (idx < 0 || static_cast<size_t>(idx) >= _playersOrder.size()) return nullptr;
    return getPlayer(_playersOrder[static_cast<size_t>(idx)]);
}

bool GameManager::isMyActor(const Actor* actor) const {
    return _myPlayer && actor && _myPlayer->OOwnner() == actor->OOwnner();
}

Player* GameManager::getCurrentPlayer() const { return getPlayer(_currentTurnIdx); }

bool GameManager::isMyTurn() const {
    if (!_myPlayer || _currentTurnIdx < 0 || static_cast<size_t>(_currentTurnIdx) >= _playersOrder.size()) return false;
    return getPlayer(_currentTurnIdx) == _myPlayer;
}

// ---------------------------------------------------------------- registry

void GameManager::addActorToActors(Actor* actor) {
    Log::info("add key:" + actor->TilePos().toString());
    // add() refuses a taken tile, so the actor already there stays and the new one is left
    // unregistered.
    if (!_actorsDict.add(actor->TilePos(), actor))
        Log::error("add key: " + actor->TilePos().toString() + " is already taken");
}

void GameManager::removeaddActorToActors(Actor* actor) {
    Log::info("remove key:" + actor->TilePos().toString());
    // Removes by tile, not by actor, so the actor's position must still be the one it is
    // registered under.
    _actorsDict.remove(actor->TilePos());
}

void GameManager::changeActorPos(Actor* actor, Vector3Int oldPos, Vector3Int newPos) {
    Vector3Int from;
    // oldPos is trusted only if this actor is really registered there; otherwise its key is
    // searched for, and an actor that is not registered at all is left alone.
    if (_actorsDict.contains(oldPos) && _actorsDict.get(oldPos) == actor) {
        from = oldPos;
    } else if (const Vector3Int* key = _actorsDict.keyOf(actor)) {
        from = *key;
    } else {
        return;
    }
    if (from == newPos) return;
    if (_actorsDict.contains(newPos)) {
        // Never overwrite another actor: the mover stays registered where it was.
        Log::error("newPos error!" + newPos.toString());
        return;
    }
    // The add directly after the remove reuses the slot just freed, so a move does not change the
    // actor's place in the enumeration order. Another insertion in between would take that slot.
    _actorsDict.remove(from);
    _actorsDict.add(newPos, actor);
}

void GameManager::buildActor(Actor* actor, Actor* bActor) {
    actor->setOOwnner(bActor->OOwnner());
    actor->setPPlayerColor(bActor->PPlayerColor());
    actor->setLevelMap(_levelMap);
    // Only actors of sides other than this device's own get the fog check.
    if (bActor->MyPlayer() != _myPlayer) actor->checkInFog(true);
    if (actor->isWarActor()) static_cast<WarActor*>(actor)->updateAnimator();
    // The count stays 0 until turnStart() sets it to 1 for all registered actors.
    if (actor->OperatorCnt() != 0) actor->setOperatorCnt(0);
    // set() replaces an entry already on the tile, where add() would refuse.
    _actorsDict.set(actor->TilePos(), actor);
    if (Player* side = bActor->MyPlayer()) side->addActor(actor);
}

// The same steps for a unit with no producing building: the side is given directly, and there is
// no fog check.
void GameManager::buildActor(WarActor* actor, Player* player) {
    actor->setOOwnner(player->OOwnner());
    actor->setPPlayerColor(player->PPlayerColor());
    actor->setLevelMap(_levelMap);
    actor->updateAnimator();
    if (actor->OperatorCnt() != 0) actor->setOperatorCnt(0);
    _actorsDict.set(actor->TilePos(), actor);
    player->addActor(actor);
}

namespace {
// Destroys an actor's object after a delay unless its battle has been forgotten meanwhile.
void destroyLater(Actor* actor, float delay) {
    int serial = GameManager::Instance().battleSerial();
    // The wait is at least 0.2 seconds, whatever delay is asked. The serial is tested before the
    // pointer is used, because the actor may be gone once its battle is over.
    Scheduler::Instance().delayCall(std::max(0.2f, delay), [actor, serial] {
        if (GameManager::Instance().battleSerial() == serial) actor->destroy();
    });
}
}  // namespace

// Takes a lost actor out of its side, the counts and the registry, and only then runs the
// triggers, so their conditions see the state after the loss.
void GameManager::actorDir(Actor* actor, float delay) {
    if (actor->OOwnner() != Ownner::None) {
        if (Player* side = getPlayer(actor->OOwnner())) {
            // A destroyed unit of the rescue group leaves it dead, so escort and rescue levels
            // see the loss and the group never keeps a unit that is gone.
            if (actor->isWarActor()) side->removeRescue(static_cast<WarActor*>(actor));
            side->removeActor(actor);
        }
    }
    // Tells the trigger conditions which actor this event is about.
    _triggerActor = actor;
    if (actor->isWarBuilding()) {
        // A gem leaves the registry and is destroyed; any other building turns neutral.
        static_cast<WarBuilding*>(actor)->onUnCapture();
    } else if (actor->isWarActor()) {
        // Whatever is not Friendly counts as a kill, whichever side the person plays.
        if (actor->OOwnner() == Ownner::Friendly)
            _deathNum += 1;
        else
            _killsNum += 1;
        _leftPlay.push_back(actor->UUID());
        // A transport's cargo goes down with it.
        if (auto* u = static_cast<WarActor*>(actor); u->ActorModel().Load() && u->_loadWarActor)
            _leftPlay.push_back(u->_loadWarActor->UUID());
        // The tile is free at once, while the object lives on until the delay has passed.
        removeaddActorToActors(actor);
        destroyLater(actor, delay);
    }
    updateTrigger();
}

// Removes an actor that was saved, not lost: no kill or death is counted, _triggerActor stays as
// it was and no triggers run.
void GameManager::rescueActorDir(Actor* actor, float delay) {
    if (actor->OOwnner() != Ownner::None) {
        if (Player* side = getPlayer(actor->OOwnner())) side->removeActor(actor);
    }
    _leftPlay.push_back(actor->UUID());
    removeaddActorToActors(actor);
    destroyLater(actor, delay);
}

void GameManager::captureBuilding(Ownner ownner, Actor* actor) {
    if (Player* side = getPlayer(ownner)) side->addActor(actor);
    EventManager::dispathcer().sendEvent(EventManager::EventType::main_ui_update, {}, this);
}

// ---------------------------------------------------------------- lookups

Actor* GameManager::getActorByTile(Vector3Int tilePos, bool isActive) const {
    Actor* a = _actorsDict.get(tilePos);
    if (!a) return nullptr;
    // Inactive actors are hidden from the caller unless isActive is true.
    if (!a->activeSelf() && !isActive) return nullptr;
    // A unit without health counts as gone although it may still be registered.
    if (a->isWarActor() && a->CurrentHp() <= 0) return nullptr;
    return a;
}

// Searches the registry only, so an actor that has been removed from it is not found even if its
// object still exists. In these callbacks true means go on and false means stop.
Actor* GameManager::getActorByUUID(const std::string& uuid) const {
    Actor* found = nullptr;
    _actorsDict.forEach([&](const Vector3Int&, Actor* a) {
        if (a->UUID() != uuid) return true;
        found = a;
        return false;
    });
    return found;
}

// Gives the first actor of another owner, neutral ones included, that the unit could attack or
// capture. It answers whether there is a target at all, not which is best.
Actor* GameManager::getAnyOtherActor(WarActor* warActor) const {
    Actor* found = nullptr;
    _actorsDict.forEach([&](const Vector3Int&, Actor* a) {
        if (a->OOwnner() == warActor->OOwnner()) return true;
        if (!warActor->canAttack(a, AppConst::V3INTDefault, false, false, false) && !warActor->canCapture(a))
            return true;
        found = a;
        return false;
    });
    return found;
}

Actor* GameManager::getNotMineActorByTile(Vector3Int tilePos, Ownner ownner) const {
    Actor* a = _actorsDict.get(tilePos.flat());
    // Neutral actors count as not mine here; getEenemyActorByTile() leaves them out.
    return a && a->OOwnner() != ownner ? a : nullptr;
}

Actor* GameManager::getEenemyActorByTile(Vector3Int tilePos, Ownner ownner) const {
    // None stands for the person's own side. If there is no such side it stays None, and any actor
    // with an owner matches.
    if (ownner == Ownner::None && _myPlayer) ownner = _myPlayer->OOwnner();
    Actor* a = _actorsDict.get(tilePos.flat());
    return a && a->OOwnner() != Ownner::None && a->OOwnner() != ownner ? a : nullptr;
}

Actor* GameManager::getCapatureActorByTile(Vector3Int tilePos) const {
    Actor* a = _actorsDict.get(tilePos.flat());
    return a && a->OOwnner() == Ownner::None ? a : nullptr;
}

// Walks all entries instead of looking up the key, because equalTile() decides whether an actor
// covers the tile.
Actor* GameManager::getLoadActorByTile(WarActor* warActor, Vector3Int tilePos) const {
    Actor* found = nullptr;
    _actorsDict.forEach([&](const Vector3Int&, Actor* a) {
        if (a->OOwnner() != warActor->OOwnner() || !a->equalTile(tilePos) || !a->canLoad(warActor)) return true;
        found = a;
        return false;
    });
    return found;
}

std::vector<WarBuilding*> GameManager::getNeutralBuilding() const {
    std::vector<WarBuilding*> out;
    _actorsDict.forEach([&](const Vector3Int&, Actor* a) {
        if (a->isWarBuilding() && a->OOwnner() == Ownner::None) out.push_back(static_cast<WarBuilding*>(a));
    });
    return out;
}

std::vector<WarBuilding*> GameManager::getCanRestoreHpBuilding(Actor* actor) const {
    std::vector<WarBuilding*> out;
    _actorsDict.forEach([&](const Vector3Int&, Actor* a) {
        if (a->isWarBuilding() && a->OOwnner() == actor->OOwnner() && a->canRestoreHp(actor))
            out.push_back(static_cast<WarBuilding*>(a));
    });
    return out;
}

// ---------------------------------------------------------------- triggers

void GameManager::updateTrigger() {
    if (!judgmentTrigger) return;
    // All sides are judged each time, not only the one whose turn it is.
    for (auto& [owner, triggers] : _playerTriggerDict) judgmentTrigger(owner, triggers);
}

void GameManager::gameStartTrigger() {
    // The flag is up only during this pass, so conditions bound to the start can hold at no other
    // time. The other phase flags work the same way.
    isGameStart = true;
    updateTrigger();
    isGameStart = false;
}

void GameManager::taskTargetEndTrigger() {
    isTaskTargetEnd = true;
    updateTrigger();
    isTaskTargetEnd = false;
}

// ---------------------------------------------------------------- turn

void GameManager::endCurrentRound() {
    // Also keeps the remainder below from dividing by zero.
    if (_playersOrder.empty()) return;
    if (_isOnline && netReadyForCommand && !netReadyForCommand()) {
        // Online, this device's end of turn waits until everything of the turn has played out
        // (a unit still dying, say): the other device applies it only at rest, and both must
        // change the round, run its triggers and take its hash from the same state.
        _roundEndWaiting = true;
        return;
    }
    _roundEndWaiting = false;
    // With two sides the index goes 0, 1, 0. The round number rises with every side's turn, not
    // once per full cycle: round 1 is Friendly's, round 2 is Enemy's, round 3 Friendly's again.
    changeRound(_round + 1, (_currentTurnIdx + 1) % static_cast<int>(_playersOrder.size()), true);
}

// Closes the current turn and moves to the given round and turn index. `local` marks an end of
// turn made on this device, which is the only kind reported to the peer.
void GameManager::changeRound(int round, int turn, bool local) {
    if (_isOver) return;
    if (_turnChanging) {
        // A second end of turn while the banner shows would change the turn twice.
        Log::warning("endCurrentRound ignored: the turn is already changing");
        return;
    }
    if (onCommand) onCommand(CommandMessage{MessageType::RoundEnd});
    isRoundEnd = true;
    updateTrigger();
    isRoundEnd = false;
    if (_isOver) return;  // a round-end trigger decided the battle
    if (_levelMap) {
        _levelMap->cancelTiles();
        // _round still has the old number here, so an odd value means the first side's turn is
        // ending.
        if (_round % 2 == 1) _levelMap->removeTestMarkTile();
    }
    // Must be read before the turn index moves, or it would name the side coming next.
    Player* ending = getCurrentPlayer();
    if (ending) ending->addRoundCo();
    _round = round;
    _currentTurnIdx = turn;
    if (_levelMap) _levelMap->cameraMoveCenter();
    // The peer hears of the end of this device's own turn, with the state it leaves.
    if (local && _isOnline && ending && ending == _myPlayer) sendRoundEndToNet();
    // Set before the banner is called: a banner may call back at once, and turnStart() clears the
    // flag. Set afterwards, it would stay up and block every later end of turn.
    _turnChanging = true;
    int serial = _battleSerial;
    showRoundBanner([this, serial] {
        // The battle may have ended or been replaced while the banner showed.
        if (serial != _battleSerial) return;
        turnStart();
    });
}

void GameManager::installSideDrivers(SideDrivers drivers) { sideDrivers() = std::move(drivers); }

std::unique_ptr<Player> GameManager::makeComputerSide(Ownner ownner, PlayerColor color, Hero hero, int gold) {
    // Without an installed driver the side becomes a plain Player, so the battle can still be set
    // up.
    if (sideDrivers().computerSide) return sideDrivers().computerSide(ownner, color, hero, gold);
    Log::error("no computer side driver is installed: the side plays as a person");
    return std::make_unique<Player>(ownner, color, hero, gold, 0, "AIPlayer");
}

void GameManager::nextAIOp() {
    if (sideDrivers().nextStep) sideDrivers().nextStep();
}

void GameManager::turnStart() {
    // Cleared first, because a computer side may end its turn again further down in this same
    // call.
    _turnChanging = false;
    if (_levelMap) _levelMap->setMMapState(LevelMap::MapState::Idle);
    // Actors of both sides get their count back, not only those of the side whose turn starts.
    _actorsDict.forEach([](const Vector3Int&, Actor* a) {
        if (a->OperatorCnt() != 1) a->setOperatorCnt(1);
    });
    // This too covers both sides, so a hero's gem acts at the start of every turn.
    for (int i = 0; i < static_cast<int>(_playersOrder.size()); ++i) {
        Player* side = getPlayer(i);
        WarActor* hero = side ? side->getHero() : nullptr;
        if (hero && hero->_hero2BaoShi) hero->_hero2BaoShi->hero2RoundHP();
    }
    Player* p = getCurrentPlayer();
    p->addCaptureNum();
    // Income and repairs come before the round-start triggers, so conditions see the new gold.
    buildingRoundStart(p);
    p->clearLimitCo();
    // Picks the opponent in a battle of two: index 0 gives 1 and index 1 gives 0. Its skills end
    // as this side's turn starts.
    if (Player* other = getPlayer(_currentTurnIdx != 1 ? 1 : 0)) {
        other->setSkill1(false);
        other->setSkill2(false);
    }
    isRoundStart = true;
    updateTrigger();
    isRoundStart = false;
    // Tested after the triggers, since one of them may have ended the battle. A side driven over
    // the network is not started here.
    if (!p->_viaNet && p->isAI() && !_isOver && _computerPlays) {
        if (_levelMap && _levelMap->IsTaskAINoMove())
            endCurrentRound();
        else if (sideDrivers().startTurn)
            sideDrivers().startTurn(p);
        else
            p->startAi();
    }
    sendUiEvents();
    // The computer may have finished its turn by now and moved the turn index on, so p, not
    // getCurrentPlayer(), names the side that started.
    if (onTurnStarted) onTurnStarted(p);
}

void GameManager::sendUiEvents() {
    auto& bus = EventManager::dispathcer();
    bus.sendEvent(EventManager::EventType::main_ui_update, {}, this);
    bus.sendEvent(EventManager::EventType::main_ui_updateCO, {}, this);
    bus.sendEvent(EventManager::EventType::main_ui_updateWeather, {}, this);
}

// ---------------------------------------------------------------- upkeep and weather

void GameManager::buildingRoundStart(Player* player) {
    // Computer sides earn a fifth more: a building worth 100 gold pays them 120.
    double m = player->isAI() ? 1.2 : 1.0;
    _actorsDict.forEach([&](const Vector3Int&, Actor* a) {
        if (!a->isWarBuilding() || a->OOwnner() != player->OOwnner()) return;
        auto* b = static_cast<WarBuilding*>(a);
        // Buildings of this type give neither repair nor gold at the start of a turn.
        if (b->Model()._type == BuildingModel::Base::baoshi) return;
        b->restoreHp();
        // Saturating arithmetic stops a huge sum at the limit of int instead of overflowing.
        player->_gold = saturatingAdd(player->_gold, saturatingInt(m * static_cast<double>(b->getGold())));
    });
}

// Adds up the plain building values. It leaves out the computer's factor of 1.2 and does not skip
// baoshi buildings, so it can differ from what buildingRoundStart() pays.
int GameManager::buildingGold(Player* player) const {
    int sum = 0;
    _actorsDict.forEach([&](const Vector3Int&, Actor* a) {
        if (a->isWarBuilding() && a->OOwnner() == player->OOwnner())
            sum = saturatingAdd(sum, static_cast<WarBuilding*>(a)->getGold());
    });
    return sum;
}

// The limits are cumulative: 0 to 2 gives Gale, 3 and 4 Thunder, 5 to 9 Rain, 10 to 29 Cloud, and
// the rest Sunlight. Each call uses up one number of the shared generator.
GameManager::WeatherType GameManager::drawWeather() {
    int r = Random::Instance().nextInt(0, 100);
    if (r < 3) return WeatherType::Gale;
    if (r < 5) return WeatherType::Thunder;
    if (r < 10) return WeatherType::Rain;
    if (r < 30) return WeatherType::Cloud;
    return WeatherType::Sunlight;
}

void GameManager::createWeather() {
    // The list is a ring of six; this is the slot that updateWeather() replaces first.
    _weatherIdx = 2;
    _currentWeather = 1;
    _weatherList.clear();
    for (int i = 0; i < 6; ++i) _weatherList.push_back(drawWeather());
}

void GameManager::updateWeather() {
    // Does nothing before createWeather() has filled the ring, which keeps the index below in
    // range.
    if (_weatherList.size() != 6) return;
    _weatherList[static_cast<size_t>(_weatherIdx)] = drawWeather();
    // Wraps after the last slot: 2, 3, 4, 5, then 0.
    _weatherIdx = _weatherIdx + 1 >= 6 ? 0 : _weatherIdx + 1;
}

const char* GameManager::toString(WeatherType w) {
    // Indexed by the enum's value, so the names must stay in the order of WeatherType and a new
    // type needs its name here.
    static const char* names[] = {"Sunlight",  "Hot",  "Rain",  "Cloud",  "Thunder",
                                  "Sandstorm", "Gale", "Night", "Snowing"};
    return names[static_cast<int>(w)];
}

}  // namespace gw
