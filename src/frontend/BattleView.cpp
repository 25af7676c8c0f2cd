#include "frontend/BattleView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <vector>

#include "common/AppConst.h"
#include "frontend/Effects.h"
#include "frontend/FogView.h"
#include "map/LevelMap.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/TileLayer.h"
#include "units/Actor.h"

namespace gw {
namespace {

// Clamped before scaling, so out-of-range channels cannot wrap; 0.5 gives 127.5 and rounds to 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A white picture with a shape: coverage gives alpha, shade the grey level; the vertex colour tints it.
template <typename Shape>
std::vector<std::uint8_t> makeShape(int size, Shape shape) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float cover = 0, shade = 0;
            // 4 × 4 samples per pixel for smooth edges.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    float u = (x + (sx + 0.5f) / 4) / size, v = (y + (sy + 0.5f) / 4) / size;
                    float s = shape(u, v);
                    // A negative shade marks a sample outside the shape; it adds neither coverage
                    // nor grey.
                    if (s >= 0) {
                        cover += 1;
                        shade += s;
                    }
                }
            size_t i = static_cast<size_t>(y * size + x) * 4;
            // The grey is averaged over covered samples only, so an edge pixel fades through alpha
            // without darkening. With 8 of 16 samples covered at shade 1, it is grey 255 and alpha
            // 128. An uncovered pixel takes 1 to avoid dividing by zero.
            float g = cover > 0 ? shade / cover : 1;
            px[i] = px[i + 1] = px[i + 2] = byte(g);
            px[i + 3] = byte(cover / 16);
        }
    return px;
}

// Grey level of a plate: a darker rim, a lighter top; negative outside the shape.
float plateShade(float edgeDistance, float v) {
    if (edgeDistance < 0) return -1;
    if (edgeDistance < 0.06f) return 0.45f;
    return 1.0f - 0.18f * v;
}

}  // namespace

BattleView::BattleView(Renderer& renderer, Camera& camera) : renderer_(&renderer), camera_(&camera) {
    camera_->setScreenSize(renderer.width(), renderer.height());
    // The rim is 1/32 of the width, exactly one pixel of this 32-pixel picture, and draws the grid
    // lines between plain tiles.
    auto tile = makeShape(32, [](float u, float v) {
        float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v));
        return e < 1.0f / 32 ? 0.78f : 1.0f;
    });
    tileTex_ = renderer.createTexture(32, 32, tile.data());
    auto disc = makeShape(64, [](float u, float v) {
        // Distance inward from the circle's edge: 0.5 at the centre, 0 on the edge, negative
        // outside, as plateShade expects.
        float d = 0.5f - std::hypot(u - 0.5f, v - 0.5f);
        return plateShade(d, v);
    });
    discTex_ = renderer.createTexture(64, 64, disc.data());
    auto plate = makeShape(64, [](float u, float v) {
        // Rounded square: distance to the edge of a square with corners of radius r.
        const float r = 0.18f;
        // dx and dy are zero until 0.32 from the centre, so straight sides measure plain distance.
        // At the middle of a side dx is 0.18 and d is 0; at the square's corner hypot(0.18, 0.18)
        // is about 0.25, so d is negative and the corner is cut off.
        float dx = std::max(std::fabs(u - 0.5f) - (0.5f - r), 0.0f);
        float dy = std::max(std::fabs(v - 0.5f) - (0.5f - r), 0.0f);
        float d = r - std::hypot(dx, dy);
        return plateShade(d, v);
    });
    plateTex_ = renderer.createTexture(64, 64, plate.data());
    std::uint8_t white[4] = {255, 255, 255, 255};
    whiteTex_ = renderer.createTexture(1, 1, white);
}

BattleView::~BattleView() {
    dropChunks(tiles_);
    dropChunks(beyond_);
    if (ground_) renderer_->destroyTexture(ground_);
    if (memoryGround_) renderer_->destroyTexture(memoryGround_);
    FogView::release(this);
    Effects::release(this);
    for (TextureId t : {tileTex_, discTex_, plateTex_, whiteTex_}) renderer_->destroyTexture(t);
    for (TextureId t : treeTex_) renderer_->destroyTexture(t);
    for (auto& [k, t] : pictures_) renderer_->destroyTexture(t);
    for (auto& [k, t] : texts_) renderer_->destroyTexture(t);
}

