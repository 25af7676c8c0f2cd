/*
 * Keeps the books of one side: the actors it holds, what it pays for units, and the tallies level
 * scripting reads. Adding an actor files it under its type id and points it back at this side, and
 * the unit and tile counts walk those lists afresh at each call. Removing an actor also takes it
 * out of the attack queues and the hero list, while the rescue list has its own removal call. The
 * lists hold plain pointers and destroying a side frees no actor, so an actor has to be removed
 * before it is deleted.
 */
#include "battle/Player.h"

#include <algorithm>
#include <cmath>

#include "common/EventManager.h"
#include "common/Saturate.h"
#include "units/ActionType.h"
#include "units/Actor.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
// Filter texts of the count without positions.
const std::string kAnyUnitNoPos = "任何部队";
const std::string kAnyUnitOrBuildingNoPos = "任何部队与建筑物";
// Filter texts of the count with positions.
const std::string kAnyUnitPos = "任何单位";
const std::string kAnyUnitOrBuildingPos = "任何单位/建筑物";
// Shared by both forms.
const std::string kAnyHero = "任何英雄";
const std::string kAnyBuilding = "任何建筑物";

bool isHeroUnit(Actor* a) { return a->isWarActor() && static_cast<WarActor*>(a)->ActorModel().isHero; }
}  // namespace

Player::Player(Ownner ownner, PlayerColor color, Hero hero, int gold, int round, std::string heroName)
    : _gold(gold), _round(round), _heroName(std::move(heroName)), _ownner(ownner), _playerColor(color), _hero(hero) {}

Player::~Player() = default;

void Player::addActor(Actor* actor) {
    std::string id = actor->uid();
    auto it = std::find_if(_actors.begin(), _actors.end(), [&](auto& p) { return p.first == id; });
    if (it == _actors.end()) {
        _actors.emplace_back(id, std::vector<Actor*>{});
        // Growing the vector can invalidate the iterator from the search, so the new entry is
        // fetched again.
        it = _actors.end() - 1;
    }
    it->second.push_back(actor);
    actor->setMyPlayer(this);
}

// The actor must still report the uid it was added under, or its list entry is not found.
void Player::removeActor(Actor* actor) {
    std::string id = actor->uid();
    for (auto& [key, list] : _actors) {
        if (key != id) continue;
        auto pos = std::find(list.begin(), list.end(), actor);
        if (pos != list.end()) list.erase(pos);
        break;
    }
    if (actor->isWarActor()) removeAttackUnit(static_cast<WarActor*>(actor));
    std::erase(_heros, actor);  // a destroyed hero is no longer the side's hero
}

// The result points into _actors, so adding an actor of a new type id may leave it dangling.
const std::vector<Actor*>* Player::actorsOf(const std::string& id) const {
    for (auto& [key, list] : _actors)
        if (key == id) return &list;
    return nullptr;
}

bool Player::haveActor(const std::string& id) const {
    auto* list = actorsOf(id);
    return list && !list->empty();
}

// Returns a fresh copy of the pointers, so a caller may add or remove actors while looping over
// it.
std::vector<Actor*> Player::allActors() const {
    std::vector<Actor*> out;
    for (auto& [key, list] : _actors) out.insert(out.end(), list.begin(), list.end());
    return out;
}

int Player::getWarActorTotal() const {
    int n = 0;
    for (auto& [key, list] : _actors) {
        for (Actor* a : list) {
            if (a->isWarActor()) {
                ++n;
            } else if (a->isWarBuilding()) {
                auto t = static_cast<WarBuilding*>(a)->Model()._type;
                using B = BuildingModel::Base;
                if (t == B::arsenal || t == B::dock || t == B::airport || t == B::castle) ++n;
            }
        }
    }
    return n;
}

// A null list counts over the whole side, an empty one gives 0. The any-unit texts differ between
// the two forms, so a text meant for the other form matches nothing.
int Player::specifyUnitNum(const std::string& actorId, const std::vector<Vector3Int>* vec3Ints) const {
    int count = 0;
    for (auto& [key, list] : _actors) {
        if (!vec3Ints) {
            if (key == actorId) {
                // Assigning is enough: a type id has one key and matches no filter text, so
                // nothing was counted before.
                count = static_cast<int>(list.size());
                continue;
            }
            for (Actor* a : list) {
                if (a->isWarActor()) {
                    if (actorId == kAnyUnitNoPos || (actorId == kAnyHero && isHeroUnit(a)) ||
                        actorId == kAnyUnitOrBuildingNoPos)
                        ++count;
                } else if (a->isWarBuilding()) {
                    if (actorId == kAnyBuilding || actorId == kAnyUnitOrBuildingNoPos) ++count;
                }
            }
            continue;
        }
        for (Actor* a : list) {
            // A tile listed twice counts its actor twice.
            for (const Vector3Int& p : *vec3Ints) {
                if (p != a->TilePos()) continue;
                if (key == actorId) {
                    ++count;
                } else if (a->isWarActor()) {
                    if ((actorId == kAnyHero && isHeroUnit(a)) || actorId == kAnyUnitPos ||
                        actorId == kAnyUnitOrBuildingPos)
                        ++count;
                } else if (a->isWarBuilding()) {
                    if (actorId == kAnyBuilding || actorId == kAnyUnitOrBuildingPos) ++count;
                }
            }
        }
    }
    return count;
}

