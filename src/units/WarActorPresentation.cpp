// How a unit is shown doing things: the walk along its path, the strike with its hit and end
// moments, the hit reaction, the hit-point number counting, and the dying count-down that
// ends with the unit leaving the battle. The rules hang off these moments, so they run on the
// game clock in the window and headless alike.
#include <algorithm>
#include <cmath>

#include "platform/Audio.h"
#include "platform/Scheduler.h"
#include "platform/Tween.h"
#include "units/ActorWorld.h"
#include "units/UnitSounds.h"
#include "units/WarActor.h"
#include "units/WarActorAni.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
// Moment times used when a unit has no animation set (tests, tools): a default clip set played
// at the units' animation speed, like the data's clips. Clip times run at ANISPEED, so the hit
// 1/12 s into the strike clip comes 1/12 / 0.8 s after the strike starts on the game clock.
constexpr float kStrikeDelay = 0.3f;
constexpr float kStrikeHit = 0.083333336f / AppConst::ANISPEED;
constexpr float kStrikeLength = 0.6f / AppConst::ANISPEED;
constexpr float kInjuredLength = 0.4f / AppConst::ANISPEED;
constexpr float kDieLength = 0.8f / AppConst::ANISPEED;

// Runs fn after delay unless the battle it belongs to has been forgotten.
void later(float delay, std::function<void()> fn) {
    int serial = ActorWorld::get().battleSerial();
    Scheduler::Instance().delayCall(delay, [serial, fn = std::move(fn)] {
        if (ActorWorld::get().battleSerial() == serial) fn();
    });
}
}  // namespace

std::string WarActor::hpNumber(float hp) {
    float tenth = hp / 10.0f;
    int shown = tenth > 0 && tenth < 1 ? 1 : static_cast<int>(tenth);
    return std::to_string(shown);
}

bool WarActor::onWater() {
    if (!_levelMap) return false;
    auto t = ActorWorld::get().terrainAt(_levelMap, _tilePos);
    using T = TerrainType;
    return t == T::Sea || t == T::Waterweeds || t == T::Reef;
}

void WarActor::playState(const std::string& name) {
    if (name == _stateName && (name == "loop" || name == "water" || name == "go" || name == "up")) return;
    _stateName = name;
    if (!_warActorAni) return;
    if (name == "loop" || name == "water")
        _warActorAni->playIdle();
    else if (name == "go" || name == "up")
        _warActorAni->playWalk(name == "up");
}

void WarActor::playIdle() { playState(onWater() ? "water" : "loop"); }

void WarActor::onStart() {
    localPosition.z = 0;
    _textHpVisible = false;
    isShowHp = isDieDelayTime = isUpdateHp = false;
    _flipX = _tilePos.x > 0 || (_tilePos.x == 0 && _ownner != Ownner::Friendly);
    playIdle();
}

void WarActor::face(Actor* actor) {
    if (!actor) return;
    float dx = actor->position().x - position().x;
    if (std::fabs(dx) > AppConst::Epsilon) _flipX = dx < 0;
}

// ---------------------------------------------------------------- walk

