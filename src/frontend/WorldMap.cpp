/*
 * Loads the world map of level markers from a TMX file and runs its camera and touch input. load
 * stops at the first problem and returns it with file and line; on success the markers are ordered
 * by level and indexed by cell. initCamera has to come before camera movement and marker picking,
 * which do nothing without a camera. Drags and glides are both held in the box that
 * updateCameraCenter computes. A touch that stays under the drag threshold becomes a tap, passing
 * through markerAt and choose, while update advances any glide.
 */
#include "frontend/WorldMap.h"

#include <algorithm>
#include <cmath>

#include "common/AppConst.h"
#include "map/LevelMap.h"
#include "map/TmxLoader.h"

namespace gw {

namespace {

constexpr float kPi = 3.14159265f;

LoadError fault(const TmxMap& tmx, int line, std::string where, std::string what) {
    return LoadError{tmx.file, line, std::move(where), std::move(what)};
}

bool wholeNumber(const std::string& s, int& out) {
    // Nine digits at most keep the value below the int limit, so stoi cannot overflow; signs and
    // spaces are refused as well.
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(s);
    return true;
}

}  // namespace

Loaded<std::unique_ptr<WorldLevel>> WorldLevel::load(const std::string& tmxPath) {
    auto read = readTmx(tmxPath);
    if (!read) return read.error();
    const TmxMap& tmx = read.value();
    auto world = std::make_unique<WorldLevel>();
    for (const TmxTileLayer& l : tmx.tileLayers) {
        if (l.name == "Fog") continue;  // the world has no fog
        auto* layer = world->root_.createChild<TileLayer>(l.name, 1.0f);
        layer->setActive(l.visible);
        // The cells are stored row by row, so row r, column c is at r * width + c. Empty cells set
        // no tile.
        for (int r = 0; r < tmx.height; ++r)
            for (int c = 0; c < tmx.width; ++c)
                if (auto& t = l.cells[static_cast<size_t>(r) * tmx.width + c])
                    layer->setTile(tmxCellToTile(c, r, tmx.width, tmx.height), t);
        if (l.name == "Building") world->_tileBuilding = layer;
    }
    // This check comes before the markers are read because their positions are taken from the
    // Building layer's cell centres.
    if (!world->_tileBuilding) return fault(tmx, tmx.line, "map", "missing tile layer \"Building\"");

    const TmxObjectGroup* levels = tmx.objectGroup("Levels");
    if (!levels || levels->objects.empty())
        return fault(tmx, levels ? levels->line : tmx.line, "map", "no level markers (object layer \"Levels\")");
    for (const TmxObject& o : levels->objects) {
        const std::string where = "layer \"Levels\", object " + std::to_string(o.id);
        if (o.type != "level_item")
            return fault(tmx, o.line, where, "type must be \"level_item\", not \"" + o.type + "\"");
        const TmxProperty* lv = o.property("level");
        const TmxProperty* type = o.property("type");
        WorldLevelItem item;
        if (!lv || !wholeNumber(lv->value, item._idx) || item._idx < 1)
            return fault(tmx, lv ? lv->line : o.line, where, "property \"level\" must be a level number from 1");
        if (!type || (type->value != "building" && type->value != "tree"))
            return fault(tmx, type ? type->line : o.line, where, "property \"type\" must be \"building\" or \"tree\"");
        item._mapType = type->value == "tree" ? WorldMapType::Tree : WorldMapType::building;
        if (o.column < 0 || o.column >= tmx.width || o.row < 0 || o.row >= tmx.height)
            return fault(tmx, o.line, where, "lies outside the map");
        item.cell = tmxCellToTile(o.column, o.row, tmx.width, tmx.height);
        item.position = world->_tileBuilding->cellCenter(item.cell);
        item.position.z = 0;
        // The look repeats every four levels: levels 1, 2, 3, 4 give 3, 2, 1, 0, and level 5 gives
        // 3 again.
        item.look = item._idx * 7 % 4;
        item.line = o.line;
        if (world->item(item._idx)) return fault(tmx, lv->line, where, "level " + lv->value + " has a second marker");
        // The index stored is the place the item takes when it is pushed below, so this must run
        // before the push. A failed insert means another level already holds the cell.
        auto [at, fresh] = world->_worldLevelItems.try_emplace(item.cell, static_cast<int>(world->_items.size()));
        if (!fresh)
            return fault(tmx, o.line, where,
                         "stands on the cell of level " + std::to_string(world->_items[at->second]._idx));
        world->_items.push_back(item);
    }
    // Levels in order, without gaps: 1, 2, 3 ...
    std::vector<WorldLevelItem> sorted = world->_items;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a._idx < b._idx; });
    // Numbers below 1 and duplicates are already refused, so the first mismatch is a gap: levels
    // 1, 2, 4 fail at index 2, which reports level 3.
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i]._idx != static_cast<int>(i) + 1)
            return fault(tmx, levels->line, "layer \"Levels\"", "no marker for level " + std::to_string(i + 1));
    world->_items = sorted;
    // Sorting moved the items, so the cell index made while reading is rebuilt to match.
    world->_worldLevelItems.clear();
    for (size_t i = 0; i < sorted.size(); ++i) world->_worldLevelItems[sorted[i].cell] = static_cast<int>(i);

    const TmxObjectGroup* markers = tmx.objectGroup("Markers");
    bool found[2] = {false, false};
    if (markers)
        for (const TmxObject& o : markers->objects)
            if (o.name == "bound0" || o.name == "bound1") {
                const int i = o.name == "bound0" ? 0 : 1;
                // bound0 serves as the low corner and bound1 as the high one: the camera box is
                // computed from bound1 minus bound0.
                world->_bounds[i] =
                    world->_tileBuilding->cellCenter(tmxCellToTile(o.column, o.row, tmx.width, tmx.height));
                world->_bounds[i].z = 0;
                found[i] = true;
            }
    if (!found[0] || !found[1])
        return fault(tmx, markers ? markers->line : tmx.line, "map",
                     "the corners \"bound0\" and \"bound1\" (object layer \"Markers\") are both needed");
    return world;
}

