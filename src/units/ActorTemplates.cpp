/*
 * Reads the unit and building template files of a data folder, checks them against the loaded unit
 * configuration and makes actors from them. load() lists the files, opens each as a
 * TemplateReader, reads its members into a template and compares units with the configuration's
 * model. It then checks the other way round, that the unit and building types of the configuration
 * have a file. The first fault ends the load with an error naming the file, and the stored
 * templates are replaced only after every check has passed. The configuration must be loaded
 * first. The create functions copy a stored template into a new actor.
 */
#include "units/ActorTemplates.h"

#include "common/Utils.h"

#include "platform/JsonFile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/Resources.h"
#include "units/ConfigText.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {

namespace fs = std::filesystem;
using ConfigText::JsonStep;
using nlohmann::json;

// A type id is appended to these prefixes to name a template, and templateIds() cuts the same
// prefix off file names to get the ids back.
constexpr const char* kUnitPrefix = "WarActor/WarActor_";
constexpr const char* kBuildingPrefix = "BuildingActor/BuildingActor_";

// The path of an asset inside a given data folder, named as Resources names it.
std::string assetPathIn(const std::string& dataDir, const std::string& resourcePath) {
    // Resources names assets under its own data folder. The part below that folder is taken and
    // put under dataDir, so templates can be read from another folder with the same layout.
    fs::path rel = fs::path(Resources::assetPath(resourcePath)).lexically_relative(Resources::dataDir());
    return (fs::path(dataDir) / rel).string();
}

