// An actor is anything that stands on a map tile and belongs to a side: a unit (WarActor)
// or a building (WarBuilding). It carries the owner, side, colour, tile, hit points, the
// operator count (1 = may still act this turn, 0 = has acted) and an identity key that
// online play refers to. Actors are scene objects under the map's building layer and are
// registered by tile with the battle manager.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/PlayerTypes.h"
#include "common/AppConst.h"
#include "common/Vector3Int.h"
#include "platform/BehaviourTree.h"
#include "platform/SceneObject.h"

namespace gw {

class Player;
class LevelMap;

class Actor : public SceneObject {
public:
    Actor();
    ~Actor() override;

    Player* _player = nullptr;
    Ownner _ownner = Ownner::None;
    PlayerColor _playerColor = PlayerColor::None;
    Race _race = Race::None;
    Vector3Int _tilePos{0, 0, 0};
    LevelMap* _levelMap = nullptr;
    std::string _actorName = "actor";
    int _operatorCNT = 1;
    std::string _uuidKey;
    float _currentHp = -1;
    float _oldHp = -1;
    bool isUpdateHp = false;
    float updateHpTime = 0;
    int queueIdx = 0;
    Vector3Int _oldTilePos{0, 0, 0};
    bool _inFog = false;
    Actor* TargetActor = nullptr;
    // The behaviour tree attached to the actor (only in the trees' test configuration).
    std::unique_ptr<bt::Tree> _behaviorTree;
    // Told of every unit and building made from its template, once its model is set (the
    // trees' test configuration attaches trees here).
    static std::function<void(Actor*)> onCreated;

    // --- virtual operations ---
    virtual void updateHpUI() {}
    // Recomputes the tile from a world position; unless init, moves the registry entry.
    virtual void updateTilePos(Vector3 newPos, bool init);
    virtual void setSelected(bool flag);
    virtual bool canAttack(Actor* actor, Vector3Int tilePos, bool needInRange, bool isAdvance, bool checkInFog) {
        return false;
    }
    virtual int getVision() { return 1; }
    virtual std::string actorName() { return "Actor" + uid(); }
    // Able to attack at all.
    virtual bool canAttack() { return true; }
    virtual void updateInFogDraw() {}
    virtual bool canCapture(Actor* actor) { return false; }
    virtual bool canLoad(Actor* actor) { return false; }
    virtual bool canRestoreHp(Actor* actor) { return false; }
    virtual std::string uid() { return "default"; }
    virtual bool canOperator() { return _operatorCNT > 0; }
    virtual void updateOperatorStateUI() {}
    virtual std::string getId() { return ""; }
    virtual void attackLater(Actor* actor) {}
    // Starts the strike presentation: cb at the moment of the hit, endCB when the whole exchange
    // has been shown. An actor that does not override it never strikes first.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): an override keeps the callbacks
    virtual void attackPre(Actor* actor, std::function<void()> cb, std::function<void()> endCB) {}
    virtual bool isBoss() { return false; }
    virtual bool isWarActor() const { return false; }
    virtual bool isWarBuilding() const { return false; }

    // --- identity, map and tile ---
    // Takes a fresh identity from the actor counter with the type id as prefix.
    void assignUUID();
    const std::string& UUID() const { return _uuidKey; }
    // Stores the map and computes the tile from the world position without touching the registry.
    void setLevelMap(LevelMap* levelMap);
    LevelMap* LvMap() const { return _levelMap; }
    const Vector3Int& TilePos() const { return _tilePos; }
    bool equalTile(Vector3Int tilePos) const { return tilePos.x == _tilePos.x && tilePos.y == _tilePos.y; }
    int getDistance(const Actor* actor) const { return _tilePos.distance(actor->_tilePos); }
    int getDistance(Vector3Int tilePos) const { return _tilePos.distance(tilePos); }

    // --- side and owner ---
    Player* MyPlayer() const { return _player; }
    // Gives the actor a side; a hero unit joins that side's hero list.
    void setMyPlayer(Player* player);
    Ownner OOwnner() const { return _ownner; }
    void setOOwnner(Ownner o) { _ownner = o; }
    PlayerColor PPlayerColor() const { return _playerColor; }
    void setPPlayerColor(PlayerColor c) { _playerColor = c; }

    // --- per-turn state ---
    int OperatorCnt() const { return _operatorCNT; }
    void setOperatorCnt(int v);

    // --- hit points ---
    float CurrentHp() const { return _currentHp; }
    void setCurrentHp(float v);

    // --- combat ---
    // Attacks actor: the strike presentation runs the resolution at the hit; aiCB when all is shown.
    void attack(Actor* actor, std::function<void()> aiCB);
    // The attack resolution: damage, the counterattack, CO gains, the attacker has acted.
    void resolveAttack(Actor* target);
    // Damage this actor deals to actor, striking from tilePos (V3INTDefault: its own tile) with
    // advanceHp hit points (-1: its current hit points).
    float calDamage(Actor* actor, Vector3Int tilePos, float advanceHp);
    // Terrain defence at a tile (V3INTDefault: the actor's own tile).
    int dtr(Vector3Int tilePos);
    float getWeather() const { return 1; }
    // The death presentation has finished: the actor leaves play.
    void damageAniEnd();
    // The fog for the local side is out of date.
    void notifyFogUpdate();
    // Whether the actor stands in fog for the local side (false without fog).
    bool checkInFog(bool needUpdateUI);
    bool InFog() const { return _inFog; }

    // --- families, by type id ---
    bool isAircraft();
    bool isVehicle();
    bool isShip();
    bool isSoldiers();
    bool isJinZhan();
};

}  // namespace gw
