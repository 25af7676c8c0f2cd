// The battle manager: one per process, one battle at a time. It holds the two sides and
// their turn order, the registry of every actor on the map keyed by tile, the round counter
// and whose turn it is, the battle statistics and the moment flags level scripting reads.
// It starts a battle when a level's map starts, passes the turn from side to side with the
// turn-start upkeep, removes destroyed actors, and ends the battle when a winner is declared.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "battle/ActorRegistry.h"
#include "battle/Player.h"
#include "common/LoadError.h"
#include "online/CommandMessage.h"
#include "online/MessageType.h"
#include "units/ActionType.h"
#include "units/WarActorModel.h"

namespace gw {

class Actor;
class WarActor;
class WarBuilding;
class LevelMap;
struct Trigger;

class GameManager {
public:
    enum class WeatherType {
        Sunlight = 0,
        Hot = 1,
        Rain = 2,
        Cloud = 3,
        Thunder = 4,
        Sandstorm = 5,
        Gale = 6,
        Night = 7,
        Snowing = 8
    };
    enum class WeatherEffectType { None = 0, Favorable = 1, Harmful = 2 };

    static GameManager& Instance();
    // Puts the single instance back into its freshly constructed state (tests; a new process).
    static void resetInstance();

    // --- weather ---
    std::vector<WeatherType> _weatherList;
    int _weatherIdx = 2;
    int _currentWeather = 1;
    // --- battle ---
    std::map<Ownner, std::unique_ptr<Player>> _players;
    Player* _myPlayer = nullptr;
    std::vector<Ownner> _playersOrder;
    LevelMap* _levelMap = nullptr;
    ActorRegistry _actorsDict;
    int _round = 1;
    int _currentTurnIdx = 0;
    bool _isOver = false;
    int _addNum = 0;
    std::vector<Hero> _heroes;
    int _killsNum = 0;
    int _deathNum = 0;
    std::vector<std::pair<Ownner, std::vector<Trigger*>>> _playerTriggerDict;
    bool isRoundStart = false, isRoundEnd = false, isGameStart = false, isTaskTargetEnd = false, isDialogueEnd = false;
    Actor* _triggerActor = nullptr;
    std::optional<Ownner> _winner;  // the side gameWin declared, if any
    // Every unit that has left play in this battle, by identity: fallen (with the cargo of a
    // fallen transport) or rescued. The simulator's checks read it.
    std::vector<std::string> _leftPlay;
    // --- campaign progress (kept in the stored settings, read once when the manager is made) ---
    int _currentLv = 1;       // the highest unlocked level
    int _currentPlayIdx = 0;  // the level being played
    int _tiLiNum = 20;        // stamina
    int _goldNum = 100;
    int64_t _tiliTime = 0;    // Unix time the next stamina point is due; 0 = none scheduled
    int64_t _liXianTime = 0;  // Unix time the level-select panel was last seen open
    std::string _deviceUUID;
    // --- how this device takes part ---
    bool _personPlaysFriendly = true;
    bool _isOnline = false;
    // Computer sides play their own turns (off while a tool drives both sides by commands).
    bool _computerPlays = true;

    // --- hooks the front end (or a test) sets ---
    // Shows the round banner and calls done when it has gone (default: 2 seconds on the scheduler).
    std::function<void(std::function<void()> done)> showRoundBanner;
    // Shows the result of the battle.
    std::function<void(bool win)> onGameOver;
    // Runs one evaluation pass of the level's triggers for a side (level scripting).
    std::function<void(Ownner, std::vector<Trigger*>&)> judgmentTrigger;
    // Gives a side its triggers at battle start (level scripting).
    std::function<std::vector<Trigger*>(Ownner)> getConditionsType;
    // Called when a side's turn has fully started (after the trigger pass and the computer's start).
    std::function<void(Player*)> onTurnStarted;
    // Told of every command of either side (person, computer or peer) the moment it is
    // accepted, before it changes anything: unit commands, purchases and ends of turn (the
    // battle log records them).
    std::function<void(const CommandMessage&)> onCommand;
    // Told of the computer's own finishing steps that no command carries, before they change
    // anything: a unit that stops acting this turn where it is (Wait, at its tile) and a hero's
    // skill at the end of a march (Skill, at the tile).
    std::function<void(const CommandMessage&)> onComputerStep;

    // Reads the CO table (text resource "co"); an unusable table is an error naming the key.
    LoadStatus JsonRead();

    // --- battle life ---
    void startNewGame(LevelMap* levelMap, const std::vector<Actor*>& actors);
    void endGame();
    Player* addPlayer(Ownner ownner, PlayerColor color, Hero hero, bool isSelf);
    Hero getHero(int idx) const;
    void clearHero() { _heroes.clear(); }
    void addHero(Hero h) { _heroes.push_back(h); }
    void gameWin(Ownner ownner);
    bool IsOver() const { return _isOver; }
    void setIsOver(bool v);