// Type ids of the template files of one kind in the data folder, sorted.
std::vector<std::string> templateIds(const std::string& dataDir, const std::string& prefix) {
    // A made-up id "0" yields the folder, the file name prefix and the extension from the real
    // naming rule, so none of them is written out a second time here.
    fs::path sample(assetPathIn(dataDir, prefix + "0"));
    std::string stem = sample.stem().string();
    std::string filePrefix = stem.substr(0, stem.size() - 1);  // "WarActor_"
    std::vector<std::string> ids;
    std::error_code ec;
    // With ec a folder that cannot be opened gives an empty list instead of an exception. load()
    // then reports the types of the configuration that have no file.
    for (const auto& entry : fs::directory_iterator(sample.parent_path(), ec)) {
        std::string file = entry.path().filename().string();
        // rfind(filePrefix, 0) looks at position 0 only, so it tests whether the name starts with
        // the prefix.
        if (entry.path().extension() != sample.extension() || file.rfind(filePrefix, 0) != 0) continue;
        ids.push_back(entry.path().stem().string().substr(filePrefix.size()));
    }
    // Directory order is unspecified. Sorting makes load() meet the files, and so the first fault,
    // in the same order on each run.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// One overload for each type that checkAgainstConfig() compares, so that its generic lambda can
// print both values. A member of a new type needs an overload here.
std::string show(float v) { return Utils::shortestText(v); }
std::string show(const MyRangeInt& r) { return std::to_string(r.start) + "-" + std::to_string(r.end); }
std::string show(bool b) { return b ? "true" : "false"; }
std::string show(int v) { return std::to_string(v); }
std::string show(const std::string& s) { return quotedValue(s); }
// The text is wrapped in std::string on purpose: a bare const char* would pick the bool overload
// and print "true".
std::string show(BuildingModel::Base b) { return show(std::string(toString(b))); }
std::string show(WarActorModel::Movement m) { return show(std::string(toString(m))); }

// Reads the members of one template file, naming the file, line and member of the first fault.
class TemplateReader {
public:
    // The raw text is kept beside the parsed document because error() searches it for the line of
    // a member.
    TemplateReader(std::string path, std::string text, json doc)
        : path_(std::move(path)), text_(std::move(text)), doc_(std::move(doc)) {}

    const std::string& path() const { return path_; }

    LoadError error(const std::string& key, const std::string& what) const {
        int line = key.empty() ? 0 : ConfigText::jsonLine(text_, {JsonStep::member(key)});
        return LoadError{path_, line, key.empty() ? "" : "\"" + key + "\"", what};
    }

    // Base of the typed readers below, which return an empty status on success. The pointer leads
    // into doc_, so it is good only while this reader exists.
    LoadStatus member(const std::string& key, const json*& out) const {
        auto it = doc_.find(key);
        if (it == doc_.end()) return error(key, "is missing");
        out = &*it;
        return std::nullopt;
    }

    LoadStatus integer(const std::string& key, int& out) const {
        const json* v = nullptr;
        if (auto e = member(key, v)) return e;
        // The value is compared as a long long before it is narrowed, so 3000000000 is refused
        // instead of wrapping. A number written as 3.0 is refused too, because JSON parsing makes
        // it a floating-point value.
        if (!v->is_number_integer() || v->get<long long>() < std::numeric_limits<int>::min() ||
            v->get<long long>() > std::numeric_limits<int>::max())
            return error(key, "expected an integer, found " + jsonExcerpt(*v));
        out = v->get<int>();
        return std::nullopt;
    }

    LoadStatus number(const std::string& key, float& out) const {
        const json* v = nullptr;
        if (auto e = member(key, v)) return e;
        // Whole numbers are accepted as well, so 1 and 1.5 are both good values here.
        if (!v->is_number()) return error(key, "expected a number, found " + jsonExcerpt(*v));
        out = static_cast<float>(v->get<double>());
        return std::nullopt;
    }

    LoadStatus flag(const std::string& key, bool& out) const {
        const json* v = nullptr;
        if (auto e = member(key, v)) return e;
        if (!v->is_boolean()) return error(key, "expected true or false, found " + jsonExcerpt(*v));
        out = v->get<bool>();
        return std::nullopt;
    }

    LoadStatus text(const std::string& key, std::string& out) const {
        const json* v = nullptr;
        if (auto e = member(key, v)) return e;
        if (!v->is_string()) return error(key, "expected a text, found " + jsonExcerpt(*v));
        out = v->get<std::string>();
        return std::nullopt;
    }

    template <typename E>
    LoadStatus enumeration(const std::string& key, bool (*parse)(std::string_view, E&), const char* kinds,
                           E& out) const {
        // The parse function is passed in, so one reader serves every enumeration. The kinds text
        // is used in the message only and has to be kept in step with what the parser accepts.
        std::string s;
        if (auto e = text(key, s)) return e;
        if (!parse(s, out)) return error(key, quotedValue(s) + " is not one of " + kinds);
        return std::nullopt;
    }

    LoadStatus range(const std::string& key, MyRangeInt& out) const {
        const json* v = nullptr;
        if (auto e = member(key, v)) return e;
        // The object and member tests come first because operator[] on a const json must not be
        // asked for a missing key.
        auto isInt = [&](const char* k) { return v->is_object() && v->contains(k) && (*v)[k].is_number_integer(); };
        if (!isInt("start") || !isInt("end"))
            return error(key, "expected {\"start\": a, \"end\": b}, found " + jsonExcerpt(*v));
        MyRangeInt r{(*v)["start"].get<int>(), (*v)["end"].get<int>()};
        // 0-0 and 1-1 pass, while 3-2 is refused. The caller's range is written only after this
        // check.
        if (r.start < 0 || r.end < r.start) return error(key, "range " + show(r) + " is not 0 <= start <= end");
        out = r;
        return std::nullopt;
    }

private:
    std::string path_;
    std::string text_;
    json doc_;
};

Loaded<TemplateReader> openTemplate(const std::string& path) {
    auto file = readJsonFile(path);
    if (!file) return file.error();
    json doc = std::move(file->doc);
    auto text = std::move(file->text);
    // An array or a bare value is refused here, so the readers can look members up by name without
    // testing the document again.
    if (!doc.is_object()) return LoadError{path, 1, "", std::string("expected an object, found ") + doc.type_name()};
    return TemplateReader(path, std::move(text), std::move(doc));
}

LoadStatus readId(const TemplateReader& r, const std::string& fileId, std::string& out) {
    if (auto e = r.text("id", out)) return e;
    // The id taken from the file name becomes the key in the template map, while the actor gets
    // the id from inside the file. If they differed, asking for one type would create another.
    if (out != fileId) return r.error("id", quotedValue(out) + " does not match the file name (" + fileId + ")");
    return std::nullopt;
}

Loaded<UnitTemplate> readUnit(const TemplateReader& r, const std::string& fileId) {
    UnitTemplate t;
    WarActorModel& m = t.model;
    const char* kMovements = "Shoes, Tire, track, Sea, Air, None";
    const char* kBases = "arsenal, dock, airport, castle, village, baoshi, tengMan";
    const char* kHeroes = "Hero0 ... Hero5, None";
    const char* kCos = "VeryFast, Fast, Medium, Slow, VerySlow";
    // The reads are kept as a list and run in order, so adding a member means adding one line, and
    // the first one that fails decides the error. The lambdas hold references to t and fileId and
    // must not outlive this call.
    std::vector<std::function<LoadStatus()>> steps{
        [&] { return readId(r, fileId, m._id); },
        [&] { return r.text("name", m._name); },
        [&] { return r.text("img", m._img); },
        [&] { return r.text("animation", m._animaionCtl); },
        [&] { return r.integer("mp", m._mp); },
        [&] { return r.integer("aimo", m._aimo); },
        [&] { return r.integer("gas", m._gas); },
        [&] { return r.integer("vision", m._vision); },
        [&] { return r.integer("price", m._price); },
        [&] { return r.range("range", m._range); },
        [&] { return r.enumeration("base", &parseBase, kBases, m._base); },
        [&] { return r.enumeration("movement", &parseMovement, kMovements, m._movement); },
        [&] { return r.flag("load", m._load); },
        [&] { return r.flag("capture", m._capture); },
        [&] { return r.flag("onlymove", m._onlyMove); },
        [&] { return r.integer("skillMp1", m._skillMp1); },
        [&] { return r.integer("skillMp2", m._skillMp2); },
        [&] { return r.integer("cast1", m._cast1); },
        [&] { return r.integer("cast2", m._cast2); },
        [&] { return r.flag("isHero", m.isHero); },
        [&] { return r.enumeration("heroType", &parseHeroType, kHeroes, m._heroType); },
        [&] { return r.enumeration("COType", &parseCOType, kCos, m.coType); },
        [&] { return r.number("Crit", m._crit); },
        [&] { return r.number("moveSpeed", t.moveSpeed); },
        [&] { return r.number("moveSpeed6", t.moveSpeed6); },
    };
    // A step returns an empty status when its member is good, and any other status ends the
    // reading.
    for (auto& step : steps)
        if (LoadStatus e = step()) return *e;
    return t;
}

// Every value the template and the configuration's model both give must be the same.
LoadStatus checkAgainstConfig(const TemplateReader& r, const WarActorModel& t, const WarActorModel& c) {
    LoadStatus err;
    auto same = [&](const char* key, const auto& mine, const auto& theirs) {
        // Once err is set the later comparisons do nothing, so the first difference in the order
        // below is the one reported.
        if (!err && !(mine == theirs))
            err = r.error(key, "the template has " + show(mine) + ", the configuration has " + show(theirs));
    };
    // Members that are not listed, such as skillMp1, heroType and moveSpeed, are taken from the
    // template without a comparison.
    same("mp", t._mp, c._mp);
    same("aimo", t._aimo, c._aimo);
    same("gas", t._gas, c._gas);
    same("vision", t._vision, c._vision);
    same("price", t._price, c._price);
    same("range", t._range, c._range);
    same("name", t._name, c._name);
    same("img", t._img, c._img);
    same("animation", t._animaionCtl, c._animaionCtl);
    same("base", t._base, c._base);
    same("movement", t._movement, c._movement);
    same("load", t._load, c._load);
    same("capture", t._capture, c._capture);
    same("onlymove", t._onlyMove, c._onlyMove);
    // The floats must be exactly equal; no tolerance is applied.
    same("Crit", t._crit, c._crit);
    return err;
}

// Works like readUnit(), with the same rule for the id and the same stop at the first fault.
Loaded<BuildingTemplate> readBuilding(const TemplateReader& r, const std::string& fileId) {
    BuildingTemplate t;
    BuildingModel& m = t.model;
    const char* kBases = "arsenal, dock, airport, castle, village, baoshi, tengMan";
    std::vector<std::function<LoadStatus()>> steps{
        [&] { return readId(r, fileId, m._id); },
        [&] { return r.enumeration("type", &parseBase, kBases, m._type); },
        [&] { return r.text("name", m._name); },
        [&] { return r.integer("restoreHp", m._restoreHp); },
        [&] { return r.integer("price", m._price); },
        [&] { return r.integer("vision", m._vision); },
        [&] { return r.text("picture", t.picture); },
    };
    // t is returned only when all steps have passed, so a half-read building does not reach
    // load().
    for (auto& step : steps)
        if (LoadStatus e = step()) return *e;
    return t;
}

bool isUnitId(const std::string& id) {
    // Four leading digits decide: 100005 is a unit and 110003 a building. An id that fits neither
    // test is passed over when load() looks for missing files.
    return id.rfind("1000", 0) == 0 || id.rfind("2000", 0) == 0 || id.rfind("3000", 0) == 0 || id.rfind("4000", 0) == 0;
}
bool isBuildingId(const std::string& id) { return id.rfind("1100", 0) == 0; }

}  // namespace

