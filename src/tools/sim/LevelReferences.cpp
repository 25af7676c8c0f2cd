/*
 * Checks that what a level's triggers refer to exists on that level's map. For each numbered map
 * file the task manager loads the matching triggers, the map is built as for play and reduced to
 * its area, actors and terrain, and then every condition and action is compared with those facts.
 * Units need not stand on the map at the start: a first pass collects what each side could come to
 * own. Faults are gathered in one list, so a single run reports them all. The check works on the
 * shared task manager and the shared identity counter, so it must not run during a battle.
 */
#include "tools/sim/LevelReferences.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/Utils.h"
#include "map/LevelMap.h"
#include "map/TmxLoader.h"
#include "platform/Resources.h"
#include "scripting/TaskData.h"
#include "scripting/TaskManager.h"
#include "units/Actor.h"
#include "units/GameConfigManager.h"

namespace gw {

namespace {

using json = nlohmann::json;
using CT = TaskTypes::ConditionsType;
using AT = TaskTypes::ActionType;
using Terrain = LevelMap::TerrainType;

// Words that stand for a whole group instead of one type: any unit, any hero, any building, any
// unit or building.
const std::set<std::string> kFilters = {"任何部队", "任何英雄", "任何建筑物", "任何部队与建筑物"};
// Stands for all positions and is therefore not parsed as coordinates.
constexpr const char* kAllTiles = "所有位置";
// Stands for the legion whose turn it is.
constexpr const char* kCurrentSide = "目前军团";
// A camera target meaning the centre, given in place of a tile.
constexpr const char* kCentre = "中心";

// Building types are recognised by their number alone: 110002 passes, 400001 does not.
bool isBuildingId(const std::string& id) { return id.rfind("1100", 0) == 0; }

// One actor as the map file places it. Nothing here follows later changes of owner or position.
struct PlacedActor {
    std::string uuid, type;
    Ownner owner = Ownner::None;
    Vector3Int tile;
    bool building = false;
};

// What a level's map holds, as the check needs it: its playable area, its actors with the
// identities play gives them, and its terrain.
struct MapFacts {
    std::string file;   // file name, for messages
    Vector3Int lo, hi;  // playable corners
    std::vector<PlacedActor> actors;
    std::unique_ptr<LevelMap> map;