void BattleView::setBattleLens(Camera& camera) {
    camera.orthographic = false;
    camera.eulerAngles = {AppConst::GameCameraRotation, 0, 0};
    camera.fieldOfView = AppConst::GameCameraFOV;
    camera.setSensorSize(AppConst::GameCameraSensorSize);
    camera.gateFit = Camera::GateFit::Fill;
}

// Moves the camera so that its view of the ground stays within the rectangle, as far out as that
// allows. The footprint lo..hi is measured relative to the camera's position, and the camera's
// angle is kept.
void BattleView::fitInside(Camera& cam, Vector2 min, Vector2 max, Vector2 lookAt, float minWidth) {
    Vector2 lo, hi;
    if (!LevelMap::viewFootprint(cam, lo, hi) || hi.x <= lo.x || hi.y <= lo.y) return;
    const Vector2 at{cam.position.x, cam.position.y};
    // A view that already takes in the whole rectangle is left as it is.
    if (at.x + lo.x <= min.x && at.x + hi.x >= max.x && at.y + lo.y <= min.y && at.y + hi.y >= max.y) return;
    // A point on or beyond the border would leave no room on one side and make the scale zero or
    // negative, so the middle is used instead.
    if (lookAt.x <= min.x || lookAt.x >= max.x || lookAt.y <= min.y || lookAt.y >= max.y) lookAt = (min + max) * 0.5f;
    // The view's ground around the point it looks at, and the room the rectangle leaves there.
    const std::optional<Vector3> g = cam.viewportPointToRay({0.5f, 0.5f, 0}).hitPlaneZ(0);
    if (!g) return;
    const Vector2 c{g->x - at.x, g->y - at.y};  // the view centre's ground point from the camera
    // The looked-at point need not lie midway in a tilted view, so the reach is measured
    // separately for each side.
    const float left = c.x - lo.x, right = hi.x - c.x, down = c.y - lo.y, up = hi.y - c.y;
    if (left <= 0 || right <= 0 || down <= 0 || up <= 0) return;
    // The ground seen grows with the camera's height, in every direction alike.
    float k = std::min(
        {(lookAt.x - min.x) / left, (max.x - lookAt.x) / right, (lookAt.y - min.y) / down, (max.y - lookAt.y) / up});
    // A map short for the screen still shows a playable width across it (a little ground past
    // its top and bottom edges is the price).
    k = std::max(k, std::min(minWidth, max.x - min.x) / (left + right));
    // Scaling the offset from the looked-at ground point keeps the viewing direction: with k at
    // 0.5 the camera stands half as far away and sees half the width.
    const Vector3 target{lookAt.x, lookAt.y, 0};
    cam.position = target + (cam.position - *g) * k;
}

