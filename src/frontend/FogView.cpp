#include "frontend/FogView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "map/LevelMap.h"
#include "platform/TileLayer.h"

namespace gw {
namespace {

constexpr int kFogPixels = 64;
constexpr int kCloudW = 128, kCloudH = 64;
constexpr size_t kCloudPicturesKept = 24;
constexpr int kCloudSizeSlack = 2;  // pixels a cloud's picture may be off its size
constexpr float kCloudPictureMax = 2048;  // pixels along a side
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
    if (picture_) renderer_->destroyTexture(picture_);
    for (TextureId t : fogTex_)
        if (t) renderer_->destroyTexture(t);
    for (TextureId t : cloudTex_)
        if (t) renderer_->destroyTexture(t);
    for (auto& [key, picture] : cloudPictures_)
        if (picture.first) renderer_->destroyTexture(picture.first);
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
    ++frame_;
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
    syncFogMap(map);
    if (fogMap_.alpha.empty()) return;
    if (!drawFogPicture()) drawFogCells(map);
}

int FogView::fogTexelsFor(int cols, int rows) {
    int texel = kFogTexels;
    while (texel > 2 && std::max(cols, rows) * texel + 1 > kFogPictureMax) texel -= 2;
    return texel;
}

void FogView::syncFogMap(LevelMap& map) {
    FogMap& f = fogMap_;
    const TileLayer* layer = map._tilemapFog;
    const TileLayer* ground = map._tilemapBase ? map._tilemapBase : map.TilemapBuilding();
    if (!layer || !layer->activeInHierarchy() || !map.TilemapBuilding() || layer->cells().empty()) {
        f = FogMap{};
        return;
    }
    if (f.layer == layer && f.ground == ground && f.groundRevision == ground->revision() &&
        f.bounds == map.TileMapBounds()) {
        if (f.layerRevision == layer->revision()) return;
        // A few fog cells changed (units moved; the sight is worked out again over the whole
        // layer, so the layer cannot say which): only the texels round them are made again.
        if (auto changed = changedFogCells(); changed && updateFogCells(*changed)) {
            f.layerRevision = layer->revision();
            f.version = ++fogMapsMade_;
            return;
        }
    }
    f = FogMap{};
    f.version = ++fogMapsMade_;
    f.layer = layer;
    f.ground = ground;
    f.layerRevision = layer->revision();
    f.groundRevision = ground->revision();
    f.bounds = map.TileMapBounds();
    // The grid spans the layer's fog cells and, past the top and right edges of the area it
    // covers, a row and a column of full fog (the fog grid ends half a cell short there; their
    // corners are off the playable area: see fogLookAt).
    const auto& b = f.bounds;
    int minX = b[0].x, maxX = b[1].x + 1, minY = std::min(b[0].y - 1, b[1].y), maxY = b[1].y;
    for (const auto& [cell, tile] : layer->cells()) {
        if (!tile || fogIndexOf(tile->name) < 0) continue;
        minX = std::min(minX, cell.x);
        maxX = std::max(maxX, cell.x);
        minY = std::min(minY, cell.y);
        maxY = std::max(maxY, cell.y);
    }
    f.left = minX;
    f.top = maxY;
    f.cols = maxX - minX + 1;
    f.rows = maxY - minY + 1;
    const int k = f.texel = fogTexelsFor(f.cols, f.rows);
    f.width = f.cols * k + 1;
    f.height = f.rows * k;
    f.cell = ground->cellSize();
    // The upper-left corner of cell (left, top) is the centre of tile (left - 1, top + 1).
    const Vector3 corner = map.getWorldPosByTile({minX - 1, maxY + 1, 0});
    f.origin = {corner.x, corner.y};
    // Each look's texels, sampled at their centres, with the fog colour's strength.
    if (cellAlphaTexel_ != k) {
        const int strength = byte(kFogColor.a);
        for (int i = 0; i < 15; ++i) {
            auto& a = cellAlpha_[static_cast<size_t>(i)];
            a.assign(static_cast<size_t>(k * k), 0);
            for (int y = 0; y < k; ++y)
                for (int x = 0; x < k; ++x) {
                    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(k);
                    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(k);
                    a[static_cast<size_t>(y * k + x)] =
                        static_cast<std::uint8_t>(byte(fogDensity(i, u, v)) * strength / 255);
                }
        }
        cellAlphaTexel_ = k;
    }
    f.alpha.assign(static_cast<size_t>(f.width) * static_cast<size_t>(f.height), 0);
    f.onGround.assign(f.alpha.size(), 0);
    f.looks.assign(static_cast<size_t>(f.cols) * static_cast<size_t>(f.rows), -1);
    for (int row = 0; row < f.rows; ++row)
        for (int col = 0; col < f.cols; ++col)
            f.looks[static_cast<size_t>(row * f.cols + col)] = static_cast<std::int8_t>(fogLookAt(minX + col, maxY - row));
    paintFogCells(0, 0, f.cols - 1, f.rows - 1);
}

int FogView::fogLookAt(int x, int y) const {
    const FogMap& f = fogMap_;
    const TileAsset* tile = f.layer->getTile({x, y, 0});
    const int index = tile ? fogIndexOf(tile->name) : -1;
    if (index >= 0) return index;
    // Past the top and right edges of the area the layer covers: full fog.
    const auto& b = f.bounds;
    if ((y == b[1].y && x >= b[0].x && x <= b[1].x + 1) || (x == b[1].x + 1 && y >= b[0].y - 1 && y < b[1].y)) return 0;
    return -1;
}

std::optional<std::vector<Vector3Int>> FogView::changedFogCells() const {
    const FogMap& f = fogMap_;
    if (f.looks.empty()) return std::nullopt;
    // A fog cell outside the grid makes it larger: made again whole.
    for (const auto& [cell, tile] : f.layer->cells()) {
        const int col = cell.x - f.left, row = f.top - cell.y;
        if ((col < 0 || row < 0 || col >= f.cols || row >= f.rows) && tile && fogIndexOf(tile->name) >= 0) return std::nullopt;
    }
    std::vector<Vector3Int> changed;
    for (int row = 0; row < f.rows; ++row)
        for (int col = 0; col < f.cols; ++col) {
            const int x = f.left + col, y = f.top - row;
            if (fogLookAt(x, y) != f.looks[static_cast<size_t>(row * f.cols + col)]) changed.push_back({x, y, 0});
        }
    return changed;
}

bool FogView::updateFogCells(const std::vector<Vector3Int>& changed) {
    FogMap& f = fogMap_;
    if (f.looks.empty()) return false;
    if (changed.empty()) return true;
    // Grid columns and rows of the changed cells; one on the grid's outer ring or beyond it may
    // change the grid's extent: made again whole.
    int c0 = f.cols, c1 = -1, r0 = f.rows, r1 = -1;
    for (Vector3Int c : changed) {
        const int col = c.x - f.left, row = f.top - c.y;
        if (col <= 0 || row <= 0 || col >= f.cols - 1 || row >= f.rows - 1) return false;
        const int look = fogLookAt(c.x, c.y);
        f.looks[static_cast<size_t>(row * f.cols + col)] = static_cast<std::int8_t>(look);
        c0 = std::min(c0, col);
        c1 = std::max(c1, col);
        r0 = std::min(r0, row);
        r1 = std::max(r1, row);
    }
    // The texels of the changed cells and a cell round them (where their edges reach) are
    // painted again from the looks; the neighbours' edges reach one texel in.
    paintFogCells(std::max(c0 - 1, 0), std::max(r0 - 1, 0), std::min(c1 + 1, f.cols - 1), std::min(r1 + 1, f.rows - 1));
    return true;
}

void FogView::paintFogCells(int c0, int r0, int c1, int r1) {
    FogMap& f = fogMap_;
    const int k = f.texel, half = k / 2;
    const size_t fw = static_cast<size_t>(f.width);
    // Texels [tx0, tx1) x [ty0, ty1); the last column of cells owns the clear column past it.
    const int tx0 = c0 * k, tx1 = c1 == f.cols - 1 ? f.width : (c1 + 1) * k;
    const int ty0 = r0 * k, ty1 = std::min((r1 + 1) * k, f.height);
    for (int y = ty0; y < ty1; ++y) {
        std::memset(&f.alpha[static_cast<size_t>(y) * fw + static_cast<size_t>(tx0)], 0, static_cast<size_t>(tx1 - tx0));
        std::memset(&f.onGround[static_cast<size_t>(y) * fw + static_cast<size_t>(tx0)], 0, static_cast<size_t>(tx1 - tx0));
    }
    auto lookOf = [&](int col, int row) { return f.looks[static_cast<size_t>(row * f.cols + col)]; };
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            const int index = lookOf(col, row);
            if (index < 0) continue;
            const int x = f.left + col, y = f.top - row;
            const int cx = col * k, cy = row * k;
            // Each quarter of the cell lies over one tile and has fog only where the map has
            // ground: upper left, upper right, lower right, lower left.
            const Vector3Int over[4] = {{x - 1, y + 1, 0}, {x, y + 1, 0}, {x, y, 0}, {x - 1, y, 0}};
            const int qx[4] = {0, half, half, 0}, qy[4] = {0, 0, half, half};
            const auto& look = cellAlpha_[static_cast<size_t>(index)];
            for (int q = 0; q < 4; ++q) {
                if (!f.ground->hasTile(over[q])) continue;
                for (int ty = qy[q]; ty < qy[q] + half; ++ty) {
                    const size_t at = static_cast<size_t>(cy + ty) * fw + static_cast<size_t>(cx + qx[q]);
                    std::memcpy(&f.alpha[at], &look[static_cast<size_t>(ty * k + qx[q])], static_cast<size_t>(half));
                    std::memset(&f.onGround[at], 1, static_cast<size_t>(half));
                }
            }
        }
    // The texels just off the ground take the strength of the ground texel beside them (corners
    // too): smooth steps read near the ground's edge keep the fog's full strength up to it, and
    // the fog is cut where the ground ends. Cells next to the painted ones reach into it.
    auto take = [&](int x, int y, int fromX, int fromY) {
        if (x < tx0 - 1 || y < ty0 - 1 || x > tx1 || y > ty1) return;  // outside what was painted and its edge
        if (x < 0 || y < 0 || x >= f.width || y >= f.height) return;
        const size_t i = static_cast<size_t>(y) * fw + static_cast<size_t>(x);
        if (f.onGround[i]) return;
        f.alpha[i] = std::max(f.alpha[i], f.alpha[static_cast<size_t>(fromY) * fw + static_cast<size_t>(fromX)]);
    };
    for (int row = std::max(r0 - 1, 0); row <= std::min(r1 + 1, f.rows - 1); ++row)
        for (int col = std::max(c0 - 1, 0); col <= std::min(c1 + 1, f.cols - 1); ++col) {
            if (lookOf(col, row) < 0) continue;
            for (int q = 0; q < 4; ++q) {
                const int bx = col * k + (q == 1 || q == 2 ? half : 0);
                const int by = row * k + (q >= 2 ? half : 0);
                if (!f.onGround[static_cast<size_t>(by) * fw + static_cast<size_t>(bx)]) continue;
                const int ex = bx + half - 1, ey = by + half - 1;  // the quarter's last texel
                for (int t = 0; t < half; ++t) {
                    take(bx - 1, by + t, bx, by + t);
                    take(ex + 1, by + t, ex, by + t);
                    take(bx + t, by - 1, bx + t, by);
                    take(bx + t, ey + 1, bx + t, ey);
                }
                take(bx - 1, by - 1, bx, by);
                take(ex + 1, by - 1, ex, by);
                take(bx - 1, ey + 1, bx, ey);
                take(ex + 1, ey + 1, ex, ey);
            }
        }
    f.spans.resize(static_cast<size_t>(f.height), {0, 0});
    for (int y = std::max(ty0 - 1, 0); y < std::min(ty1 + 1, f.height); ++y) {
        const std::uint8_t* row = &f.alpha[static_cast<size_t>(y) * fw];
        int from = 0, to = f.width;
        while (from < to && !row[from]) ++from;
        while (to > from && !row[to - 1]) --to;
        f.spans[static_cast<size_t>(y)] = {from, to};
    }
}