    // --- campaign progress; every change is written to the stored settings at once ---
    static constexpr int kLastLevel = 54;
    static constexpr int kTiLiLimit = 99;
    static constexpr int kGoldLimit = 9999999;
    int CurrentLv() const { return _currentLv; }
    // Accepted only as the next level (and at most the last one).
    void setCurrentLv(int v);
    int TiLiNum() const { return _tiLiNum; }
    // 100 or more becomes 99.
    void setTiLiNum(int v);
    int GoldNum() const { return _goldNum; }
    // Above 9999999 becomes 9999999.
    void setGoldNum(int v);
    // The times are kept whole in memory and stored as their low 32 bits.
    void setTiLiTime(int64_t time);
    void setLiXianTime(int64_t time);
    // Seconds until the next stamina point: 0 when none is scheduled or it is due.
    int64_t getTiLiTime() const;
    // Seconds since the level-select panel was last seen open.
    int64_t getLiXianTime() const;
    const std::string& DeviceUuid() const { return _deviceUUID; }
    // Test switch of the level select: the world map shows every level's marker.
    bool isShow = false;

    // --- stamina refill, run by the level-select panel while it is open (tiliMax: its ceiling) ---
    // The away-time reward: a point for every full refill period since the panel was last seen,
    // never raising stamina above tiliMax.
    void applyAwayTiLi(int tiliMax);
    struct TiLiTimer {
        bool shown = false;     // the timer text is shown (stamina below tiliMax)
        int64_t remaining = 0;  // seconds until the next point, as read before this step
        std::string text;       // "MM:SS" of remaining
    };
    // One step of the point timer (at panel start and every frame): a point due, or none
    // scheduled, is paid at once and the next one scheduled a refill period later.
    TiLiTimer updateTiLiTimer(int tiliMax);
    // "MM:SS" of a number of seconds.
    static std::string tiLiTimeText(int64_t seconds);
    // Changes whenever a battle starts or is forgotten, so delayed calls can tell theirs is gone.
    int battleSerial() const { return _battleSerial; }
    // A round banner is showing and the next turn has not started yet.
    bool turnChanging() const { return _turnChanging; }

    // --- sides ---
    Player* getPlayer(Ownner ownner) const;
    Player* getPlayer(int idx) const;
    Player* getMyPlayer() const { return _myPlayer; }
    bool isMyActor(const Actor* actor) const;
    Player* getCurrentPlayer() const;
    bool isMyTurn() const;

    // --- registry ---
    void addActorToActors(Actor* actor);
    void removeaddActorToActors(Actor* actor);
    void changeActorPos(Actor* actor, Vector3Int oldPos, Vector3Int newPos);
    // Registers a produced unit (or a hero's gem) with the producing actor's side.
    void buildActor(Actor* actor, Actor* bActor);
    // Registers a produced unit with a side (scripted reinforcements).
    void buildActor(WarActor* actor, Player* player);
    // A destroyed actor leaves play: a unit is removed, a building becomes neutral.
    void actorDir(Actor* actor, float delay);
    // A rescued unit leaves the map alive.
    void rescueActorDir(Actor* actor, float delay);
    void captureBuilding(Ownner ownner, Actor* actor);

    // --- lookups ---
    Actor* getActorByTile(Vector3Int tilePos, bool isActive = false) const;
    Actor* getActorByUUID(const std::string& uuid) const;
    Actor* getAnyOtherActor(WarActor* warActor) const;
    Actor* getNotMineActorByTile(Vector3Int tilePos, Ownner ownner) const;
    Actor* getEenemyActorByTile(Vector3Int tilePos, Ownner ownner) const;
    Actor* getCapatureActorByTile(Vector3Int tilePos) const;
    Actor* getLoadActorByTile(WarActor* warActor, Vector3Int tilePos) const;
    std::vector<WarBuilding*> getNeutralBuilding() const;
    std::vector<WarBuilding*> getCanRestoreHpBuilding(Actor* actor) const;

    // --- triggers ---
    void updateTrigger();
    void gameStartTrigger();
    void taskTargetEndTrigger();

    // --- turn ---
    void endCurrentRound();
    // The computer side's next step (the driver's chain).
    static void nextAIOp();

    // How the sides the computer plays are made and driven; the session installs them.
    struct SideDrivers {
        // Makes a side the computer plays.
        std::function<std::unique_ptr<Player>(Ownner, PlayerColor, Hero, int gold)> computerSide;
        // The computer side's next step (its step delay has passed).
        std::function<void()> nextStep;
        // Starts a computer side's turn (none: the side's startAi).
        std::function<void(Player*)> startTurn;
    };
    static void installSideDrivers(SideDrivers drivers);
    int getCo(WarActorModel::COType coType, ActionType actionType) const;