    // Both corners belong to the area, so a tile on the edge is inside.
    bool inside(Vector3Int t) const { return t.x >= lo.x && t.x <= hi.x && t.y >= lo.y && t.y <= hi.y; }
    // Compares x and y only and returns the first match, or null for an empty tile. The pointer
    // leads into actors and holds while that list is unchanged.
    const PlacedActor* at(Vector3Int t) const {
        for (const PlacedActor& a : actors)
            if (a.tile.x == t.x && a.tile.y == t.y) return &a;
        return nullptr;
    }
    // The question goes to the built map, which is why the map is kept along with the facts taken
    // from it.
    Terrain terrain(Vector3Int t) const { return map->getTileType(t.flat()); }
};

// Reads the file twice: once raw for its size and markers, once as a built map for actors and
// terrain. It yields nothing if either fails.
std::optional<MapFacts> readMap(const std::string& path) {
    auto tmx = readTmx(path);
    if (!tmx) return std::nullopt;
    Utils::resetUUID();  // identities count from 0 in file order, as when the level starts
    auto loaded = loadLevelMap(path);
    if (!loaded) return std::nullopt;
    MapFacts f;
    f.file = std::filesystem::path(path).filename().string();
    // Without markers the whole map is playable. File rows count downwards, so the last row gives
    // the lower corner and row 0 the upper one.
    f.lo = tmxCellToTile(0, tmx->height - 1, tmx->width, tmx->height);
    f.hi = tmxCellToTile(tmx->width - 1, 0, tmx->width, tmx->height);
    if (const TmxObjectGroup* markers = tmx->objectGroup("Markers")) {
        const TmxObject *b0 = nullptr, *b1 = nullptr;
        for (const TmxObject& o : markers->objects) {
            if (o.name == "bound0") b0 = &o;
            if (o.name == "bound1") b1 = &o;
        }
        // Both markers are needed; with only one the full area stays in force.
        if (b0 && b1) {
            Vector3Int a = tmxCellToTile(b0->column, b0->row, tmx->width, tmx->height);
            Vector3Int b = tmxCellToTile(b1->column, b1->row, tmx->width, tmx->height);
            // The markers may sit at any two opposite corners: (5,2) and (1,8) give lo (1,2) and
            // hi (5,8).
            f.lo = {std::min(a.x, b.x), std::min(a.y, b.y), 0};
            f.hi = {std::max(a.x, b.x), std::max(a.y, b.y), 0};
        }
    }
    f.map = std::move(loaded.value());
    if (TileLayer* layer = f.map->TilemapBuilding()) {
        for (const auto& child : layer->children()) {
            auto* a = dynamic_cast<Actor*>(child.get());
            // The layer may also hold objects that are not actors, and actors that are neither
            // units nor buildings; triggers cannot name those.
            if (!a || !(a->isWarActor() || a->isWarBuilding())) continue;
            f.actors.push_back({a->UUID(), a->getId(), a->OOwnner(), a->TilePos().flat(), a->isWarBuilding()});
        }
    }
    return f;
}

// The unit types a side can come to own on a level without capturing: placed for it, made by
// its production buildings, generated for it or handed to it by the level's triggers.
struct SideUnits {
    std::map<Ownner, std::set<std::string>> types;
    // A side with no entry owns nothing. The lookup uses find, so asking adds no empty entry.
    bool has(Ownner o, const std::string& type) const {
        auto it = types.find(o);
        return it != types.end() && it->second.count(type);
    }
};

std::string inQuotes(const std::string& text) { return quotedValue(text); }

std::string tileText(Vector3Int t) { return std::to_string(t.x) + "," + std::to_string(t.y); }

// Checks one level. It keeps references to the task manager, the map facts and the error list, so
// all three must outlive it.
class LevelCheck {
public:
    LevelCheck(TaskManager& tm, const MapFacts& map, int level, std::vector<LoadError>& errs)
        : tm_(tm), map_(map), level_(level), errs_(errs) {}

    void run() {
        // Must come first: a condition may name a unit that only a later trigger generates or
        // hands over.
        collectSideUnits();
        for (const auto& t : tm_._triggerList) {
            // fault() reads the trigger's id through this pointer, so it is set before any check
            // of that trigger.
            trigger_ = t.get();
            // Conditions of type None and actions without data are passed over, as they refer to
            // nothing.
            for (const ConditionBase& c : t->_conditions)
                if (c._conditionsType != CT::None) checkCondition(c);
            for (const ActionBase& a : t->_actions)
                if (!a._jsonData.is_null()) checkAction(a);
        }
    }

private:
    // Builds messages such as "condition 12 (trigger 5, level 3): tile 4,9 holds no building on
    // level3.tmx". The callers' texts are worded so that the closing "on" and file name fit.
    void fault(const char* array, const char* kind, const std::string& id, const std::string& what) {
        errs_.push_back(LoadError{Resources::textPath("task"), 0, array,
                                  std::string(kind) + " " + id + " (trigger " + trigger_->_id + ", level " +
                                      std::to_string(level_) + "): " + what + " on " + map_.file});
    }

    // The sides a record's "legion" may stand for: one side, both for the side being tested.
    std::vector<Ownner> sidesOf(const json& d) const {
        std::string legion = taskdata::textOf(d, "legion");
        // The side to move is not known here, so both are returned and a unit that either could
        // own is accepted.
        if (legion == kCurrentSide) return {Ownner::Friendly, Ownner::Enemy};
        return {tm_.getOwnner(legion)};
    }

