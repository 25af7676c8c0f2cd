/*
 * Turns the side enumerations into names and back. The parsers compare their input with toString's
 * own results, so each name is spelled in one place.
 */
#include "common/PlayerTypes.h"

#include <cstring>
#include <initializer_list>

namespace gw {

const char* toString(Ownner o) {
    switch (o) {
        case Ownner::None: return "None";
        case Ownner::Friendly: return "Friendly";
        case Ownner::Enemy: return "Enemy";
    }
    return "None";
}

const char* toString(PlayerColor c) {
    // Indexed by the enumerator's value, so the order must follow the enumeration and only
    // declared values may be passed.
    static const char* names[] = {"None", "HongSe", "LanSe", "LvSe", "ZiSe", "Enemy"};
    return names[static_cast<int>(c)];
}

const char* toString(Hero h) {
    static const char* names[] = {"Hero0", "Hero1", "Hero2", "Hero3", "Hero4", "Hero5", "None"};
    return names[static_cast<int>(h)];
}

bool parseOwnner(const char* name, Ownner& out) {
    for (Ownner o : {Ownner::None, Ownner::Friendly, Ownner::Enemy}) {
        if (std::strcmp(name, toString(o)) == 0) {
            // Written only on a match; an unknown name leaves the caller's value as it was.
            out = o;
            return true;
        }
    }
    return false;
}

bool parsePlayerColor(const char* name, PlayerColor& out) {
    for (int i = 0; i <= 5; ++i) {
        if (std::strcmp(name, toString(static_cast<PlayerColor>(i))) == 0) {
            out = static_cast<PlayerColor>(i);
            return true;
        }
    }
    return false;
}

bool parseHero(const char* name, Hero& out) {
    // 6 is Hero::None, the last enumerator; the bound and the name table must grow together.
    for (int i = 0; i <= 6; ++i) {
        if (std::strcmp(name, toString(static_cast<Hero>(i))) == 0) {
            out = static_cast<Hero>(i);
            return true;
        }
    }
    return false;
}

}  // namespace gw
