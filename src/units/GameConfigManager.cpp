/*
 * Reads the unit configuration (XML) and the CO table (JSON), checks their numbers against fixed
 * ranges and answers lookups from the result. Both loaders parse into fresh storage, collect
 * faults with their lines and replace the current data only when there are none, so a failed load
 * leaves the old data in force. A load returns the first fault, checkFile() the whole list.
 * ActorReader turns one element into a model and damage items, which parse() spreads over the
 * dictionaries; the document itself is kept for the queries by id and tag. The last functions
 * compose the names of building pictures.
 */
#include "units/GameConfigManager.h"

#include "platform/JsonFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/Resources.h"
#include "units/ConfigText.h"

namespace gw {

namespace {

namespace fs = std::filesystem;

// The path of a text resource inside a given data folder, named as Resources names it.
std::string textPathIn(const std::string& dataDir, const std::string& name) {
    // Takes the part of the resource's path below the standard data folder and hangs it under
    // dataDir. The relative path is worked out from the text of the two paths, without looking at
    // the disk.
    fs::path rel = fs::path(Resources::textPath(name)).lexically_relative(Resources::dataDir());
    return (fs::path(dataDir) / rel).string();
}

// The ranges the rules make sense in. A unit moves, sees and strikes within a level (maps are
// a few dozen tiles across); damage is a percentage of full hit points.
constexpr int kMaxReach = 99;
constexpr int kMaxSupply = 9999;   // ammunition and fuel
constexpr int kMaxPrice = 999999;  // gold
constexpr int kMaxDamage = 100;
constexpr double kMaxCrit = 10;

// The kinds of building whose elements list the unit types they produce: each needs a model.
bool isProductionGroup(std::string_view name) { return name == "arsenal" || name == "dock" || name == "airport"; }

// Reads one <actor> element. Every fault is added to the list with its line; a reading that
// found a fault gives no model.
class ActorReader {
public:
    // Keeps references to file, text and errs, so all three must outlive the reader. text must be
    // what node was parsed from, because lineOf() uses the node's offset as an index into it.
    ActorReader(const std::string& file, const std::string& text, pugi::xml_node node, std::vector<LoadError>& errs)
        : file_(file), text_(text), node_(node), errs_(errs) {}

    std::string id() const { return node_.attribute("id").value(); }

    // attr may be null for a fault of the element as a whole. For mp="120" the message reads:
    // attribute "mp": 120 is not from 0 to 99.
    LoadError error(const char* attr, const std::string& what) const {
        std::string where = node_.attribute("id") ? "actor id=" + excerpt(id()) : std::string("actor");
        std::string msg = attr ? "attribute \"" + std::string(attr) + "\"" : std::string();
        if (!what.empty()) msg += (msg.empty() ? "" : ": ") + what;
        return LoadError{file_, lineOf(attr), where, msg};
    }

    // Adds a fault; always false, so that checks read "return fault(...)".
    bool fault(const char* attr, const std::string& what) {
        errs_.push_back(error(attr, what));
        return false;
    }

    // The line of the attribute when it can be found inside the start tag, else the element's.
    int lineOf(const char* attr) const {
        // An unknown place is a negative offset, which the cast makes huge; the next line catches
        // it and gives 0.
        size_t start = static_cast<size_t>(node_.offset_debug());
        if (node_.offset_debug() < 0 || start >= text_.size()) return 0;
        if (attr) {
            // The search ends at the first '>', even one inside an attribute value; an attribute
            // behind it gets the element's line.
            size_t tagEnd = text_.find('>', start);
            std::string needle = std::string(attr);
            for (size_t at = text_.find(needle, start); at != std::string::npos && at < tagEnd;
                 at = text_.find(needle, at + 1)) {
                char before = at > 0 ? text_[at - 1] : ' ';
                size_t after = at + needle.size();
                while (after < tagEnd &&
                       (text_[after] == ' ' || text_[after] == '\t' || text_[after] == '\n' || text_[after] == '\r'))
                    ++after;
                // A hit counts only as a whole name, with white space before it and '=' after it.
                // When base is sought, the word in name="old base" is passed over because a quote
                // follows it.
                bool spaceBefore = before == ' ' || before == '\t' || before == '\n' || before == '\r';
                if (spaceBefore && after < tagEnd && text_[after] == '=') return ConfigText::lineAt(text_, at);
            }
        }
        return ConfigText::lineAt(text_, start);
    }