bool Player::isCaptureAll(const std::vector<Vector3Int>& vec3Ints) const {
    // Without this check the loop would be skipped and an empty list would count as held.
    if (vec3Ints.empty()) return false;
    auto all = allActors();
    for (const Vector3Int& p : vec3Ints) {
        bool held = std::any_of(all.begin(), all.end(), [&](Actor* a) { return a->TilePos() == p; });
        if (!held) return false;
    }
    return true;
}

bool Player::canBuild(const WarActorModel& model) const { return _gold >= model.Price(); }

int Player::priceFor(const WarActorModel& model) const {
    int price = model.Price();
    if (_hero == Hero::Hero1) {
        float f = (_skill1 || _skill2) ? 0.5f : 0.1f;
        // The discount is rounded down, so the odd part is paid: at 0.5 a price of 75 gives
        // floor(37.5) = 37 off and costs 38.
        price -= static_cast<int>(std::floor(f * static_cast<float>(price)));
    }
    return price;
}

void Player::buildActor(const WarActorModel& model) {
    _gold = saturatingAdd(_gold, -static_cast<long long>(priceFor(model)));
    notifyUpdateUI();
}

void Player::notifyUpdateUI() {
    EventManager::dispathcer().sendEvent(EventManager::EventType::main_ui_update, {}, this);
}

void Player::addRoundCo() {
    for (WarActor* h : _heros) h->AddCO(ActionType::Round);
}

void Player::clearLimitCo() {
    for (WarActor* h : _heros) h->clearLimitCo();
}

void Player::addCaptureNum() {
    if (!_captureId.empty() && isCaptureFort())
        _captureNum += 1;
    else
        _captureNum = 0;
}

bool Player::isCaptureFort() const { return actorsOf(_captureId) != nullptr; }

void Player::addRescue(WarActor* warActor) {
    // -1 means no unit was ever put up for rescue, which getRescueLength passes on to tell it from
    // an emptied list.
    if (_rescueNum == -1) _rescueNum = 0;
    _rescue.push_back(warActor);
}

void Player::removeRescue(WarActor* warActor) {
    auto it = std::find(_rescue.begin(), _rescue.end(), warActor);
    if (it == _rescue.end()) return;
    if (warActor->CurrentHp() <= 0) _isRescueDie = true;
    // Counts units that left the list, fallen or alive; _isRescueDie records that one fell. Two
    // added and one removed give a count of 1 and a length of 1.
    _rescueNum += 1;
    _rescue.erase(it);
}

int Player::getRescueLength() const { return _rescueNum == -1 ? -1 : static_cast<int>(_rescue.size()); }

void Player::addAttackUnit(WarActor* actor, int queueIdx) {
    _attackUnits[queueIdx].push_back(actor);
    // This total is not lowered on removal: three added and one removed leave 3 here but a queue
    // length of 2.
    _attackUnitNums[queueIdx] += 1;
}

void Player::removeAttackUnit(WarActor* warActor) {
    // Looks only in the queue named by the unit's own queueIdx, so that field must match the index
    // given to addAttackUnit.
    auto it = _attackUnits.find(warActor->queueIdx);
    if (it == _attackUnits.end()) return;
    auto& q = it->second;
    auto pos = std::find(q.begin(), q.end(), warActor);
    if (pos != q.end()) q.erase(pos);
}

int Player::getAttaclUnitLength(int queueIdx) const {
    // Callers number queues from 1 while the maps are keyed one lower: asking for queue 1 reads
    // key 0. An unknown queue gives 0.
    auto it = _attackUnits.find(queueIdx - 1);
    return it == _attackUnits.end() ? 0 : static_cast<int>(it->second.size());
}

int Player::getAttaclUnitNum(int queueIdx) const {
    auto it = _attackUnitNums.find(queueIdx - 1);
    return it == _attackUnitNums.end() ? 0 : it->second;
}

}  // namespace gw