ActorTemplates& ActorTemplates::Instance() {
    static ActorTemplates instance;
    return instance;
}

// Pointers handed out earlier by unit() and building() are invalid after this. Actors already made
// keep their own copies.
void ActorTemplates::clear() {
    loaded_ = false;
    dataDir_.clear();
    units_.clear();
    buildings_.clear();
}

LoadStatus ActorTemplates::load(const std::string& dataDir) {
    const GameConfigManager& config = GameConfigManager::Instance();
    // The checks below need the configuration's damage rows, models and id list. No template has
    // been opened yet, so the error names a sample path.
    if (!config.loaded())
        return LoadError{assetPathIn(dataDir, kUnitPrefix + std::string("0")), 0, "",
                         "the unit configuration must be loaded before the templates"};
    const std::string configName = fs::path(config.configPath()).filename().string();
    // Everything is collected in local maps, so a load that fails halfway leaves the templates of
    // an earlier load in place.
    std::map<std::string, UnitTemplate> units;
    std::map<std::string, BuildingTemplate> buildings;

    for (const std::string& id : templateIds(dataDir, kUnitPrefix)) {
        Loaded<TemplateReader> reader = openTemplate(assetPathIn(dataDir, kUnitPrefix + id));
        if (!reader) return reader.error();
        Loaded<UnitTemplate> t = readUnit(*reader, id);
        if (!t) return t.error();
        // A template whose type has no damage row is refused, since damage between types is looked
        // up by their ids.
        if (!config.getDamageRow(id)) return reader->error("id", "type " + id + " has no element in " + configName);
        // A type with a damage row but no model in the configuration is accepted without the
        // comparison.
        if (const WarActorModel* model = config.getModelById(id))
            if (LoadStatus e = checkAgainstConfig(*reader, t->model, *model)) return e;
        units.emplace(id, std::move(*t));
    }
    for (const std::string& id : templateIds(dataDir, kBuildingPrefix)) {
        Loaded<TemplateReader> reader = openTemplate(assetPathIn(dataDir, kBuildingPrefix + id));
        if (!reader) return reader.error();
        Loaded<BuildingTemplate> t = readBuilding(*reader, id);
        if (!t) return t.error();
        // For buildings the damage row is the only check against the configuration; their values
        // are not compared.
        if (!config.getDamageRow(id)) return reader->error("id", "type " + id + " has no element in " + configName);
        buildings.emplace(id, std::move(*t));
    }
    // Every unit and building type of the configuration can be put on the map.
    for (const std::string& id : config.allIds()) {
        // The loops above catch files unknown to the configuration, and this one catches the
        // reverse. If the configuration lists 100005 and no file for it was found, the load fails
        // and names the path where the file was expected.
        if (isUnitId(id) && !units.count(id))
            return LoadError{assetPathIn(dataDir, kUnitPrefix + id), 0, "",
                             "cannot read the file (type " + id + " is in " + configName + ")"};
        if (isBuildingId(id) && !buildings.count(id))
            return LoadError{assetPathIn(dataDir, kBuildingPrefix + id), 0, "",
                             "cannot read the file (type " + id + " is in " + configName + ")"};
    }
    // All checks are done and nothing below reports a fault, so the new set replaces the old as a
    // whole. Pointers into the old maps end here.
    units_ = std::move(units);
    buildings_ = std::move(buildings);
    dataDir_ = dataDir;
    loaded_ = true;
    return std::nullopt;
}

