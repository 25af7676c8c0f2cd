// Builds the battle map scene object from a level file read by readTmx.
#include <array>
#include <map>
#include <sstream>
#include <string_view>

#include "map/LevelMap.h"
#include "map/TmxLoader.h"
#include "units/ActorTemplates.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {

constexpr float kActorTilt = -20;  // degrees about x: map objects lean toward the camera

// Tile layers every level file has; the animated water is the only optional one.
constexpr std::array<std::string_view, 8> kRequiredLayers{"Base",  "Building", "Fog",      "Land",
                                                          "Water", "Surface",  "Mountain", "Tree"};

std::string inQuotes(std::string_view s) { return quotedValue(s); }

// An empty piece between commas is kept as an empty string, so callers can tell "a,,b" (three
// items) from "a,b" (two). A comma at the very end adds no item, and empty text gives an empty
// vector, while text of blanks alone gives one empty item.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        size_t b = item.find_first_not_of(" \t\r\n");
        size_t e = item.find_last_not_of(" \t\r\n");
        out.push_back(b == std::string::npos ? "" : item.substr(b, e - b + 1));
    }
    return out;
}

// The position of the name in the table is cast straight to the enum, so "PaoBing", third in
// kArsenalNames, becomes the enumerator with value 2. The match is exact, including case, and out
// is left untouched when nothing matches.
template <typename E, size_t N>
bool parseEnum(const std::string& name, const std::array<const char*, N>& names, E& out) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    return false;
}

// The order of these three tables is part of their meaning: each must list its names in the order
// of the enum it fills, counted from 0. A name inserted or moved here without the same change in
// the enum would make level files offer a different unit, with no error.
constexpr std::array<const char*, 10> kArsenalNames{"BuBing",      "ZhenChaChe", "PaoBing", "YunShuChe",
                                                    "FangKongChe", "GaoShePao",  "TanKe",   "FangKongDaoDan",
                                                    "HuoJian",     "XieErMan"};
constexpr std::array<const char*, 4> kAirportNames{"YunShuJi", "ZhiShengJi", "ZhanDouJi", "HongZhaJi"};
constexpr std::array<const char*, 4> kDockNames{"YunShu", "QianTing", "XunYangJian", "ZhanJian"};

// Turns one parsed level file into a LevelMap. Each step returns an empty LoadStatus on success or
// the fault that ends the load; only placeActors collects faults instead of returning. On failure
// the half-built map stays in map_ and dies with the Builder, so steps need not undo their work.
class Builder {
public:
    Builder(const TmxMap& tmx, UnitTypeFor unitFor = {}) : tmx_(tmx), unitFor_(std::move(unitFor)) {}

    // Builds the map; the first fault, with every fault of the actors in *all when given.
    Loaded<std::unique_ptr<LevelMap>> build(std::vector<LoadError>* all = nullptr) {
        map_ = std::make_unique<LevelMap>();
        map_->name = "LevelMap";
        map_->_sourceFile = tmx_.file;
        map_->_levelWidth = tmx_.width;
        map_->_levelHeight = tmx_.height;
        if (auto e = readSettings()) return *e;
        // The layers come before everything placed on them: placeMarkers reads _tilemapBase, and
        // placeTrees and placeActors read _tilemapBuilding, pointers that are set only here.
        if (auto e = buildLayers()) return *e;
        if (auto e = placeMarkers()) return *e;
        if (auto e = placeTrees()) return *e;
        placeActors();
        // Reached only when the settings, layers, markers and trees were good. A fault in those
        // steps returns earlier and leaves *all as the caller passed it, which checkLevelMap has
        // to allow for.
        if (all) *all = faults_;
        if (!faults_.empty()) return faults_.front();
        // Runs once everything is in place, and not at all for a map with faults.
        map_->onCreated();
        // Hands ownership to the caller and leaves map_ empty.
        return std::move(map_);
    }

private:
    // Held by reference, so the TmxMap must outlive the Builder.
    const TmxMap& tmx_;
    UnitTypeFor unitFor_;
    std::unique_ptr<LevelMap> map_;
    std::vector<LoadError> faults_;  // of the actors: every one is found before the load fails

    LoadError error(int line, std::string where, std::string what) const {
        return LoadError{tmx_.file, line, std::move(where), std::move(what)};
    }

    Vector3Int tileOf(const TmxObject& o) const { return tmxCellToTile(o.column, o.row, tmx_.width, tmx_.height); }
    bool onMap(const TmxObject& o) const {
        return o.column >= 0 && o.column < tmx_.width && o.row >= 0 && o.row < tmx_.height;
    }