const WorldLevel::WorldLevelItem* WorldLevel::item(int level) const {
    for (const auto& i : _items)
        if (i._idx == level) return &i;
    return nullptr;
}

// With currentLv 3, levels 1 and 2 are Open, 3 is Current, 4 is Locked and 5 onward Hidden. A
// level in that visible range that does not exist is ComingSoon. showAll changes only the levels
// above currentLv, making them Open or ComingSoon.
WorldLevel::MarkerState WorldLevel::stateOf(int level) const {
    if (showAll && level > currentLv) return levelExists(level) ? MarkerState::Open : MarkerState::ComingSoon;
    if (level > currentLv + 1) return MarkerState::Hidden;
    if (!levelExists(level)) return MarkerState::ComingSoon;
    if (level == currentLv + 1) return MarkerState::Locked;
    return level == currentLv ? MarkerState::Current : MarkerState::Open;
}

// ------------------------------------------------------------------------------------- camera

void WorldLevel::initCamera(Camera& camera) {
    _camera = &camera;
    camera.orthographic = false;
    camera.eulerAngles = {AppConst::WorldCameraRotation, 0, 0};
    camera.fieldOfView = AppConst::WorldCameraFOV;
    camera.setSensorSize(AppConst::WorldCameraSensorSize);
    // A wide screen keeps the sensor's width, a tall one its field of view.
    camera.gateFit = Camera::GateFit::Fill;
    // A narrow (upright) screen sees less across: the camera rises so the map keeps some width.
    const float tanX = camera.halfViewTangents().x;
    // The camera sits on the negative z side of the ground. A horizontal tangent of 0.085 is half
    // of 0.17 and doubles the height; the 0.01 floor limits the factor to 17.
    camera.position.z = -kViewHeight * std::max(1.0f, 0.17f / std::max(tanX, 0.01f));
    // The matched orthographic size feeds the box computed next, so this order matters.
    LevelMap::matchOrthographicSize(camera);
    updateCameraCenter();
}

