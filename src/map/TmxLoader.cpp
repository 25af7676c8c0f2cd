/*
 * Turns a Tiled map file into a TmxMap, or into the first error met, with its file, line and
 * place. readTmx parses the XML, checks the map's header, reads the tilesets into a TilesetTable
 * and then walks the layers and object groups in document order. Both turn gids into tiles through
 * that table, so the tilesets have to be read before them. The helpers return a LoadStatus that is
 * empty on success, and callers pass an error up at once. The map is built in a local of readTmx,
 * so a failed load hands out nothing half filled.
 */
#include "map/TmxLoader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <unordered_map>

#include <pugixml.hpp>

#include "common/InputLimits.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace gw {

namespace {

// Tiled keeps flip and rotation flags in the top bits of a gid.
constexpr unsigned kGidFlagMask = 0xF0000000u;

// Line numbers of byte offsets in one text.
class LineIndex {
public:
    explicit LineIndex(const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') newlines_.push_back(i);
    }
    int line(ptrdiff_t offset) const {
        if (offset < 0) return 0;
        auto it = std::lower_bound(newlines_.begin(), newlines_.end(), static_cast<size_t>(offset));
        return static_cast<int>(it - newlines_.begin()) + 1;
    }

private:
    std::vector<size_t> newlines_;
};

// One parsed XML file with its line index.
struct XmlFile {
    std::string path;
    std::string text;
    pugi::xml_document doc;
    // Null until openXml has read the text, so line() and error() may be called only after that.
    std::unique_ptr<LineIndex> lines;