    // Counts every generating or transferring action without asking whether its trigger can fire,
    // so the result is what a side might own at most by these means.
    void collectSideUnits() {
        for (const PlacedActor& a : map_.actors) {
            // Entered before the building test below, so building types count as owned too and
            // checkUnit can find them.
            units_.types[a.owner].insert(a.type);
            // Buildings without an owner produce for nobody.
            if (!a.building || a.owner == Ownner::None) continue;
            // Each of the three production building types has its own offer list on the map. An
            // Enemy 110004 adds everything in _airportIds to the Enemy's types; other buildings
            // add nothing.
            const std::vector<std::string>* offer = a.type == "110002"   ? &map_.map->_arsenalIds
                                                    : a.type == "110003" ? &map_.map->_dockIds
                                                    : a.type == "110004" ? &map_.map->_airportIds
                                                                         : nullptr;
            if (offer) units_.types[a.owner].insert(offer->begin(), offer->end());
        }
        for (const auto& t : tm_._triggerList) {
            for (const ActionBase& a : t->_actions) {
                const json& d = a._jsonData;
                if (a._actionType == AT::ForceGenerate) {
                    // Every listed unit is credited to the side, whatever its tile; checkAction
                    // judges the tiles.
                    for (Ownner o : sidesOf(d))
                        for (const std::string& u : tm_.getSelectUnits(d)) units_.types[o].insert(u);
                } else if (a._actionType == AT::ForceTeam) {
                    // Transfers are judged by the starting placement: the tile must hold a unit,
                    // not a building, that belongs to the giving side when the level begins.
                    Ownner from = tm_.getOwnner(taskdata::textOf(d, "legionChange"));
                    Ownner to = tm_.getOwnner(taskdata::textOf(d, "legionChangeTo"));
                    for (Vector3Int tile : taskdata::parsePositions(taskdata::textOf(d, "position")))
                        if (const PlacedActor* p = map_.at(tile); p && !p->building && p->owner == from)
                            units_.types[to].insert(p->type);
                }
            }
        }
    }

    // A "unit" member: a filter, a unit or building type, or (never matched in play) an identity.
    void checkUnit(const char* array, const char* kind, const ConditionBase& c, bool buildingOnly) {
        const json& d = c._jsonData;
        std::string text = taskdata::textOf(d, "unit");
        // A group word needs no type lookup. It is refused only where a building type is required,
        // and there even for the word that means any building.
        if (kFilters.count(text)) {
            if (buildingOnly) fault(array, kind, c._id, "\"unit\" " + inQuotes(text) + " is not a building type");
            return;
        }
        std::string id = tm_.getSelectUnit(d);
        // A colon marks the identity of a single actor, since type numbers have none. It is a
        // fault even when the actor exists; the message then names the type to write instead.
        if (id.find(':') != std::string::npos) {
            auto it = std::find_if(map_.actors.begin(), map_.actors.end(),
                                   [&](const PlacedActor& a) { return a.uuid == id; });
            fault(array, kind, c._id,
                  it == map_.actors.end()
                      ? "\"unit\" " + inQuotes(text) + " names no actor"
                      : "\"unit\" " + inQuotes(text) + " names an actor by its identity; triggers match unit types (" +
                            inQuotes(it->type) + ")");
            return;
        }
        // Tested before the ownership rules, so a mistyped name is reported once as unknown and
        // not also as missing from the map.
        if (!knownType(id)) {
            fault(array, kind, c._id, "\"unit\" " + inQuotes(text) + " is not a unit or building type");
            return;
        }
        // A building to be captured may belong to anyone, so the whole map is searched and not
        // just one side.
        if (buildingOnly) {
            if (!isBuildingId(id)) {
                fault(array, kind, c._id, "\"unit\" " + inQuotes(text) + " is not a building type");
            } else if (std::none_of(map_.actors.begin(), map_.actors.end(),
                                    [&](const PlacedActor& a) { return a.type == id; })) {
                fault(array, kind, c._id, "no building of type " + inQuotes(text));
            }
            return;
        }
        std::vector<Ownner> sides = sidesOf(d);
        // One possible owner is enough. With the current legion that means Friendly or Enemy,
        // though the message names only the first.
        bool any = std::any_of(sides.begin(), sides.end(), [&](Ownner o) { return units_.has(o, id); });
        if (!any)
            fault(array, kind, c._id,
                  "no actor of type " + inQuotes(text) + " for " + toString(sides.front()) +
                      " (placed, produced, generated or handed over)");
    }