    // --- round upkeep and weather ---
    void buildingRoundStart(Player* player);
    int buildingGold(Player* player) const;
    void createWeather();
    void updateWeather();
    WeatherType drawWeather();
    const std::vector<WeatherType>& WeatherList() const { return _weatherList; }
    int CurrentWeather() const { return _currentWeather; }
    void setCurrentWeather(int v) { _currentWeather = v < 0 ? 5 : v; }
    WeatherEffectType getWeatherEffectType() const { return WeatherEffectType::None; }

    static const char* toString(WeatherType w);

    // --- online play (GameManagerNet.cpp) ---
    // Takes one received message (the main thread). Messages are applied one at a time in
    // arrival order, each unit command played out before the next and none while the turn is
    // changing; a message that cannot be applied, or is not the sender's to give, is logged
    // and dropped, and nothing changes.
    void onReceived(const std::string& e);
    // One of this device's own messages from the room's log, given back to a game restarted in
    // the middle of the battle: applied as the other player's are, for this device's side.
    void onReceivedOwn(const std::string& e);
    // Applies what has arrived as far as the battle is ready for it (every frame).
    void pumpNet();
    // Messages received and not yet applied.
    size_t netPendingCount() const { return _netInbox.size(); }
    void setMyPlayer(int idx);
    void updatePlayerInfo(int idx, const std::string& roomId, const std::string& playerId, int gold = 0);
    // "x,y,z" as a tile; "" or a text that is not one gives (0, 0, 0).
    static Vector3Int sToP(const std::string& str);
    // The remote side's end of turn: the same turn change as endCurrentRound, to the given
    // round and turn index.
    void nextCurrentRoundFromNet(int round, int turn);
    // The remote side's purchase: the building produces the unit on the tile and its side pays.
    bool buildWarActorByPosFromNet(Actor* warActor, const WarActorModel& warActorModel, Vector3Int tilePos);
    // What this device sends: a unit command, a purchase (both installed on the map in online
    // play) and the end of its own turn (endCurrentRound sends it).
    void sendCommandToNet(MessageType type, WarActor* warActor, Actor* targetActor,
                          const std::vector<Vector3Int>& movePaths, Vector3Int targetPos);
    void sendBuildActorToNet(Actor* building, const std::string& unitId, Vector3Int pos);
    void sendRoundEndToNet();
    // A step of the computer playing this device's side that no command carries (a unit that
    // stops acting where it is, a hero's skill at the end of a march): sent marked "step".
    void sendComputerStepToNet(const CommandMessage& c);
    // Hooks the front end (or a program) sets for online play.
    // Shows or hides the network wait panel; the room label ("ROOM Friendly") when hiding.
    std::function<void(bool show, const std::string& roomLabel)> showNetWait;
    // The two devices' battle states differ after a round change (the hashes of both).
    std::function<void(const std::string& ours, const std::string& theirs)> onOutOfSync;
    // The other player has left the room.
    std::function<void()> onOpponentLeft;
    // When set, a unit command waits until it returns true (the battle at rest).
    std::function<bool()> netReadyForCommand;
    int _outOfSyncCount = 0;
    std::string _lastDesyncReport;  // the path of the last desync report written
    bool _desyncReportHasPeerDump = false;  // it holds the other device's dump too
    // Every command message of this battle, sent and applied, in order (the desync report).
    std::vector<std::string> _netLog;

private:
    std::unique_ptr<Player> makeComputerSide(Ownner ownner, PlayerColor color, Hero hero, int gold);
    GameManager();
    // Reads the progress from the stored settings; values outside the setters' limits are clamped.
    void loadProgress();
    void turnStart();
    void sendUiEvents();

    // The turn change shared by the local and the remote end of a turn.
    void changeRound(int round, int turn, bool local);
    void applyNetMessage(const std::string& text, bool own);
    void applyComputerStepFromNet(MessageType type, WarActor* unit, const CommandMessage& c, const std::string& text);
    // The report of a desync in the save folder: level, seed, the room's commands, this
    // device's dump and, once the other device has sent it, the other's.
    void writeDesyncReport(const std::string& ours, const std::string& theirs, const nlohmann::json* peerDump);
    void sendOutOfSync(const std::string& ours, const std::string& theirs, bool reply);
    void peerOutOfSync(const nlohmann::json& message);
    std::string _desyncOurs, _desyncTheirs;
    std::string _hashDump;  // the state (dump text) of the last hash sent or compared
    std::string hashAndKeepDump();

    int _battleSerial = 0;
    bool _turnChanging = false;
    struct NetIn {
        std::string text;
        bool own = false;  // this device's own, from the room's log (a rebuilt battle)
    };
    std::deque<NetIn> _netInbox;
    bool _netCommandRunning = false;
    bool _roundEndWaiting = false;  // this device's end of turn waits for the battle at rest
};

}  // namespace gw