// Finds the lowest camera height at which all four corners are in view, by two nested bisections:
// the outer one tries heights, the inner one finds the best look-at row for each height. The
// result is then capped by maxVisibleHeight.
void BattleView::frameBounds(Camera& cam, Vector2 min, Vector2 max, float maxVisibleHeight) {
    const float margin = 0.02f;  // of the view on every side
    const Vector3 fwd = cam.forward();
    if (fwd.z <= 1e-4f) return;  // not looking at the plane
    const float cx = (min.x + max.x) * 0.5f;
    // Camera at height h above the plane (at z = -h), looking at (cx, ty, 0).
    auto place = [&](float h, float ty) { cam.position = Vector3{cx, ty, 0} - fwd * (h / fwd.z); };
    auto vy = [&](float y) { return cam.worldToViewportPoint({cx, y, 0}).y; };
    // The look-at row that shows the bottom and top edges equally far from the view's edges.
    auto centre = [&](float h) {
        // Edges equally far from the view's borders have viewport heights that sum to 1, such as
        // 0.1 and 0.9. At 0.3 and 0.9 the sum is 1.2, the rectangle sits too high, and the look-at
        // row moves up.
        float lo = min.y, hi = max.y;
        for (int i = 0; i < 60; ++i) {
            float mid = (lo + hi) * 0.5f;
            place(h, mid);
            if (vy(min.y) + vy(max.y) > 1)
                lo = mid;
            else
                hi = mid;
        }
        place(h, (lo + hi) * 0.5f);
    };
    // Testing a height also moves the camera there, so the camera has to be placed again once the
    // search ends.
    auto fits = [&](float h) {
        centre(h);
        // All four corners are tested because in a tilted perspective view the near and far edges
        // differ in width on screen.
        for (Vector2 c : {min, max, Vector2{min.x, max.y}, Vector2{max.x, min.y}}) {
            Vector3 v = cam.worldToViewportPoint({c.x, c.y, 0});
            if (v.z <= 0 || v.x < margin || v.x > 1 - margin || v.y < margin || v.y > 1 - margin) return false;
        }
        return true;
    };
    // The height doubles until it fits, giving up at 131072; bisection then narrows the gap
    // between lo and hi.
    float lo = 0.01f, hi = 1.0f;
    while (!fits(hi) && hi < 1e5f) hi *= 2;
    for (int i = 0; i < 60; ++i) {
        float mid = (lo + hi) * 0.5f;
        if (fits(mid))
            hi = mid;
        else
            lo = mid;
    }
    // hi is the end that moves only to heights that fit, so it is taken rather than the last
    // midpoint.
    float h = hi;
    // Visible height at the view's centre for a height h: 2 × distance × tan(half vertical angle).
    const float tanY = cam.halfViewTangents().y;
    // The distance to the plane along the view is h / fwd.z; solving the visible height for h
    // gives this cap. With fwd.z 1, tanY 0.5 and a limit of 10, hMax is 10.
    const float hMax = maxVisibleHeight * fwd.z / (2 * tanY);
    if (h > hMax) {
        // At the cap the rectangle need not fit any more, so the view simply looks at its middle
        // row.
        place(hMax, (min.y + max.y) * 0.5f);
        return;
    }
    // The last height tried may have been one that failed, so the camera is put back at h.
    centre(h);
}

void BattleView::fitFree(Camera& cam, LevelMap& map, float minTile, float maxTile, const std::vector<Vector3>& focus) {
    Vector2 lo, hi;
    if (!map.tileArea(lo, hi) || !map._tilemapBase) return;
    const float cell = map._tilemapBase->cellSize();
    const LevelMap::ViewArea& f = map._freeView;
    if (cam.position.z > -1e-3f) cam.position.z = -10;
    // What the free area takes in at the present height; everything seen scales with the height.
    const auto bl = LevelMap::groundOffset(cam, {f.x0, f.y0}), br = LevelMap::groundOffset(cam, {f.x1, f.y0});
    const auto tl = LevelMap::groundOffset(cam, {f.x0, f.y1}), mid = LevelMap::groundOffset(cam, f.center());
    if (!bl || !br || !tl || !mid) return;
    const float across = br->x - bl->x, deep = tl->y - bl->y;
    if (across <= 0 || deep <= 0) return;
    const Vector3 at{cam.position.x + mid->x, cam.position.y + mid->y, 0};
    const Vector3 s0 = cam.worldToScreenPoint(at), s1 = cam.worldToScreenPoint(at + Vector3{cell, 0, 0});
    const float tile = std::fabs(s1.x - s0.x);  // pixels of a cell at the free area's middle
    if (tile <= 0) return;
    // k: the height as a multiple of the present one. `whole` shows all of the map; on a tall
    // free area (a phone held upright) the map fills its width instead and the rows it cannot
    // take in are reached by dragging, rather than a narrow map between empty bands.
    const float whole = std::max((hi.x - lo.x) / across, (hi.y - lo.y) / deep);
    const float screenW = static_cast<float>(cam.screenWidth()) * (f.x1 - f.x0),
                screenH = static_cast<float>(cam.screenHeight()) * (f.y1 - f.y0);
    const float fill = screenH > screenW ? (hi.x - lo.x) / across : whole;
    float k = std::clamp(fill, tile / maxTile, std::max(tile / maxTile, tile / minTile));
    Vector2 fLo, fHi;
    for (size_t i = 0; i < focus.size(); ++i) {
        const Vector2 p{focus[i].x, focus[i].y};
        fLo = i == 0 ? p : Vector2{std::min(fLo.x, p.x), std::min(fLo.y, p.y)};
        fHi = i == 0 ? p : Vector2{std::max(fHi.x, p.x), std::max(fHi.y, p.y)};
    }
    if (!focus.empty()) {
        // A cell around each focus point's centre stays in view.
        const float pad = 1.4f * cell;
        k = std::max(k, std::max((fHi.x - fLo.x + 2 * pad) / across, (fHi.y - fLo.y + 2 * pad) / deep));
    }
    // Past the height that shows the whole map nothing more comes into view.
    k = std::min(k, std::max(whole, tile / maxTile));
    cam.position.z *= k;
    map.updateCameraSize();
    Vector2 target = (lo + hi) * 0.5f;
    if (k < whole - 1e-4f && !focus.empty()) target = (fLo + fHi) * 0.5f;
    cam.position = map.cameraPosLookingAt({target.x, target.y, 0});
}