// Gives null for an unknown id. The pointer leads into the map and stays good until the next
// successful load() or clear().
const UnitTemplate* ActorTemplates::unit(const std::string& id) const {
    auto it = units_.find(id);
    return it == units_.end() ? nullptr : &it->second;
}

const BuildingTemplate* ActorTemplates::building(const std::string& id) const {
    auto it = buildings_.find(id);
    return it == buildings_.end() ? nullptr : &it->second;
}

// An unknown id gives null, which the caller must test for. Otherwise the caller owns the new
// unit, which has no map, side or identity key from here yet.
std::unique_ptr<WarActor> ActorTemplates::createWarActor(const std::string& id) const {
    const UnitTemplate* t = unit(id);
    if (!t) return nullptr;
    auto actor = std::make_unique<WarActor>();
    actor->name = "WarActor_" + id;
    // The model is copied, so later changes to this unit do not reach the template or other units.
    // It is set before updateAnimator() and onCreated, so both run on a unit that knows its type.
    actor->_warActorModel = t->model;
    actor->_moveSpeed = t->moveSpeed;
    actor->_moveSpeed6 = t->moveSpeed6;
    actor->updateAnimator();
    // Calling an empty std::function throws, so it is tested first. The listener gets a plain
    // pointer and does not take ownership.
    if (Actor::onCreated) Actor::onCreated(actor.get());
    return actor;
}

// Follows the same order as createWarActor(): the model and picture are copied in first, and the
// listener is told last.
std::unique_ptr<WarBuilding> ActorTemplates::createWarBuilding(const std::string& id) const {
    const BuildingTemplate* t = building(id);
    if (!t) return nullptr;
    auto building = std::make_unique<WarBuilding>();
    building->name = "BuildingActor_" + id;
    building->_buildingModel = t->model;
    building->_picture = t->picture;
    if (Actor::onCreated) Actor::onCreated(building.get());
    return building;
}

}  // namespace gw
