// The enumerations of sides, shared by the whole game. In C++ they live at namespace level
// and Player re-exports them (Player::Ownner and friends).
#pragma once

namespace gw {

enum class Ownner { None = 0, Friendly = 1, Enemy = 2 };
enum class PlayerColor { None = 0, HongSe = 1, LanSe = 2, LvSe = 3, ZiSe = 4, Enemy = 5 };
enum class Hero { Hero0 = 0, Hero1 = 1, Hero2 = 2, Hero3 = 3, Hero4 = 4, Hero5 = 5, None = 6 };
enum class Race { None = 0, Race0 = 1, Race1 = 2, Race2 = 3, Race3 = 4 };

const char* toString(Ownner o);
const char* toString(PlayerColor c);
const char* toString(Hero h);
// Parses an enumeration name; false when the name is unknown.
bool parseOwnner(const char* name, Ownner& out);
bool parsePlayerColor(const char* name, PlayerColor& out);
bool parseHero(const char* name, Hero& out);

}  // namespace gw
