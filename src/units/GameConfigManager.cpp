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
    fs::path rel = fs::path(Resources::textPath(name)).lexically_relative(Resources::dataDir());
    return (fs::path(dataDir) / rel).string();
}

// Reads one <actor> element, reporting the first fault with its line.
class ActorReader {
public:
    ActorReader(const std::string& file, const std::string& text, pugi::xml_node node)
        : file_(file), text_(text), node_(node) {}

    std::string id() const { return node_.attribute("id").value(); }

    LoadError error(const char* attr, const std::string& what) const {
        std::string where = node_.attribute("id") ? "actor id=" + id() : std::string("actor");
        std::string msg = attr ? "attribute \"" + std::string(attr) + "\"" : std::string();
        if (!what.empty()) msg += (msg.empty() ? "" : ": ") + what;
        return LoadError{file_, lineOf(attr), where, msg};
    }

    // The line of the attribute when it can be found inside the start tag, else the element's.
    int lineOf(const char* attr) const {
        size_t start = static_cast<size_t>(node_.offset_debug());
        if (node_.offset_debug() < 0 || start >= text_.size()) return 0;
        if (attr) {
            size_t tagEnd = text_.find('>', start);
            std::string needle = std::string(attr);
            for (size_t at = text_.find(needle, start); at != std::string::npos && at < tagEnd;
                 at = text_.find(needle, at + 1)) {
                char before = at > 0 ? text_[at - 1] : ' ';
                size_t after = at + needle.size();
                while (after < tagEnd && (text_[after] == ' ' || text_[after] == '\t' ||
                                          text_[after] == '\n' || text_[after] == '\r'))
                    ++after;
                bool spaceBefore = before == ' ' || before == '\t' || before == '\n' || before == '\r';
                if (spaceBefore && after < tagEnd && text_[after] == '=')
                    return ConfigText::lineAt(text_, at);
            }
        }
        return ConfigText::lineAt(text_, start);
    }

    std::optional<LoadError> required(const char* attr, std::string& out) const {
        pugi::xml_attribute a = node_.attribute(attr);
        if (!a) return error(attr, "is missing");
        out = a.value();
        return std::nullopt;
    }

    std::optional<LoadError> integer(const char* attr, int& out) const {
        std::string s;
        if (auto e = required(attr, s)) return e;
        if (!ConfigText::parseInt(s, out)) return error(attr, "\"" + s + "\" is not an integer");
        return std::nullopt;
    }

    // "true" is true; anything else, or no attribute, is false.
    bool flag(const char* attr) const { return std::string_view(node_.attribute(attr).value()) == "true"; }

    std::optional<LoadError> model(WarActorModel& m) const {
        m._id = id();
        if (auto e = integer("mp", m._mp)) return e;
        if (auto e = integer("aimo", m._aimo)) return e;
        if (auto e = integer("gas", m._gas)) return e;
        if (auto e = integer("vision", m._vision)) return e;
        if (auto e = integer("price", m._price)) return e;
        std::string s;
        if (auto e = required("range", s)) return e;
        if (!parseRange(s, m._range))
            return error("range", "\"" + s + "\" is not a range (\"a-b\" or \"a\", a <= b)");
        if (auto e = required("name", m._name)) return e;
        m._img = node_.attribute("img").value();
        m._animaionCtl = node_.attribute("animation").value();
        if (auto e = required("base", s)) return e;
        if (!parseBase(s, m._base))
            return error("base", "\"" + s +
                                     "\" is not a building kind (arsenal, dock, airport, castle, village, "
                                     "baoshi, tengMan)");
        s = node_.attribute("movement").value();
        if (!parseMovement(s, m._movement))
            return error("movement",
                         "\"" + s + "\" is not a kind of movement (Shoes, Tire, track, Sea, Air, None)");
        m._load = flag("load");
        m._capture = flag("capture");
        m._onlyMove = flag("onlymove");
        if (pugi::xml_attribute crit = node_.attribute("Crit")) {
            double v = 0;
            if (!ConfigText::parseDecimal(crit.value(), v) || v <= 0)
                return error("Crit",
                             "\"" + std::string(crit.value()) + "\" is not a positive decimal number");
            m._crit = static_cast<float>(v);
        }
        return std::nullopt;
    }

private:
    const std::string& file_;
    const std::string& text_;
    pugi::xml_node node_;
};