    // An attribute that is present but empty passes with an empty string; only an absent one is a
    // fault here.
    bool required(const char* attr, std::string& out) {
        pugi::xml_attribute a = node_.attribute(attr);
        if (!a) return fault(attr, "is missing");
        out = a.value();
        return true;
    }

    // A decimal integer from lo to hi.
    bool integer(const char* attr, int& out, int lo, int hi) {
        std::string s;
        if (!required(attr, s)) return false;
        if (!ConfigText::parseInt(s, out)) return fault(attr, quotedValue(s) + " is not an integer");
        // out already holds the parsed number when this check fails, so callers must go by the
        // returned value.
        if (out < lo || out > hi)
            return fault(attr, s + " is not from " + std::to_string(lo) + " to " + std::to_string(hi));
        return true;
    }

    // "true" is true; anything else, or no attribute, is false.
    bool flag(const char* attr) const { return std::string_view(node_.attribute(attr).value()) == "true"; }

    // Fills the model from the element; false when an attribute is missing or malformed.
    bool model(WarActorModel& m) {
        m._id = id();
        bool ok = integer("mp", m._mp, 0, kMaxReach);
        // The reading stands left of "&& ok" so that it runs even after an earlier fault and one
        // pass reports them all. With ok first, the remaining attributes would be skipped.
        ok = integer("aimo", m._aimo, 0, kMaxSupply) && ok;
        ok = integer("gas", m._gas, 0, kMaxSupply) && ok;
        ok = integer("vision", m._vision, 0, kMaxReach) && ok;
        ok = integer("price", m._price, 0, kMaxPrice) && ok;
        std::string s;
        if (required("range", s)) {
            // The bounds are looked at only after parsing has succeeded, so a malformed text gives
            // one fault and not two.
            if (!parseRange(s, m._range))
                ok = fault("range", quotedValue(s) + " is not a range (\"a-b\" or \"a\", a <= b)");
            else if (m._range.start < 1 || m._range.end > kMaxReach)
                ok = fault("range", s + " is not within 1 to " + std::to_string(kMaxReach));
        } else {
            ok = false;
        }
        ok = required("name", m._name) && ok;
        // img and animation are optional: when absent they become empty strings, without a fault.
        m._img = node_.attribute("img").value();
        m._animaionCtl = node_.attribute("animation").value();
        if (required("base", s)) {
            if (!parseBase(s, m._base))
                ok = fault("base", quotedValue(s) +
                                       " is not a building kind (arsenal, dock, airport, castle, village, "
                                       "baoshi, tengMan)");
        } else {
            ok = false;
        }
        if (required("movement", s)) {
            if (!parseMovement(s, m._movement))
                ok = fault("movement",
                           quotedValue(s) + " is not a kind of movement (Shoes, Tire, track, Sea, Air, None)");
        } else {
            ok = false;
        }
        m._load = flag("load");
        m._capture = flag("capture");
        m._onlyMove = flag("onlymove");
        // Without Crit the model keeps its default _crit. With it, 10 is accepted, while 0 and
        // 10.5 are faults; so is 1e1, since parseDecimal() takes no exponent.
        if (pugi::xml_attribute crit = node_.attribute("Crit")) {
            double v = 0;
            if (!ConfigText::parseDecimal(crit.value(), v) || v <= 0 || v > kMaxCrit)
                ok = fault("Crit", quotedValue(crit.value()) + " is not a decimal number above 0 and at most " +
                                       std::to_string(static_cast<int>(kMaxCrit)));
            else
                m._crit = static_cast<float>(v);
        }
        return ok;
    }

