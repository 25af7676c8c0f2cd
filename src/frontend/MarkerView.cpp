/*
 * Draws the map's tile markers and the optional grid as flat textured quads. Each draw call
 * collects the markers afresh, sorts them by the rank of their kind, projects each tile through
 * the camera and skips those off the screen. A marker's kind comes from comparing its name with
 * the map's sprite names, and it decides order, tint, texture and extra rims. The fill, frame and
 * grid textures are generated once in the constructor, while pictures from atlases are loaded on
 * first use and kept until the view is destroyed.
 */
#include "frontend/MarkerView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "map/LevelMap.h"
#include "platform/Atlas.h"
#include "platform/Scheduler.h"

namespace gw {

namespace {
// A square picture of a tile marker: a soft fill with a brighter rim (frame = rim only).
std::vector<std::uint8_t> tileShape(int size, bool frameOnly) {
    // The pixels start white and only alpha is written below, so the colour comes from the tint
    // given when the quad is drawn.
    std::vector<std::uint8_t> px(static_cast<size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The distance in pixels to the nearest edge, 0 on the border. At size 64 the inset is
            // 4, so distances 0 and 1 are clear, 2 to 6 form the rim, and 7 upward is the fill.
            const int e = std::min(std::min(x, size - 1 - x), std::min(y, size - 1 - y));
            const float inset = static_cast<float>(size) / 16;
            float a;
            if (e < inset * 0.5f)
                a = 0;  // a gap between neighbouring tiles
            else if (e < inset * 1.6f)
                a = 1;
            else
                a = frameOnly ? 0 : 0.45f;
            px[static_cast<size_t>(y * size + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255);
        }
    return px;
}

// A tile's outline for the grid: a thin line along its edges, shared with its neighbours.
std::vector<std::uint8_t> gridShape(int size) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The outermost pixel is opaque and the next one fainter, so the line fades inward and
            // two adjoining tiles together make one line.
            const int e = std::min(std::min(x, size - 1 - x), std::min(y, size - 1 - y));
            px[static_cast<size_t>(y * size + x) * 4 + 3] = e == 0 ? 255 : e == 1 ? 110 : 0;
        }
    return px;
}

// The corners on screen of the square of half-size s round c (a tile); false when it lies
// behind the camera or off the w x h screen.
bool tileOnScreen(const Camera& camera, const Renderer& renderer, Vector3 c, float s, float w, float h,
                  Vector2 px[4]) {
    const Vector3 corners[4] = {
        {c.x - s, c.y + s, 0}, {c.x + s, c.y + s, 0}, {c.x + s, c.y - s, 0}, {c.x - s, c.y - s, 0}};
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 4; ++i) {
        const Vector3 sp = camera.worldToScreenPoint(corners[i]);
        // One corner nearer than the near plane rejects the whole tile, because a point behind the
        // camera has no usable projection. The px array may then be only partly filled.
        if (sp.z < camera.nearClipPlane) return false;
        px[i] = renderer.toPixel(sp);
        minX = std::min(minX, px[i].x);
        maxX = std::max(maxX, px[i].x);
        minY = std::min(minY, px[i].y);
        maxY = std::max(maxY, px[i].y);
    }
    // This tests the bounding box of the corners, so a tile partly on screen is still drawn.
    return !(maxX < 0 || minX > w || maxY < 0 || minY > h);
}

// Groups of markers that share a look; Other takes a name that matches none of the map's sprites.
enum class Kind { Move, Fringe, Target, Chosen, Select, Prohibit, Skill, Arrow, Other };

struct Look {
    int order;    // drawing order: lower first
    Color color;  // tint unless the marker has its own
    bool frame;   // rim only
};
}  // namespace

std::string MarkerView::targetFrame(bool friendly, double clock) {
    // Clamping the clock at 0 keeps the remainder from going negative. At 8 frames a second, clock
    // 0.3 gives 2.4, hence frame 2, and the cycle of 4 repeats every half second.
    const int frame = static_cast<int>(std::floor(std::max(0.0, clock) * kTargetFps)) % kTargetFrames;
    return (friendly ? "jiantou" : "texiao_Ui_attack__") + std::to_string(frame);
}

