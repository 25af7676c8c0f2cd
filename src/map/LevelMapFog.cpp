// Fog of war, light and clouds of the battle map. The local side's actors light the map ring
// by ring; every lit corner clears its share of the four fog cells around it, so each fog cell
// shows one of sixteen pictures chosen by which of its corners are lit. The fog is rebuilt
// from scratch whenever an actor changes what it sees. Clouds drift to the right in the rows
// of a coarse grid and a new one enters on the left whenever one leaves.
#include <algorithm>

#include "battle/GameManager.h"
#include "battle/Player.h"
#include "common/EventManager.h"
#include "map/LevelMap.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "units/Actor.h"

namespace gw {

namespace {
// The method id under which the map's fog handler is registered on the event bus.
constexpr int kFogHandlerMethod = 1;
}  // namespace

// The entries pair by index with CornerOffsetV, so both arrays must keep the same order. A lit
// tile adds weight j to the fog cell at its own position plus offset j.
const std::array<Vector3Int, 4> LevelMap::CornerOffset{Vector3Int{0, 0, 0}, Vector3Int{1, 0, 0}, Vector3Int{0, -1, 0},
                                                       Vector3Int{1, -1, 0}};
// The weights are distinct powers of two, so a sum tells which corners are lit. Fog cell (3,3)
// gets 8 from tile (2,3), 4 from (3,3), 1 from (3,4) and 2 from (2,4), which makes 15 when all
// four are lit.
const std::array<int, 4> LevelMap::CornerOffsetV{4, 8, 1, 2};

// The registered handler captures the map, so it has to leave the bus before the map is gone. The
// pointer is set only while a registration exists.
LevelMap::FogListener::~FogListener() {
    if (map) EventManager::dispathcer().removeEvent(EventManager::EventType::lvmap_update_fog, map, kFogHandlerMethod);
}

// An existing registration is dropped first, so switching on twice still leaves one handler.
void LevelMap::listenFogUpdates(bool on) {
    auto& bus = EventManager::dispathcer();
    if (_fogListener.map) {
        bus.removeEvent(EventManager::EventType::lvmap_update_fog, this, kFogHandlerMethod);
        _fogListener.map = nullptr;
    }
    if (!on) return;
    bus.addEvent(EventManager::EventType::lvmap_update_fog,
                 {this, kFogHandlerMethod, [this](const std::any& args, const void* sender) {
                      // A disabled map does not follow sight changes.
                      if (activeInHierarchy()) initFogMap(args, sender);
                  }});
    _fogListener.map = this;
}

bool LevelMap::fogActive() const {
    // With no local side (the computer plays both) nobody's sight is limited.
    return useFog && GameManager::Instance().getMyPlayer() != nullptr;
}

// The pictures 0 to 14 are created on the first valid request and shared afterwards. Index 15,
// with all corners lit, yields null, which clears the cell when passed to setTile.
std::shared_ptr<const TileAsset> LevelMap::getTileFogs(int i) {
    if (i < 0 || i > 14) return nullptr;
    if (_tileFogs.empty())
        for (int k = 0; k <= 14; ++k)
            _tileFogs.push_back(std::make_shared<TileAsset>(TileAsset{"fog_" + std::to_string(k), "", 0}));
    return _tileFogs[static_cast<size_t>(i)];
}

void LevelMap::initFogMap(const std::any&, const void*) {
    if (!useFog || !_tilemapFog) return;
    _fogMapIndexDict.clear();
    // checkFog does not reset this set. Left filled, it would make calFogIndex skip tiles revealed
    // in the previous build, and they would stay under fog.
    _fogMapClickIndexDict.clear();
    // Start from a clean layer: cells outside the covered area keep no stale pictures.
    for (const auto& [cell, tile] : std::unordered_map(_tilemapFog->cells())) _tilemapFog->setTile(cell, nullptr);
    if (!fogActive()) {
        _fogMapDict.clear();
        return;
    }
    auto fog0 = getTileFogs(0);
    // The fog rows lie one lower than the tile rows because a tile also touches the fog cells at y
    // - 1: tile rows 0 to 9 give fog rows -1 to 8.
    for (int x = _tileMapBounds[0].x; x <= _tileMapBounds[1].x; ++x)
        for (int y = _tileMapBounds[0].y - 1; y <= _tileMapBounds[1].y - 1; ++y) _tilemapFog->setTile({x, y, 0}, fog0);
    checkFog();
}

// Needs the layer and the set of counted tiles reset by initFogMap. In _fogMapDict, x and y name
// the cell the light came from and z is the light left to pass on.
void LevelMap::checkFog() {
    _fogMapDict = {};
    _fogMapIndexDict = {};
    auto& gm = GameManager::Instance();
    Player* me = gm.getMyPlayer();
    if (!me) return;
    for (const auto& [id, actors] : me->Actors()) {
        for (Actor* actor : actors) {
            if (!actor || !actor->activeInHierarchy()) continue;
            const Vector3Int c{actor->TilePos().x, actor->TilePos().y, 0};
            const int v = actor->getVision();
            calFogIndex(c);
            // The actor's own tile seeds the search with its full vision. Rings must then run
            // outwards, since findLight reads the light stored by nearer tiles. With vision 0 just
            // this tile is revealed.
            _fogMapDict[c] = {c.x, c.y, v};
            for (int i = 1; i <= v; ++i)
                operatorAround(
                    c, [&](Vector3Int t) { return !findLight(c, t, i, v); }, i, false);
        }
    }
    // Opposing actors are checked after all rings are done, when the corner sums are complete.
    const Ownner mine = me->OOwnner();
    for (Actor* a : gm._actorsDict.actors())
        if (a && a->isWarActor() && a->OOwnner() != mine) a->checkInFog(true);
}

// Decides whether light from o reaches t in ring i, and stores what remains. With V = 3 on open
// straight ground, rings 1, 2 and 3 store 2, 1 and 0, so the last ring is revealed but passes
// nothing on. A tree stores no light and so shades what lies behind it.
bool LevelMap::findLight(Vector3Int o, Vector3Int t, int i, int V) {
    const Vector3Int d = t - o;
    const bool tree = getTileType(t) == TerrainType::Tree;
    int L = tree ? 0 : V - i;
    // The default record holds zero light. It stays that way if no neighbour passes light on, and
    // the tile then blocks the next ring.
    Vector3Int record{o.x, o.y, 0};
    auto lit = [this](Vector3Int p) {
        auto it = _fogMapDict.find({p.x, p.y, 0});
        return it != _fogMapDict.end() && it->second.z >= 1;
    };
    // A tree is revealed only right next to the actor.
    auto reveal = [&] {
        if (i == 1 || !tree) calFogIndex(t);
    };
    if (d.x != 0 && d.y != 0) {
        Vector3Int c0, c1, c2;
        if (d.x > 0 && d.y > 0) {
            c0 = {t.x - 1, t.y, 0}, c1 = {t.x - 1, t.y - 1, 0}, c2 = {t.x, t.y - 1, 0};
        } else if (d.x < 0 && d.y > 0) {
            c0 = {t.x + 1, t.y, 0}, c1 = {t.x + 1, t.y - 1, 0}, c2 = {t.x, t.y + 1, 0};
        } else if (d.x > 0 && d.y < 0) {
            c0 = {t.x + 1, t.y, 0}, c1 = {t.x - 1, t.y + 1, 0}, c2 = {t.x, t.y - 1, 0};
        } else {
            c0 = {t.x - 1, t.y, 0}, c1 = {t.x + 1, t.y + 1, 0}, c2 = {t.x, t.y + 1, 0};
        }
        const bool l0 = lit(c0), l1 = lit(c1), l2 = lit(c2);
        // c1 is the diagonal neighbour one step nearer the centre. Light through it costs nothing
        // extra, while light through a side neighbour costs one more. L may then drop to -1, which
        // counts as dark just like 0, yet the tile itself is still revealed.
        if (l1) {
            record = {c1.x, c1.y, 0};
        } else if (!l0 && !l2) {
            Log::info("error:" + t.toString());
            _fogMapDict[t] = record;
            return true;
        } else {
            L -= 1;
            record = l0 ? Vector3Int{c0.x, c0.y, 0} : Vector3Int{c2.x, c2.y, 0};
        }
        reveal();
        record.z = L;
    } else {
        // On a straight line light passes from tile to tile. With the actor at (5,5) and a tree at
        // (6,5), the tree is revealed but stores 0, so (7,5) finds no light, stays fogged and
        // stores 0 as well, which darkens (8,5) too.
        std::optional<Vector3Int> xStep, yStep;
        if (d.x >= 1)
            xStep = Vector3Int{t.x - 1, t.y, 0};
        else if (d.x <= -1 || (d.x == 0 && i == 1))
            xStep = Vector3Int{t.x + 1, t.y, 0};
        if (xStep && lit(*xStep)) {
            reveal();
            record.z = L;
        }
        if (d.y >= 1)
            yStep = Vector3Int{t.x, t.y - 1, 0};
        else if (d.y <= -1)
            yStep = Vector3Int{t.x, t.y + 1, 0};
        if (yStep && lit(*yStep)) {
            reveal();
            record.z = L;
        }
    }
    // This replaces what an earlier actor stored for the tile. Corners already revealed stay so,
    // because calFogIndex does not take them back.
    _fogMapDict[t] = record;
    return true;
}

// Each tile may be counted once per build, because weights are added: a fog cell at 12 that got
// its 4 again would show the wrong picture.
void LevelMap::calFogIndex(Vector3Int c) {
    c = c.flat();
    if (_fogMapClickIndexDict.count(c)) return;
    if (_tilemapFog) _tilemapFog->setTile(c, nullptr);
    for (size_t j = 0; j < 4; ++j) {
        const Vector3Int f = c + CornerOffset[j];
        int index;
        auto it = _fogMapIndexDict.find(f);
        // For fog cell (3,3), lighting tile (2,3) gives 8, then (3,3) gives 12 and picture fog_12.
        // Adding (3,4) gives 13, and (2,4) gives 15 and an empty cell.
        if (it == _fogMapIndexDict.end())
            index = CornerOffsetV[j];
        else
            index = it->second != CornerOffsetV[j] ? it->second + CornerOffsetV[j] : it->second;
        if (_tilemapFog) _tilemapFog->setTile(f, getTileFogs(index));
        _fogMapIndexDict[f] = std::min(index, 15);
    }
    _fogMapClickIndexDict[c] = 1;
}

// Works from the corner sums, not from the stored light. A sum of 15, or one equal to p's own
// weight, proves that p was revealed. A tile with no sums around it is in fog.
bool LevelMap::tilePosInFog(Vector3Int p) {
    if (!fogActive()) return false;
    p = p.flat();
    int count = 0;
    for (size_t j = 0; j < 4; ++j) {
        auto it = _fogMapIndexDict.find(p + CornerOffset[j]);
        if (it == _fogMapIndexDict.end()) continue;
        if (it->second > 14) return false;
        if (it->second == CornerOffsetV[j]) ++count;
    }
    return count == 0;
}

// --- clouds ---

void LevelMap::randArr(std::vector<int>& list) {
    // The upper bound of nextInt must be exclusive, or the swap would reach past the end. An empty
    // list draws no number.
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i)
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(Random::Instance().nextInt(0, n))]);
}

