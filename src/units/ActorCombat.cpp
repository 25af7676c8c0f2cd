// How one actor attacks another: the damage formula with hero bonuses, terrain defence and
// critical hits, the counterattack and the CO both parties earn.
#include <cmath>
#include <sstream>

#include "common/EventManager.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "units/Actor.h"
#include "units/ActorWorld.h"
#include "units/GameConfigManager.h"
#include "units/UnitSounds.h"
#include "units/WarActor.h"

namespace gw {

namespace {
// Used for log lines; default stream formatting keeps six significant digits, so 33.333333 prints
// as 33.3333.
std::string fmtFloat(float v) {
    std::ostringstream ss;
    ss << v;
    return ss.str();
}

// Hero bonus of an attacker's side; the constants are single-precision values widened to double.
double heroBonus(Actor* a) {
    // The result is a fraction of the base damage, which calDamage() adds to it: 0.2 means a fifth
    // more, -0.1 a tenth less. An actor without a side gets 0.
    Player* p = a->MyPlayer();
    if (!p) return 0.0;
    auto& world = ActorWorld::get();
    if (world.heroOf(p) == Hero::Hero2) {
        LevelMap* map = a->LvMap();
        if (map && world.terrainAt(map, a->TilePos()) == TerrainType::Land) {
            // skill1 is asked first, so it decides when both skills are on.
            if (world.skill1(p)) return static_cast<double>(0.2f);
            if (world.skill2(p)) return static_cast<double>(0.4f);
            return static_cast<double>(0.1f);
        }
        return 0.0;
    }
    if (world.heroOf(p) == Hero::Hero3) {
        if (a->isJinZhan()) {
            if (world.skill1(p)) return static_cast<double>(0.3f);
            if (world.skill2(p)) return 0.5;
            return static_cast<double>(0.2f);
        }
        return static_cast<double>(-0.1f);
    }
    return 0.0;
}
}  // namespace

void Actor::attack(Actor* actor, std::function<void()> aiCB) {
    // The lambda holds plain pointers to both actors, so both must still exist when the hit is
    // shown, which can be later than this call.
    attackPre(
        actor, [this, actor] { resolveAttack(actor); }, std::move(aiCB));
}

void Actor::resolveAttack(Actor* target) {
    Actor* a = this;
    float d = a->calDamage(target, AppConst::V3INTDefault, -1);
    Log::info(a->actorName() + "(" + fmtFloat(a->CurrentHp()) + ")[attack]->" + target->actorName() + "(" +
              fmtFloat(target->CurrentHp()) + ") damage is " + fmtFloat(d));
    // The damage is taken off before the counterattack is worked out, so the target strikes back
    // with the hit points it has left, and a target at 0 does not strike back.
    target->setCurrentHp(target->CurrentHp() - d);
    if (target->CurrentHp() > 0 && target->canAttack(a, AppConst::V3INTDefault, true, false, false)) {
        float d2 = target->calDamage(a, AppConst::V3INTDefault, -1);
        Log::info(target->actorName() + "(" + fmtFloat(target->CurrentHp()) + ")[dattack]->" + a->actorName() + "(" +
                  fmtFloat(a->CurrentHp()) + ") damage is " + fmtFloat(d2));
        if (d2 > 0) a->setCurrentHp(a->CurrentHp() - d2);
        if (target->isWarActor()) {
            auto* t = static_cast<WarActor*>(target);
            if (t->ActorModel().isHero) t->AddCO(a->CurrentHp() > 0 ? ActionType::Attack : ActionType::AttackDie);
        }
    }
    if (a->isWarActor()) {
        auto* u = static_cast<WarActor*>(a);
        if (u->ActorModel().isHero) u->AddCO(target->CurrentHp() > 0 ? ActionType::Attack : ActionType::AttackDie);
        // _isCrit still holds the result of this actor's own strike, stored by getCrit() during
        // calDamage() above. The target's counterattack writes the target's flag, not this one.
        if (u->_isCrit) Audio::Instance().playEffect(sounds::kCritical);
        if (u->_isCrit && u->onCritical) u->onCritical();
    }
    a->setOperatorCnt(0);
    a->attackLater(target);
}

// Example: base 50 with a bonus of 0.2 gives B = 60. With 100 hit points x stays 60. A target with
// 100 hit points on defence 3 has a shield of 30, so the factor is (200 - 115) / 100 = 0.85 and
// the damage 51, before the critical factor.
float Actor::calDamage(Actor* actor, Vector3Int tilePos, float advanceHp) {
    int base = GameConfigManager::Instance().getDamage(getId(), actor->getId());
    double b = heroBonus(this);
    // The bonus is cut towards zero before it is added: base 55 with -0.1 gives -5.5, cut to -5,
    // so B is 50.
    int B = base + static_cast<int>(std::trunc(b * static_cast<double>(base)));
    float H = advanceHp == -1 ? CurrentHp() : advanceHp;
    int D = actor->dtr(AppConst::V3INTDefault);
    float HT = actor->CurrentHp();
    getWeather();
    // getCrit() also stores its answer in _isCrit, so a call made just to estimate damage changes
    // that flag too. Actors that are not units have no critical hits and use the factor 1.
    float c = isWarActor() ? static_cast<WarActor*>(this)->getCrit(tilePos, actor, D) : 1.0f;
    float x = static_cast<float>(B * 100) / 100.0f + 0.0f;
    x = x * (H / 10.0f);
    x = x / 10.0f;
    // Terrain protects in proportion to the target's hit points: defence 3 is worth 30 at 100 hit
    // points but 15 at 50.
    float shield = (HT / 10.0f) * static_cast<float>(D);
    // Without any shield the factor is 1.15, and each shield point takes 0.01 off it.
    x = x * ((200.0f - (85.0f + shield)) / 100.0f);
    return x * c;
}

int Actor::dtr(Vector3Int tilePos) {
    // Aircraft get no terrain defence, whatever tile they are over.
    if (isAircraft()) return 0;
    Vector3Int tile = tilePos == AppConst::V3INTDefault ? _tilePos : tilePos;
    if (!_levelMap) return terrainDefence(TerrainType::Land);
    auto& world = ActorWorld::get();
    int d = terrainDefence(world.terrainAt(_levelMap, tile));
    // This raises a defence of 0 to 2 up to 3. Values of 4 and more skip it, so the bonus cannot
    // lower a better terrain.
    if (d < 4 && world.isHero2BaoShi(_levelMap, tile, _ownner)) d = 3;
    return d;
}

void Actor::damageAniEnd() {
    ActorWorld::get().actorDir(this, 0);
    if (_oldTilePos != _tilePos) notifyFogUpdate();
}

void Actor::notifyFogUpdate() {
    EventManager::dispathcer().sendEvent(EventManager::EventType::lvmap_update_fog, {}, this);
}

bool Actor::checkInFog(bool needUpdateUI) {
    auto& world = ActorWorld::get();
    if (!_levelMap || !world.useFog(_levelMap)) return false;
    // The flag is stored before updateInFogDraw() runs, so an override can read InFog() for the
    // new state.
    _inFog = world.tilePosInFog(_levelMap, _tilePos);
    if (needUpdateUI) updateInFogDraw();
    return _inFog;
}

// ---------------------------------------------------------------- critical hits

namespace {
// A unit of self's side on one of the four tiles next to pos, optionally of self's own type
// (and then never self).
bool friendNextTo(Actor* self, Vector3Int pos, const std::string* sameId) {
    static const Vector3Int dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    auto& world = ActorWorld::get();
    for (auto d : dirs) {
        Actor* n = world.actorOnTile(pos + d);
        // Two actors without a side would count as friends in this comparison, which is why
        // getCrit() asks for MyPlayer() before calling.
        if (!n || !n->isWarActor() || n->MyPlayer() != self->MyPlayer()) continue;
        // When pos is a tile the unit has not moved to yet, the unit can still be registered next
        // to it and would otherwise find itself.
        if (sameId && n == self) continue;
        if (!sameId || n->getId() == *sameId) return true;
    }
    return false;
}
}  // namespace

// Each type id has its own condition for a critical hit, and an id not listed gets none. The
// return value is the factor for the damage: the model's _crit, or 1.
float WarActor::getCrit(Vector3Int tilePos, Actor* target, int targetDtr) {
    Vector3Int from = tilePos == AppConst::V3INTDefault ? _tilePos : tilePos;
    const std::string id = getId();
    bool crit = false;
    if (id == "100004" || id == "100006" || id == "100011") {
        crit = MyPlayer() && friendNextTo(this, from, &id);
    } else if (id == "100001") {
        // dtr() resolves V3INTDefault itself, so tilePos can be passed on unchanged.
        crit = dtr(tilePos) > 2;
    } else if (id == "100003" || id == "100013") {
        // These two types keep the flag they already have, so it has to be set before the damage
        // is computed.
        crit = _isCrit;
    } else if (id == "100008") {
        // The nearest distance of the range counts here and the farthest for 100012 below: with a
        // range of 2-5 they are 2 and 5.
        crit = getDistance(target) == _warActorModel._range.start;
    } else if (id == "100012") {
        crit = getDistance(target) == _warActorModel._range.end;
    } else if (id == "100005") {
        // The limit is included: 40 hit points are critical, 41 are not.
        crit = CurrentHp() <= 40;
    } else if (id == "200001") {
        crit = targetDtr > 2;
    } else if (id == "200004") {
        crit = MyPlayer() && friendNextTo(this, from, nullptr);
    } else if (id == "200003") {
        crit = _levelMap && ActorWorld::get().terrainAt(_levelMap, target->TilePos()) == TerrainType::DirtRoad;
    }
    // Stored for resolveAttack(), which plays the sound and calls onCritical from it.
    _isCrit = crit;
    return crit ? _warActorModel._crit : 1.0f;
}

}  // namespace gw