void WarActor::moveTo(int pathCount, const std::vector<Vector3Int>& tileVec3s,
                      const std::vector<Vector3>& worldTileVec3s, std::function<void()> cb) {
    playState(onWater() ? "water" : "go");
    std::vector<Vector3> points{position()};
    std::vector<float> ends;  // time at which each step arrives
    float t = 0;
    size_t walked = 0;
    auto& world = ActorWorld::get();
    for (size_t j = 0; j < worldTileVec3s.size(); ++j) {
        Vector3 from = points.back();
        Vector3 to = worldTileVec3s[j];
        float speed = j < 6 ? _moveSpeed : _moveSpeed6;
        t += speed > 0 ? (to - from).length() / speed : 0;
        points.push_back(to);
        ends.push_back(t);
        walked = j + 1;
        if (j + 1 < tileVec3s.size() && _inFog) {
            Actor* next = world.registeredOn(tileVec3s[j + 1]);
            if (next && next->OOwnner() != Ownner::None && next->OOwnner() != _ownner) break;
        }
    }
    bool cut = static_cast<int>(walked) < pathCount;
    Vector3Int before = _tilePos;
    if (walked > 0) {
        Vector3 last = worldTileVec3s[walked - 1];
        updateTilePos(last, false);
    }
    bool moved = before != _tilePos;
    _walking = true;
    if (t > 0) {
        Audio::Instance().stopLoop(_moveSound);
        _moveSound = Audio::Instance().playLoop(unitSoundsOf(ActorModel()).move);
    }

    auto finish = [this, cb = std::move(cb), cut, moved] {
        _walking = false;
        Audio::Instance().stopLoop(_moveSound);
        _moveSound = 0;
        if (CurrentHp() > 0) playIdle();
        if (cb)
            cb();
        else
            setOperatorCnt(0);
        if (cut) {
            ++_sightedCount;
            if (onSighted) onSighted();
        }
        if (moved) notifyFogUpdate();
    };
    if (t <= 0) {
        if (points.size() > 1) setPosition(points.back());
        later(0, std::move(finish));
        return;
    }
    // One clock for the whole walk: position j is reached at ends[j], whatever the frame steps.
    // The walk belongs to the unit: a unit taken off the map mid-walk takes its walk with it.
    Tweens::Instance().value(
        0, t, t,
        [this, points, ends](float now) {
            size_t j = 0;
            while (j + 1 < ends.size() && now > ends[j]) ++j;
            float start = j == 0 ? 0 : ends[j - 1];
            float span = ends[j] - start;
            float f = span > 0 ? std::clamp((now - start) / span, 0.0f, 1.0f) : 1.0f;
            Vector3 a = points[j], b = points[j + 1];
            setPosition(a + (b - a) * f);
            float dx = b.x - a.x, dy = b.y - a.y;
            if (std::fabs(dx) > AppConst::Epsilon) _flipX = dx < 0;
            playState(dy > AppConst::Epsilon ? "up" : (onWater() ? "water" : "go"));
        },
        Ease::Linear, std::move(finish), this);
}

// ---------------------------------------------------------------- strike

void WarActor::attackPre(Actor* actor, std::function<void()> cb, std::function<void()> endCB) {
    AttackType type;
    float dx = actor->position().x - position().x;
    if (std::fabs(dx) < 0.001f)
        type = actor->position().y >= position().y ? AttackType::Up : AttackType::Down;
    else
        type = dx < 0 ? AttackType::Left : AttackType::Right;
    face(actor);
    // A target can leave the map while the strike is shown (a gem building that falls is
    // destroyed): it is looked up in the registry before it is touched again.
    auto stillThere = [actor] { return ActorWorld::get().isRegistered(actor); };
    const bool targetIsBuilding = actor->isWarBuilding();
    _attackCB = [this, actor, stillThere, cb = std::move(cb)] {
        if (!stillThere()) return;
        Audio::Instance().playEffect(actor->isWarBuilding() ? sounds::kHitBuilding : sounds::kHit);
        cb();
        if (actor->isWarActor()) {
            auto* t = static_cast<WarActor*>(actor);
            t->face(this);
            t->beAttacked();
        }
    };
    auto* unitTarget = actor->isWarActor() ? static_cast<WarActor*>(actor) : nullptr;
    _attackEndCB = [this, actor, unitTarget, endCB, stillThere, targetIsBuilding] {
        if (CurrentHp() > 0) playIdle();
        if (_levelMap) ActorWorld::get().setIsTouch(_levelMap, true);
        bool alive = stillThere() && actor->CurrentHp() > 0;
        if (alive || targetIsBuilding) {
            // The target lived: this exchange is over, and its end must not run again later.
            if (unitTarget && alive) unitTarget->aiAttackEndCB = nullptr;
            if (endCB) endCB();
        }
    };
    if (unitTarget) unitTarget->aiAttackEndCB = endCB;
    _striking = true;
    later(kStrikeDelay, [this, type] { playStrike(type); });
}

void WarActor::playStrike(AttackType type) {
    static const char* states[] = {"attack0", "attack1", "attack2", "attack3"};
    _stateName = states[static_cast<int>(type) - static_cast<int>(AttackType::Right)];
    Audio::Instance().playEffect(unitSoundsOf(ActorModel()).strike);
    if (_warActorAni) {
        _warActorAni->playAttack(static_cast<gw::AttackType>(static_cast<int>(type)));
        return;
    }
    later(kStrikeHit, [this] { attAni(); });
    later(kStrikeLength, [this] { attAniEnd(); });
}

void WarActor::attAni() {
    if (!_attackCB) return;
    auto cb = std::move(_attackCB);
    _attackCB = nullptr;
    cb();
}

void WarActor::attAniEnd() {
    _striking = false;
    showHp();
    if (!_attackEndCB) return;
    auto cb = std::move(_attackEndCB);
    _attackEndCB = nullptr;
    cb();
}

void WarActor::beAttacked() {
    if (CurrentHp() > 0) playInjured();
}

// ---------------------------------------------------------------- hit points and death