    // The damage items "target|percent", separated by ",", in file order; blank items are
    // skipped, faulty ones left out.
    bool damage(std::vector<std::pair<std::string, int>>& items) {
        bool ok = true;
        // An absent damage attribute reads as an empty text, which splits into one blank item and
        // so gives no items and no fault.
        for (std::string_view raw : ConfigText::split(node_.attribute("damage").value(), ',')) {
            std::string_view item = ConfigText::trim(raw);
            if (item.empty()) continue;
            std::vector<std::string_view> parts = ConfigText::split(item, '|');
            // dst stays empty unless the item has exactly two parts, so one test catches a missing
            // target, a missing '|' and a surplus one, and parts[1] is sure to exist after it.
            // "A|60" gives A and 60; "A|60|5" is a fault.
            std::string dst(parts.size() == 2 ? ConfigText::trim(parts[0]) : std::string_view());
            if (dst.empty()) {
                ok = fault("damage", "item " + quotedValue(item) + " is not TARGET|PERCENT");
                continue;
            }
            std::string_view num = ConfigText::trim(parts[1]);
            int value = 0;
            if (!ConfigText::parseInt(num, value)) {
                ok = fault("damage", "item " + quotedValue(item) + ": " + quotedValue(num) + " is not an integer");
                continue;
            }
            if (value < 0 || value > kMaxDamage) {
                ok = fault("damage", "item " + quotedValue(item) + ": " + std::string(num) + " is not from 0 to " +
                                         std::to_string(kMaxDamage));
                continue;
            }
            items.emplace_back(std::move(dst), value);
        }
        return ok;
    }

private:
    const std::string& file_;
    const std::string& text_;
    pugi::xml_node node_;
    std::vector<LoadError>& errs_;
};

// Blank items are dropped: "A, ,B," gives A and B, and an absent attribute gives an empty list.
std::vector<std::string> listAttribute(pugi::xml_node node, const char* attr) {
    std::vector<std::string> out;
    for (std::string_view item : ConfigText::split(node.attribute(attr).value(), ',')) {
        item = ConfigText::trim(item);
        if (!item.empty()) out.emplace_back(item);
    }
    return out;
}

// An unknown key counts as an empty list.
bool contains(const GameConfigManager::IdLists& lists, const std::string& key, const std::string& value) {
    auto it = lists.find(key);
    return it != lists.end() && std::find(it->second.begin(), it->second.end(), value) != it->second.end();
}

// Building kinds that produce units: the only names getConfigByTag puts into its query.
bool isProductionTag(const std::string& tag) {
    BuildingModel::Base b;
    return parseBase(tag, b);
}

}  // namespace

// --- GameConfigManager ---

GameConfigManager& GameConfigManager::Instance() {
    static GameConfigManager instance;
    return instance;
}

// Puts the shared instance back to its unloaded state, including the CO table, which clearConfig()
// leaves alone.
void GameConfigManager::reset() {
    GameConfigManager& g = Instance();
    g.clearConfig();
    g.co_ = CoTable();
}

// A dictionary added to the configuration must be listed here and in swapConfig() too, or its old
// content would outlast a reset or its new content would be lost in a load.
void GameConfigManager::clearConfig() {
    loaded_ = false;
    path_.clear();
    text_.clear();
    xmlDocument_.reset();
    damageDict_.clear();
    advantageDict_.clear();
    disadvantageDict_.clear();
    warActorModels_.clear();
    effectiveDict_.clear();
    vulnerableDict_.clear();
}

void GameConfigManager::swapConfig(GameConfigManager& other) {
    std::swap(loaded_, other.loaded_);
    std::swap(path_, other.path_);
    std::swap(text_, other.text_);
    // A pugixml document can be moved but not copied, so the trees change hands through tmp.
    // load_buffer() gave each document its own copy of the text, so swapping text_ does not
    // disturb the nodes.
    pugi::xml_document tmp(std::move(xmlDocument_));
    xmlDocument_ = std::move(other.xmlDocument_);
    other.xmlDocument_ = std::move(tmp);
    std::swap(damageDict_, other.damageDict_);
    std::swap(advantageDict_, other.advantageDict_);
    std::swap(disadvantageDict_, other.disadvantageDict_);
    std::swap(warActorModels_, other.warActorModels_);
    std::swap(effectiveDict_, other.effectiveDict_);
    std::swap(vulnerableDict_, other.vulnerableDict_);
}

LoadStatus GameConfigManager::load(const std::string& dataDir) { return loadFile(textPathIn(dataDir, "config")); }

// co_ takes no part in the swap, so the CO table survives a new configuration. After the swap
// fresh holds the old data and destroys it on return: pointers and nodes obtained before a
// successful load must not be used afterwards.
LoadStatus GameConfigManager::loadFile(const std::string& path) {
    GameConfigManager fresh;
    std::vector<LoadError> errs = fresh.read(path);
    if (!errs.empty()) return errs.front();
    // Must come before the swap, which exchanges the flag together with the data.
    fresh.loaded_ = true;
    swapConfig(fresh);
    return std::nullopt;
}

// Reads into a scratch object, so the configuration in use is untouched whatever the file holds.
std::vector<LoadError> GameConfigManager::checkFile(const std::string& path) {
    GameConfigManager scratch;
    return scratch.read(path);
}

// path_ and text_ have to be filled before parse() runs, because it takes the file name and the
// lines of its faults from them. A file that cannot be read gives a list of one fault.
std::vector<LoadError> GameConfigManager::read(const std::string& path) {
    path_ = path;
    auto text = Resources::readLimited(path, limits::kDataFileBytes);
    if (!text) return {text.error()};
    text_ = std::move(*text);
    std::vector<LoadError> errs;
    parse(errs);
    return errs;
}

void GameConfigManager::parse(std::vector<LoadError>& errs) {
    pugi::xml_parse_result res = xmlDocument_.load_buffer(text_.data(), text_.size());
    if (!res) {
        // A negative offset is raised to 0 before the cast, which would otherwise make it huge;
        // such a fault is put on the first line.
        errs.push_back(
            LoadError{path_, ConfigText::lineAt(text_, static_cast<size_t>(std::max<std::ptrdiff_t>(res.offset, 0))),
                      "", std::string("malformed XML: ") + res.description()});
        return;
    }
    pugi::xml_node root = xmlDocument_.document_element();
    if (std::string_view(root.name()) != "actors") {
        errs.push_back(LoadError{
            path_, ConfigText::lineAt(text_, static_cast<size_t>(std::max<std::ptrdiff_t>(root.offset_debug(), 0))), "",
            "the root element is <" + excerpt(root.name()) + ">, expected <actors>"});
        return;
    }

    // Finds actor elements at any depth. A fault in one does not end the loop, so the others are
    // still checked in the same pass.
    for (const pugi::xpath_node& xn : xmlDocument_.select_nodes("//actor")) {
        pugi::xml_node node = xn.node();
        ActorReader reader(path_, text_, node, errs);
        if (!node.attribute("id") || reader.id().empty()) {
            reader.fault("id", "is missing");
            continue;
        }
        const std::string id = reader.id();

        // The types a building kind produces need a model; the others (heroes, buildings) may
        // carry a damage row only.
        const bool produced = isProductionGroup(node.parent().name()) && node.parent().parent() == root;
        // Outside the production groups an actor may leave movement out and then gets no model.
        // Once movement is present, the other required model attributes are demanded as well,
        // wherever the element stands.
        if (produced && !node.attribute("movement")) {
            reader.fault("movement", std::string("is missing (every unit type listed under <") + node.parent().name() +
                                         "> needs its model)");
        } else if (node.attribute("movement")) {
            WarActorModel model;
            // A model with a fault is not stored, and the fault left in errs makes the whole load
            // fail.
            if (reader.model(model)) warActorModels_[id] = std::move(model);
        }

        // The row is made even when there are no damage items; allIds() depends on this, as it
        // lists the actors from damageDict_ alone.
        std::map<std::string, int>& row = damageDict_[id];
        row.clear();
        std::vector<std::pair<std::string, int>> items;
        reader.damage(items);
        for (const auto& [dst, value] : items) {
            row[dst] = value;
            // The limit is strict. For id X with damage "A|70,B|71" the row holds both, but only B
            // joins the advantages of X, and X joins the disadvantages of B. Both entries come
            // from X's row, whatever B's own row says.
            if (value > 70) {
                advantageDict_[id].push_back(dst);
                disadvantageDict_[dst].push_back(id);
            }
        }
        effectiveDict_[id] = listAttribute(node, "effective");
        vulnerableDict_[id] = listAttribute(node, "vulnerable");
    }
}

// The pointer leads into the stored map. It is null for an actor that has a damage row but no
// model, as well as for an unknown id.
const WarActorModel* GameConfigManager::getModelById(const std::string& id) const {
    auto it = warActorModels_.find(id);
    return it == warActorModels_.end() ? nullptr : &it->second;
}

std::vector<pugi::xml_node> GameConfigManager::getConfigById(const std::string& id) const {
    std::vector<pugi::xml_node> out;
    if (!loaded_) return out;
    // The id goes in as a bound string, never as query text.
    pugi::xpath_variable_set vars;
    // The variable has to be set before the query is compiled, since compiling looks it up and
    // fixes its type. vars must also outlive the query, which refers to it.
    vars.set("id", id.c_str());
    pugi::xpath_query query("//actor[@id=$id]", &vars);
    for (const pugi::xpath_node& xn : query.evaluate_node_set(xmlDocument_)) out.push_back(xn.node());
    return out;
}

std::vector<pugi::xml_node> GameConfigManager::getConfigByTag(const std::string& tag) const {
    std::vector<pugi::xml_node> out;
    // The tag becomes part of the XPath text, so only names that parseBase() knows get through;
    // other names give an empty list. "dock" becomes /actors/dock/actor, which matches only groups
    // directly under the root.
    if (!loaded_ || !isProductionTag(tag)) return out;
    for (const pugi::xpath_node& xn : xmlDocument_.select_nodes(("/actors/" + tag + "/actor").c_str()))
        out.push_back(xn.node());
    return out;
}

std::vector<std::string> GameConfigManager::getIdsByTag(const std::string& tag) const {
    std::vector<std::string> ids;
    // No id is empty here, because parse() makes an actor without one a fault and the file is then
    // not loaded.
    for (pugi::xml_node n : getConfigByTag(tag)) ids.emplace_back(n.attribute("id").value());
    return ids;
}

std::vector<std::string> GameConfigManager::allIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, row] : damageDict_) ids.push_back(id);
    return ids;
}