std::vector<std::string> listAttribute(pugi::xml_node node, const char* attr) {
    std::vector<std::string> out;
    for (std::string_view item : ConfigText::split(node.attribute(attr).value(), ',')) {
        item = ConfigText::trim(item);
        if (!item.empty()) out.emplace_back(item);
    }
    return out;
}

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

void GameConfigManager::reset() {
    GameConfigManager& g = Instance();
    g.clearConfig();
    g.co_ = CoTable();
}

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

LoadStatus GameConfigManager::load(const std::string& dataDir) {
    return loadFile(textPathIn(dataDir, "config"));
}

LoadStatus GameConfigManager::loadFile(const std::string& path) {
    GameConfigManager fresh;
    fresh.path_ = path;
    std::optional<std::string> text = Resources::readFile(path);
    if (!text) return LoadError{path, 0, "", "cannot read the file"};
    fresh.text_ = std::move(*text);
    if (LoadStatus err = fresh.parse()) return err;
    fresh.loaded_ = true;
    swapConfig(fresh);
    return std::nullopt;
}

LoadStatus GameConfigManager::parse() {
    pugi::xml_parse_result res = xmlDocument_.load_buffer(text_.data(), text_.size());
    if (!res)
        return LoadError{
            path_, ConfigText::lineAt(text_, static_cast<size_t>(std::max<std::ptrdiff_t>(res.offset, 0))),
            "", std::string("malformed XML: ") + res.description()};
    pugi::xml_node root = xmlDocument_.document_element();
    if (std::string_view(root.name()) != "actors")
        return LoadError{
            path_,
            ConfigText::lineAt(text_, static_cast<size_t>(std::max<std::ptrdiff_t>(root.offset_debug(), 0))),
            "", "the root element is <" + std::string(root.name()) + ">, expected <actors>"};

    for (const pugi::xpath_node& xn : xmlDocument_.select_nodes("//actor")) {
        pugi::xml_node node = xn.node();
        ActorReader reader(path_, text_, node);
        if (!node.attribute("id") || reader.id().empty()) return reader.error("id", "is missing");
        const std::string id = reader.id();

        if (node.attribute("movement")) {
            WarActorModel model;
            if (auto err = reader.model(model)) return err;
            warActorModels_[id] = std::move(model);
        }

        std::map<std::string, int>& row = damageDict_[id];
        row.clear();
        for (std::string_view item : ConfigText::split(node.attribute("damage").value(), ',')) {
            std::vector<std::string_view> parts = ConfigText::split(item, '|');
            if (parts.size() < 2) continue;
            std::string dst(ConfigText::trim(parts[0]));
            std::string_view num = ConfigText::trim(parts[1]);
            int value = 0;
            if (!ConfigText::parseInt(num, value))
                return reader.error("damage", "item \"" + std::string(ConfigText::trim(item)) + "\": \"" +
                                                  std::string(num) + "\" is not an integer");
            row[dst] = value;
            if (value > 70) {
                advantageDict_[id].push_back(dst);
                disadvantageDict_[dst].push_back(id);
            }
        }
        effectiveDict_[id] = listAttribute(node, "effective");
        vulnerableDict_[id] = listAttribute(node, "vulnerable");
    }
    return std::nullopt;
}

const WarActorModel* GameConfigManager::getModelById(const std::string& id) const {
    auto it = warActorModels_.find(id);
    return it == warActorModels_.end() ? nullptr : &it->second;
}

std::vector<pugi::xml_node> GameConfigManager::getConfigById(const std::string& id) const {
    std::vector<pugi::xml_node> out;
    if (!loaded_) return out;
    // The id goes in as a bound string, never as query text.
    pugi::xpath_variable_set vars;
    vars.set("id", id.c_str());
    pugi::xpath_query query("//actor[@id=$id]", &vars);
    for (const pugi::xpath_node& xn : query.evaluate_node_set(xmlDocument_)) out.push_back(xn.node());
    return out;
}

std::vector<pugi::xml_node> GameConfigManager::getConfigByTag(const std::string& tag) const {
    std::vector<pugi::xml_node> out;
    if (!loaded_ || !isProductionTag(tag)) return out;
    for (const pugi::xpath_node& xn : xmlDocument_.select_nodes(("/actors/" + tag + "/actor").c_str()))
        out.push_back(xn.node());
    return out;
}

