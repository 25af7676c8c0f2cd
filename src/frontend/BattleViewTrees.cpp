// The trees of the battle view: every cell of the map's "Tree" layer and every tree object stands
// on its tile as a picture leaning toward the camera, like the actors, and is drawn in the same
// back-to-front pass, so a unit in front of a tree hides its trunk and a tree in front of a unit
// hides the unit's feet. The ten looks (six leafy crowns, four firs) are drawn here once.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/AppConst.h"
#include "frontend/BattleView.h"
#include "map/LevelMap.h"
#include "platform/TileLayer.h"

namespace gw {
namespace {

struct Rgb {
    float r, g, b;
};

Rgb mixed(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb shaded(Rgb c, float f) { return {c.r * f, c.g * f, c.b * f}; }

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A steady number in [0, 1) for picture making (not the game's random source).
float hash01(int a, int b) {
    std::uint32_t h = static_cast<std::uint32_t>(a) * 2654435761u ^ static_cast<std::uint32_t>(b) * 2246822519u;
    h = (h ^ (h >> 15)) * 2654435769u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

const Rgb kLeaf[6] = {{0.25f, 0.56f, 0.25f}, {0.32f, 0.62f, 0.22f}, {0.19f, 0.50f, 0.29f},
                      {0.38f, 0.64f, 0.24f}, {0.23f, 0.54f, 0.33f}, {0.44f, 0.66f, 0.21f}};
const Rgb kFir[4] = {{0.16f, 0.43f, 0.29f}, {0.18f, 0.48f, 0.25f}, {0.21f, 0.42f, 0.23f}, {0.15f, 0.39f, 0.31f}};
const Rgb kTrunk{0.42f, 0.29f, 0.17f};
const Rgb kOutline{0.08f, 0.17f, 0.09f};

// Colour and coverage of one sample of a tree picture at (x, y) in units of the picture's
// width, y down; the picture is 4/3 as tall as it is wide.
struct Sample {
    Rgb c{0, 0, 0};
    bool in = false;
};

Sample treeSample(int look, float x, float y) {
    const float outline = 0.028f;
    Sample s;
    // The trunk, under the crown.
    const float trunkTop = look < 6 ? 0.80f : 0.95f, trunkBottom = 1.22f;
    const float tw = look < 6 ? 0.065f : 0.05f;
    if (y > trunkTop && y < trunkBottom && std::fabs(x - 0.5f) < tw + outline) {
        s.in = true;
        bool edge = std::fabs(x - 0.5f) > tw || y > trunkBottom - outline;
        s.c = edge ? shaded(kTrunk, 0.45f) : shaded(kTrunk, x < 0.5f ? 1.1f : 0.8f);
    }
    if (look < 6) {
        // A leafy crown: a few round clumps; light from the upper left.
        const int n = 5 + look % 2;
        float best = 1e9f, bx = 0, by = 0, br = 1;
        for (int k = 0; k < n; ++k) {
            float a = 6.2832f * (static_cast<float>(k) + hash01(look, k) * 0.5f) / static_cast<float>(n);
            float d = k == 0 ? 0 : 0.16f + 0.04f * hash01(look + 7, k);
            float cx = 0.5f + std::cos(a) * d * (k == 0 ? 0 : 1);
            float cy = 0.50f + std::sin(a) * d * 0.8f - (k == 0 ? 0.05f : 0);
            float r = k == 0 ? 0.29f : 0.19f + 0.05f * hash01(look + 13, k);
            float sdf = std::hypot(x - cx, y - cy) - r;
            if (sdf < best) {
                best = sdf;
                bx = cx;
                by = cy;
                br = r;
            }
        }
        if (best < 0) {
            s.in = true;
            if (best > -outline) {
                s.c = kOutline;
            } else {
                float nx = (x - bx) / br, ny = (y - by) / br;
                float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
                float light = std::clamp(0.35f + 0.75f * (nz * 0.62f - nx * 0.45f - ny * 0.55f), 0.45f, 1.25f);
                Rgb c = shaded(kLeaf[look], light);
                // Darker leaf spots.
                int gx = static_cast<int>(x * 18), gy = static_cast<int>(y * 18);
                if (hash01(gx * 31 + look, gy) > 0.86f) c = shaded(c, 0.8f);
                s.c = c;
            }
        }
    } else {
        // A fir: three tiers, lighter on the left.
        const int k = look - 6;
        const float width = 0.50f + 0.04f * static_cast<float>(k);
        for (int tier = 2; tier >= 0; --tier) {
            float top = 0.10f + 0.22f * static_cast<float>(tier) - 0.02f * static_cast<float>(k % 2);
            float bottom = top + 0.46f;
            float half = width * (0.55f + 0.22f * static_cast<float>(tier));
            if (y < top || y > bottom) continue;
            float t = (y - top) / (bottom - top);
            float hw = half * t;
            float dx = std::fabs(x - 0.5f);
            if (dx > hw) continue;
            s.in = true;
            bool edge = dx > hw - outline * 1.2f || y > bottom - outline;
            Rgb base = kFir[k];
            Rgb c = x < 0.5f ? mixed(base, {0.45f, 0.72f, 0.40f}, 0.25f * (1 - t)) : shaded(base, 0.78f);
            s.c = edge ? kOutline : c;
            break;
        }
    }
    return s;
}

}  // namespace

int BattleView::treeLook(Vector3Int tile) {
    std::uint32_t h = static_cast<std::uint32_t>(tile.x) * 73856093u ^ static_cast<std::uint32_t>(tile.y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % static_cast<std::uint32_t>(kTreeLooks));
}

std::vector<std::uint8_t> BattleView::treePixels(int look, int width, int height) {
    look = std::clamp(look, 0, kTreeLooks - 1);
    std::vector<std::uint8_t> px(static_cast<size_t>(width * height * 4));
    const float scale = 1.0f / static_cast<float>(width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, cover = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    Sample s = treeSample(look, (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 3) * scale,
                                          (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 3) * scale);
                    if (!s.in) continue;
                    r += s.c.r;
                    g += s.c.g;
                    b += s.c.b;
                    cover += 1;
                }
            size_t i = static_cast<size_t>(y * width + x) * 4;
            if (cover > 0) {
                px[i] = byte(r / cover);
                px[i + 1] = byte(g / cover);
                px[i + 2] = byte(b / cover);
            }
            px[i + 3] = byte(cover / 9);
        }
    return px;
}

TextureId BattleView::treeTexture(int look) {
    if (treeTex_.empty()) {
        for (int k = 0; k < kTreeLooks; ++k) {
            auto px = treePixels(k, kTreePixelsW, kTreePixelsH);
            treeTex_.push_back(renderer_->createTexture(kTreePixelsW, kTreePixelsH, px.data()));
        }
    }
    return treeTex_[static_cast<size_t>(std::clamp(look, 0, kTreeLooks - 1))];
}

bool BattleView::isTreeTile(const SceneObject& layer, const std::string& tileName) {
    return layer.name == "Tree" || tileName == "Shu" || tileName == "treeTop";
}

namespace {

std::uint64_t cellKey(Vector3Int c) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.x)) << 32) | static_cast<std::uint32_t>(c.y);
}

