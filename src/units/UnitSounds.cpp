/*
 * Resolves a unit model to its two effect names, with one parser serving two callers. The game's
 * lookup goes through a cached table and turns a fault into a warning plus defaults; the check
 * parses afresh and hands the fault back, leaving the cache alone.
 */
#include "units/UnitSounds.h"

#include <map>

#include "platform/JsonFile.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace gw {
namespace {

using Table = std::map<std::string, UnitSounds>;

// All or nothing: the first bad entry fails the whole table, so a partly filled one is never
// returned.
Loaded<Table> readTable(const std::string& path) {
    auto file = readJsonFile(path);
    if (!file) return file.error();
    const nlohmann::json& doc = file->doc;
    if (!doc.is_object() || !doc.contains("units") || !doc["units"].is_object())
        return LoadError{path, 0, "units", "an object of animation sets is needed"};
    Table table;
    for (const auto& [set, entry] : doc["units"].items()) {
        UnitSounds s;
        // Both keys are proved to be strings here, so the get calls below cannot throw on a wrong
        // type.
        for (const char* key : {"move", "strike"}) {
            if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string())
                return LoadError{path, 0, "units." + set, std::string("\"") + key + "\" must be an effect name"};
        }
        s.move = entry["move"].get<std::string>();
        s.strike = entry["strike"].get<std::string>();
        table[set] = std::move(s);
    }
    return table;
}

// The table of the data folder in use, read once per folder.
const Table& table() {
    static std::string dir;
    static Table loaded;
    static bool read = false;
    // The flag is set before reading, so a failed table is not retried, nor its warning repeated,
    // until the folder changes.
    if (!read || dir != Resources::dataDir()) {
        read = true;
        dir = Resources::dataDir();
        const std::string path = dir + "/sound/cues.json";
        auto t = readTable(path);
        if (t) {
            loaded = std::move(t.value());
        } else {
            // Without this, the previous folder's cues would still be served.
            loaded.clear();
            Log::warning("sound: " + t.error().message() + "; units make their default sounds");
        }
    }
    return loaded;
}

const char* moveByKind(WarActorModel::Movement m) {
    switch (m) {
        case WarActorModel::Movement::Shoes: return "move_foot";
        case WarActorModel::Movement::Tire: return "move_wheels";
        case WarActorModel::Movement::track: return "move_tracks";
        case WarActorModel::Movement::Sea: return "move_hull";
        case WarActorModel::Movement::Air: return "move_jet";
        case WarActorModel::Movement::None: break;
    }
    return "";
}

}  // namespace

UnitSounds unitSoundsOf(const WarActorModel& model) {
    const Table& t = table();
    if (auto it = t.find(model._animaionCtl); it != t.end()) return it->second;
    // An unlisted Tire unit gets move_wheels and strike_cannon; a listed one takes both names from
    // its entry.
    return {moveByKind(model.MMovement()), "strike_cannon"};
}

LoadStatus checkUnitSounds(const std::string& path) {
    auto t = readTable(path);
    if (!t) return t.error();
    return std::nullopt;
}

}  // namespace gw