// The bounds grow layer by layer; a false result tells the caller that min and max hold nothing to
// frame.
bool BattleView::tileBounds(SceneObject& root, Vector2& min, Vector2& max) {
    std::vector<TileLayer*> layers;
    root.collect(layers);
    bool any = false;
    for (TileLayer* layer : layers) layer->extendBounds(min, max, any);
    return any;
}

void BattleView::frameMap(LevelMap& map, float maxVisibleHeight) {
    // Lens and screen size must be set before frameBounds, whose searches project points through
    // this camera.
    setBattleLens(*camera_);
    camera_->setScreenSize(renderer_->width(), renderer_->height());
    Vector2 min, max;
    if (tileBounds(map, min, max)) frameBounds(*camera_, min, max, maxVisibleHeight);
}

Color BattleView::tileColor(const std::string& tileName) {
    std::string n;
    for (char c : tileName) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Entry {
        const char* key;
        Color color;
    };
    // First match wins: the more particular names come first.
    static const Entry table[] = {
        {"shuicao", {0.45f, 0.70f, 0.62f, 1}},  {"shitou", {0.56f, 0.70f, 0.68f, 1}},  // shallows
        {"bridge", {0.62f, 0.47f, 0.30f, 1}},   {"water", {0.22f, 0.47f, 0.80f, 1}},
        {"sea", {0.16f, 0.36f, 0.72f, 1}},      {"river", {0.26f, 0.52f, 0.84f, 1}},
        {"building", {0.62f, 0.62f, 0.60f, 1}}, {"dirtroad", {0.76f, 0.63f, 0.42f, 1}},
        {"way", {0.80f, 0.72f, 0.52f, 1}},      {"road", {0.76f, 0.63f, 0.42f, 1}},
        {"grass", {0.42f, 0.70f, 0.30f, 1}},    {"swamp", {0.36f, 0.45f, 0.30f, 1}},
        {"desert", {0.90f, 0.80f, 0.52f, 1}},   {"hill", {0.58f, 0.47f, 0.34f, 1}},
        {"mountain", {0.52f, 0.42f, 0.32f, 1}}, {"cliff", {0.42f, 0.39f, 0.37f, 1}},
        {"shu", {0.16f, 0.46f, 0.22f, 1}},      {"tree", {0.16f, 0.46f, 0.22f, 1}},
        {"fog", {0.05f, 0.06f, 0.10f, 0.55f}},  {"floor", {0.58f, 0.76f, 0.42f, 1}},
    };
    for (const auto& e : table)
        if (n.find(e.key) != std::string::npos) return e.color;
    // Unknown names: a steady pastel colour from the name.
    std::uint32_t h = 2166136261u;
    // An FNV-1a hash of the name as written, not lower-cased, so the same spelling gives the same
    // colour in every run.
    for (char c : tileName) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // Each channel takes one byte of the hash and lands between 0.45 and 0.85.
    return {0.45f + (h & 0xff) / 255.0f * 0.4f, 0.45f + ((h >> 8) & 0xff) / 255.0f * 0.4f,
            0.45f + ((h >> 16) & 0xff) / 255.0f * 0.4f, 1};
}

Color BattleView::sideColor(int ownner) {
    switch (static_cast<Ownner>(ownner)) {
        case Ownner::Friendly: return {0.86f, 0.22f, 0.20f, 1};
        case Ownner::Enemy: return {0.20f, 0.42f, 0.90f, 1};
        case Ownner::None: break;
    }
    // None and any value outside the enumeration share this grey.
    return {0.60f, 0.60f, 0.62f, 1};
}

