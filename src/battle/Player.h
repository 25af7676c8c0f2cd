// One side of a battle: owner code, colour, hero, gold, the actors it owns grouped by type
// id, its hero's two skill flags, and the counters level scripting asks about (turn starts
// spent holding a building, units rescued, reinforcement queues). A computer-controlled side
// is made by the side drivers the session installs in the battle manager.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/PlayerTypes.h"
#include "common/Vector3Int.h"

namespace gw {

class Actor;
class WarActor;
class WarActorModel;

class Player {
public:
    using Ownner = gw::Ownner;
    using PlayerColor = gw::PlayerColor;
    using Hero = gw::Hero;
    using Race = gw::Race;
    // Actors by type id, in the order the ids first appeared (a key stays once created).
    using ActorLists = std::vector<std::pair<std::string, std::vector<Actor*>>>;

    Player(Ownner ownner, PlayerColor color, Hero hero, int gold, int round, std::string heroName);
    virtual ~Player();

    int _gold = 0;
    int _round = 0;
    std::string _heroName;
    Ownner _ownner = Ownner::None;
    PlayerColor _playerColor = PlayerColor::None;
    Race _race = Race::None;
    ActorLists _actors;
    std::string _roomId, _playerId;
    bool _viaNet = false;
    bool _skill1 = false, _skill2 = false;
    float _co = 10;
    Hero _hero = Hero::Hero0;
    std::vector<WarActor*> _heros;
    std::vector<WarActor*> _rescue;
    std::map<int, std::vector<WarActor*>> _attackUnits;
    std::map<int, int> _attackUnitNums;
    std::string _captureId;
    int _captureNum = 0;
    int _rescueNum = -1;
    bool _isRescueDie = false;

    virtual bool isAI() const { return false; }
    // Online play: the room and the device that plays this side; the side is played through
    // the network exactly when the room id is not empty.
    void setNetPlayer(std::string roomId, std::string playerId) {
        _roomId = std::move(roomId);
        _playerId = std::move(playerId);
        _viaNet = !_roomId.empty();
    }
    bool isNetPlayer() const { return _viaNet; }
    // Plays the side's turn by itself (a computer side); a person's side does nothing here.
    virtual void startAi() {}

    // --- properties ---
    Ownner OOwnner() const { return _ownner; }
    void setOOwnner(Ownner o) { _ownner = o; }
    PlayerColor PPlayerColor() const { return _playerColor; }
    void setPPlayerColor(PlayerColor c) { _playerColor = c; }
    Race RRace() const { return _race; }
    Hero HHero() const { return _hero; }
    void setHHero(Hero h) { _hero = h; }
    int Gold() const { return _gold; }
    void setGold(int g) { _gold = g; }
    int Round() const { return _round; }
    bool Skill1() const { return _skill1; }
    void setSkill1(bool v) { _skill1 = v; }
    bool Skill2() const { return _skill2; }
    void setSkill2(bool v) { _skill2 = v; }
    const std::string& CaptureId() const { return _captureId; }
    void setCaptureId(std::string id) { _captureId = std::move(id); }
    int CaptureNum() const { return _captureNum; }
    void setCaptureNum(int v) { _captureNum = v; }
    int RescueNum() const { return _rescueNum; }
    void setRescueNum(int v) { _rescueNum = v; }
    bool IsRescueDie() const { return _isRescueDie; }
    const ActorLists& Actors() const { return _actors; }

    // --- actors ---
    // Lists the actor under its type id and makes this its side.
    void addActor(Actor* actor);
    // Drops the actor from its type's list (the key stays) and from its reinforcement queue.
    void removeActor(Actor* actor);
    bool haveActor(const std::string& id) const;
    // The actors of one type id, or none.
    const std::vector<Actor*>* actorsOf(const std::string& id) const;
    // Every actor of the side, in list order.
    std::vector<Actor*> allActors() const;
    // Units plus production buildings and castles: the size of a force.
    int getWarActorTotal() const;
    // Counts actors by type id or filter text, optionally only those standing on given tiles.
    int specifyUnitNum(const std::string& actorId, const std::vector<Vector3Int>* vec3Ints) const;
    // Every listed position holds one of the side's actors (false for an empty list).
    bool isCaptureAll(const std::vector<Vector3Int>& vec3Ints) const;

    // --- buying ---
    bool canBuild(const WarActorModel& model) const;
    // Pays for a unit (a Hero1 side pays less); no gold check.
    void buildActor(const WarActorModel& model);
    // What buildActor would charge.
    int priceFor(const WarActorModel& model) const;
    void notifyUpdateUI();

    // --- heroes and CO ---
    WarActor* getHero() const { return _heros.empty() ? nullptr : _heros.front(); }
    void addHero(WarActor* hero) { _heros.push_back(hero); }
    void clearHero() { _heros.clear(); }
    void addRoundCo();
    void clearLimitCo();

    // --- scripting counters ---
    void addCaptureNum();
    bool isCaptureFort() const;
    void addRescue(WarActor* warActor);
    void removeRescue(WarActor* warActor);
    int getRescueLength() const;
    void addAttackUnit(WarActor* actor, int queueIdx);
    void removeAttackUnit(WarActor* warActor);
    int getAttaclUnitLength(int queueIdx) const;
    int getAttaclUnitNum(int queueIdx) const;
};

}  // namespace gw