    bool knownType(const std::string& id) const {
        if (GameConfigManager::Instance().getModelById(id)) return true;
        // Types without a model in the configuration are still known if the task manager's unit
        // dictionary leads to them.
        return std::any_of(tm_._unitDict.begin(), tm_._unitDict.end(),
                           [&](const auto& entry) { return entry.second == id; });
    }

    // Tiles of a position member that fall outside the playable area, one fault each.
    std::vector<Vector3Int> insideTiles(const char* array, const char* kind, const std::string& id, const char* member,
                                        const std::string& text) {
        // Only the tiles inside are returned, so a caller's further test does not report a tile
        // outside a second time.
        std::vector<Vector3Int> in;
        for (Vector3Int t : taskdata::parsePositions(text)) {
            if (map_.inside(t))
                in.push_back(t);
            else
                fault(array, kind, id, inQuotes(member) + " tile " + tileText(t) + " lies outside the map");
        }
        return in;
    }

    // Picks the members to check by the condition's type. Types not listed fall through to default
    // and are not checked.
    void checkCondition(const ConditionBase& c) {
        const char* A = "ConditionRefine";
        const char* K = "condition";
        const json& d = c._jsonData;
        const std::string pos = taskdata::textOf(d, "position");
        switch (c._conditionsType) {
            case CT::ForceLose:
            case CT::SpecifyPos:
            case CT::ThroughPos:
            case CT::Rescue:
            case CT::Escort:
                checkUnit(A, K, c, false);
                insideTiles(A, K, c._id, "position", pos);
                break;
            // Unlike the group above, this type accepts the word for all positions, which must not
            // be parsed as tiles.
            case CT::ForceExist:
                checkUnit(A, K, c, false);
                if (pos != kAllTiles) insideTiles(A, K, c._id, "position", pos);
                break;
            case CT::CaptureNum: checkUnit(A, K, c, true); break;
            case CT::CaptureAll:
                // Every tile in the area needs a building of its own; an empty tile and a unit are
                // both faults, whoever the owner is.
                for (Vector3Int t : insideTiles(A, K, c._id, "position", pos)) {
                    const PlacedActor* a = map_.at(t);
                    if (!a || !a->building) fault(A, K, c._id, "tile " + tileText(t) + " holds no building");
                }
                break;
            default: break;
        }
    }

    // Works like checkCondition, by the action's type, but compares generated and transferred
    // units with single tiles.
    void checkAction(const ActionBase& a) {
        const char* A = "ActionRefine";
        const char* K = "action";
        const json& d = a._jsonData;
        const std::string pos = taskdata::textOf(d, "position");
        switch (a._actionType) {
            case AT::InterfaceCamera: {
                std::string cam = taskdata::textOf(d, "camera");
                // The centre needs no tile; any other text is read as coordinates.
                if (cam != kCentre) insideTiles(A, K, a._id, "camera", cam);
                break;
            }
            case AT::InterfaceTilePos: insideTiles(A, K, a._id, "position", pos); break;
            case AT::ForceTeam: {
                std::string fromText = taskdata::textOf(d, "legionChange");
                Ownner from = tm_.getOwnner(fromText);
                // Applies the same test as collectSideUnits, so a tile that passes here is one
                // that added a type to the receiving side.
                for (Vector3Int t : insideTiles(A, K, a._id, "position", pos)) {
                    const PlacedActor* p = map_.at(t);
                    if (!p || p->building || p->owner != from)
                        fault(A, K, a._id,
                              "tile " + tileText(t) + " holds no unit of " + toString(from) + " (" +
                                  inQuotes(fromText) + ")");
                }
                break;
            }
            case AT::ForceGenerate: {
                auto units = tm_.getSelectUnits(d);
                auto names = taskdata::split(taskdata::textOf(d, "unit"));
                auto tiles = taskdata::parsePositions(pos);
                // Unit j goes to tile j, and entries beyond the shorter list are not looked at.
                // insideTiles is not used because dropping a tile would shift the pairs: with the
                // first tile outside, unit 0 would be tested against tile 1.
                for (size_t j = 0; j < tiles.size() && j < units.size(); ++j) {
                    if (!map_.inside(tiles[j])) {
                        fault(A, K, a._id, "\"position\" tile " + tileText(tiles[j]) + " lies outside the map");
                        continue;
                    }
                    if (!standsOn(units[j], map_.terrain(tiles[j])))
                        fault(A, K, a._id,
                              "unit " + std::to_string(j) + " (" + inQuotes(names[j]) + ") cannot stand on tile " +
                                  tileText(tiles[j]) + " (" + LevelMap::toString(map_.terrain(tiles[j])) + ")");
                }
                break;
            }
            default: break;
        }
    }