bool FogView::drawFogPicture() {
    const FogMap& f = fogMap_;
    const int w = renderer_->width(), h = renderer_->height();
    if (w <= 0 || h <= 0) return true;
    const float step = f.cell / static_cast<float>(f.texel);
    const float left = f.origin.x, right = f.origin.x + step * static_cast<float>(f.width);
    const float top = f.origin.y, bottom = f.origin.y - step * static_cast<float>(f.height);
    // Every corner in front of the camera, and the grid's rows level on the screen.
    for (Vector3 c : {Vector3{left, top, 0}, Vector3{right, top, 0}, Vector3{right, bottom, 0}, Vector3{left, bottom, 0}})
        if (projector_->worldToScreenPoint(c).z < camera_->nearClipPlane) return false;
    const float midY = (top + bottom) * 0.5f;
    if (std::fabs(projector_->worldToScreenPoint({left, midY, 0}).y -
                  projector_->worldToScreenPoint({right, midY, 0}).y) > 0.01f)
        return false;
    // What the picture shows: the camera, the screen and the grid.
    std::vector<std::uint64_t> key = camera_->viewKey();
    key.insert(key.end(), {static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h), fogMap_.version});
    if (!picture_ || key != pictureKey_) {
        fillFogPicture(w, h);
        pictureKey_ = std::move(key);
    }
    if (!picture_ || bandBottom_ <= bandTop_) return true;
    // The rows with fog, copied one to one (a quarter row into the first row, so whole rows are
    // read; the picture's one clear row past the screen's last keeps that inside the picture).
    // Only the columns that hold fog are copied too.
    const float y0 = static_cast<float>(bandTop_), y1 = static_cast<float>(bandBottom_), fw = static_cast<float>(w);
    const float x0 = static_cast<float>(bandLeft_), x1 = static_cast<float>(bandRight_);
    const float v0 = (y0 + 0.25f) / static_cast<float>(h + 1), v1 = (y1 + 0.25f) / static_cast<float>(h + 1);
    const float u0 = x0 / fw, u1 = x1 / fw;
    const Color white{1, 1, 1, 1};
    renderer_->drawTriangles(picture_,
                             {{{x0, y0}, white, {u0, v0}}, {{x1, y0}, white, {u1, v0}}, {{x1, y1}, white, {u1, v1}},
                              {{x0, y1}, white, {u0, v1}}},
                             {0, 1, 2, 0, 2, 3});
    return true;
}

