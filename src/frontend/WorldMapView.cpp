/*
 * Paints one frame of the world map: an embedded BattleView draws the landscape, then the markers
 * that are not hidden go over it from far to near, each with its picture and a plate. A marker's
 * quad is projected through the camera, and its width in pixels sets the size of the label and the
 * margin for skipping markers off screen. Pictures and texts are made on first use and cached
 * until the destructor hands them back, so the renderer must outlive the view.
 */
#include "frontend/WorldMapView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Atlas.h"
#include "platform/I18n.h"
#include "units/GameConfigManager.h"

namespace gw {

namespace {

// Clamping comes before scaling, so a channel outside 0 to 1 cannot wrap round in eight bits;
// rounding turns 0.5 into 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A white picture from a coverage function (0 ... 1) of the unit square.
template <typename Cover>
std::vector<std::uint8_t> shape(int size, Cover cover) {
    // All four channels start at 255, so the loop has only the alpha byte, at offset 3, to write.
    std::vector<std::uint8_t> px(static_cast<size_t>(size * size * 4), 255);
    // Coverage is sampled at pixel centres, which keeps the shape symmetric: at size 64, u runs
    // from 0.5 / 64 to 63.5 / 64.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            px[static_cast<size_t>(y * size + x) * 4 + 3] = byte(cover((x + 0.5f) / size, (y + 0.5f) / size));
    return px;
}

constexpr Color kGrey{0.55f, 0.55f, 0.58f, 0.85f};

}  // namespace

WorldMapView::WorldMapView(Renderer& renderer, Camera& camera)
    : renderer_(&renderer), camera_(&camera), battle_(renderer, camera) {
    std::uint8_t white[4] = {255, 255, 255, 255};
    whiteTex_ = renderer.createTexture(1, 1, white);
    // The ring is centred on radius 0.40, solid within 0.045 of it and gone at 0.07. At d = 0.46
    // the alpha is (0.07 - 0.06) * 40 = 0.4. The outer edge at 0.47 stays inside the square.
    auto ring = shape(64, [](float u, float v) {
        float d = std::hypot(u - 0.5f, v - 0.5f);
        return std::clamp((0.07f - std::fabs(d - 0.40f)) * 40.0f, 0.0f, 1.0f);
    });
    ringTex_ = renderer.createTexture(64, 64, ring.data());
    // A rounded square: dx and dy measure how far a point lies outside an inner square of
    // half-width 0.2, and the shape ends 0.3 from it. At a corner the distance is about 0.42, so
    // it is clear. The factor 64 spreads the edge over one pixel.
    auto box = shape(64, [](float u, float v) {
        const float r = 0.3f;
        float dx = std::max(std::fabs(u - 0.5f) - (0.5f - r), 0.0f),
              dy = std::max(std::fabs(v - 0.5f) - (0.5f - r), 0.0f);
        return std::clamp((r - std::hypot(dx, dy)) * 64.0f, 0.0f, 1.0f);
    });
    boxTex_ = renderer.createTexture(64, 64, box.data());
}

WorldMapView::~WorldMapView() {
    for (TextureId t : {whiteTex_, ringTex_, boxTex_}) renderer_->destroyTexture(t);
    // A look without a picture is cached as 0, which has no texture to destroy.
    for (auto& [k, t] : buildings_)
        if (t) renderer_->destroyTexture(t);
    for (auto& [k, t] : trees_)
        if (t) renderer_->destroyTexture(t);
    for (auto& [k, t] : texts_) renderer_->destroyTexture(t);
}

// The key holds the colour as four packed bytes, so colours that round to the same bytes share one
// texture, and no floats are compared.
TextureId WorldMapView::text(const std::string& s, int size, Color color) {
    std::uint32_t rgba = (std::uint32_t{byte(color.r)} << 24) | (std::uint32_t{byte(color.g)} << 16) |
                         (std::uint32_t{byte(color.b)} << 8) | byte(color.a);
    auto key = std::make_tuple(s, size, rgba);
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    return texts_[key] = renderer_->textTexture(s, size, color);
}

// Looks wrap onto sprite numbers 1 to 4: look 6 gives 6 % 4 + 1 = 3. An empty path is remembered
// as 0, and drawMarker then paints a plain plate instead.
TextureId WorldMapView::buildingTexture(int look) {
    if (auto it = buildings_.find(look); it != buildings_.end()) return it->second;
    const std::string path = Atlas::get("build").path(
        buildSpriteName(Ownner::None, PlayerColor::None, BuildingModel::Base::village, look % 4 + 1));
    return buildings_[look] = path.empty() ? 0 : renderer_->loadTexture(path);
}

TextureId WorldMapView::treeTexture(int look) {
    if (auto it = trees_.find(look); it != trees_.end()) return it->second;
    auto px = BattleView::treePixels(look, BattleView::kTreePixelsW, BattleView::kTreePixelsH);
    return trees_[look] = renderer_->createTexture(BattleView::kTreePixelsW, BattleView::kTreePixelsH, px.data());
}

void WorldMapView::draw(WorldLevel& world, float clock) {
    battle_.draw(world.root(), nullptr, false);
    std::vector<const WorldLevel::WorldLevelItem*> shown;
    // The list points into the world's own items, so it is good only while they stay unchanged,
    // here for this one call.
    for (const auto& it : world.items())
        if (world.stateOf(it._idx) != WorldLevel::MarkerState::Hidden) shown.push_back(&it);
    // Far ones first.
    std::stable_sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->position.y > b->position.y; });
    // Larger y is farther away, so a marker at y 3 paints over one at y 5; equal y keeps the order
    // of items().
    for (auto* it : shown) drawMarker(world, *it, clock);
}

