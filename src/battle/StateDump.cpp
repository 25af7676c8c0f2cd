/*
 * Turns the current battle, read from the GameManager singleton, into ordered JSON, and reduces
 * its text to a 64-bit FNV-1a hash so that two states can be compared by a short value. Both
 * hashes start from the same dump, but one covers all of it while the other first drops the
 * operator counts, so they are not interchangeable. Key order, indentation and the final newline
 * are part of what is hashed: changing any of them changes the result.
 */
#include "battle/StateDump.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "battle/GameManager.h"
#include "units/Actor.h"
#include "common/Utils.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

// Widening 0.1f straight to double would print as 0.10000000149011612; going through the short
// text gives 0.1.
double shortestFloat(float v) { return std::strtod(Utils::shortestText(v).c_str(), nullptr); }

nlohmann::ordered_json stateDump() {
    using json = nlohmann::ordered_json;
    auto& gm = GameManager::Instance();
    json j = json::object();
    j["round"] = gm._round;
    j["turn"] = gm._currentTurnIdx;
    j["isOver"] = gm._isOver;
    j["winner"] = gm._winner ? json(toString(*gm._winner)) : json(nullptr);
    j["killsNum"] = gm._killsNum;
    j["deathNum"] = gm._deathNum;
    json sides = json::array();
    for (size_t i = 0; i < gm._playersOrder.size(); ++i) {
        Player* p = gm.getPlayer(static_cast<int>(i));
        // Empty slots are skipped, so an index in "sides" can differ from the one in
        // _playersOrder.
        if (!p) continue;
        sides.push_back({{"owner", toString(p->OOwnner())},
                         {"gold", p->Gold()},
                         {"hero", toString(p->HHero())},
                         {"skill1", p->Skill1()},
                         {"skill2", p->Skill2()},
                         {"captureNum", p->CaptureNum()},
                         {"rescueNum", p->RescueNum()},
                         {"ai", p->isAI()}});
    }
    j["sides"] = std::move(sides);
    json actors = json::array();
    gm._actorsDict.forEach([&](const Vector3Int& key, Actor* a) {
        // Buildings keep null cargo and co 0, so every entry has the same keys.
        json cargo = nullptr;
        int co = 0;
        if (a->isWarActor()) {
            auto* u = static_cast<WarActor*>(a);
            co = u->CO();
            if (u->ActorModel().Load() && u->_loadWarActor) cargo = u->_loadWarActor->UUID();
        }
        actors.push_back({{"uuid", a->UUID()},
                          {"id", a->getId()},
                          {"kind", a->isWarBuilding() ? "WarBuilding" : "WarActor"},
                          {"owner", toString(a->OOwnner())},
                          {"tile", {key.x, key.y}},
                          {"hp", shortestFloat(a->CurrentHp())},
                          {"operator", a->OperatorCnt()},
                          {"co", co},
                          {"cargo", cargo}});
    });
    j["actors"] = std::move(actors);
    return j;
}

std::string stateDumpText() {
    // Keys in a fixed order so that equal states give equal bytes.
    return stateDump().dump(2) + "\n";
}

std::uint64_t fnv1a64(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // Unsigned, so bytes above 127 are not sign-extended into the high bits of h.
    for (unsigned char c : text) {
        h ^= c;
        // Overflow wraps modulo 2^64, as FNV requires.
        h *= 0x100000001b3ull;
    }
    return h;
}

std::uint64_t stateDumpHash() { return fnv1a64(stateDumpText()); }

std::string fnv1a64Hex(const std::string& text) {
    // 16 digits, zero-padded, plus the terminator.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(fnv1a64(text)));
    return buf;
}

std::string stateHash() { return stateHash(stateDump()); }

// Taken by value, so the erasing leaves a caller's own dump intact.
std::string stateHash(nlohmann::ordered_json j) {
    // Operator counts are left out: every actor's is set back to 1 when the next turn starts,
    // and the computer marks a unit that stays put without a command the peer would hear of.
    for (auto& actor : j["actors"]) actor.erase("operator");
    return fnv1a64Hex(j.dump(2) + "\n");
}

}  // namespace gw