MarkerView::MarkerView(Renderer& renderer, Camera& camera) : renderer_(&renderer), camera_(&camera) {
    auto fill = tileShape(64, false), frame = tileShape(64, true);
    fillTex_ = renderer.createTexture(64, 64, fill.data());
    frameTex_ = renderer.createTexture(64, 64, frame.data());
    auto grid = gridShape(64);
    gridTex_ = renderer.createTexture(64, 64, grid.data());
}

MarkerView::~MarkerView() {
    // The textures are returned to the renderer that made them, so the renderer must outlive this
    // view.
    renderer_->destroyTexture(fillTex_);
    renderer_->destroyTexture(frameTex_);
    renderer_->destroyTexture(gridTex_);
    for (auto& [k, t] : pictures_)
        if (t) renderer_->destroyTexture(t);
}

TextureId MarkerView::picture(const std::string& atlas, const std::string& name) {
    const std::string key = atlas + "/" + name;
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
    const std::string path = Atlas::get(atlas).path(name);
    // A missing picture is stored as 0 as well, so later frames do not search for it again.
    // Callers treat 0 as "use something else or skip".
    return pictures_[key] = path.empty() ? 0 : renderer_->loadTexture(path);
}

void MarkerView::drawGrid(LevelMap& map) {
    const float w = static_cast<float>(renderer_->width()), h = static_cast<float>(renderer_->height());
    const float s = (map._tilemapBuilding ? map._tilemapBuilding->cellSize() : 1.0f) / 2;
    const Vector3Int lo = map._tileMapBounds[0], hi = map._tileMapBounds[1];
    // The bounds are exclusive at both ends: with lo.x 0 and hi.x 5 the columns drawn are 1 to 4.
    for (int x = lo.x + 1; x < hi.x; ++x)
        for (int y = lo.y + 1; y < hi.y; ++y) {
            const Vector3 c = map.getWorldPosByTile({x, y, 0});
            Vector2 px[4];
            if (!tileOnScreen(*camera_, *renderer_, c, s, w, h, px)) continue;
            renderer_->drawQuad(gridTex_, px, {0.05f, 0.08f, 0.1f, 0.38f});
        }
}