// Keeps the first three characters, or two when the name holds a character of three or more bytes,
// such as a Chinese one. Spaces are dropped: "A Tank" becomes "ATa".
std::string BattleView::shortLabel(const std::string& name) {
    std::vector<std::string> chars;
    bool wide = false;
    for (size_t i = 0; i < name.size();) {
        auto c = static_cast<unsigned char>(name[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
        // A sequence cut off at the end of the name is limited to the bytes that are there.
        len = std::min(len, name.size() - i);
        if (len >= 3) wide = true;
        if (c != ' ') chars.push_back(name.substr(i, len));
        i += len;
    }
    size_t keep = wide ? 2 : 3;
    std::string out;
    for (size_t i = 0; i < chars.size() && i < keep; ++i) out += chars[i];
    return out;
}

TextureId BattleView::picture(const std::string& relativePath) {
    if (relativePath.empty()) return 0;
    auto it = pictures_.find(relativePath);
    if (it != pictures_.end()) return it->second;
    std::string path = (std::filesystem::path(Resources::dataDir()) / relativePath).string();
    TextureId t = renderer_->loadTexture(path);
    if (!t) Log::info("picture " + path + " cannot be read; drawn as a flat colour");
    // A failed load is stored as 0 too, so the file is not tried and logged again for every tile
    // of every frame.
    pictures_[relativePath] = t;
    return t;
}

TextureId BattleView::text(const std::string& s, int size, Color color) {
    // The colour enters the key as the four bytes it rounds to, so nearly equal colours share a
    // texture; opaque red is 0xff0000ff.
    std::uint32_t rgba = (std::uint32_t{byte(color.r)} << 24) | (std::uint32_t{byte(color.g)} << 16) |
                         (std::uint32_t{byte(color.b)} << 8) | byte(color.a);
    auto key = std::make_tuple(s, size, rgba);
    auto it = texts_.find(key);
    if (it != texts_.end()) return it->second;
    // The whole cache is dropped once it exceeds 512 entries. Any id returned earlier may then be
    // destroyed, so callers must not keep one across a later call.
    if (texts_.size() > 512) {
        for (auto& [k, t] : texts_) renderer_->destroyTexture(t);
        texts_.clear();
    }
    TextureId t = renderer_->textTexture(s, size, color);
    texts_[key] = t;
    return t;
}

void BattleView::draw(LevelMap& map) {
    // Fog and clouds go over the actors (FogView); the fog layer is not drawn as plain tiles.
    draw(map, map._tilemapFog, false, &map);
    FogView::of(this, *renderer_, *camera_).draw(map);
    Effects::of(this, *renderer_, *camera_).drawPrompt(map);
}

void BattleView::draw(SceneObject& root, const SceneObject* fogLayer, bool drawFog) {
    // Without a map the overTiles hook is skipped, and neither fog view nor prompts follow.
    draw(root, fogLayer, drawFog, nullptr);
}

void BattleView::draw(SceneObject& root, const SceneObject* fogLayer, bool drawFog, LevelMap* map) {
    ++frame_;
    camera_->setScreenSize(renderer_->width(), renderer_->height());
    renderer_->setClipRect(std::nullopt);
    drawGround(root, fogLayer, drawFog, map);
    if (map && overTiles) overTiles(*map);
    drawActors(root);
    drawCredits();
}

Vector3Int BattleView::mirroredCell(Vector3Int cell, Vector3Int lo, Vector3Int hi) {
    auto mirror = [](int v, int a, int b) {
        const int n = b - a + 1;
        if (n <= 0) return a;
        const int period = 2 * n;
        int t = (v - a) % period;
        if (t < 0) t += period;
        return t < n ? a + t : a + (period - 1 - t);
    };
    return {mirror(cell.x, lo.x, hi.x), mirror(cell.y, lo.y, hi.y), 0};
}

float BattleView::beyondShade(Vector2 point, Vector2 min, Vector2 max, float cell) {
    constexpr float kFadeCells = 14;
    const float dx = std::max({min.x - point.x, 0.0f, point.x - max.x});
    const float dy = std::max({min.y - point.y, 0.0f, point.y - max.y});
    const float t = std::clamp(std::sqrt(dx * dx + dy * dy) / std::max(cell, 1e-6f) / kFadeCells, 0.0f, 1.0f);
    return 1 - t * t;  // most of the way out still land, then gone
}

}  // namespace gw