// 0 stands both for a listed damage of 0 and for a pair that is not listed; getDamageRow() lets a
// caller tell them apart.
int GameConfigManager::getDamage(const std::string& srcId, const std::string& dstId) const {
    auto it = damageDict_.find(srcId);
    if (it == damageDict_.end()) return 0;
    auto jt = it->second.find(dstId);
    return jt == it->second.end() ? 0 : jt->second;
}

const std::map<std::string, int>* GameConfigManager::getDamageRow(const std::string& srcId) const {
    auto it = damageDict_.find(srcId);
    return it == damageDict_.end() ? nullptr : &it->second;
}

bool GameConfigManager::isAdvantage(const std::string& src, const std::string& dst) const {
    return contains(advantageDict_, src, dst);
}

// Looks under src for the units whose own row gives more than 70 against it. parse() fills both
// dictionaries in pairs, so isDisAdvantage(a, b) equals isAdvantage(b, a).
bool GameConfigManager::isDisAdvantage(const std::string& src, const std::string& dst) const {
    return contains(disadvantageDict_, src, dst);
}

// Null means that no actor has this id; an actor without an effective attribute gives an empty
// list.
const std::vector<std::string>* GameConfigManager::getEffectives(const std::string& id) const {
    auto it = effectiveDict_.find(id);
    return it == effectiveDict_.end() ? nullptr : &it->second;
}

