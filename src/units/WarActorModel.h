// What a unit type can do: movement, range, vision, price, abilities and, for heroes, the
// skill reaches and CO row. The configuration gives one model per type id (shop, production,
// damage lookups); every unit on the map carries its own copy from its object template.
#pragma once

#include <string>
#include <string_view>

#include "units/BuildingModel.h"

namespace gw {

// An inclusive range of Manhattan distances.
struct MyRangeInt {
    int start = 0;
    int end = 0;
    bool inRange(int v) const { return start <= v && v <= end; }
    // Repair and boarding work only on adjacent tiles.
    static bool inRangeHpOrLoad(int v) { return v == 1; }
    friend bool operator==(const MyRangeInt&, const MyRangeInt&) = default;
};

class WarActorModel {
public:
    enum class Movement { Shoes = 0, Tire = 1, track = 2, Sea = 3, Air = 4, None = 5 };
    enum class HeroType { Hero0 = 0, Hero1 = 1, Hero2 = 2, Hero3 = 3, Hero4 = 4, Hero5 = 5, None = 6 };
    enum class COType { VeryFast = 0, Fast = 1, Medium = 2, Slow = 3, VerySlow = 4 };

    int _mp = 0;
    int _aimo = 0;
    int _gas = 0;
    int _vision = 0;
    int _price = 0;
    MyRangeInt _range;
    std::string _id;
    std::string _name;
    std::string _img;
    std::string _animaionCtl;
    BuildingModel::Base _base = BuildingModel::Base::arsenal;
    Movement _movement = Movement::None;
    bool _load = false;
    bool _capture = false;
    bool _onlyMove = false;
    // Template-only values.
    int _skillMp1 = 0, _skillMp2 = 0;
    int _cast1 = 0, _cast2 = 0;
    bool isHero = false;
    HeroType _heroType = HeroType::None;
    COType coType = COType::Medium;  // the CO table row (a member named COType would hide the type)
    float _crit = 1.0f;

    const std::string& Id() const { return _id; }
    // Movement points and range are read through the weather effect, which never changes them.
    int Mp() const;
    MyRangeInt Range() const;
    int Vision() const { return _vision; }
    int Price() const { return _price; }
    const std::string& Name() const { return _name; }
    BuildingModel::Base BBase() const { return _base; }
    Movement MMovement() const { return _movement; }
    bool Load() const { return _load; }
    bool Capture() const { return _capture; }
    bool OnlyMove() const { return _onlyMove; }

    // Radius of range marking: a unit that cannot move and strike reaches max(mp, range end).
    int getSearchMp() const;
    bool inSearchMpRange(int distance) const;
    // Damage this type deals to the given type (the configuration's table).
    int getDamage(const std::string& id) const;
    // Rocket-type units (anti-air missile, rocket launcher).
    bool isChe() const { return _id == "100008" || _id == "100012"; }
    bool isFly() const { return _movement == Movement::Air; }
    bool isRemote() const { return _range.start < _range.end; }
};

const char* toString(WarActorModel::Movement m);
const char* toString(WarActorModel::HeroType h);
const char* toString(WarActorModel::COType c);
// Parse an enumeration name as written in the data files; false when the name is unknown.
bool parseMovement(std::string_view name, WarActorModel::Movement& out);
bool parseHeroType(std::string_view name, WarActorModel::HeroType& out);
bool parseCOType(std::string_view name, WarActorModel::COType& out);
// Parses an attack range: "a-b", or "a" meaning a to a; false when the text is not one.
bool parseRange(std::string_view text, MyRangeInt& out);

}  // namespace gw
