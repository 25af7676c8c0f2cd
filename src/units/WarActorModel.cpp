/*
 * Works out how far a unit type can reach and converts its enumerations and ranges between values
 * and the text used in data files. Each enumeration has one table of value and name pairs;
 * toString and the matching parse function both search it through nameOf and valueOf, so a new
 * enumerator needs one new row to work both ways. Reach is built from Mp() and Range() rather than
 * from the fields, and damage is looked up in the shared GameConfigManager.
 */
#include "units/WarActorModel.h"

#include <algorithm>
#include <array>
#include <utility>

#include "units/ActionType.h"
#include "units/ConfigText.h"
#include "units/GameConfigManager.h"

namespace gw {

namespace {

// The result points at a string literal, so callers may keep it and must not free it. A value
// without a row gives "?", which no table holds, so it cannot be parsed back.
template <typename E, size_t N>
const char* nameOf(const std::array<std::pair<E, const char*>, N>& names, E value) {
    for (const auto& [e, n] : names)
        if (e == value) return n;
    return "?";
}

// The match is exact and case-sensitive: "track" is found, "Track" is not. On failure out keeps
// its former value, so a default set by the caller survives.
template <typename E, size_t N>
bool valueOf(const std::array<std::pair<E, const char*>, N>& names, std::string_view name, E& out) {
    for (const auto& [e, n] : names) {
        if (name == n) {
            out = e;
            return true;
        }
    }
    return false;
}

using Movement = WarActorModel::Movement;
using HeroType = WarActorModel::HeroType;
using COType = WarActorModel::COType;

// The array size must equal the number of rows: a larger size would leave rows with a null name,
// which valueOf would then compare against.
constexpr std::array<std::pair<Movement, const char*>, 6> kMovements{{{Movement::Shoes, "Shoes"},
                                                                      {Movement::Tire, "Tire"},
                                                                      {Movement::track, "track"},
                                                                      {Movement::Sea, "Sea"},
                                                                      {Movement::Air, "Air"},
                                                                      {Movement::None, "None"}}};
constexpr std::array<std::pair<HeroType, const char*>, 7> kHeroTypes{{{HeroType::Hero0, "Hero0"},
                                                                      {HeroType::Hero1, "Hero1"},
                                                                      {HeroType::Hero2, "Hero2"},
                                                                      {HeroType::Hero3, "Hero3"},
                                                                      {HeroType::Hero4, "Hero4"},
                                                                      {HeroType::Hero5, "Hero5"},
                                                                      {HeroType::None, "None"}}};
constexpr std::array<std::pair<COType, const char*>, 5> kCOTypes{{{COType::VeryFast, "VeryFast"},
                                                                  {COType::Fast, "Fast"},
                                                                  {COType::Medium, "Medium"},
                                                                  {COType::Slow, "Slow"},
                                                                  {COType::VerySlow, "VerySlow"}}};
constexpr std::array<std::pair<ActionType, const char*>, 7> kActionTypes{
    {{ActionType::None, "None"},
     {ActionType::Round, "Round"},
     {ActionType::Counterattack, "Counterattack"},
     {ActionType::Attack, "Attack"},
     {ActionType::CounterattackDie, "CounterattackDie"},
     {ActionType::AttackDie, "AttackDie"},
     {ActionType::UpperLimit, "UpperLimit"}}};

}  // namespace

// The weather never changes movement points or ranges (its effect is always none), so both
// read the stored values.
int WarActorModel::Mp() const { return _mp; }
MyRangeInt WarActorModel::Range() const { return _range; }

// With 5 movement points and range 2-3, a unit reaches 5 + 3 = 8, or max(5, 3) = 5 when _onlyMove
// is set.
int WarActorModel::getSearchMp() const { return _onlyMove ? std::max(Mp(), Range().end) : Mp() + Range().end; }

// The lower bound is exclusive, unlike MyRangeInt::inRange: with range 2-3 and reach 8, distances
// 3 to 8 pass.
bool WarActorModel::inSearchMpRange(int distance) const {
    return Range().start < distance && distance <= getSearchMp();
}

// This type's id goes first as the one dealing the damage, the target's second.
int WarActorModel::getDamage(const std::string& id) const { return GameConfigManager::Instance().getDamage(_id, id); }

const char* toString(WarActorModel::Movement m) { return nameOf(kMovements, m); }
const char* toString(WarActorModel::HeroType h) { return nameOf(kHeroTypes, h); }
const char* toString(WarActorModel::COType c) { return nameOf(kCOTypes, c); }
const char* toString(ActionType t) { return nameOf(kActionTypes, t); }

bool parseMovement(std::string_view name, WarActorModel::Movement& out) { return valueOf(kMovements, name, out); }
bool parseHeroType(std::string_view name, WarActorModel::HeroType& out) { return valueOf(kHeroTypes, name, out); }
bool parseCOType(std::string_view name, WarActorModel::COType& out) { return valueOf(kCOTypes, name, out); }
bool parseActionType(std::string_view name, ActionType& out) { return valueOf(kActionTypes, name, out); }

// "2-5" gives 2 to 5 and "3" gives 3 to 3, while "5-2" and "1-2-3" are refused.
bool parseRange(std::string_view text, MyRangeInt& out) {
    std::vector<std::string_view> parts = ConfigText::split(text, '-');
    if (parts.size() > 2) return false;
    // Filled locally and copied to out only after every check, so a refused text leaves out
    // unchanged.
    MyRangeInt r;
    // Admits only non-empty runs of 0 to 9, so signs and spaces are refused before parseInt sees
    // them.
    auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(parts[0]) || !ConfigText::parseInt(parts[0], r.start)) return false;
    r.end = r.start;
    if (parts.size() == 2 && (!digits(parts[1]) || !ConfigText::parseInt(parts[1], r.end))) return false;
    if (r.end < r.start) return false;
    out = r;
    return true;
}

}  // namespace gw