const std::vector<std::string>* GameConfigManager::getVulnerables(const std::string& id) const {
    auto it = vulnerableDict_.find(id);
    return it == vulnerableDict_.end() ? nullptr : &it->second;
}

// --- CoTable ---

LoadStatus CoTable::load(const std::string& dataDir) { return loadFile(textPathIn(dataDir, "co")); }

LoadStatus CoTable::loadFile(const std::string& path) {
    std::vector<std::map<std::string, int>> rows;
    std::vector<LoadError> errs = read(path, rows);
    if (!errs.empty()) return errs.front();
    // path_ and loaded_ change only together with the rows, so after a failed load they still
    // describe the table in use.
    rows_ = std::move(rows);
    path_ = path;
    loaded_ = true;
    return std::nullopt;
}

std::vector<LoadError> CoTable::checkFile(const std::string& path) {
    std::vector<std::map<std::string, int>> rows;
    return read(path, rows);
}

// The table must have one row per CO row kind, each with every column, each value a gauge
// amount from 0 to the full gauge.
std::vector<LoadError> CoTable::read(const std::string& path, std::vector<std::map<std::string, int>>& rows) {
    using ConfigText::JsonStep;
    using nlohmann::json;
    constexpr int kFullGauge = 100;
    // Derives the row count from VerySlow, which must therefore stay the highest value of COType;
    // getCo() uses the same values as row indexes.
    constexpr int kRows = static_cast<int>(WarActorModel::COType::VerySlow) + 1;
    const ActionType kColumns[] = {ActionType::Round,     ActionType::Counterattack,
                                   ActionType::Attack,    ActionType::CounterattackDie,
                                   ActionType::AttackDie, ActionType::UpperLimit};
    auto file = readJsonFile(path);
    if (!file) return {file.error()};
    const json& doc = file->doc;
    const std::string* text = &file->text;
    // This fault and the next two return at once, since without the data array there are no rows
    // to check.
    if (!doc.is_object()) return {LoadError{path, 1, "", std::string("expected an object, found ") + doc.type_name()}};
    if (!doc.contains("data")) return {LoadError{path, 1, "", "member \"data\" is missing"}};
    const json& data = doc["data"];
    if (!data.is_array())
        return {LoadError{path, ConfigText::jsonLine(*text, {JsonStep::member("data")}), "data",
                          std::string("expected an array of CO rows, found ") + data.type_name()}};
    std::vector<LoadError> errs;
    // Only too few rows are a fault. Surplus rows go through the same checks and are stored.
    if (data.size() < static_cast<size_t>(kRows))
        errs.push_back(LoadError{path, ConfigText::jsonLine(*text, {JsonStep::member("data")}), "data",
                                 "has " + std::to_string(data.size()) + " rows; the table needs " +
                                     std::to_string(kRows) + " (VeryFast, Fast, Medium, Slow, VerySlow)"});
    for (size_t i = 0; i < data.size(); ++i) {
        const json& row = data[i];
        std::string where = "data[" + std::to_string(i) + "]";
        std::vector<JsonStep> at{JsonStep::member("data"), JsonStep::at(static_cast<int>(i))};
        if (!row.is_object()) {
            errs.push_back(LoadError{path, ConfigText::jsonLine(*text, at), where,
                                     std::string("expected an object, found ") + row.type_name()});
            // Nothing is stored for this row, so later rows land one index lower than in the file;
            // the fault keeps loadFile() from using them.
            continue;
        }
        std::map<std::string, int> values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            ActionType t;
            if (!parseActionType(it.key(), t)) continue;  // not a column of the table
            const json& v = it.value();
            std::vector<JsonStep> here = at;
            here.push_back(JsonStep::member(it.key()));
            // The type is tested first, because get() would throw on a string. 5.0 is a float in
            // JSON and is refused; an unsigned number too large for long long turns negative and
            // is refused too.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > kFullGauge) {
                errs.push_back(LoadError{path, ConfigText::jsonLine(*text, here), where + "." + it.key(),
                                         "value " + jsonExcerpt(v) +
                                             (v.is_number_integer() ? " is not from 0 to " + std::to_string(kFullGauge)
                                                                    : " is not an integer")});
                continue;
            }
            values[it.key()] = v.get<int>();
        }
        // Looks at the raw row and not at values, so a column whose value was refused above is not
        // reported as missing too.
        for (ActionType column : kColumns)
            if (!row.contains(toString(column)))
                errs.push_back(LoadError{path, ConfigText::jsonLine(*text, at), where,
                                         std::string("member \"") + toString(column) + "\" is missing"});
        rows.push_back(std::move(values));
    }
    return errs;
}