// Counts whole cells between the two bounds plus a margin: 20 cells apart gives 25. Without both
// bounds the result is 0, which leads to no cloud slots.
int LevelMap::cloudGridW() const {
    if (!_bounds[0] || !_bounds[1]) return 0;
    const float cell = _tilemapBase ? _tilemapBase->cellSize() : 1.0f;
    return static_cast<int>(std::floor((_bounds[1]->position().x - _bounds[0]->position().x) / cell)) + 5;
}

int LevelMap::cloudGridH() const {
    if (!_bounds[0] || !_bounds[1]) return 0;
    const float cell = _tilemapBase ? _tilemapBase->cellSize() : 1.0f;
    return static_cast<int>(std::floor((_bounds[1]->position().y - _bounds[0]->position().y) / cell)) + 2;
}

// Lays out slots of 5 by 3 cells around the origin, indexed by slot and then row. W = 25 and H =
// 12 give six slots starting at x = -15 to 10 and four rows starting at y = -6 to 3, in cells.
// With W = 29 there are seven slots but six are filled, so callers must check a column's size.
void LevelMap::createYunRect() {
    const int W = cloudGridW(), H = cloudGridH();
    const float cw = _tilemap5_Tree ? _tilemap5_Tree->cellSize() : 1.0f;
    const float ch = cw;  // square cells
    _yunRects.assign(static_cast<size_t>(std::max(0, W / 4)), {});
    const int filled = 2 * (W / 8);
    const int midRow = H / 6;
    for (int s = 0; s < filled && s < static_cast<int>(_yunRects.size()); ++s) {
        const int k = s - W / 8;
        for (int r = 0; r < H / 3; ++r)
            _yunRects[static_cast<size_t>(s)].push_back(
                {5 * cw * static_cast<float>(k), 3 * ch * static_cast<float>(r - midRow), 5 * cw, 3 * ch});
    }
}