void FogView::fillFogPicture(int w, int h) {
    const FogMap& f = fogMap_;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    if (w != pictureW_ || h != pictureH_ || picturePx_.size() != rowBytes * static_cast<size_t>(h + 1)) {
        if (picture_) renderer_->destroyTexture(picture_);
        picture_ = 0;
        pictureW_ = w;
        pictureH_ = h;
        picturePx_.assign(rowBytes * static_cast<size_t>(h + 1), 0);
        for (size_t i = 0; i < picturePx_.size(); i += 4) {
            picturePx_[i] = byte(kFogColor.r);
            picturePx_[i + 1] = byte(kFogColor.g);
            picturePx_[i + 2] = byte(kFogColor.b);
        }
        bandTop_ = 0;
        bandBottom_ = h;  // all of it is written below
        bandLeft_ = 0;
        bandRight_ = w;
    }
    const int oldTop = bandTop_, oldBottom = bandBottom_, oldLeft = bandLeft_, oldRight = bandRight_;
    for (int y = oldTop; y < oldBottom; ++y)
        for (size_t i = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(oldLeft) * 4 + 3;
             i < static_cast<size_t>(y) * rowBytes + static_cast<size_t>(oldRight) * 4; i += 4)
            picturePx_[i] = 0;
    int newLeft = w, newRight = 0;
    const float step = f.cell / static_cast<float>(f.texel);
    const float left = f.origin.x, top = f.origin.y;
    const float bottom = top - step * static_cast<float>(f.height);
    // The screen rows the grid can reach.
    const float midX = left + step * static_cast<float>(f.width) * 0.5f;
    const float ya = renderer_->toPixel(projector_->worldToScreenPoint({midX, top, 0})).y;
    const float yb = renderer_->toPixel(projector_->worldToScreenPoint({midX, bottom, 0})).y;
    const int rowFrom = std::clamp(static_cast<int>(std::floor(std::min(ya, yb))) - 1, 0, h);
    const int rowTo = std::clamp(static_cast<int>(std::ceil(std::max(ya, yb))) + 1, 0, h);
    int newTop = h, newBottom = 0;
    for (int py = rowFrom; py < rowTo; ++py) {
        // The flat map's line under this row of pixels, from the first pixel's centre to the last's.
        const float sy = static_cast<float>(h) - (static_cast<float>(py) + 0.5f);
        const auto a = camera_->screenPointToPlaneZ({0.5f, sy, 0});
        const auto b = camera_->screenPointToPlaneZ({static_cast<float>(w) - 0.5f, sy, 0});
        if (!a || !b) continue;
        // Texel rows above and below the line, and how far it lies between their centres.
        const float ty = (top - a->y) / step - 0.5f;
        const int j0 = static_cast<int>(std::floor(ty));
        const float fy = ty - static_cast<float>(j0);
        auto spanOf = [&](int j) {
            return j >= 0 && j < f.height ? f.spans[static_cast<size_t>(j)] : std::pair<int, int>{0, 0};
        };
        const auto s0 = spanOf(j0), s1 = spanOf(j0 + 1);
        const bool has0 = s0.first < s0.second, has1 = s1.first < s1.second;
        if (!has0 && !has1) continue;
        const int cFrom = has0 && has1 ? std::min(s0.first, s1.first) : (has0 ? s0.first : s1.first);
        const int cTo = has0 && has1 ? std::max(s0.second, s1.second) : (has0 ? s0.second : s1.second);
        // The texel row the pixels' centres lie in, for where the ground ends.
        const int jIn = fy < 0.5f ? j0 : j0 + 1;
        const std::uint8_t* onGround =
            jIn >= 0 && jIn < f.height ? &f.onGround[static_cast<size_t>(jIn) * static_cast<size_t>(f.width)] : nullptr;
        if (!onGround) continue;
        const std::uint8_t* r0 = has0 ? &f.alpha[static_cast<size_t>(j0) * static_cast<size_t>(f.width)] : nullptr;
        const std::uint8_t* r1 = has1 ? &f.alpha[static_cast<size_t>(j0 + 1) * static_cast<size_t>(f.width)] : nullptr;
        // The strength between the two texel rows at each texel column from cFrom - 1 to cTo
        // (clear off the grid and outside the rows' spans), worked out once for the row.
        between_.assign(static_cast<size_t>(cTo - cFrom + 2), 0.0f);
        for (int c = cFrom; c < cTo; ++c)
            between_[static_cast<size_t>(c - cFrom + 1)] = (r0 ? r0[c] * (1 - fy) : 0.0f) + (r1 ? r1[c] * fy : 0.0f);
        const float* between = between_.data();  // between[c - cFrom + 1] for c in cFrom - 1 ... cTo
        // Along the row the map is crossed at an even pace: texel column = t0 + px * dt.
        const float t0 = (a->x - left) / step - 0.5f;
        const float dt = w > 1 ? (b->x - a->x) / step / static_cast<float>(w - 1) : 0.0f;
        int pxFrom = 0, pxTo = w;
        if (dt != 0) {
            const float pa = (static_cast<float>(cFrom) - 1 - t0) / dt, pb = (static_cast<float>(cTo) - t0) / dt;
            pxFrom = std::clamp(static_cast<int>(std::floor(std::min(pa, pb))), 0, w);
            pxTo = std::clamp(static_cast<int>(std::ceil(std::max(pa, pb))) + 1, 0, w);
        }
        std::uint8_t* out = &picturePx_[static_cast<size_t>(py) * rowBytes];
        bool any = false;
        for (int px = pxFrom; px < pxTo; ++px) {
            const float t = t0 + static_cast<float>(px) * dt;
            int cx = static_cast<int>(t);  // floor, without the library call
            if (t < static_cast<float>(cx)) --cx;
            if (cx < cFrom - 1 || cx >= cTo) continue;
            const float fx = t - static_cast<float>(cx);
            const int cIn = fx < 0.5f ? cx : cx + 1;
            if (cIn < 0 || cIn >= f.width || !onGround[cIn]) {
                out[static_cast<size_t>(px) * 4 + 3] = 0;
                continue;
            }
            const size_t at = static_cast<size_t>(cx - cFrom + 1);
            const float v = between[at] * (1 - fx) + between[at + 1] * fx;
            const auto alpha = static_cast<std::uint8_t>(v + 0.5f);  // v >= 0: rounded half up
            out[static_cast<size_t>(px) * 4 + 3] = alpha;
            if (alpha) {
                any = true;
                newLeft = std::min(newLeft, px);
                newRight = std::max(newRight, px + 1);
            }
        }
        if (any) {
            newTop = std::min(newTop, py);
            newBottom = std::max(newBottom, py + 1);
        }
    }
    bandTop_ = newTop;
    bandBottom_ = std::max(newTop, newBottom);
    bandLeft_ = std::min(newLeft, w);
    bandRight_ = std::max(bandLeft_, newRight);
    // What changed: the part that held fog before and the part that holds it now.
    const bool hadFog = oldBottom > oldTop, hasFog = bandBottom_ > bandTop_;
    const int from = std::min(oldTop, bandTop_), to = std::max(oldBottom, bandBottom_);
    const int colFrom = hadFog && hasFog ? std::min(oldLeft, bandLeft_) : hadFog ? oldLeft : bandLeft_;
    const int colTo = hadFog && hasFog ? std::max(oldRight, bandRight_) : hadFog ? oldRight : bandRight_;
    if (picture_ && (to <= from || colTo <= colFrom)) return;
    if (picture_) {
        const size_t bytes = static_cast<size_t>(colTo - colFrom) * 4;
        uploadPx_.resize(bytes * static_cast<size_t>(to - from));
        for (int y = from; y < to; ++y)
            std::memcpy(&uploadPx_[static_cast<size_t>(y - from) * bytes],
                        &picturePx_[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(colFrom) * 4], bytes);
        if (renderer_->updateTexture(picture_, PixelRect{colFrom, from, colTo - colFrom, to - from}, uploadPx_.data()))
            return;
    }
    if (picture_) renderer_->destroyTexture(picture_);
    picture_ = renderer_->createTexture(w, h + 1, picturePx_.data());
}