std::vector<std::string> GameConfigManager::getIdsByTag(const std::string& tag) const {
    std::vector<std::string> ids;
    for (pugi::xml_node n : getConfigByTag(tag)) ids.emplace_back(n.attribute("id").value());
    return ids;
}

std::vector<std::string> GameConfigManager::allIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, row] : damageDict_) ids.push_back(id);
    return ids;
}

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

bool GameConfigManager::isDisAdvantage(const std::string& src, const std::string& dst) const {
    return contains(disadvantageDict_, src, dst);
}

const std::vector<std::string>* GameConfigManager::getEffectives(const std::string& id) const {
    auto it = effectiveDict_.find(id);
    return it == effectiveDict_.end() ? nullptr : &it->second;
}

const std::vector<std::string>* GameConfigManager::getVulnerables(const std::string& id) const {
    auto it = vulnerableDict_.find(id);
    return it == vulnerableDict_.end() ? nullptr : &it->second;
}

// --- CoTable ---

LoadStatus CoTable::load(const std::string& dataDir) {
    return loadFile(textPathIn(dataDir, "co"));
}

LoadStatus CoTable::loadFile(const std::string& path) {
    using ConfigText::JsonStep;
    using nlohmann::json;
    auto file = readJsonFile(path);
    if (!file) return file.error();
    const json& doc = file->doc;
    const std::string* text = &file->text;
    if (!doc.is_object())
        return LoadError{path, 1, "", std::string("expected an object, found ") + doc.type_name()};
    if (!doc.contains("data")) return LoadError{path, 1, "", "member \"data\" is missing"};
    const json& data = doc["data"];
    if (!data.is_array())
        return LoadError{path, ConfigText::jsonLine(*text, {JsonStep::member("data")}), "data",
                         std::string("expected an array of CO rows, found ") + data.type_name()};
    std::vector<std::map<std::string, int>> rows;
    for (size_t i = 0; i < data.size(); ++i) {
        const json& row = data[i];
        std::string where = "data[" + std::to_string(i) + "]";
        std::vector<JsonStep> at{JsonStep::member("data"), JsonStep::at(static_cast<int>(i))};
        if (!row.is_object())
            return LoadError{path, ConfigText::jsonLine(*text, at), where,
                             std::string("expected an object, found ") + row.type_name()};
        std::map<std::string, int> values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            ActionType t;
            if (!parseActionType(it.key(), t)) continue;  // not a column of the table
            const json& v = it.value();
            if (!v.is_number_integer() || v.get<long long>() < std::numeric_limits<int>::min() ||
                v.get<long long>() > std::numeric_limits<int>::max()) {
                at.push_back(JsonStep::member(it.key()));
                return LoadError{path, ConfigText::jsonLine(*text, at), where + "." + it.key(),
                                 "value " + v.dump() + " is not an integer"};
            }
            values[it.key()] = v.get<int>();
        }
        rows.push_back(std::move(values));
    }
    rows_ = std::move(rows);
    path_ = path;
    loaded_ = true;
    return std::nullopt;
}

int CoTable::getCo(WarActorModel::COType co, ActionType actionType) const {
    size_t row = static_cast<size_t>(co);
    if (row >= rows_.size()) return 0;
    auto it = rows_[row].find(toString(actionType));
    return it == rows_[row].end() ? 0 : it->second;
}

// --- building pictures ---

std::string buildSpriteName(Ownner ownner, PlayerColor playerColor, BuildingModel::Base base, int idx) {
    int k = static_cast<int>(playerColor);
    if (playerColor == PlayerColor::Enemy || ownner == Ownner::Enemy) k = 2;
    std::string kind = toString(base);
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string name = "Color" + std::to_string(k) + "_" + kind;
    if (base == BuildingModel::Base::village) name += std::to_string(idx);
    return name;
}

std::optional<std::string> chooseBuildSprite(Ownner ownner, PlayerColor playerColor, BuildingModel::Base base,
                                             int idx,
                                             const std::function<bool(const std::string&)>& hasPicture) {
    std::string name = buildSpriteName(ownner, playerColor, base, idx);
    if (hasPicture(name)) return name;
    std::string neutral = buildSpriteName(Ownner::None, PlayerColor::None, base, idx);
    if (hasPicture(neutral)) return neutral;
    return std::nullopt;
}

}  // namespace gw