// Rows are found by position, so their order in the file must follow COType. A negative co becomes
// a huge index and gives 0, as does a table that has not been loaded.
int CoTable::getCo(WarActorModel::COType co, ActionType actionType) const {
    size_t row = static_cast<size_t>(co);
    if (row >= rows_.size()) return 0;
    auto it = rows_[row].find(toString(actionType));
    return it == rows_[row].end() ? 0 : it->second;
}

// --- building pictures ---

std::string buildSpriteName(Ownner ownner, PlayerColor playerColor, BuildingModel::Base base, int idx) {
    int k = static_cast<int>(playerColor);
    // Either mark of the enemy, the colour or the owner, forces number 2; otherwise the number is
    // the colour's enum value.
    if (playerColor == PlayerColor::Enemy || ownner == Ownner::Enemy) k = 2;
    std::string kind = toString(base);
    // "tengMan" becomes "tengman" in the picture name. The unsigned char parameter matters because
    // std::tolower is undefined for negative character values.
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string name = "Color" + std::to_string(k) + "_" + kind;
    // Only villages carry idx: colour value 1 with idx 2 gives "Color1_village2", while a dock of
    // that colour is "Color1_dock" for every idx.
    if (base == BuildingModel::Base::village) name += std::to_string(idx);
    return name;
}

// Tries the owner's picture first and the neutral one second, so hasPicture runs at most twice; no
// value means that neither exists. hasPicture must hold a callable, because calling an empty
// std::function throws.
std::optional<std::string> chooseBuildSprite(Ownner ownner, PlayerColor playerColor, BuildingModel::Base base, int idx,
                                             const std::function<bool(const std::string&)>& hasPicture) {
    std::string name = buildSpriteName(ownner, playerColor, base, idx);
    if (hasPicture(name)) return name;
    std::string neutral = buildSpriteName(Ownner::None, PlayerColor::None, base, idx);
    if (hasPicture(neutral)) return neutral;
    return std::nullopt;
}

}  // namespace gw