void WorldLevel::updateCameraCenter() {
    if (!_camera) return;
    float p = std::fmod(std::fabs(_camera->eulerAngles.x), 360.0f);
    const float pr = p * kPi / 180.0f;
    const float h = _camera->position.z;
    const Vector3 f{0, -std::sin(pr), std::cos(pr)};
    // A vector from the ground point at the screen's centre back to the camera. At height 10 and
    // pitch 30 degrees it is about 11.55 long with a y of 5.77, which is how far the camera must
    // stand below the point it looks at.
    _cameraCenter = f * -std::fabs(h / std::cos(pr));
    const float aspect = static_cast<float>(_camera->screenWidth()) / static_cast<float>(_camera->screenHeight());
    _cameraSize = {_camera->orthographicSize * aspect, _camera->orthographicSize, 0};
    const Vector3 b0 = _bounds[0], b1 = _bounds[1];
    Vector3 center = (b0 + b1) * 0.5f - Vector3{0, std::fabs(_cameraCenter.y), 0};
    Vector3 size = (b1 - b0) - _cameraSize * 2.0f;
    // When the view is larger than the map the size would turn negative; 0 pins the camera on that
    // axis instead.
    size.x = std::max(size.x, 0.0f);
    size.y = std::max(size.y, 0.0f);
    size.z = 0;
    _cameraBounds = {center, size};
    // A pitched view sees further up the map than down and wider at its far edge: where the
    // ground the screen shows is known, the box keeps every screen edge on the map.
    Vector2 lo, hi;
    if (LevelMap::viewFootprint(*_camera, lo, hi)) {
        // lo and hi act as offsets of the visible ground from the camera: with b0.x 0 and lo.x -4
        // the camera may go no lower than x 4. If the limits cross, say 4 and 2, both become 3 and
        // the axis is fixed.
        Vector3 mn{b0.x - lo.x, b0.y - lo.y, 0}, mx{b1.x - hi.x, b1.y - hi.y, 0};
        if (mn.x > mx.x) mn.x = mx.x = (mn.x + mx.x) / 2;
        if (mn.y > mx.y) mn.y = mx.y = (mn.y + mx.y) / 2;
        _cameraBounds = {(mn + mx) * 0.5f, mx - mn};
    }
}

Vector3 WorldLevel::inBounds2(Vector3 pos, const Box& b) const {
    const Vector3 lo = b.min(), hi = b.max();
    return {std::clamp(pos.x, lo.x, hi.x), std::clamp(pos.y, lo.y, hi.y), pos.z};
}

void WorldLevel::calCameraOffset(Vector3 target, bool isMove) {
    if (!_camera) return;
    const std::optional<Vector3> g = _camera->viewportPointToRay({0.5f, 0.5f, 0}).hitPlaneZ(0);
    if (!g) return;
    // Shifting the camera by the gap between the target and the ground point now at the screen's
    // centre keeps height and pitch. A camera at (2, -5) looking at (2, 1) goes to (6, -2) for
    // target (6, 4), before the box limits it.
    Vector3 to = _camera->position + Vector3{target.x - g->x, target.y - g->y, 0};
    to = inBounds2(to, _cameraBounds);
    if (isMove) {
        glideFrom_ = _camera->position;
        glideTo_ = to;
        glideLeft_ = kGlideSeconds;
    } else {
        // Ends a running glide, which would otherwise overwrite this position on the next update.
        glideLeft_ = 0;
        _camera->position = to;
    }
}

void WorldLevel::updateLevel(bool isMove) {
    // The level being played takes precedence over the furthest one reached; if the chosen level
    // has no marker, the camera stays put.
    const int focus = currentPlayIdx > 0 ? currentPlayIdx : currentLv;
    if (const WorldLevelItem* i = item(focus)) calCameraOffset(i->position, isMove);
}

void WorldLevel::update(float dt) {
    if (glideLeft_ <= 0 || !_camera) return;
    // Stopping at 0 makes the last step land exactly on glideTo_. Halfway through the time, the
    // ease-out has covered 0.75 of the way.
    glideLeft_ = std::max(0.0f, glideLeft_ - dt);
    const float p = 1 - glideLeft_ / kGlideSeconds;
    const float e = 1 - (1 - p) * (1 - p);  // quadratic ease-out
    _camera->position = glideFrom_ + (glideTo_ - glideFrom_) * e;
}