    int line(const pugi::xml_node& n) const { return lines->line(n.offset_debug()); }
    LoadError error(const pugi::xml_node& n, std::string where, std::string what) const {
        return LoadError{path, line(n), std::move(where), std::move(what)};
    }
};

// Fills f in a fixed order: the line index is built before parsing, because a parse error is
// reported by byte offset and needs the index to become a line. On an error f is left partly
// filled and should not be used.
LoadStatus openXml(XmlFile& f, const std::string& path) {
    f.path = path;
    auto text = Resources::readLimited(path, limits::kDataFileBytes);
    if (!text) return text.error();
    f.text = std::move(*text);
    f.lines = std::make_unique<LineIndex>(f.text);
    // The default parse mode drops comments and whitespace-only text, which lets readTileLayer
    // take the first child of a data element as its tile list.
    pugi::xml_parse_result r = f.doc.load_buffer(f.text.data(), f.text.size(), pugi::parse_default);
    if (!r) return LoadError{path, f.lines->line(r.offset), "", std::string("not well-formed XML: ") + r.description()};
    return std::nullopt;
}

std::string inQuotes(std::string_view s) { return quotedValue(s); }

// The whole text has to be the number: for "12px" from_chars succeeds but stops at the p, so the
// end test refuses it. By then out is already 12, so out counts only when the result is true.
// Values too large for an int fail through r.ec, and leading spaces fail too, hence the trim in
// callers.
bool parseInt(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// Same rules as parseInt, and a minus sign is refused as well.
bool parseUnsigned(std::string_view s, unsigned& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// from_chars also reads "inf" and "nan" as numbers; the isfinite test keeps them out of the object
// coordinates.
bool parseFloat(std::string_view s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

// The result is a view into the caller's text and lives no longer than that text does.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Reads an integer attribute; a missing attribute gives fallback when one is allowed.
LoadStatus intAttr(const XmlFile& f, const pugi::xml_node& n, const char* attr, const std::string& where, int& out,
                   std::optional<int> fallback = std::nullopt) {
    pugi::xml_attribute a = n.attribute(attr);
    // Only an absent attribute takes the fallback. One that is present but empty, such as
    // width="", goes on to parseInt and is an error even where a fallback is given.
    if (!a) {
        if (fallback) {
            out = *fallback;
            return std::nullopt;
        }
        return f.error(n, where, std::string("attribute \"") + attr + "\" is missing");
    }
    if (!parseInt(trim(a.value()), out))
        return f.error(n, where,
                       std::string("attribute \"") + attr + "\" is not a whole number: " + inQuotes(a.value()));
    return std::nullopt;
}

// Unlike intAttr this needs a fallback, so a missing attribute is not an error here, only an
// unreadable one.
LoadStatus floatAttr(const XmlFile& f, const pugi::xml_node& n, const char* attr, const std::string& where, float& out,
                     float fallback) {
    pugi::xml_attribute a = n.attribute(attr);
    if (!a) {
        out = fallback;
        return std::nullopt;
    }
    if (!parseFloat(trim(a.value()), out))
        return f.error(n, where, std::string("attribute \"") + attr + "\" is not a number: " + inQuotes(a.value()));
    return std::nullopt;
}

std::vector<TmxProperty> readProperties(const XmlFile& f, const pugi::xml_node& owner) {
    std::vector<TmxProperty> out;
    // Without a properties element pugixml gives a null node with no children, so the loop does
    // not run and the list stays empty.
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        TmxProperty prop;
        prop.name = p.attribute("name").value();
        // Tiled leaves the type out for plain strings.
        prop.type = p.attribute("type") ? p.attribute("type").value() : "string";
        // Text with line breaks is kept as the element's content rather than an attribute.
        prop.value = p.attribute("value") ? p.attribute("value").value() : p.text().get();
        prop.line = f.line(p);
        out.push_back(std::move(prop));
    }
    return out;
}

// With duplicate names the first one wins. The pointer goes into props and is valid only while
// that vector is neither changed nor destroyed.
const TmxProperty* findProperty(const std::vector<TmxProperty>& props, const std::string& name) {
    for (const auto& p : props)
        if (p.name == name) return &p;
    return nullptr;
}

// A picture path as the renderer wants it: relative to the data folder when it lies inside it.
std::string picturePath(const std::string& ownerFile, const std::string& source) {
    // Without this an empty source would come out as the path of the owner's folder and look like
    // a picture.
    if (source.empty()) return "";
    // Tiled writes a source relative to the file that holds it, so a tileset in its own .tsx file
    // needs that file's path here, not the map's.
    fs::path p = fs::path(ownerFile).parent_path() / source;
    p = p.lexically_normal();
    std::error_code ec;
    fs::path data = fs::absolute(Resources::dataDir(), ec).lexically_normal();
    // lexically_relative only compares path text, so both sides must be absolute and normalised
    // first.
    fs::path abs = fs::absolute(p, ec).lexically_normal();
    if (!ec) {
        fs::path rel = abs.lexically_relative(data);
        // With the data folder /g/data, the owner /g/data/maps/a.tmx and the source ../img/t.png,
        // the result is img/t.png. A picture at /g/other/t.png would give ../other/t.png, so it
        // keeps its own path below.
        if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    }
    return p.generic_string();
}

// An entry without an asset is not the same as no entry: resolve reports the first as a tile
// lacking a name and the second as a tile not in the tileset.
struct TilesetTile {
    std::shared_ptr<const TileAsset> asset;  // none when the tile has no "name" property
};

struct Tileset {
    std::string name;
    std::string file;  // the file that defines it (map or .tsx)
    // The gid of tile id 0, so gid minus firstGid is the tile id. readTilesets sets it after the
    // body is read, since it stands in the map even when the tileset has a file of its own.
    unsigned firstGid = 1;
    unsigned tileCount = 0;
    bool collection = false;  // image collection: tiles by id, each with its own picture
    std::unordered_map<unsigned, TilesetTile> tiles;
};

// Fills a tileset from its <tileset> element (in the map or in a .tsx file).
LoadStatus readTilesetBody(const XmlFile& f, const pugi::xml_node& ts, Tileset& out) {
    out.name = ts.attribute("name").value();
    out.file = f.path;
    std::string where = "tileset " + inQuotes(out.name);
    int tw = 0, th = 0, count = 0;
    if (auto e = intAttr(f, ts, "tilewidth", where, tw)) return e;
    if (auto e = intAttr(f, ts, "tileheight", where, th)) return e;
    // A missing count is taken as 0. A sheet then has no tiles, and its first tile element fails
    // the range check below.
    if (auto e = intAttr(f, ts, "tilecount", where, count, 0)) return e;
    if (tw != th)
        return f.error(ts, where, "tiles must be square (" + std::to_string(tw) + " x " + std::to_string(th) + ")");
    if (count < 0) return f.error(ts, where, "attribute \"tilecount\" is negative");
    out.tileCount = static_cast<unsigned>(count);
    pugi::xml_node sheet = ts.child("image");
    // A sheet has one image directly under the tileset element; in a collection the images sit
    // inside the tile elements.
    out.collection = !sheet;
    std::string sheetPicture = sheet ? picturePath(f.path, sheet.attribute("source").value()) : "";

    if (!out.collection) {
        // A sheet: every id below the tile count is a tile; <tile> elements add properties.
        for (unsigned id = 0; id < out.tileCount; ++id) out.tiles[id] = TilesetTile{};
    }
    for (pugi::xml_node t : ts.children("tile")) {
        int id = 0;
        if (auto e = intAttr(f, t, "id", where, id)) return e;
        if (id < 0) return f.error(t, where, "tile id " + std::to_string(id) + " is negative");
        // Collections skip this check because their ids may have gaps and run past the count:
        // three tiles can have the ids 0, 4 and 9.
        if (!out.collection && static_cast<unsigned>(id) >= out.tileCount)
            return f.error(t, where,
                           "tile id " + std::to_string(id) + " is beyond the tile count " + std::to_string(count));
        auto props = readProperties(f, t);
        const TmxProperty* name = findProperty(props, "name");
        TilesetTile tile;
        // An empty name counts as none, so the tile loads without an asset and is an error only if
        // the map uses it.
        if (name && !name->value.empty()) {
            auto asset = std::make_shared<TileAsset>();
            asset->name = name->value;
            asset->picture =
                out.collection ? picturePath(f.path, t.child("image").attribute("source").value()) : sheetPicture;
            tile.asset = std::move(asset);
        }
        // Replaces the blank entry made for a sheet. If an id occurs twice, the later element
        // wins.
        out.tiles[static_cast<unsigned>(id)] = std::move(tile);
    }
    return std::nullopt;
}

class TilesetTable {
public:
    // A tileset with a first gid that is already present replaces the earlier one.
    void add(Tileset ts) {
        unsigned first = ts.firstGid;
        byFirstGid_[first] = std::move(ts);
    }
    // The tile of a gid with its gid stamped in, or an error text.
    std::shared_ptr<const TileAsset> resolve(unsigned gid, std::string& problem) {
        // Flips and rotations are dropped, so 0x80000005 becomes tile 5 and shares its asset with
        // the unflipped tile.
        unsigned bare = gid & ~kGidFlagMask;
        auto cached = resolved_.find(bare);
        if (cached != resolved_.end()) return cached->second;
        // Finds the last tileset that starts at or below the gid. With first gids 1 and 101, gid
        // 100 finds 101 and steps back to 1, local id 99; gid 101 finds the end and steps back to
        // 101, local id 0. If the search lands on the first entry, the gid lies below all tilesets
        // and there is nothing to step back to.
        auto it = byFirstGid_.upper_bound(bare);
        if (it == byFirstGid_.begin()) {
            problem = "tile " + std::to_string(bare) + " belongs to no tileset";
            return nullptr;
        }
        --it;
        Tileset& ts = it->second;
        unsigned local = bare - ts.firstGid;
        // The tileset found may still not hold the id, for example when the gid is past its last
        // tile or in a gap of a collection.
        auto t = ts.tiles.find(local);
        if (t == ts.tiles.end()) {
            problem = "tile " + std::to_string(bare) + " is not in tileset " + inQuotes(ts.name);
            return nullptr;
        }
        if (!t->second.asset) {
            problem = "tile " + std::to_string(bare) + " has no \"name\" property (tileset " + inQuotes(ts.name) +
                      ", tile id " + std::to_string(local) + ")";
            return nullptr;
        }
        // The tileset's own asset is shared and const, so the gid goes into a copy. The copy is
        // cached, and all cells with this tile point to the same object.
        auto stamped = std::make_shared<TileAsset>(*t->second.asset);
        // The mask leaves 28 bits, so the value fits an int.
        stamped->gid = static_cast<int>(bare);
        resolved_[bare] = stamped;
        return stamped;
    }

private:
    // Ordered by first gid, which the search in resolve relies on.
    std::map<unsigned, Tileset> byFirstGid_;
    // Keyed by the gid without its flags. Adding a tileset does not clear it, so all tilesets must
    // be added before the first resolve. Failures are not stored.
    std::unordered_map<unsigned, std::shared_ptr<const TileAsset>> resolved_;
};

LoadStatus readTilesets(const XmlFile& f, const pugi::xml_node& map, TilesetTable& table) {
    for (pugi::xml_node ts : map.children("tileset")) {
        int first = 0;
        if (auto e = intAttr(f, ts, "firstgid", "tileset", first)) return e;
        if (first < 1) return f.error(ts, "tileset", "attribute \"firstgid\" must be at least 1");
        Tileset tileset;
        if (pugi::xml_attribute src = ts.attribute("source")) {
            // The path is taken from the map's folder, not from the working directory.
            fs::path path = (fs::path(f.path).parent_path() / src.value()).lexically_normal();
            std::error_code ec;
            if (!fs::is_regular_file(path, ec))
                return f.error(ts, "tileset", "unknown tileset file " + inQuotes(src.value()));
            XmlFile tsx;
            if (auto e = openXml(tsx, path.string())) return e;
            pugi::xml_node root = tsx.doc.child("tileset");
            if (!root) return LoadError{tsx.path, 1, "", "the root element is not <tileset>"};
            // Passes tsx instead of f, so that error lines and picture paths refer to the
            // tileset's own file.
            if (auto e = readTilesetBody(tsx, root, tileset)) return e;
        } else {
            if (auto e = readTilesetBody(f, ts, tileset)) return e;
        }
        tileset.firstGid = static_cast<unsigned>(first);
        table.add(std::move(tileset));
    }
    return std::nullopt;
}

// Expects the map's size to have been checked already. The layer is added to the map only once its
// last cell has been read.
LoadStatus readTileLayer(const XmlFile& f, const pugi::xml_node& layer, TmxMap& map, TilesetTable& tilesets) {
    TmxTileLayer out;
    out.name = layer.attribute("name").value();
    out.line = f.line(layer);
    out.visible = layer.attribute("visible").as_int(1) != 0;
    std::string where = "layer " + inQuotes(out.name);
    int w = 0, h = 0;
    if (auto e = intAttr(f, layer, "width", where, w, map.width)) return e;
    if (auto e = intAttr(f, layer, "height", where, h, map.height)) return e;
    if (w != map.width || h != map.height)
        return f.error(layer, where,
                       "size " + std::to_string(w) + " x " + std::to_string(h) + " differs from the map's " +
                           std::to_string(map.width) + " x " + std::to_string(map.height));
    pugi::xml_node data = layer.child("data");
    if (!data) return f.error(layer, where, "no <data> element");
    std::string encoding = data.attribute("encoding").value();
    if (encoding != "csv")
        return f.error(data, where, "layer data must be CSV (encoding=\"csv\"), not " + inQuotes(encoding));
    if (data.attribute("compression")) return f.error(data, where, "compressed layer data is not supported");
    if (data.child("chunk")) return f.error(data, where, "infinite maps are not supported");

    pugi::xml_node textNode = data.first_child();
    std::string_view text = textNode ? textNode.value() : "";
    // The text begins right after the data tag, so its first line break is still part of it and is
    // counted in the loop.
    int line = textNode ? f.line(textNode) : f.line(data);
    size_t expected = static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
    out.cells.reserve(expected);
    size_t pos = 0;
    // The end position is let in so that a text with nothing in it still yields one empty value,
    // which is then refused as not a tile number.
    while (pos <= text.size()) {
        size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view raw = text.substr(pos, comma - pos);
        // Count the line breaks before the value so a bad value is reported on its own line.
        size_t lead = 0;
        while (lead < raw.size() && std::isspace(static_cast<unsigned char>(raw[lead]))) {
            if (raw[lead] == '\n') ++line;
            ++lead;
        }
        std::string_view token = trim(raw);
        bool last = comma == text.size();
        // An empty value anywhere else, as in "1,,2", goes on to parseUnsigned and is an error.
        if (!(token.empty() && last && !out.cells.empty())) {  // a trailing comma or spaces end the list
            unsigned gid = 0;
            if (!parseUnsigned(token, gid))
                return LoadError{f.path, line, where,
                                 "tile data " + inQuotes(std::string(token)) + " is not a tile number"};
            // Checked before adding, so an overlong list stops at its first extra tile and names
            // that line.
            if (out.cells.size() >= expected)
                return LoadError{f.path, line, where,
                                 "more than the " + std::to_string(expected) + " tiles of the map"};
            if (gid == 0) {
                // An empty cell is kept as null, so the cells after it stay at their places in the
                // list.
                out.cells.push_back(nullptr);
            } else {
                std::string problem;
                auto tile = tilesets.resolve(gid, problem);
                if (!tile) return LoadError{f.path, line, where, problem};
                out.cells.push_back(std::move(tile));
            }
        }
        // Starts at lead because the breaks before the value are already counted. The breaks after
        // it count only now, once errors for this value have had their line.
        for (size_t i = lead; i < raw.size(); ++i)
            if (raw[i] == '\n') ++line;
        if (last) break;
        pos = comma + 1;
    }
    if (out.cells.size() != expected)
        return f.error(data, where,
                       "has " + std::to_string(out.cells.size()) + " tiles, the map needs " + std::to_string(expected));
    map.tileLayers.push_back(std::move(out));
    return std::nullopt;
}

// The cell of a pixel coordinate. Far-off places are held at a distance that still lies
// well outside any map but keeps tile arithmetic within range.
int cellOf(float pixels, int cellSize) {
    // Converting a double outside the range of int is undefined, so the value is held within
    // 16777216 cells either way; a map has at most 4096 cells a side.
    constexpr double kFar = 1 << 24;
    // Rounds down and not towards zero: with 32-pixel cells, pixel -1 gives cell -1. A plain cast
    // would give 0 and put the object inside the map.
    double c = std::floor(static_cast<double>(pixels) / cellSize);
    if (!(c > -kFar)) return static_cast<int>(-kFar);  // also NaN
    if (c > kFar) return static_cast<int>(kFar);
    return static_cast<int>(c);
}

LoadStatus readObjectGroup(const XmlFile& f, const pugi::xml_node& group, TmxMap& map, TilesetTable& tilesets) {
    TmxObjectGroup out;
    out.name = group.attribute("name").value();
    out.line = f.line(group);
    for (pugi::xml_node o : group.children("object")) {
        TmxObject obj;
        obj.line = f.line(o);
        std::string where = "layer " + inQuotes(out.name) + ", object";
        // Read first so that the errors after it can name the object; a missing id is shown as 0.
        if (auto e = intAttr(f, o, "id", where, obj.id, 0)) return e;
        where += " " + std::to_string(obj.id);
        obj.name = o.attribute("name").value();
        // Tiled has written this under either attribute name depending on its version; class is
        // preferred when present.
        obj.type = o.attribute("class") ? o.attribute("class").value() : o.attribute("type").value();
        if (pugi::xml_attribute g = o.attribute("gid")) {
            if (!parseUnsigned(trim(g.value()), obj.gid))
                return f.error(o, where, "attribute \"gid\" is not a tile number: " + inQuotes(g.value()));
            // A bare gid of 0 fails in resolve, since first gids start at 1. An object that gets
            // past this block with a gid attribute therefore has a nonzero gid, and the tests of
            // obj.gid below tell tile objects from shapes.
            obj.gid &= ~kGidFlagMask;
            std::string problem;
            obj.tile = tilesets.resolve(obj.gid, problem);
            if (!obj.tile) return f.error(o, where, problem);
        }
        if (auto e = floatAttr(f, o, "x", where, obj.x, 0)) return e;
        if (auto e = floatAttr(f, o, "y", where, obj.y, 0)) return e;
        // A tile object without a size shows its tile at the map's tile size.
        float defW = obj.gid ? static_cast<float>(map.tileWidth) : 0;
        float defH = obj.gid ? static_cast<float>(map.tileHeight) : 0;
        if (auto e = floatAttr(f, o, "width", where, obj.width, defW)) return e;
        if (auto e = floatAttr(f, o, "height", where, obj.height, defH)) return e;
        // The cell under the object's centre. Tile objects hang from their bottom-left corner,
        // shapes from their top-left corner.
        float cx = obj.x + obj.width * 0.5f;
        // A 32-pixel tile object at x 64, y 96 has its centre at 80, 80, which is column 2, row 2
        // with 32-pixel cells. A shape with the same numbers has its centre at y 112, row 3.
        float cy = obj.gid ? obj.y - obj.height * 0.5f : obj.y + obj.height * 0.5f;
        // The cell may lie outside the map, even at negative numbers; that is not refused here.
        obj.column = cellOf(cx, map.tileWidth);
        obj.row = cellOf(cy, map.tileHeight);
        obj.properties = readProperties(f, o);
        out.objects.push_back(std::move(obj));
    }
    map.objectGroups.push_back(std::move(out));
    return std::nullopt;
}

}  // namespace

// Null when there is no such property; otherwise the pointer goes into this object's own list.
const TmxProperty* TmxObject::property(const std::string& n) const { return findProperty(properties, n); }
const TmxProperty* TmxMap::property(const std::string& n) const { return findProperty(properties, n); }

// The first layer of that name, or null. The pointer is into tileLayers, so adding layers can
// invalidate it.
const TmxTileLayer* TmxMap::tileLayer(const std::string& n) const {
    for (const auto& l : tileLayers)
        if (l.name == n) return &l;
    return nullptr;
}

const TmxObjectGroup* TmxMap::objectGroup(const std::string& n) const {
    for (const auto& g : objectGroups)
        if (g.name == n) return &g;
    return nullptr;
}

// Moves the origin from the top-left corner to the middle and turns the rows over, so y grows
// upwards. In a map of 20 by 10, cell 0, 0 becomes -10, 5 and cell 19, 9 becomes 9, -4. Halves
// round down: with width 5, columns 0 to 4 become -2 to 2.
Vector3Int tmxCellToTile(int column, int row, int width, int height) {
    return {column - width / 2, height / 2 - row, 0};
}

Loaded<TmxMap> readTmx(const std::string& path) {
    XmlFile f;
    if (auto e = openXml(f, path)) return *e;
    pugi::xml_node map = f.doc.child("map");
    if (!map) return LoadError{path, 1, "", "the root element is not <map>"};

    TmxMap out;
    out.file = path;
    out.line = f.line(map);
    std::string orientation = map.attribute("orientation").value();
    if (orientation != "orthogonal")
        return f.error(map, "map", "orientation must be \"orthogonal\", not " + inQuotes(orientation));
    if (map.attribute("infinite").as_int(0) != 0) return f.error(map, "map", "infinite maps are not supported");
    if (auto e = intAttr(f, map, "width", "map", out.width)) return *e;
    if (auto e = intAttr(f, map, "height", "map", out.height)) return *e;
    if (auto e = intAttr(f, map, "tilewidth", "map", out.tileWidth)) return *e;
    if (auto e = intAttr(f, map, "tileheight", "map", out.tileHeight)) return *e;
    // Has to come before the layers are read: it bounds the cells reserved for each layer to 4096
    // x 4096.
    if (out.width <= 0 || out.height <= 0 || out.width > 4096 || out.height > 4096)
        return f.error(map, "map",
                       "size " + std::to_string(out.width) + " x " + std::to_string(out.height) +
                           " is not between 1 and 4096 cells");
    // Also keeps cellOf from dividing by zero.
    if (out.tileWidth <= 0 || out.tileWidth != out.tileHeight)
        return f.error(
            map, "map",
            "tiles must be square (" + std::to_string(out.tileWidth) + " x " + std::to_string(out.tileHeight) + ")");
    out.properties = readProperties(f, map);

    TilesetTable tilesets;
    if (auto e = readTilesets(f, map, tilesets)) return *e;
    // Children of other kinds, such as image layers, are skipped without an error. A group is
    // refused instead, because skipping it would silently lose the layers inside.
    for (pugi::xml_node child : map.children()) {
        std::string kind = child.name();
        if (kind == "layer") {
            if (auto e = readTileLayer(f, child, out, tilesets)) return *e;
        } else if (kind == "objectgroup") {
            if (auto e = readObjectGroup(f, child, out, tilesets)) return *e;
        } else if (kind == "group") {
            return f.error(child, "layer " + inQuotes(child.attribute("name").value()),
                           "group layers are not supported; keep every layer at the top level");
        }
    }
    return out;
}

}  // namespace gw