// The trees of the tile layers (a tree tile on the ground and its crown on the tree layer make
// one tree), with the cells they stand on.
void findTreeTiles(const std::vector<TileLayer*>& layers, std::vector<BattleView::TreeSpot>& out,
                   std::unordered_set<std::uint64_t>& seen) {
    for (TileLayer* layer : layers) {
        if (!layer->activeInHierarchy() || layer->isDestroyed()) continue;
        for (const auto& [cell, tile] : layer->cells()) {
            if (!tile || !BattleView::isTreeTile(*layer, tile->name)) continue;
            if (!seen.insert(cellKey(cell)).second) continue;
            Vector3 c = layer->cellToWorld(cell) + Vector3{layer->cellSize() * 0.5f, layer->cellSize() * 0.5f, 0};
            c.z = 0;
            out.push_back({c, BattleView::treeLook(cell), -AppConst::ActorRotate});
        }
    }
}

// The tree objects not standing on a tree tile already found.
void addTreeObjects(SceneObject& root, std::vector<BattleView::TreeSpot>& out,
                    const std::unordered_set<std::uint64_t>& seen) {
    std::vector<Shu*> trees;
    root.collect(trees);
    for (Shu* t : trees) {
        if (!t->activeInHierarchy() || t->isDestroyed()) continue;
        Vector3 c = t->position();
        c.z = 0;
        if (seen.count(cellKey(t->_tilePos))) continue;
        out.push_back({c, BattleView::treeLook(t->_tilePos), t->eulerAngles.x});
    }
}

}  // namespace

std::vector<BattleView::TreeSpot> BattleView::treeSpots(SceneObject& root) {
    std::vector<TreeSpot> out;
    std::vector<TileLayer*> layers;
    root.collect(layers);
    std::unordered_set<std::uint64_t> seen;
    findTreeTiles(layers, out, seen);
    addTreeObjects(root, out, seen);
    return out;
}

std::vector<BattleView::TreeSpot> BattleView::treeSpotsKept(SceneObject& root) {
    std::vector<TileLayer*> layers;
    root.collect(layers);
    // The tile layers' trees change only with their cells: found again when a layer's revision,
    // its being shown or the set of layers changes.
    std::vector<std::uint64_t> key;
    key.reserve(layers.size() * 2);
    for (TileLayer* layer : layers) {
        key.push_back(reinterpret_cast<std::uintptr_t>(layer));
        key.push_back(layer->revision() * 4 + (layer->activeInHierarchy() ? 2 : 0) + (layer->isDestroyed() ? 1 : 0));
    }
    if (key != treeKey_) {
        treeTiles_.clear();
        treeCells_.clear();
        findTreeTiles(layers, treeTiles_, treeCells_);
        treeKey_ = std::move(key);
    }
    std::vector<TreeSpot> out = treeTiles_;
    addTreeObjects(root, out, treeCells_);
    return out;
}

}  // namespace gw
