// Level files are Tiled maps (TMX), so designers edit them in Tiled. This reader turns a map
// file into plain data: its size, its properties, its tile layers (each cell a tile asset
// with the name the terrain rules read) and its object layers. It understands orthogonal
// maps with square tiles, CSV layer data, and tilesets kept in the map or in .tsx files,
// both image collections and single-image sheets. loadLevelMap then builds the battle map
// scene object from that data: the tile layers, the corner markers, the trees and the actors.
// Any fault in the file comes back as one message naming the file, the line and what is wrong.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/LoadError.h"
#include "common/PlayerTypes.h"
#include "common/Vector3Int.h"
#include "platform/TileLayer.h"

namespace gw {

class LevelMap;

struct TmxProperty {
    std::string name;
    std::string type;  // "string" when the file gives none
    std::string value;
    int line = 0;
};

struct TmxObject {
    int id = 0;
    std::string name;
    std::string type;                           // "class" in newer files
    unsigned gid = 0;                           // 0 for shapes; tile objects show a tile
    std::shared_ptr<const TileAsset> tile;      // the tile of a tile object
    float x = 0, y = 0, width = 0, height = 0;  // pixels, y downward
    int column = 0, row = 0;                    // the cell the object sits on (may lie outside the map)
    int line = 0;
    std::vector<TmxProperty> properties;

    const TmxProperty* property(const std::string& name) const;
};

struct TmxTileLayer {
    std::string name;
    int line = 0;
    bool visible = true;
    std::vector<std::shared_ptr<const TileAsset>> cells;  // row by row from the top, width × height

    const TileAsset* at(int column, int row, int width) const { return cells[row * width + column].get(); }
};

struct TmxObjectGroup {
    std::string name;
    int line = 0;
    std::vector<TmxObject> objects;
};

struct TmxMap {
    std::string file;
    int line = 0;                       // line of the <map> element
    int width = 0, height = 0;          // in cells
    int tileWidth = 0, tileHeight = 0;  // in pixels
    std::vector<TmxProperty> properties;
    std::vector<TmxTileLayer> tileLayers;      // in file order
    std::vector<TmxObjectGroup> objectGroups;  // in file order

    const TmxProperty* property(const std::string& name) const;
    const TmxTileLayer* tileLayer(const std::string& name) const;
    const TmxObjectGroup* objectGroup(const std::string& name) const;
};

// Tile position of the map cell at column c, row r (rows counted downward) of a W × H map:
// (c − ⌊W/2⌋, ⌊H/2⌋ − r, 0), so +y is up and the map is centred on the origin.
Vector3Int tmxCellToTile(int column, int row, int width, int height);

// Reads a Tiled map file and the tilesets it names.
Loaded<TmxMap> readTmx(const std::string& path);

// Builds the battle map from a level file: tile layers named after the file's layers (one
// world unit per cell, cell (x, y) covering [x, x+1) × [y, y+1)), the two corner markers,
// the tree objects and the actors (under the building layer, with owner, colour, full hit
// points and identities in file order). Calls onCreated(); the caller starts the map.
// Actor templates must be loaded when the file places actors. unitFor, when set, may give a
// placed unit another type: it is asked with the owner and type id of each unit in file order
// and returns the type id to build.
using UnitTypeFor = std::function<std::string(Ownner owner, const std::string& id)>;
Loaded<std::unique_ptr<LevelMap>> loadLevelMap(const std::string& tmxPath, const UnitTypeFor& unitFor = {});
// Every fault loadLevelMap would stop at the first of: the file's own, or each faulty actor
// (unknown kind, owner or template, off the map, two on one tile, an empty "Actors" layer).
std::vector<LoadError> checkLevelMap(const std::string& tmxPath);

}  // namespace gw