void FogView::drawFogCells(LevelMap& map) {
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

FogView::CloudPicture FogView::cloudPicture(int look, int width, int height) {
    // A picture of this look within a pixel or two of the size serves (the cloud shows a pixel
    // larger or smaller); otherwise one is made, one a frame at most.
    auto best = cloudPictures_.end();
    int bestOff = 0;
    for (auto it = cloudPictures_.begin(); it != cloudPictures_.end(); ++it) {
        const auto& [l, w, h] = it->first;
        const int off = std::max(std::abs(w - width), std::abs(h - height));
        if (l == look && off <= kCloudSizeSlack && (best == cloudPictures_.end() || off < bestOff)) {
            best = it;
            bestOff = off;
        }
    }
    if (best == cloudPictures_.end()) {
        if (cloudMadeFrame_ == frame_) return {};
        cloudMadeFrame_ = frame_;
        if (cloudPictures_.size() >= kCloudPicturesKept) {
            // Gives up the picture shown least lately.
            auto oldest = cloudPictures_.begin();
            for (auto i = cloudPictures_.begin(); i != cloudPictures_.end(); ++i)
                if (i->second.second < oldest->second.second) oldest = i;
            if (oldest->second.first) renderer_->destroyTexture(oldest->second.first);
            cloudPictures_.erase(oldest);
        }
        // The cloud made at the size it shows, with its strength in its pixels.
        auto px = cloudPixels(look, width, height);
        const int strength = byte(kCloudColor.a);
        for (size_t i = 3; i < px.size(); i += 4) px[i] = static_cast<std::uint8_t>(px[i] * strength / 255);
        best = cloudPictures_
                   .emplace(std::make_tuple(look, width, height),
                            std::make_pair(renderer_->createTexture(width, height, px.data()), frame_))
                   .first;
    }
    best->second.second = frame_;
    return {best->second.first, std::get<1>(best->first), std::get<2>(best->first)};
}

void FogView::drawClouds(LevelMap& map) {
    if (cloudTex_.empty()) return;
    const float cell = map._tilemap5_Tree ? map._tilemap5_Tree->cellSize() : 1.0f;
    const float hw = kCloudWorldW * cell * 0.5f, hh = kCloudWorldH * cell * 0.5f;
    const float w = static_cast<float>(renderer_->width()), h = static_cast<float>(renderer_->height());
    for (const LevelMap::Cloud* c : map._clouds) {
        if (!c || c->isDestroyed() || !c->activeInHierarchy()) continue;
        Vector3 p = c->position();
        p.z = 0;
        const Vector3 corners[4] = {p + Vector3{-hw, hh, 0}, p + Vector3{hw, hh, 0}, p + Vector3{hw, -hh, 0},
                                    p + Vector3{-hw, -hh, 0}};
        const int look = std::clamp(c->_sprite, 0, static_cast<int>(cloudTex_.size()) - 1);
        // Seen by a camera whose rows cross the map level, a cloud stands nearly upright on the
        // screen: it is shown as the upright box round it, from a picture made at that size.
        bool behind = false;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        Vector2 px[4];
        for (int i = 0; i < 4; ++i) {
            const Vector3 s = projector_->worldToScreenPoint(corners[i]);
            behind = behind || s.z < camera_->nearClipPlane;
            px[i] = renderer_->toPixel(s);
            minX = std::min(minX, px[i].x);
            maxX = std::max(maxX, px[i].x);
            minY = std::min(minY, px[i].y);
            maxY = std::max(maxY, px[i].y);
        }
        if (behind) continue;
        if (maxX < 0 || minX > w || maxY < 0 || minY > h) continue;
        const float bw = std::round(maxX - minX), bh = std::round(maxY - minY);
        const bool level = std::fabs(px[0].y - px[1].y) < 0.01f && std::fabs(px[2].y - px[3].y) < 0.01f;
        if (level && bw > 0 && bh > 0 && bw <= kCloudPictureMax && bh <= kCloudPictureMax)
            if (const CloudPicture pic = cloudPicture(look, static_cast<int>(bw), static_cast<int>(bh)); pic.tex) {
                // Centred where the cloud is, on whole pixels.
                const float x0 = std::round((minX + maxX - static_cast<float>(pic.width)) * 0.5f);
                const float y0 = std::round((minY + maxY - static_cast<float>(pic.height)) * 0.5f);
                const float x1 = x0 + static_cast<float>(pic.width), y1 = y0 + static_cast<float>(pic.height);
                const Color white{1, 1, 1, 1};
                renderer_->drawTriangles(pic.tex,
                                         {{{x0, y0}, white, {0, 0}}, {{x1, y0}, white, {1, 0}},
                                          {{x1, y1}, white, {1, 1}}, {{x0, y1}, white, {0, 1}}},
                                         {0, 1, 2, 0, 2, 3});
                continue;
            }
        static const Vector2 whole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        drawWorldQuad(cloudTex_[static_cast<size_t>(look)], corners, kCloudColor, whole);
    }
}

}  // namespace gw