void WarActor::playInjured() {
    _stateName = onWater() ? "waterinjured" : "injured";
    if (_warActorAni) {
        _warActorAni->playInjured();
        return;
    }
    _injuredAnim = true;
    later(kInjuredLength, [this] { injuredEnd(); });
}

void WarActor::injuredEnd() {
    if (!_injuredAnim) return;
    _injuredAnim = false;
    showHp();
    if (CurrentHp() <= 0)
        startDying();
    else
        playIdle();
}

void WarActor::startDying() {
    if (isDieDelayTime || _dyingAnim) return;
    _striking = false;  // a strike cut short by the death never reaches its end
    int last = 0;
    if (!_textHp.empty()) last = std::max(0, std::atoi(_textHp.c_str()));
    _delayTimes.clear();
    for (int v = last; v >= 0; --v) _delayTimes.push_back(v);
    _delayTimeIdx = 0;
    _dieDelayTempTime = 0;
    _textHpVisible = true;
    isDieDelayTime = true;
}

void WarActor::playDie() {
    _stateName = onWater() ? "waterdie" : "die";
    _dyingAnim = true;
    Audio::Instance().playEffect(sounds::kExplosion);
    if (_warActorAni) {
        _warActorAni->playDie();
        return;
    }
    later(kDieLength, [this] { aniEnd(); });
}

void WarActor::aniEnd() {
    if (!_dyingAnim) return;
    _dyingAnim = false;
    auto end = std::move(_attackEndCB);
    auto ai = std::move(aiAttackEndCB);
    _attackEndCB = nullptr;
    aiAttackEndCB = nullptr;
    if (end) end();
    if (ai) ai();
    damageAniEnd();
}

void WarActor::showHp() {
    isShowHp = true;
    _showHpTimer = 0;
}

void WarActor::updateHpUI() {
    if (isDieDelayTime) return;
    if (_oldHp == -1 && _currentHp >= 100) {
        _textHp = "10";
        _shownHp = _currentHp;
    }
    if (_currentHp <= 0) {
        playInjured();
        return;
    }
    if (_oldHp != -1 && _oldHp != _currentHp) {
        _shownHp = _oldHp;
        isUpdateHp = true;
        updateHpTime = AppConst::HpTime / (std::floor(std::fabs(_currentHp - _oldHp) / 10.0f) + 1.0f);
        _hpStepTimer = 0;
    }
}

void WarActor::updateOperatorStateUI() {
    float v = _operatorCNT != 0 ? 1.0f : 0.5f;
    _bodyTint = {v, v, v, _bodyTint.a};
}

void WarActor::update(float dt) {
    if (_warActorAni) _warActorAni->animator().update();
    if (isShowHp) {
        _showHpTimer += dt;
        if (_showHpTimer >= showHpTime) {
            isShowHp = false;
            if (_currentHp < 100) _textHpVisible = true;
        }
    }
    if (isDieDelayTime) {
        _dieDelayTempTime += dt;
        bool edge = _delayTimeIdx == 0 || _delayTimeIdx + 1 == static_cast<int>(_delayTimes.size());
        float wait = edge ? tempDelayTime : _dieDelayTime;
        if (_dieDelayTempTime >= wait) {
            _dieDelayTempTime = 0;
            if (_delayTimeIdx < static_cast<int>(_delayTimes.size())) {
                _textHp = std::to_string(_delayTimes[static_cast<size_t>(_delayTimeIdx)]);
                ++_delayTimeIdx;
            } else {
                isDieDelayTime = false;
                _textHpVisible = false;
                playDie();
            }
        }
    }
    if (isUpdateHp && _textHpVisible) {
        _hpStepTimer += dt;
        if (_hpStepTimer >= updateHpTime) {
            _hpStepTimer = 0;
            if (_shownHp != _currentHp)
                _shownHp = _shownHp < _currentHp ? std::min(_shownHp + 10.0f, _currentHp)
                                                 : std::max(_shownHp - 10.0f, _currentHp);
            _textHp = hpNumber(_shownHp);
            if (_shownHp == _currentHp) {
                isUpdateHp = false;
                if (_currentHp >= 100) _textHpVisible = false;
            }
        }
    }
}

bool WarActor::presentationIdle() const {
    // A count waiting for the number to be shown holds nothing up.
    bool counting = isUpdateHp && _textHpVisible;
    if (_warActorAni && (_warActorAni->isInjuredEndEven || _warActorAni->isDieEvent)) return false;
    return !_walking && !_striking && !counting && !isDieDelayTime && !_dyingAnim && !_injuredAnim && !isShowHp;
}

}  // namespace gw