void MarkerView::draw(LevelMap& map) {
    if (showGrid) drawGrid(map);
    std::vector<LevelMap::MarkTile*> marks;
    map.collect(marks);
    const double clock = Scheduler::Instance().now();
    // Swings between 0 and 1 about every 1.26 seconds; the looks and rims below share it, so they
    // throb together.
    const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(clock) * 5.0f);
    const bool choosingSkill = map._mapState == LevelMap::MapState::Skill;
    // The tests run in order, so when two of the map's sprite names are equal the earlier kind
    // wins.
    auto kindOf = [&map](const LevelMap::MarkTile& m) {
        const std::string& n = m.name;
        if (n == map._moveTile || n == map._enemyMoveTile || n == map._buildSprite) return Kind::Move;
        if (n == map._kongSprite || n == map._enemyKsongSprite) return Kind::Fringe;
        if (n == map._attackSprite) return Kind::Target;
        if (n == map._attackSprite2) return Kind::Chosen;
        if (n == map._selectSprite) return Kind::Select;
        if (n == map._prohibitTile) return Kind::Prohibit;
        if (n == map._skillTile || n == map._baoshiSprite) return Kind::Skill;
        if (n == map._moveArrow) return Kind::Arrow;
        return Kind::Other;
    };
    auto lookOf = [pulse](Kind k) -> Look {
        switch (k) {
            case Kind::Move: return {0, {0.55f, 0.85f, 1.0f, 0.75f}, false};
            case Kind::Fringe: return {0, {1.0f, 0.35f, 0.30f, 0.55f}, false};
            case Kind::Prohibit: return {0, {0.35f, 0.35f, 0.38f, 0.6f}, false};
            case Kind::Skill: return {0, {0.35f, 1.0f, 0.45f, 0.75f}, false};
            case Kind::Target: return {2, {1.0f, 0.25f, 0.2f, 0.75f + 0.25f * pulse}, true};
            case Kind::Chosen: return {3, {1.0f, 0.15f, 0.1f, 1}, true};
            case Kind::Select: return {3, {1.0f, 0.9f, 0.3f, 0.8f + 0.2f * pulse}, true};
            case Kind::Arrow: return {4, {1, 1, 1, 1}, false};
            case Kind::Other: break;
        }
        return {1, {1.0f, 0.9f, 0.4f, 0.6f}, false};
    };
    // A stable sort keeps markers of equal rank in the order the map collected them, so
    // overlapping ones do not swap from frame to frame.
    std::stable_sort(marks.begin(), marks.end(), [&](const LevelMap::MarkTile* a, const LevelMap::MarkTile* b) {
        return lookOf(kindOf(*a)).order < lookOf(kindOf(*b)).order;
    });
    const float w = static_cast<float>(renderer_->width()), h = static_cast<float>(renderer_->height());
    for (const LevelMap::MarkTile* m : marks) {
        if (m->isDestroyed() || !m->activeInHierarchy()) continue;
        const Kind kind = kindOf(*m);
        Look look = lookOf(kind);
        // Fully transparent black means the marker has no colour of its own.
        const bool tinted = !(m->_color == Color{0, 0, 0, 0});
        if (tinted && kind != Kind::Arrow) {
            // Keep the kind's strength, take the marker's own hue (white stays the kind's colour).
            const Color c = m->_color;
            if (!(c.r == 1 && c.g == 1 && c.b == 1)) look.color = {c.r, c.g, c.b, look.color.a};
        }
        TextureId tex = look.frame ? frameTex_ : fillTex_;
        if (kind == Kind::Arrow) {
            // An arrow piece has no drawn substitute: without its picture it is left out.
            tex = picture("player0", m->_picture);
            if (!tex) continue;
        } else if (kind == Kind::Target || kind == Kind::Chosen) {
            // The marker's frames cycle (a missing frame keeps the first, else the drawn rim).
            TextureId t = picture("UI", targetFrame(m->_ownner == Ownner::Friendly, clock));
            if (!t) t = picture("UI", "texiao_Ui_attack__0");
            if (t) {
                tex = t;
                // The picture brings its own colours, so the tint turns white, dropping even the
                // marker's own hue. Alpha stays, which keeps a target pulsing.
                look.color = {1, 1, 1, look.color.a};
            }
        }
        const float cell = map._tilemapBuilding ? map._tilemapBuilding->cellSize() : 1.0f;
        const Vector3 c = map.getWorldPosByTile(m->_tilePos);
        const float s = cell / 2;
        Vector2 px[4];
        if (!tileOnScreen(*camera_, *renderer_, c, s, w, h, px)) continue;
        renderer_->drawQuad(tex, px, look.color);
        // Rims that make a choice readable: a ring round each target, a bright edge on skill
        // tiles and on the skill area, a shimmering edge round a gem area.
        auto rim = [&](float grow, Color col) {
            const float g = s * grow;
            const Vector3 big[4] = {
                {c.x - g, c.y + g, 0}, {c.x + g, c.y + g, 0}, {c.x + g, c.y - g, 0}, {c.x - g, c.y - g, 0}};
            Vector2 q[4];
            for (int i = 0; i < 4; ++i) q[i] = renderer_->toPixel(camera_->worldToScreenPoint(big[i]));
            renderer_->drawQuad(frameTex_, q, col);
        };
        if (kind == Kind::Target) {
            // The outer ring breathes between 1.02 and 1.08 of the tile and the inner one between
            // 0.82 and 0.87, so the two never meet in size.
            rim(1.02f + 0.06f * pulse, {1.0f, 0.25f, 0.15f, 0.95f});
            rim(0.82f + 0.05f * pulse, {1.0f, 0.85f, 0.3f, 0.7f});
        } else if (kind == Kind::Skill && m->name == map._skillTile) {
            rim(1.0f, {0.6f, 1.0f, 0.6f, 0.7f + 0.3f * pulse});
        } else if (kind == Kind::Skill) {
            // The gem area's rim uses the final look colour, so a marker's own hue shows on its
            // edge as well.
            rim(1.0f, {look.color.r, look.color.g, look.color.b, 0.55f + 0.35f * pulse});
        } else if (kind == Kind::Fringe && choosingSkill) {
            // Fringe tiles get a bright edge only while the map is in its Skill state; otherwise
            // they keep the plain fill.
            rim(1.0f, {0.85f, 1.0f, 0.5f, 1.0f});
        }
    }
}

}  // namespace gw