// -------------------------------------------------------------------------------------- touch

void WorldLevel::touchBegan(Vector2 screen) {
    touching_ = true;
    _moveDelay = 0;
    _touchBeganPos = lastTouch_ = screen;
}

void WorldLevel::touchMoved(Vector2 screen) {
    if (!touching_ || !_camera) return;
    const Vector2 d = screen - lastTouch_;
    lastTouch_ = screen;
    // The camera moves against the finger, so the map appears to follow it.
    const Vector3 offset{-d.x * kDragGain, -d.y * kDragGain, 0};
    // Adds up squared step lengths: offsets of 0.3 and 0.4 give 0.25. Movement before the
    // threshold is not made up later, so the map does not jump when the drag starts.
    _moveDelay += offset.x * offset.x + offset.y * offset.y;
    if (_mapMoves || _moveDelay > kDragThreshold) {
        glideLeft_ = 0;
        _camera->position = inBounds2(_camera->position + offset, _cameraBounds);
        _mapMoves = true;
    }
}

void WorldLevel::touchEnded(Vector2 screen) {
    if (!touching_) return;
    touching_ = false;
    // The end of a drag must not count as a tap on whatever marker lies under the finger.
    if (_mapMoves) {
        _mapMoves = false;
        return;
    }
    if (const WorldLevelItem* hit = markerAt(screen)) choose(*hit);
}

// Locked and ComingSoon markers both go to onLockedTapped, and in every case the camera glides to
// the marker. The item is read again after the callback, so the callback must leave the marker
// list intact.
void WorldLevel::choose(const WorldLevelItem& item) {
    const MarkerState s = stateOf(item._idx);
    if (s == MarkerState::Open || s == MarkerState::Current) {
        if (onLevelChosen) onLevelChosen(item._idx);
    } else if (onLockedTapped) {
        onLockedTapped(item._idx);
    }
    calCameraOffset(item.position, true);
}

std::array<Vector3, 4> WorldLevel::markerQuad(const WorldLevelItem& item) {
    // Standing on its cell, leaning toward the camera by the markers' rotation.
    const float a = -AppConst::WorldActorRotate * kPi / 180.0f;
    const float h = kMarkerSize / 2;
    const Vector3 foot = item.position + Vector3{0, -0.35f, 0};
    auto at = [&](float lx, float ly) {
        return Vector3{foot.x + lx, foot.y + ly * std::cos(a), foot.z + ly * std::sin(a)};
    };
    // The corners run top left, top right, bottom right, bottom left; markerScreenPoint relies on
    // 0 and 2 being opposite to find the centre.
    return {at(-h, kMarkerSize), at(h, kMarkerSize), at(h, 0), at(-h, 0)};
}

Vector3 WorldLevel::markerScreenPoint(const WorldLevelItem& item) const {
    if (!_camera) return {};
    const auto q = markerQuad(item);
    return _camera->worldToScreenPoint((q[0] + q[2]) * 0.5f);
}

const WorldLevel::WorldLevelItem* WorldLevel::markerAt(Vector2 screen) const {
    if (!_camera) return nullptr;
    const WorldLevelItem* best = nullptr;
    float bestDepth = 0;
    for (const WorldLevelItem& it : _items) {
        if (stateOf(it._idx) == MarkerState::Hidden) continue;
        const auto q = markerQuad(it);
        // The hit area is the quad's bounding box on screen, and depth is the average of its four
        // corners. Where boxes overlap the nearest marker wins, and at equal depth the lower
        // level, which comes first in the list.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, depth = 0;
        bool behind = false;
        for (const Vector3& c : q) {
            const Vector3 s = _camera->worldToScreenPoint(c);
            if (s.z < _camera->nearClipPlane) behind = true;
            minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
            minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
            depth += s.z / 4;
        }
        if (behind || screen.x < minX || screen.x > maxX || screen.y < minY || screen.y > maxY) continue;
        if (!best || depth < bestDepth) {
            best = &it;
            bestDepth = depth;
        }
    }
    return best;
}

}  // namespace gw