    // A missing property is not a fault: out keeps the value the map was created with. Only the
    // exact lower-case words are accepted, so "True" or "1" fails the load.
    LoadStatus readBool(const char* key, bool& out) const {
        const TmxProperty* p = tmx_.property(key);
        if (!p) return std::nullopt;
        if (p->value == "true")
            out = true;
        else if (p->value == "false")
            out = false;
        else
            return error(p->line, std::string("map property ") + inQuotes(key),
                         "expected true or false, not " + inQuotes(p->value));
        return std::nullopt;
    }

    // Tells three cases apart: no property keeps the map's own list, an empty value clears it, and
    // names replace it in file order, repeats included. An unknown name fails the load with the
    // list partly filled, which does no harm because the map is then dropped.
    template <typename E, size_t N>
    LoadStatus readTypeList(const char* key, const std::array<const char*, N>& names, std::vector<E>& out) const {
        const TmxProperty* p = tmx_.property(key);
        if (!p) return std::nullopt;  // the default list stays
        out.clear();
        auto items = splitList(p->value);
        // This catches a value made of blanks, which splits into one empty item; a truly empty
        // value splits into none and passes through the loop below. An empty item among others, as
        // in "TanKe,,PaoBing", is still refused as an unknown type.
        if (items.size() == 1 && items[0].empty()) return std::nullopt;  // an empty list: nothing offered
        for (const auto& item : items) {
            E v{};
            if (!parseEnum(item, names, v)) {
                std::string known;
                for (const char* n : names) known += (known.empty() ? "" : ", ") + std::string(n);
                return error(p->line, std::string("map property ") + inQuotes(key),
                             "unknown unit type " + inQuotes(item) + " (one of " + known + ")");
            }
            out.push_back(v);
        }
        return std::nullopt;
    }

    LoadStatus readSettings() {
        if (auto e = readBool("useFog", map_->useFog)) return e;
        if (auto e = readBool("is3D", map_->is3D)) return e;
        if (const TmxProperty* p = tmx_.property("startGold")) {
            std::string where = "map property \"startGold\"";
            // An entry looks like "Friendly:500". Empty entries are skipped here, unlike in the
            // type lists, and an owner named twice gets two records in file order.
            for (const auto& item : splitList(p->value)) {
                if (item.empty()) continue;
                size_t colon = item.find(':');
                if (colon == std::string::npos)
                    return error(p->line, where, "entry " + inQuotes(item) + " is not OWNER:GOLD");
                std::string owner = item.substr(0, colon), gold = item.substr(colon + 1);
                LevelMap::PlayerGold g;
                if (!parseOwnner(owner.c_str(), g.player))
                    return error(p->line, where, "unknown owner " + inQuotes(owner) + " (None, Friendly or Enemy)");
                size_t used = 0;
                // std::stoi alone would accept leading blanks and a plus sign, so the characters
                // are checked first: "Friendly: 500" is refused for the blank after the colon. A
                // minus sign passes.
                bool okNumber = !gold.empty() && gold.find_first_not_of("-0123456789") == std::string::npos;
                if (okNumber) {
                    try {
                        // Throws for a lone "-" or a number too large for int, and both are
                        // reported as a bad number. For "5-3" it stops after one character, so
                        // used is 1 against a length of 3 and the check below refuses it.
                        g.startGold = std::stoi(gold, &used);
                    } catch (...) {
                        okNumber = false;
                    }
                }
                if (!okNumber || used != gold.size())
                    return error(p->line, where, "gold " + inQuotes(gold) + " of " + owner + " is not a whole number");
                map_->_playerGold.push_back(g);
            }
        }
        if (auto e = readTypeList("arsenals", kArsenalNames, map_->_arsenals)) return e;
        if (auto e = readTypeList("airports", kAirportNames, map_->_airports)) return e;
        if (auto e = readTypeList("docks", kDockNames, map_->_docks)) return e;
        return std::nullopt;
    }