void WorldMapView::drawLabel(const std::string& s, Vector2 c, int size, Color textColor, Color boxColor) {
    TextureId t = text(s, size, textColor);
    auto sz = renderer_->textureSize(t);
    // Without a texture size the plate cannot be measured, so neither plate nor text is drawn.
    if (!sz) return;
    const float tw = static_cast<float>(sz->first), th = static_cast<float>(sz->second);
    // The minimum width keeps short numbers from getting a narrow plate: text 10 by 20 gives
    // max(24, 30) = 30 wide and 23 high.
    const float bw = std::max(tw + th * 0.7f, th * 1.5f), bh = th * 1.15f;
    renderer_->drawRect(boxTex_, c.x - bw / 2, c.y - bh / 2, bw, bh, boxColor);
    renderer_->drawRect(t, c.x - tw / 2, c.y - th / 2, tw, th);
}

void WorldMapView::drawMarker(WorldLevel& world, const WorldLevel::WorldLevelItem& item, float clock) {
    using S = WorldLevel::MarkerState;
    const S state = world.stateOf(item._idx);
    const Camera::Projector proj(*camera_);
    auto px = [&](Vector3 w) { return renderer_->toPixel(proj.worldToScreenPoint(w)); };
    const auto q = WorldLevel::markerQuad(item);
    // One corner nearer than the near plane drops the whole marker, as its projected quad would be
    // distorted.
    for (const Vector3& c : q)
        if (proj.worldToScreenPoint(c).z < camera_->nearClipPlane) return;
    const Vector2 corners[4] = {px(q[0]), px(q[1]), px(q[2]), px(q[3])};
    // Pixels per cell at this marker's depth: an upper edge 130 pixels long over 1.3 cells gives
    // 100.
    const float ppu = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y) / WorldLevel::kMarkerSize;
    const float w = static_cast<float>(renderer_->width()), h = static_cast<float>(renderer_->height());
    // Pixel y grows downward here. The margin of two cells leaves room for the ring and label,
    // which reach beyond the picture.
    if (corners[2].x < -ppu * 2 || corners[3].x > w + ppu * 2 || corners[2].y < -ppu * 2 || corners[0].y > h + ppu * 2)
        return;

    // The current level: a pulsing ring flat on the ground around its foot.
    const Vector3 foot = item.position;
    // The ring goes first so the picture covers it. Its half-width swings between 0.62 and 0.70
    // cells, about once every 1.6 seconds.
    if (state == S::Current) {
        const float pulse = 0.5f + 0.5f * std::sin(clock * 4.0f);
        const float r = 0.62f + 0.08f * pulse;
        Vector2 ring[4] = {px(foot + Vector3{-r, r, 0}), px(foot + Vector3{r, r, 0}), px(foot + Vector3{r, -r, 0}),
                           px(foot + Vector3{-r, -r, 0})};
        renderer_->drawQuad(ringTex_, ring, {1.0f, 0.86f, 0.3f, 0.7f + 0.3f * pulse});
    }
    // The picture.
    const bool open = state == S::Open || state == S::Current;
    TextureId pic = item._mapType == WorldLevel::WorldMapType::Tree
                        ? treeTexture(item.look * 3 % BattleView::kTreeLooks)
                        : buildingTexture(item.look);
    Color tint = open ? Color{1, 1, 1, 1} : Color{0.45f, 0.45f, 0.5f, 0.8f};
    if (pic)
        renderer_->drawQuad(pic, corners, tint);
    else
        renderer_->drawQuad(boxTex_, corners, open ? Color{0.85f, 0.75f, 0.55f, 1} : kGrey);

    // The label above the picture.
    const Vector2 top = px((q[0] + q[1]) * 0.5f);
    // At 80 pixels per cell the size is 33; the limits keep distant numbers readable and near ones
    // moderate.
    const int size = std::clamp(static_cast<int>(ppu * 0.42f), 12, 48);
    const Vector2 at{top.x, top.y - size * 0.4f};
    const std::string number = std::to_string(item._idx);
    switch (state) {
        // A quarter larger than an open level's number: size 33 becomes 41. The two greyed states
        // use three quarters, 24.
        case S::Current:
            drawLabel(number, at, size + size / 4, {0.2f, 0.1f, 0.0f, 1}, {1.0f, 0.84f, 0.3f, 0.97f});
            break;
        case S::Open: drawLabel(number, at, size, {1, 1, 1, 1}, {0.1f, 0.14f, 0.22f, 0.85f}); break;
        case S::Locked:
            drawLabel(tr("ui.locked", {number}), at, size * 3 / 4, {0.85f, 0.85f, 0.9f, 1},
                      {0.15f, 0.15f, 0.18f, 0.75f});
            break;
        case S::ComingSoon:
            drawLabel(tr("ui.comingSoon", {number}), at, size * 3 / 4, {0.85f, 0.85f, 0.9f, 1},
                      {0.15f, 0.15f, 0.18f, 0.75f});
            break;
        // draw() has already filtered these out; the case completes the switch.
        case S::Hidden: break;
    }
}

}  // namespace gw
