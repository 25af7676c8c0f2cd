/*
 * Opens one battle level, finds the unit on a tile given as text, has the map work out a range
 * marking or a route for it, and prints the result as text or JSON. Both commands take the same
 * path: open the level into a local session, resolve the tiles, run the map's search, then read
 * the result back out of the map. The battle state sits in the GameManager singleton and in the
 * map's own grids, so the level must be open before a unit is looked up, and the search must run
 * before the grids are printed. Input errors travel up as text to the command, which prints them
 * and returns 2.
 */
#include "tools/sim/MarksAndPaths.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "battle/GameManager.h"
#include "session/BattleSession.h"
#include "map/LevelMap.h"
#include "map/MoveCost.h"
#include "units/WarActor.h"

namespace gw {

namespace {

// Returns the exit status, so a command can end with "return unusable(...)". The line goes to
// stderr, which leaves stdout to the result that tools read.
int unusable(const std::string& message) {
    std::fprintf(stderr, "gridwar-sim: %s\n", message.c_str());
    return 2;
}

// Writes the text by its length and not as a format, so a percent sign in it comes out unchanged.
void print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// One whole number of a tile, spaces allowed around it; none when it is not one or does not
// fit an int.
std::optional<int> parseCoordinate(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    int v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // The whole text must be used up: "-3" gives -3, while "4x" stops at the x and is refused. A
    // number too large for an int sets ec and is refused too.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return v;
}

// "X,Y" (spaces allowed around the numbers) as a tile.
std::optional<Vector3Int> parseTile(const std::string& text) {
    // The split is at the first comma. "3,4,5" leaves "4,5" for the second number, which stops at
    // its comma, so the whole text is refused.
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto x = parseCoordinate(std::string_view(text).substr(0, comma));
    auto y = parseCoordinate(std::string_view(text).substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return Vector3Int{*x, *y, 0};
}

// The tile an option names, checked against the map before anything is worked out with it.
std::optional<Vector3Int> tileOption(const std::string& option, const std::string& text, const LevelMap& map,
                                     std::string& error) {
    auto tile = parseTile(text);
    if (!tile) {
        error = option + ": \"" + text + "\" is not a tile X,Y";
        return std::nullopt;
    }
    // Comes after the parse check because it reads the tile's value. The two faults get separate
    // messages, so the user can tell bad syntax from a tile outside the map.
    if (!map.tileOnMap(*tile)) {
        error = option + ": tile " + tile->toString() + " is not on the map";
        return std::nullopt;
    }
    return tile;
}

// Opens the level the options name; an error message when it cannot be used.
std::optional<std::string> openLevel(const InspectOptions& o, BattleSession& session) {
    // A negative level stands for "not given". When both a level and a map are set, the map wins
    // in the next line.
    if (o.level < 0 && o.map.empty()) return std::string("give --level N or --map FILE");
    const std::string path = o.map.empty() ? BattleSession::levelPath(o.level) : o.map;
    // Tested before opening so that a missing level is reported with its number and not as a load
    // failure.
    if (!std::filesystem::exists(path)) {
        if (o.map.empty()) return path + ": no such level (" + std::to_string(o.level) + ")";
        return path + ": no such file";
    }
    BattleSession::Options opts;
    opts.personPlaysFriendly = true;
    // This is a field of the singleton, not of the session, so it is set on each opening and
    // before the session loads the level.
    GameManager::Instance()._computerPlays = false;
    if (auto err = session.open(path, opts)) return err->message();
    return std::nullopt;
}

// The unit on a tile given as option text, or an error message.
WarActor* unitOn(const std::string& option, const std::string& text, const LevelMap& map, std::string& error) {
    // On failure tileOption has already filled in the error, so null can go back without another
    // message.
    auto tile = tileOption(option, text, map, error);
    if (!tile) return nullptr;
    Actor* a = GameManager::Instance().getActorByTile(*tile, false);
    // The null test has to come first, and the isWarActor test is what permits the cast below:
    // other actors can stand on a tile as well.
    if (!a || !a->isWarActor()) {
        error = "no unit on tile " + tile->toString();
        return nullptr;
    }
    return static_cast<WarActor*>(a);
}

// The outer array runs over x, so a reader addresses a cell as [x][y]. A grid 2 wide and 3 high
// becomes two arrays of three numbers, unlike the text form, whose lines run over y.
nlohmann::json gridJson(const LevelMap::Grid<int>& g) {
    nlohmann::json rows = nlohmann::json::array();
    for (int x = 0; x < g.width; ++x) {
        nlohmann::json column = nlohmann::json::array();
        for (int y = 0; y < g.height; ++y) column.push_back(g.at(x, y));
        rows.push_back(std::move(column));
    }
    return rows;
}

// A window grid as rows, top row (highest y) first, labelled with world coordinates.
std::string gridText(const std::string& title, const LevelMap::Grid<int>& g, Vector3Int origin) {
    // The column width follows the longest cell, minus sign included, and is at least 2: a largest
    // value of 100 gives width 3.
    int width = 2;
    for (int v : g.cells) width = std::max(width, static_cast<int>(std::to_string(v).size()));
    // The six spaces match the row label below, which is five places for the number and one space.
    std::string out = title + "\n      ";
    char cell[32];
    for (int x = 0; x < g.width; ++x) {
        std::snprintf(cell, sizeof cell, " %*d", width, origin.x + x);
        out += cell;
    }
    out += "\n";
    for (int y = g.height - 1; y >= 0; --y) {
        std::snprintf(cell, sizeof cell, "%5d ", origin.y + y);
        out += cell;
        for (int x = 0; x < g.width; ++x) {
            std::snprintf(cell, sizeof cell, " %*d", width, g.at(x, y));
            out += cell;
        }
        out += "\n";
    }
    return out;
}

}  // namespace

int runMarks(const InspectOptions& o) {
    BattleSession session;
    if (auto err = openLevel(o, session)) return unusable(*err);
    std::string error;
    LevelMap& map = *session.map();
    WarActor* unit = unitOn("--unit", o.unit, map, error);
    if (!unit) return unusable(error);
    // Fills the map's mark, cost and attack grids as well as returning the actors found, so it
    // must run before any of the grids is read.
    std::vector<Actor*> found = map.showMoveTiles(unit, o.ai);
    // The window's lowest corner lies the search range to the left of and below the unit. A unit
    // at (10, 7) with a range of 4 gives the origin (6, 3), and the unit's own tile is then
    // labelled at cell (4, 4).
    const int s = unit->ActorModel().getSearchMp();
    const Vector3Int origin{unit->TilePos().x - s, unit->TilePos().y - s, 0};

    if (o.json) {
        nlohmann::json j;
        j["origin"] = {origin.x, origin.y};
        j["size"] = map._mapMarks.width;
        j["marks"] = gridJson(map._mapMarks);
        j["costs"] = gridJson(map._mapCostValues);
        j["attackMarks"] = gridJson(map._mapAttackMarks);
        nlohmann::json ids = nlohmann::json::array();
        for (Actor* a : found) ids.push_back(a->UUID());
        j["found"] = std::move(ids);
        print(j.dump() + "\n");
        return 0;
    }
    std::string out = "unit " + unit->UUID() + " at " + unit->TilePos().toString() + ", window " +
                      std::to_string(map._mapMarks.width) + " x " + std::to_string(map._mapMarks.height) + " from " +
                      origin.toString() + "\n";
    out += gridText("marks:", map._mapMarks, origin);
    out += gridText("costs:", map._mapCostValues, origin);
    out += gridText("attack marks:", map._mapAttackMarks, origin);
    out += "found:";
    if (found.empty()) out += " none";
    out += "\n";
    for (Actor* a : found) out += "  " + a->UUID() + " at " + a->TilePos().toString() + "\n";
    print(out);
    return 0;
}

int runPath(const InspectOptions& o) {
    BattleSession session;
    if (auto err = openLevel(o, session)) return unusable(*err);
    std::string error;
    LevelMap& map = *session.map();
    WarActor* unit = unitOn("--from", o.from, map, error);
    if (!unit) return unusable(error);
    auto target = tileOption("--to", o.to, map, error);
    if (!target) return unusable(error);
    // The search leaves its result in the map, and getFullMapPath below reads it from there, so
    // the two calls must stay in this order. The flag is printed as it is and does not change the
    // exit status.
    const bool found = map.initAndFindFullMapPath(unit, unit->TilePos(), *target, 0, false);
    std::vector<Vector3Int> route;
    // The map returns its path in its own coordinates. They are turned into tiles here, because
    // the drawing below compares them with tile positions.
    for (const Vector3Int& c : map.getFullMapPath(*target, unit)) route.push_back(map.convertCor2TilePos(c));

    if (o.json) {
        nlohmann::json path = nlohmann::json::array();
        for (const Vector3Int& t : route) path.push_back({t.x, t.y});
        nlohmann::json j;
        j["found"] = found;
        j["path"] = std::move(path);
        print(j.dump() + "\n");
        return 0;
    }
    std::string out = std::string("found: ") + (found ? "true" : "false") + "\nroute:";
    if (route.empty()) out += " none";
    for (const Vector3Int& t : route) out += " " + t.toString();
    out += "\n";
    // The searched area, top row first: S start, T target, * route, # closed to the unit.
    const std::set<Vector3Int> onRoute(route.begin(), route.end());
    const auto& bounds = map.TileMapBounds();
    // The lower bound belongs to the area and the upper one does not. Bounds of (0, 0) and (3, 2)
    // print row 1, then row 0, with x from 0 to 2.
    for (int y = bounds[1].y - 1; y >= bounds[0].y; --y) {
        for (int x = bounds[0].x; x < bounds[1].x; ++x) {
            const Vector3Int t{x, y, 0};
            char ch = '.';
            // Needed as an argument of moveAble; the drawing does not read it.
            int cost = 0;
            // The order of the tests decides what is drawn: start and target win over the route if
            // it contains them, and a tile on the route is not tested for being closed.
            if (t == unit->TilePos())
                ch = 'S';
            else if (t == *target)
                ch = 'T';
            else if (onRoute.count(t))
                ch = '*';
            else if (!moveAble(t, cost, map, unit->ActorModel()))
                ch = '#';
            out += ch;
        }
        out += "\n";
    }
    print(out);
    return 0;
}

}  // namespace gw