    // Ships need water, land units need ground; aircraft fly over anything on the map.
    static bool standsOn(const std::string& unitId, Terrain t) {
        // Comes before the question of movement, so the boundary refuses aircraft as well.
        if (t == Terrain::Boundary) return false;
        // River is left out on purpose of the tests below: ships are let onto it separately and
        // land units pass because it is not water, so both may stand there.
        const bool water = t == Terrain::Sea || t == Terrain::Waterweeds || t == Terrain::Reef;
        const WarActorModel* m = GameConfigManager::Instance().getModelById(unitId);
        if (!m) return !water;  // heroes walk
        switch (m->MMovement()) {
            case WarActorModel::Movement::Air: return true;
            case WarActorModel::Movement::Sea: return water || t == Terrain::River;
            default: return !water;
        }
    }

    TaskManager& tm_;
    const MapFacts& map_;
    int level_;
    std::vector<LoadError>& errs_;
    SideUnits units_;
    // The trigger being checked, owned by the task manager; null until run() reaches its first
    // trigger.
    const Trigger* trigger_ = nullptr;
};

}  // namespace

// Pairs each level file with its triggers and collects the faults of all of them. An empty result
// can also mean that nothing could be compared.
std::vector<LoadError> checkLevelReferences() {
    std::vector<LoadError> errs;
    TaskManager& tm = TaskManager::Instance();
    if (tm.loadStatus()) return errs;  // the task files are reported by their own check
    const size_t levels = tm._jsonNode["Trigger"].size();
    namespace fs = std::filesystem;
    std::map<int, std::string> files;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(fs::path(Resources::dataDir()) / "maps", ec)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".tmx" || stem.rfind("level", 0) != 0) continue;
        // The number follows the five letters of "level", so level12 gives 12. The map sorts by
        // number, which puts level 2 before level 10 in the report.
        auto n = taskdata::parseInt(stem.substr(5));
        if (n && *n >= 0) files[*n] = entry.path().string();
    }
    for (const auto& [file, path] : files) {
        // Files 0 and 14 are checked against the triggers of level 1, every other file against its
        // own number. Faults on file 14 therefore name level 1 together with that file.
        const int level = (file == 0 || file == 14) ? 1 : file;
        // Files without an entry in the task data have no triggers to compare and are skipped.
        if (level < 1 || static_cast<size_t>(level) > levels) continue;
        // On success this fills the task manager's _triggerList, which LevelCheck reads, so it has
        // to run before the check of each file.
        if (tm.levelTrigger(level)) continue;  // reported by the task file check
        auto map = readMap(path);
        if (!map) continue;  // reported by the map check
        LevelCheck(tm, *map, level, errs).run();
    }
    // The list is shared, so the triggers of the last level checked are removed from it before
    // returning.
    tm._triggerList.clear();
    return errs;
}

}  // namespace gw
