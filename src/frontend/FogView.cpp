#include "frontend/FogView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "map/LevelMap.h"
#include "platform/TileLayer.h"

namespace gw {
namespace {

constexpr int kFogPixels = 64;
constexpr int kCloudW = 128, kCloudH = 64;
const Color kFogColor{0.05f, 0.06f, 0.11f, 0.66f};
const Color kCloudColor{1, 1, 1, 0.5f};
constexpr float kCloudWorldW = 4.6f, kCloudWorldH = 2.5f;  // cells

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

float smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A steady pseudo-random number in [0, 1) for picture making (not the game's random source).
float hash01(int a, int b) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 374761393u + static_cast<std::uint32_t>(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

}  // namespace

FogView::FogView(Renderer& renderer, Camera& camera) : renderer_(&renderer), camera_(&camera) {
    for (int i = 0; i < 15; ++i) {
        auto px = fogPixels(i, kFogPixels);
        fogTex_[static_cast<size_t>(i)] = renderer.createTexture(kFogPixels, kFogPixels, px.data());
    }
    for (int k = 0; k < LevelMap::Cloud::kCloudSprites; ++k) {
        auto px = cloudPixels(k, kCloudW, kCloudH);
        cloudTex_.push_back(renderer.createTexture(kCloudW, kCloudH, px.data()));
    }
}

FogView::~FogView() {
    for (TextureId t : fogTex_)
        if (t) renderer_->destroyTexture(t);
    for (TextureId t : cloudTex_)
        if (t) renderer_->destroyTexture(t);
}

float FogView::fogDensity(int index, float u, float v) {
    struct Corner {
        int bit;
        float u, v;
    };
    static const Corner corners[4] = {{1, 1, 0}, {2, 0, 0}, {4, 1, 1}, {8, 0, 1}};
    float clear = 0;
    for (const Corner& c : corners) {
        if (!(index & c.bit)) continue;
        float d = std::hypot(u - c.u, v - c.v);
        // Fully clear up to half a cell (so an edge between two lit corners is clear all along),
        // fading out before the next corner.
        clear = std::max(clear, 1 - smooth(0.5f, 1.0f, d));
    }
    return 1 - clear;
}

std::vector<std::uint8_t> FogView::fogPixels(int index, int size) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples on the pixel grid's ends too, so neighbouring pictures meet exactly.
            float u = size > 1 ? static_cast<float>(x) / static_cast<float>(size - 1) : 0.5f;
            float v = size > 1 ? static_cast<float>(y) / static_cast<float>(size - 1) : 0.5f;
            size_t i = static_cast<size_t>(y * size + x) * 4;
            px[i] = px[i + 1] = px[i + 2] = 255;
            px[i + 3] = byte(fogDensity(index, u, v));
        }
    return px;
}

std::vector<std::uint8_t> FogView::cloudPixels(int look, int width, int height) {
    // A few overlapping soft puffs; each look places them differently.
    struct Puff {
        float x, y, r;
    };
    std::vector<Puff> puffs;
    const int n = 5 + look % 3;
    for (int k = 0; k < n; ++k) {
        float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
        float x = 0.18f + 0.64f * t + (hash01(look, k) - 0.5f) * 0.08f;
        float y = 0.55f + (hash01(look + 17, k) - 0.5f) * 0.2f - 0.12f * std::sin(t * 3.14159f);
        float r = 0.14f + 0.1f * hash01(look + 31, k) + 0.06f * std::sin(t * 3.14159f);
        puffs.push_back({x, y, r});
    }
    std::vector<std::uint8_t> px(static_cast<size_t>(width * height * 4));
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            float a = 0;
            for (const Puff& p : puffs) {
                float dx = (u - p.x) * aspect, dy = (v - p.y) * 2.0f;
                float d = std::hypot(dx, dy) / (p.r * aspect);
                a = std::max(a, 1 - smooth(0.35f, 1.0f, d));
            }
            size_t i = static_cast<size_t>(y * width + x) * 4;
            // A touch of grey underneath gives the puffs some body.
            float shade = 1 - 0.12f * smooth(0.45f, 0.9f, v);
            px[i] = px[i + 1] = byte(shade);
            px[i + 2] = byte(std::min(1.0f, shade + 0.03f));
            px[i + 3] = byte(a);
        }
    return px;
}

int FogView::fogIndexOf(const std::string& tileName) {
    const std::string prefix = "fog_";
    if (tileName.size() <= prefix.size() || tileName.compare(0, prefix.size(), prefix) != 0) return -1;
    int n = 0;
    for (size_t i = prefix.size(); i < tileName.size(); ++i) {
        if (tileName[i] < '0' || tileName[i] > '9' || n > 100) return -1;
        n = n * 10 + (tileName[i] - '0');
    }
    return n <= 14 ? n : -1;
}

namespace {
std::map<const void*, std::unique_ptr<FogView>>& views() {
    static std::map<const void*, std::unique_ptr<FogView>> v;
    return v;
}
}  // namespace

FogView& FogView::of(const void* owner, Renderer& renderer, Camera& camera) {
    auto& v = views()[owner];
    if (!v) v = std::make_unique<FogView>(renderer, camera);
    return *v;
}

void FogView::release(const void* owner) { views().erase(owner); }