namespace {
LevelMap::Cloud* placeCloud(LevelMap& map, const LevelMap::YunRect& rect, int slot, int row) {
    SceneObject* parent = map._tilemap5_Tree ? static_cast<SceneObject*>(map._tilemap5_Tree) : &map;
    auto* cloud = parent->createChild<LevelMap::Cloud>();
    cloud->randSprite();
    Vector3 at = rect.center();
    at.z = 0;
    cloud->setPosition(at);
    const float cw = map._tilemap5_Tree ? map._tilemap5_Tree->cellSize() : 1.0f;
    // The cloud is removed four cells beyond the right bound, so it does not vanish right at the
    // edge.
    const float xMax = map._bounds[1] ? map._bounds[1]->position().x + 4 * cw : 9999.0f;
    cloud->setData(false, xMax, slot, row, &map);
    map._clouds.push_back(cloud);
    return cloud;
}
}  // namespace

// Must run before createYun can place anything, as it builds the rectangles. Pairing two shuffled
// lists gives the starting clouds different slots and different rows.
void LevelMap::randCloud() {
    createYunRect();
    const int W = cloudGridW(), H = cloudGridH();
    std::vector<int> slots, rows;
    for (int i = 0; i < W / 4; ++i) slots.push_back(i);
    for (int i = 0; i < H / 3; ++i) rows.push_back(i);
    randArr(slots);
    randArr(rows);
    for (Cloud* c : _clouds) c->destroy();
    _clouds.clear();
    if (H < 6) return;
    // At least one row stays free for createYun: H = 12 and W = 25 give min(3, 6) = 3 clouds for
    // four rows.
    const int count = std::min(H / 3 - 1, W / 4);
    for (int i = 0; i < count; ++i) {
        const int slot = slots[static_cast<size_t>(i)], row = rows[static_cast<size_t>(i)];
        const auto& column = _yunRects[static_cast<size_t>(slot)];
        if (static_cast<size_t>(row) >= column.size()) continue;  // slot not filled
        placeCloud(*this, column[static_cast<size_t>(row)], slot, row);
    }
}