    LoadStatus buildLayers() {
        // Checked before any layer is built, so every layer pointer set below except
        // _tilemap2_Animations is sure to be filled.
        for (std::string_view name : kRequiredLayers)
            if (!tmx_.tileLayer(std::string(name)))
                return error(tmx_.line, "map", "missing tile layer " + inQuotes(name));
        for (const TmxTileLayer& l : tmx_.tileLayers) {
            // Without this a second layer of the same name would silently take over the pointer
            // set for the first.
            if (map_->findChild(l.name))
                return error(l.line, "layer " + inQuotes(l.name), "a second layer with this name");
            auto* layer = map_->createChild<TileLayer>(l.name, 1.0f);
            layer->setActive(l.visible);
            // Cells are stored row by row: with a width of 20, row 2, column 3 is index 43. Empty
            // cells are skipped and leave the layer without a tile there.
            for (int r = 0; r < tmx_.height; ++r)
                for (int c = 0; c < tmx_.width; ++c)
                    if (auto& t = l.cells[static_cast<size_t>(r) * tmx_.width + c])
                        layer->setTile(tmxCellToTile(c, r, tmx_.width, tmx_.height), t);
            // A layer with any other name is still built and stays a child of the map, but no
            // pointer is kept to it.
            if (l.name == "Base")
                map_->_tilemapBase = layer;
            else if (l.name == "Building")
                map_->_tilemapBuilding = layer;
            else if (l.name == "Fog")
                map_->_tilemapFog = layer;
            else if (l.name == "Land")
                map_->_tilemap1_Land = layer;
            else if (l.name == "Water")
                map_->_tilemap2_Water = layer;
            else if (l.name == "WaterAnimations")
                map_->_tilemap2_Animations = layer;
            else if (l.name == "Surface")
                map_->_tilemap3_surface = layer;
            else if (l.name == "Mountain")
                map_->_tilemap4_Mountain = layer;
            else if (l.name == "Tree")
                map_->_tilemap5_Tree = layer;
        }
        return std::nullopt;
    }

    LoadStatus placeMarkers() {
        // Without markers the whole map is playable: the corners sit one cell outside its edges.
        Vector3Int low = tmxCellToTile(-1, tmx_.height, tmx_.width, tmx_.height);
        // For a map 20 wide and 10 high, low is column -1, row 10 and high is column 20, row -1.
        Vector3Int high = tmxCellToTile(tmx_.width, -1, tmx_.width, tmx_.height);
        std::array<Vector3Int, 2> corners{low, high};
        if (const TmxObjectGroup* g = tmx_.objectGroup("Markers")) {
            // Each corner is replaced on its own, so a file with only bound0 keeps the default for
            // bound1. If a name occurs twice, the last object wins.
            for (const TmxObject& o : g->objects) {
                if (o.name != "bound0" && o.name != "bound1") continue;
                // A corner may sit one cell outside the map (the whole map playable), no further.
                if (o.column < -1 || o.column > tmx_.width || o.row < -1 || o.row > tmx_.height)
                    return error(o.line, "layer \"Markers\", object " + std::to_string(o.id),
                                 o.name + " lies more than one cell outside the map");
                corners[o.name == "bound0" ? 0 : 1] = tileOf(o);
            }
        }
        // Both markers are created even when the file has none, so _bounds is filled for every map
        // that loads.
        for (int i = 0; i < 2; ++i) {
            auto* marker = map_->createChild<SceneObject>(i == 0 ? "bound0" : "bound1");
            marker->setPosition(map_->_tilemapBase->cellCenter(corners[i]));
            map_->_bounds[i] = marker;
        }
        return std::nullopt;
    }

    // The group is optional, but one tree off the map ends the load at once, before any actor is
    // looked at.
    LoadStatus placeTrees() {
        const TmxObjectGroup* g = tmx_.objectGroup("Trees");
        if (!g) return std::nullopt;
        for (const TmxObject& o : g->objects) {
            if (!onMap(o))
                return error(o.line, "layer \"Trees\", object " + std::to_string(o.id), "lies outside the map");
            auto* tree = map_->createChild<Shu>();
            tree->name = "Shu";
            tree->setPosition(map_->_tilemapBuilding->cellCenter(tileOf(o)));
            tree->eulerAngles.x = kActorTilt;
            tree->start(*map_->_tilemapBuilding);
        }
        return std::nullopt;
    }

    // Places every actor of the "Actors" layer; faults are collected, one per object.
    void placeActors() {
        const TmxObjectGroup* g = tmx_.objectGroup("Actors");
        if (!g) return;
        if (g->objects.empty())
            faults_.push_back(error(g->line, "layer \"Actors\"", "holds no objects; every actor of the level is one"));
        // Maps column and row to the first object that claimed the cell, so a later one can be
        // reported against it by id and line.
        std::map<std::pair<int, int>, const TmxObject*> byCell;
        for (const TmxObject& o : g->objects)
            if (auto e = placeActor(o, byCell)) faults_.push_back(*e);
    }