void FogView::draw(LevelMap& map) {
    camera_->setScreenSize(renderer_->width(), renderer_->height());
    projector_.emplace(*camera_);  // the camera stands still while a frame is drawn
    if (map.UseFog()) drawFog(map);
    drawClouds(map);
}

void FogView::drawWorldQuad(TextureId tex, const Vector3 (&corners)[4], Color color, const Vector2 (&uv)[4]) {
    const float w = static_cast<float>(renderer_->width()), h = static_cast<float>(renderer_->height());
    Vector2 px[4];
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    if (!projector_) projector_.emplace(*camera_);
    for (int i = 0; i < 4; ++i) {
        Vector3 s = projector_->worldToScreenPoint(corners[i]);
        if (s.z < camera_->nearClipPlane) return;
        px[i] = renderer_->toPixel(s);
        minX = std::min(minX, px[i].x);
        maxX = std::max(maxX, px[i].x);
        minY = std::min(minY, px[i].y);
        maxY = std::max(maxY, px[i].y);
    }
    if (maxX < 0 || minX > w || maxY < 0 || minY > h) return;
    renderer_->drawTriangles(
        tex, {{px[0], color, uv[0]}, {px[1], color, uv[1]}, {px[2], color, uv[2]}, {px[3], color, uv[3]}},
        {0, 1, 2, 0, 2, 3});
}

void FogView::drawFog(LevelMap& map) {
    const TileLayer* layer = map._tilemapFog;
    if (!layer || !layer->activeInHierarchy() || !map.TilemapBuilding() || layer->cells().empty()) return;
    std::map<std::pair<int, int>, int> cells;  // (-y, x) -> index: far rows first, then left to right
    for (const auto& [cell, tile] : layer->cells()) {
        int index = tile ? fogIndexOf(tile->name) : -1;
        if (index >= 0) cells[{-cell.y, cell.x}] = index;
    }
    // The fog grid ends half a cell short of the top and right edges of the area it covers; the
    // cells just past it have no lit corner (their corners are off the playable area), so they
    // are full fog.
    const auto& b = map.TileMapBounds();
    for (int x = b[0].x; x <= b[1].x + 1; ++x) cells.try_emplace({-b[1].y, x}, 0);
    for (int y = b[0].y - 1; y < b[1].y; ++y) cells.try_emplace({-y, b[1].x + 1}, 0);
    const TileLayer* ground = map._tilemapBase ? map._tilemapBase : map.TilemapBuilding();
    for (const auto& [key, index] : cells) {
        const Vector3Int t{key.second, -key.first, 0};
        // The cell's corners are the centres of four tiles; each quarter of it lies over one of
        // them and is drawn only where the map has ground.
        const Vector3Int over[4] = {{t.x - 1, t.y + 1, 0}, {t.x, t.y + 1, 0}, {t.x, t.y, 0}, {t.x - 1, t.y, 0}};
        const Vector2 uv0[4] = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
        for (int q = 0; q < 4; ++q) {
            if (!ground->hasTile(over[q])) continue;
            const Vector3 c = map.getWorldPosByTile(over[q]);
            const float half = ground->cellSize() * 0.5f;
            // The quarter of the fog cell inside this tile: from the tile's centre toward the
            // fog cell's centre.
            const float sx = (q == 0 || q == 3) ? 1.0f : -1.0f, sy = (q == 0 || q == 1) ? -1.0f : 1.0f;
            const float x0 = c.x, x1 = c.x + sx * half, y0 = c.y, y1 = c.y + sy * half;
            const float left = std::min(x0, x1), right = std::max(x0, x1);
            const float bottom = std::min(y0, y1), top = std::max(y0, y1);
            // Upper left, upper right, lower right, lower left of the quarter.
            const Vector3 corners[4] = {{left, top, 0}, {right, top, 0}, {right, bottom, 0}, {left, bottom, 0}};
            const Vector2 u = uv0[q];
            const Vector2 uvs[4] = {u, {u.x + 0.5f, u.y}, {u.x + 0.5f, u.y + 0.5f}, {u.x, u.y + 0.5f}};
            // Full fog is flat: drawn without its picture (the same colour), which is much quicker.
            drawWorldQuad(index == 0 ? 0 : fogTex_[static_cast<size_t>(index)], corners, kFogColor, uvs);
        }
    }
}

void FogView::drawClouds(LevelMap& map) {
    if (cloudTex_.empty()) return;
    const float cell = map._tilemap5_Tree ? map._tilemap5_Tree->cellSize() : 1.0f;
    const float hw = kCloudWorldW * cell * 0.5f, hh = kCloudWorldH * cell * 0.5f;
    for (const LevelMap::Cloud* c : map._clouds) {
        if (!c || c->isDestroyed() || !c->activeInHierarchy()) continue;
        Vector3 p = c->position();
        p.z = 0;
        const Vector3 corners[4] = {p + Vector3{-hw, hh, 0}, p + Vector3{hw, hh, 0}, p + Vector3{hw, -hh, 0},
                                    p + Vector3{-hw, -hh, 0}};
        size_t look = static_cast<size_t>(std::clamp(c->_sprite, 0, static_cast<int>(cloudTex_.size()) - 1));
        static const Vector2 whole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        drawWorldQuad(cloudTex_[look], corners, kCloudColor, whole);
    }
}

}  // namespace gw