// Picks a random row without a live cloud and enters it at slot 0, the leftmost. If all rows are
// taken, nothing is added.
void LevelMap::createYun() {
    const int H = cloudGridH();
    std::vector<int> free;
    for (int r = 0; r < H / 3; ++r) {
        bool used = std::any_of(_clouds.begin(), _clouds.end(),
                                [r](const Cloud* c) { return !c->isDestroyed() && c->Y() == r; });
        if (!used) free.push_back(r);
    }
    if (free.empty()) return;
    randArr(free);
    const int row = free.front();
    if (_yunRects.empty() || static_cast<size_t>(row) >= _yunRects[0].size()) return;
    placeCloud(*this, _yunRects[0][static_cast<size_t>(row)], 0, row);
}

// The old cloud leaves the list before the new one is chosen, so its row is available again. This
// changes _clouds, so a loop over that list must not call it through update.
void LevelMap::removeYun(Cloud* cloud) {
    if (!cloud) return;
    cloud->destroy();
    std::erase(_clouds, cloud);
    createYun();
}

void LevelMap::Cloud::setData(bool left, float xMax, int x, int y, LevelMap* map) {
    isLeft = left;
    num = left ? -1 : 1;
    _xMax = xMax;
    _x = x;
    _y = y;
    _map = map;
}

void LevelMap::Cloud::randSprite() { _sprite = Random::Instance().nextInt(0, kCloudSprites); }

void LevelMap::Cloud::update(float dt) {
    if (isDestroyed()) return;
    Vector3 p = position();
    p.x += _speed * static_cast<float>(num) * dt;
    setPosition(p);
    // This stays the last step, because removeYun destroys this cloud and no member may be used
    // afterwards. Without a map the cloud just drifts on.
    if (p.x > _xMax && _map) _map->removeYun(this);
}

}  // namespace gw