    // Stops at the object's first fault, and adds nothing to the scene until every check has
    // passed. The order matters for the cell: an object with a bad kind, owner or color, or one
    // off the map, does not claim its cell, while one with an unknown id does.
    LoadStatus placeActor(const TmxObject& o, std::map<std::pair<int, int>, const TmxObject*>& byCell) {
        std::string where = "layer \"Actors\", object " + std::to_string(o.id);
        // A property that is present but empty counts as missing. Once this has succeeded for a
        // key, o.property(key) cannot be null, which the lines below rely on when they read its
        // line number.
        auto need = [&](const char* key, std::string& out) -> LoadStatus {
            const TmxProperty* p = o.property(key);
            if (!p || p->value.empty())
                return error(o.line, where, std::string("property ") + inQuotes(key) + " is missing");
            out = p->value;
            return std::nullopt;
        };
        std::string kind, id, owner;
        if (auto e = need("kind", kind)) return e;
        if (auto e = need("id", id)) return e;
        if (auto e = need("owner", owner)) return e;
        int line = o.property("kind")->line;
        if (kind != "WarActor" && kind != "WarBuilding")
            return error(line, where, "unknown kind " + inQuotes(kind) + " (WarActor or WarBuilding)");
        Ownner ownner = Ownner::None;
        if (!parseOwnner(owner.c_str(), ownner))
            return error(o.property("owner")->line, where,
                         "unknown owner " + inQuotes(owner) + " (None, Friendly or Enemy)");
        // The default follows the owner; a color property in the file overrides it.
        PlayerColor color = ownner == Ownner::Friendly ? PlayerColor::HongSe
                            : ownner == Ownner::Enemy  ? PlayerColor::Enemy
                                                       : PlayerColor::None;
        if (const TmxProperty* c = o.property("color")) {
            if (!parsePlayerColor(c->value.c_str(), color))
                return error(c->line, where,
                             "unknown color " + inQuotes(c->value) + " (None, HongSe, LanSe, LvSe, ZiSe or Enemy)");
        }
        if (!onMap(o)) return error(o.line, where, "lies outside the map");
        auto [other, fresh] = byCell.try_emplace({o.column, o.row}, &o);
        if (!fresh) {
            Vector3Int t = tileOf(o);
            return error(o.line, where,
                         "stands on tile " + std::to_string(t.x) + "," + std::to_string(t.y) + " with object " +
                             std::to_string(other->second->id) + " (line " + std::to_string(other->second->line) +
                             "); a tile holds one actor");
        }

        std::unique_ptr<Actor> actor;
        if (kind == "WarActor") {
            // Only units are swapped, never buildings. The swapped id replaces the one from the
            // file, so a failed lookup below names the id that unitFor_ returned.
            if (unitFor_) id = unitFor_(ownner, id);
            actor = ActorTemplates::Instance().createWarActor(id);
            if (!actor) return error(o.property("id")->line, where, "no unit template for id " + inQuotes(id));
        } else {
            actor = ActorTemplates::Instance().createWarBuilding(id);
            if (!actor) return error(o.property("id")->line, where, "no building template for id " + inQuotes(id));
        }
        // The Building layer takes ownership here and actor is empty afterwards; a is only a
        // borrowed pointer for the setup that follows.
        Actor* a = static_cast<Actor*>(map_->_tilemapBuilding->addChild(std::move(actor)));
        a->setPosition(map_->getWorldPosByTile(tileOf(o)));
        a->eulerAngles.x = kActorTilt;
        a->setOOwnner(ownner);
        a->setPPlayerColor(color);
        a->setCurrentHp(AppConst::FullHp);
        a->assignUUID();
        // The plain pointer stays valid after build returns, because moving the unique_ptr does
        // not move the LevelMap itself.
        a->setLevelMap(map_.get());
        return std::nullopt;
    }
};

}  // namespace

// Gives the finished map or the first fault only. The local tmx outlives the temporary Builder
// that refers to it.
Loaded<std::unique_ptr<LevelMap>> loadLevelMap(const std::string& tmxPath, const UnitTypeFor& unitFor) {
    auto tmx = readTmx(tmxPath);
    if (!tmx) return tmx.error();
    return Builder(tmx.value(), unitFor).build();
}

// Does a full trial build and throws the map away; an empty result means the file loads. No
// unitFor is passed, so unit ids are checked as the file writes them.
std::vector<LoadError> checkLevelMap(const std::string& tmxPath) {
    auto tmx = readTmx(tmxPath);
    if (!tmx) return {tmx.error()};
    std::vector<LoadError> all;
    auto built = Builder(tmx.value()).build(&all);
    // Faults before the actors reach only built.error(), so they are added here. Actor faults are
    // already in all, with the first of them also in built.error(), and the empty test keeps it
    // from being listed twice.
    if (!built && all.empty()) all.push_back(built.error());
    return all;
}

}  // namespace gw
