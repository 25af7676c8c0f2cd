// The tile layers of the battle view. The cells of the layers are drawn, bottom layer first, into
// chunk pictures of kChunk x kChunk cells, a cell at about the size it shows on screen (at most
// the tiles' own); a chunk is drawn again only when one of its cells changes, or when the view
// comes much closer or goes much farther. Each frame a chunk in view is one call: a quad per cell
// with the cell's projected corners, as a cell was drawn on its own, reading the chunk's picture.
// Chunks not made yet (a few are made a frame), or lying partly behind the camera, are drawn
// cell by cell. The land beyond the map's edges is a second set of chunks (the ground layers
// of the mirrored cells, at half the resolution), drawn dimmed and fading with the distance.
// Where the renderer fills triangles in software, the whole ground is drawn from the chunk
// pictures in memory with its arithmetic instead (the same pixels, sooner).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frontend/BattleView.h"
#include "map/LevelMap.h"
#include "platform/PixelTriangles.h"
#include "platform/TileLayer.h"

namespace gw {
namespace {

constexpr int kChunk = 8;              // cells along a chunk's side
constexpr int kChunkBuildsAFrame = 3;  // more wait for the next frames (drawn cell by cell meanwhile)
// The pictures kept at most take this many bytes (more when the chunks in view need more).
constexpr std::size_t kTileChunkBytes = 16u << 20;
constexpr std::size_t kBeyondChunkBytes = 4u << 20;
constexpr int kBeyondReach = 14;       // cells past the edges (the land has faded out by then)
constexpr float kPixelReach = 8192;    // corners farther off the picture are left to the renderer
const Color kBeyondTint{0.36f, 0.40f, 0.48f, 1};  // dim and cool: plainly not the battlefield

bool isFogLayer(const SceneObject* layer, const SceneObject* fogLayer) {
    return fogLayer ? layer == fogLayer : layer->name == "Fog";
}

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

std::pair<int, int> chunkOf(Vector3Int cell) { return {floorDiv(cell.x, kChunk), floorDiv(cell.y, kChunk)}; }

bool farFirst(Vector3Int a, Vector3Int b) { return a.y != b.y ? a.y > b.y : a.x < b.x; }

bool sameGrid(const TileLayer& a, const TileLayer& b) {
    return a.cellSize() == b.cellSize() && a.cellToWorld({0, 0, 0}) == b.cellToWorld({0, 0, 0});
}

bool inside(Vector3Int c, Vector3Int lo, Vector3Int hi) { return c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y; }

}  // namespace

Vector3Int BattleView::sourceCell(const ChunkSet& set, Vector3Int cell) {
    return set.beyond ? mirroredCell(cell, set.lo, set.hi) : cell;
}

Color BattleView::cornerColor(const ChunkSet& set, Vector3 world) const {
    if (!set.beyond) return {1, 1, 1, 1};
    const float shade = beyondShade({world.x, world.y}, set.min, set.max, set.layers.front()->cellSize());
    return {kBeyondTint.r, kBeyondTint.g, kBeyondTint.b, shade};
}

void BattleView::dropChunks(ChunkSet& set) {
    for (auto& [key, chunk] : set.chunks)
        if (chunk.tex) renderer_->destroyTexture(chunk.tex);
    set.chunks.clear();
    set.textures = 0;
    set.layers.clear();
    set.revisions.clear();
}

void BattleView::syncChunks(ChunkSet& set, const std::vector<TileLayer*>& layers) {
    std::vector<std::uint64_t> revisions;
    for (TileLayer* l : layers) revisions.push_back(l->revision());
    if (layers == set.layers && revisions == set.revisions) return;
    // The cells to look at again: those changed since, or all of them. A changed cell of the map
    // shows at several places beyond its edges: the land beyond is made again whole.
    std::vector<Vector3Int> changed;
    bool all = layers != set.layers || set.beyond;
    for (size_t i = 0; !all && i < layers.size(); ++i) {
        auto c = layers[i]->changedSince(set.revisions[i]);
        if (!c)
            all = true;
        else
            changed.insert(changed.end(), c->begin(), c->end());
    }
    if (all) {
        dropChunks(set);
        set.fresh = true;
        changed.clear();
        // Pixels across a cell: the largest tile picture's (half of it beyond the edges).
        set.texel = 16;
        bool any = false;
        for (TileLayer* l : layers)
            for (const auto& [cell, tile] : l->cells()) {
                if (!set.beyond) changed.push_back(cell.flat());
                if (l == layers.front()) {  // the map's extent: its bottom layer's
                    if (!any) set.lo = set.hi = cell.flat();
                    any = true;
                    set.lo = {std::min(set.lo.x, cell.x), std::min(set.lo.y, cell.y), 0};
                    set.hi = {std::max(set.hi.x, cell.x), std::max(set.hi.y, cell.y), 0};
                }
                if (tile)
                    if (auto size = renderer_->textureSize(picture(tile->picture)))
                        set.texel = std::max({set.texel, size->first, size->second});
            }
        set.texel = std::min(set.texel, 256);
        if (set.beyond) set.texel = std::max(8, set.texel / 2);
        set.maxTexel = set.texel;
        if (set.beyond) {
            if (!any) return;
            const Vector3 wLo = layers.front()->cellToWorld(set.lo),
                          wHi = layers.front()->cellToWorld({set.hi.x + 1, set.hi.y + 1, 0});
            set.min = {wLo.x, wLo.y};
            set.max = {wHi.x, wHi.y};
            for (int y = set.lo.y - kBeyondReach; y <= set.hi.y + kBeyondReach; ++y)
                for (int x = set.lo.x - kBeyondReach; x <= set.hi.x + kBeyondReach; ++x)
                    if (!inside({x, y, 0}, set.lo, set.hi)) changed.push_back({x, y, 0});
        }
    }
    set.layers = layers;
    set.revisions = revisions;
    std::vector<std::pair<int, int>> keys;
    for (Vector3Int c : changed) keys.push_back(chunkOf(c));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const TileLayer& grid = *layers.front();
    for (auto key : keys) {
        TileChunk& chunk = set.chunks[key];
        chunk.cells.clear();
        chunk.current = false;
        chunk.opaque = true;
        for (int y = key.second * kChunk; y < (key.second + 1) * kChunk; ++y)
            for (int x = key.first * kChunk; x < (key.first + 1) * kChunk; ++x) {
                const Vector3Int c{x, y, 0};
                if (set.beyond) {
                    // Outside the map, where the land has not faded out at every corner.
                    if (inside(c, set.lo, set.hi)) continue;
                    float brightest = 0;
                    for (Vector3Int k : {c, Vector3Int{x + 1, y, 0}, Vector3Int{x, y + 1, 0}, Vector3Int{x + 1, y + 1, 0}})
                        brightest = std::max(brightest, cornerColor(set, grid.cellToWorld(k)).a);
                    if (brightest <= 0) continue;
                }
                const Vector3Int from = sourceCell(set, c);
                bool flat = false, opaque = false;
                for (TileLayer* l : layers) {
                    const TileAsset* tile = l->getTile(from);
                    if (!tile || isTreeTile(*l, tile->name)) continue;  // trees stand with the actors
                    flat = true;
                    if (renderer_->textureOpaque(picture(tile->picture))) opaque = true;
                }
                if (!flat) continue;
                chunk.cells.push_back(c);
                chunk.opaque = chunk.opaque && opaque;
            }
        std::sort(chunk.cells.begin(), chunk.cells.end(), farFirst);
        if (chunk.cells.empty()) {
            if (chunk.tex) {
                renderer_->destroyTexture(chunk.tex);
                --set.textures;
            }
            set.chunks.erase(key);
        }
    }
}

bool BattleView::buildChunk(ChunkSet& set, std::pair<int, int> key) {
    TileChunk& chunk = set.chunks[key];
    const int side = kChunk * set.texel;
    if (!chunk.tex) {
        if (set.textures >= set.kept) {
            // Gives up the picture drawn least lately (not one drawn this frame).
            auto oldest = set.chunks.end();
            for (auto it = set.chunks.begin(); it != set.chunks.end(); ++it)
                if (it->second.tex && it->second.used < frame_ &&
                    (oldest == set.chunks.end() || it->second.used < oldest->second.used))
                    oldest = it;
            if (oldest == set.chunks.end()) return false;
            renderer_->destroyTexture(oldest->second.tex);
            oldest->second.tex = 0;
            oldest->second.current = false;
            oldest->second.pixels.clear();
            --set.textures;
        }
        chunk.tex = renderer_->createTarget(side, side);
        if (!chunk.tex) return false;
        ++set.textures;
    }
    if (!renderer_->setTarget(chunk.tex)) return false;
    const float t = static_cast<float>(set.texel);
    const int x0 = key.first * kChunk, y1 = (key.second + 1) * kChunk;
    // The land beyond the edges lies over the background, each layer fading on its own: the
    // picture holds it so, opaque.
    renderer_->clear(set.beyond ? kBackground : Color{0, 0, 0, 0});
    const TileLayer& grid = *set.layers.front();
    for (TileLayer* layer : set.layers)
        for (Vector3Int c : chunk.cells) {
            const TileAsset* tile = layer->getTile(sourceCell(set, c));
            if (!tile || isTreeTile(*layer, tile->name)) continue;
            // Row 0 of the picture is the chunk's far (upper) edge.
            const float px = static_cast<float>(c.x - x0) * t, py = static_cast<float>(y1 - 1 - c.y) * t;
            TextureId tex = picture(tile->picture);
            const Color flat = tex ? Color{1, 1, 1, 1} : tileColor(tile->name);
            if (!tex) tex = tileTex_;
            if (!set.beyond) {
                // A plain rectangle: the picture's own pixels, blended over those below.
                renderer_->drawRect(tex, px, py, t, t, flat);
                continue;
            }
            const Vector3 corner[4] = {grid.cellToWorld({c.x, c.y + 1, 0}), grid.cellToWorld({c.x + 1, c.y + 1, 0}),
                                       grid.cellToWorld({c.x + 1, c.y, 0}), grid.cellToWorld(c)};
            const Vector2 at[4] = {{px, py}, {px + t, py}, {px + t, py + t}, {px, py + t}};
            const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            std::vector<Vertex> v;
            for (int i = 0; i < 4; ++i) {
                const Color k = cornerColor(set, corner[i]);
                v.push_back({at[i], {flat.r * k.r, flat.g * k.g, flat.b * k.b, flat.a * k.a}, uv[i]});
            }
            renderer_->drawTriangles(tex, v, {0, 1, 2, 0, 2, 3});
        }
    chunk.pixels = renderer_->texturePixels(chunk.tex);
    renderer_->setTarget(into_);  // back to what was being drawn
    renderer_->setTextureOpaque(chunk.tex, set.beyond || chunk.opaque);
    chunk.current = true;
    return true;
}

void BattleView::drawCells(const ChunkSet& set, const std::vector<Vector3Int>& cells) {
    const float w = static_cast<float>(renderer_->width()), h = static_cast<float>(renderer_->height());
    const float nearZ = camera_->nearClipPlane;
    const Camera::Projector proj(*camera_);
    const TileLayer& grid = *set.layers.front();
    for (TileLayer* layer : set.layers)
        for (Vector3Int c : cells) {
            const TileAsset* tile = layer->getTile(sourceCell(set, c));
            if (!tile || isTreeTile(*layer, tile->name)) continue;
            // Corners shared with the neighbours, so quads meet without seams.
            const Vector3 corner[4] = {grid.cellToWorld({c.x, c.y + 1, 0}), grid.cellToWorld({c.x + 1, c.y + 1, 0}),
                                       grid.cellToWorld({c.x + 1, c.y, 0}), grid.cellToWorld(c)};
            bool behind = false;
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            Vector2 px[4];
            for (int i = 0; i < 4; ++i) {
                const Vector3 s = proj.worldToScreenPoint(corner[i]);
                if (s.z < nearZ) behind = true;
                px[i] = renderer_->toPixel(s);
                minX = std::min(minX, px[i].x);
                maxX = std::max(maxX, px[i].x);
                minY = std::min(minY, px[i].y);
                maxY = std::max(maxY, px[i].y);
            }
            if (behind || maxX < 0 || minX > w || maxY < 0 || minY > h) continue;
            TextureId tex = picture(tile->picture);
            const Color flat = tex ? Color{1, 1, 1, 1} : tileColor(tile->name);
            if (!tex) tex = tileTex_;
            const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            std::vector<Vertex> v;
            for (int i = 0; i < 4; ++i) {
                const Color k = cornerColor(set, corner[i]);
                v.push_back({px[i], {flat.r * k.r, flat.g * k.g, flat.b * k.b, flat.a * k.a}, uv[i]});
            }
            renderer_->drawTriangles(tex, v, {0, 1, 2, 0, 2, 3});
        }
}

bool BattleView::drawChunks(ChunkSet& set, PixelImage* into) {
    if (set.layers.empty()) return true;
    const TileLayer& grid = *set.layers.front();
    const float w = static_cast<float>(renderer_->width()), h = static_cast<float>(renderer_->height());
    const float nearZ = camera_->nearClipPlane;
    const Camera::Projector proj(*camera_);
    constexpr int n = kChunk + 1;
    // The projected corners of the chunks' cells, shared by neighbours as before; and how many
    // pixels across the largest cell in view shows.
    struct Seen {
        TileChunk* chunk;
        std::pair<int, int> key;
        int x0, y0;
        bool behind;
        std::array<Vector2, n * n> px;
    };
    std::vector<Seen> seen;
    float shown = 0;
    for (auto& [key, chunk] : set.chunks) {
        Seen s{&chunk, key, key.first * kChunk, key.second * kChunk, false, {}};
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const Vector3 q = proj.worldToScreenPoint(grid.cellToWorld({s.x0 + i, s.y0 + j, 0}));
                if (q.z < nearZ) s.behind = true;
                const Vector2 p = renderer_->toPixel(q);
                s.px[j * n + i] = p;
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        if (!s.behind && (maxX < 0 || minX > w || maxY < 0 || minY > h)) continue;  // out of view
        if (!s.behind) {
            const Vector2 a = s.px[0], b = s.px[kChunk], c = s.px[n * n - 1], d = s.px[kChunk * n];
            for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}})
                shown = std::max(shown, std::hypot(q.x - p.x, q.y - p.y) / kChunk);
        }
        seen.push_back(s);
    }
    // The pictures hold a cell at about the size it is shown at (a power of two, at most the
    // tiles' own size; half of that beyond the edges): made again when the view comes much
    // closer or goes much farther.
    int texel = 8;
    while (texel < shown && texel < 256) texel *= 2;
    if (set.beyond) texel /= 2;
    texel = std::clamp(texel, std::min(set.beyond ? 4 : 8, set.maxTexel), set.maxTexel);
    if (texel > set.texel || texel * 4 <= set.texel) {
        for (auto& [key, chunk] : set.chunks) {
            if (chunk.tex) renderer_->destroyTexture(chunk.tex);
            chunk.tex = 0;
            chunk.current = false;
            chunk.pixels.clear();
        }
        set.textures = 0;
        set.texel = texel;
    }
    const std::size_t side = static_cast<std::size_t>(kChunk * set.texel);
    set.kept = std::max(static_cast<int>((set.beyond ? kBeyondChunkBytes : kTileChunkBytes) / (side * side * 4)),
                        static_cast<int>(seen.size()) + 4);
    if (into) {
        // Every chunk in view from its picture, each cell an upright quad no wider than the
        // pixel arithmetic holds (the renderer copies an axis-aligned one another way).
        for (const Seen& s : seen) {
            s.chunk->used = frame_;
            if (s.behind) return false;
            if (!s.chunk->current || !s.chunk->tex) buildChunk(set, s.key);
            if (!s.chunk->current || !s.chunk->tex || s.chunk->pixels.empty()) return false;
            for (const Vector2& p : s.px)
                if (std::fabs(p.x) > kPixelReach || std::fabs(p.y) > kPixelReach) return false;
            for (int j = 0; j < kChunk; ++j)
                for (int i = 0; i < kChunk; ++i) {
                    const Vector2 ul = s.px[(j + 1) * n + i], ur = s.px[(j + 1) * n + i + 1], lr = s.px[j * n + i + 1],
                                  ll = s.px[j * n + i];
                    if (ul.y == ur.y && ur.x == lr.x && lr.y == ll.y && ll.x == ul.x) return false;
                }
        }
        set.fresh = false;
    }
    int builds = 0;
    set.complete = true;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    for (const Seen& s : seen) {
        TileChunk& chunk = *s.chunk;
        const int x0 = s.x0, y0 = s.y0;
        const bool behind = s.behind;
        const std::pair<int, int> key = s.key;
        chunk.used = frame_;
        // A set made anew (a map just loaded) is drawn into its pictures at once; later
        // changes a few chunks a frame.
        if (!behind && (!chunk.current || !chunk.tex) && (set.fresh || builds < kChunkBuildsAFrame)) {
            ++builds;
            buildChunk(set, key);
        }
        if (behind || !chunk.current || !chunk.tex) {
            set.complete = false;
            drawCells(set, chunk.cells);
            continue;
        }
        vertices.clear();
        indices.clear();
        for (Vector3Int c : chunk.cells) {
            const int i = c.x - x0, j = c.y - y0;
            const float u0 = static_cast<float>(i) / kChunk, u1 = static_cast<float>(i + 1) / kChunk;
            const float v0 = static_cast<float>(kChunk - 1 - j) / kChunk, v1 = static_cast<float>(kChunk - j) / kChunk;
            const int b = static_cast<int>(vertices.size());
            // Upper left, upper right, lower right, lower left, as a cell's quad.
            const int at[4] = {(j + 1) * n + i, (j + 1) * n + i + 1, j * n + i + 1, j * n + i};
            const Vector2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            for (int k = 0; k < 4; ++k) vertices.push_back({s.px[at[k]], {1, 1, 1, 1}, uv[k]});
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        if (!into) {
            renderer_->drawTriangles(chunk.tex, vertices, indices);
            continue;
        }
        // Drawn as the renderer would: copied when the picture is opaque, else blended.
        const int side = kChunk * set.texel;
        const PixelSource src{chunk.pixels.data(), side, side};
        static constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};
        const bool blend = !(set.beyond || chunk.opaque);
        for (size_t k = 0; k + 2 < indices.size(); k += 3)
            drawPixelTriangle(*into, src, vertices[static_cast<size_t>(indices[k])],
                              vertices[static_cast<size_t>(indices[k + 1])], vertices[static_cast<size_t>(indices[k + 2])],
                              kWhite, blend);
    }
    set.fresh = false;
    return set.complete;
}

bool BattleView::tileLayers(SceneObject& root, const SceneObject* fogLayer, bool drawFog,
                            std::vector<TileLayer*>& layers) {
    std::vector<TileLayer*> all;
    root.collect(all);
    for (TileLayer* l : all)
        if (l->activeInHierarchy() && !l->isDestroyed() && (drawFog || !isFogLayer(l, fogLayer))) layers.push_back(l);
    return std::all_of(layers.begin(), layers.end(), [&](const TileLayer* l) { return sameGrid(*l, *layers.front()); });
}

void BattleView::drawTiles(SceneObject& root, const SceneObject* fogLayer, bool drawFog) {
    std::vector<TileLayer*> layers;
    const bool oneGrid = tileLayers(root, fogLayer, drawFog, layers);
    if (layers.empty()) {
        dropChunks(tiles_);
        return;
    }
    if (!oneGrid) {
        // Layers on different grids are drawn cell by cell (layer by layer, in their order).
        dropChunks(tiles_);
        tiles_.complete = false;
        for (TileLayer* l : layers) {
            ChunkSet one;
            one.layers = {l};
            std::vector<Vector3Int> cells;
            for (const auto& [cell, tile] : l->cells()) cells.push_back(cell.flat());
            std::sort(cells.begin(), cells.end(), farFirst);
            drawCells(one, cells);
        }
        return;
    }
    syncChunks(tiles_, layers);
    drawChunks(tiles_);
}

void BattleView::drawGround(SceneObject& root, const SceneObject* fogLayer, bool drawFog, LevelMap* map) {
    const int w = renderer_->width(), h = renderer_->height();
    // What the picture depends on: the camera, the screen, the layers' cells and the chunks.
    std::vector<TileLayer*> layers;
    tileLayers(root, fogLayer, drawFog, layers);
    const Camera& c = *camera_;
    std::vector<std::uint64_t> key;
    for (float f : {c.position.x, c.position.y, c.position.z, c.eulerAngles.x, c.eulerAngles.y, c.eulerAngles.z,
                    c.fieldOfView, c.orthographicSize, c.sensorSize.x, c.sensorSize.y, c.nearClipPlane, c.rect.x,
                    c.rect.y, c.rect.width, c.rect.height})
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        key.push_back(bits);
    }
    key.insert(key.end(), {static_cast<std::uint64_t>(c.orthographic), static_cast<std::uint64_t>(c.usePhysicalProperties),
                           static_cast<std::uint64_t>(c.gateFit), static_cast<std::uint64_t>(w),
                           static_cast<std::uint64_t>(h), static_cast<std::uint64_t>(c.screenWidth()),
                           static_cast<std::uint64_t>(c.screenHeight())});
    auto layerKey = [&](const TileLayer* l) {
        key.push_back(reinterpret_cast<std::uintptr_t>(l));
        key.push_back(l ? l->revision() : 0);
        key.push_back(l && l->activeInHierarchy() && !l->isDestroyed());
    };
    for (TileLayer* l : layers) layerKey(l);
    key.push_back(map != nullptr);
    if (map)
        for (TileLayer* l : {map->_tilemapBase, map->_tilemap1_Land, map->_tilemap2_Water, map->_tilemap3_surface,
                             map->_tilemap4_Mountain})
            layerKey(l);
    if (ground_ && groundShown_ && key == groundKey_) {
        renderer_->drawRect(ground_, 0, 0, static_cast<float>(w), static_cast<float>(h));
        return;
    }
    if (ground_ && renderer_->textureSize(ground_) != std::make_pair(w, h)) {
        renderer_->destroyTexture(ground_);
        ground_ = 0;
    }
    if (!ground_) ground_ = renderer_->createTarget(w, h);
    const bool into = ground_ && renderer_->setTarget(ground_);
    if (into) into_ = ground_;
    if (!drawGroundInMemory(root, fogLayer, drawFog, map)) {
        renderer_->clear(kBackground);
        if (map) drawBeyond(*map);
        drawTiles(root, fogLayer, drawFog);
    }
    groundShown_ = false;
    if (!into) return;
    into_ = 0;
    renderer_->setTarget(0);
    renderer_->setTextureOpaque(ground_, true);
    renderer_->drawRect(ground_, 0, 0, static_cast<float>(w), static_cast<float>(h));
    // Chunks drawn cell by cell are made into pictures over the next frames: drawn again then.
    groundShown_ = tiles_.complete && (!map || beyond_.complete);
    groundKey_ = std::move(key);
}

std::vector<TileLayer*> BattleView::beyondLayers(LevelMap& map) {
    std::vector<TileLayer*> ground;
    TileLayer* base = map._tilemapBase;
    if (!base || base->cells().empty()) return ground;
    // The ground layers, bottom first (the buildings, trees and fog stay on the map).
    for (TileLayer* l :
         {map._tilemapBase, map._tilemap1_Land, map._tilemap2_Water, map._tilemap3_surface, map._tilemap4_Mountain})
        if (l && l->activeInHierarchy() && !l->isDestroyed() && sameGrid(*l, *base)) ground.push_back(l);
    return ground;
}

void BattleView::drawBeyond(LevelMap& map) {
    const std::vector<TileLayer*> ground = beyondLayers(map);
    if (ground.empty()) return;
    beyond_.beyond = true;
    syncChunks(beyond_, ground);
    drawChunks(beyond_);
    drawEdgeLines(map, nullptr);
}

bool BattleView::drawEdgeLines(LevelMap& map, PixelImage* into) {
    TileLayer* base = map._tilemapBase;
    if (!base || base->cells().empty() || beyond_.layers.empty()) return true;
    // A thin light line just outside the edges frames the battlefield.
    const float cell = base->cellSize();
    const float b = 0.07f * cell;
    const Vector2 min = beyond_.min, max = beyond_.max;
    const Vector2 bands[4][2] = {{{min.x - b, min.y - b}, {max.x + b, min.y}},
                                 {{min.x - b, max.y}, {max.x + b, max.y + b}},
                                 {{min.x - b, min.y}, {min.x, max.y}},
                                 {{max.x, min.y}, {max.x + b, max.y}}};
    const float nearZ = camera_->nearClipPlane;
    const Camera::Projector proj(*camera_);
    for (const auto& band : bands) {
        const Vector3 q[4] = {
            {band[0].x, band[1].y, 0}, {band[1].x, band[1].y, 0}, {band[1].x, band[0].y, 0}, {band[0].x, band[0].y, 0}};
        Vector2 px[4];
        bool behind = false;
        for (int i = 0; i < 4; ++i) {
            const Vector3 s = proj.worldToScreenPoint(q[i]);
            if (s.z < nearZ) behind = true;
            px[i] = renderer_->toPixel(s);
        }
        if (behind) continue;
        const Color line{0.95f, 0.9f, 0.75f, 0.55f};
        if (!into) {
            renderer_->drawQuad(whiteTex_, px, line);
            continue;
        }
        // As the renderer draws it: an upright rectangle on whole pixels would be filled instead.
        if (px[0].y == px[1].y && px[1].x == px[2].x && px[2].y == px[3].y && px[3].x == px[0].x) return false;
        for (const Vector2& p : px)
            if (std::fabs(p.x) > kPixelReach || std::fabs(p.y) > kPixelReach) return false;
        auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        const std::uint8_t c[4] = {channel(line.r), channel(line.g), channel(line.b), channel(line.a)};
        static constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};
        const PixelSource white{kWhite, 1, 1};
        const Vertex v[4] = {{px[0], line, {0, 0}}, {px[1], line, {1, 0}}, {px[2], line, {1, 1}}, {px[3], line, {0, 1}}};
        drawPixelTriangle(*into, white, v[0], v[1], v[2], c, true);
        drawPixelTriangle(*into, white, v[0], v[2], v[3], c, true);
    }
    return true;
}

bool BattleView::drawGroundInMemory(SceneObject& root, const SceneObject* fogLayer, bool drawFog, LevelMap* map) {
    if (noMemoryGround_ || !renderer_->softwareTriangles()) return false;
    std::vector<TileLayer*> layers;
    if (!tileLayers(root, fogLayer, drawFog, layers) || layers.empty()) return false;
    std::vector<TileLayer*> ground;
    if (map) ground = beyondLayers(*map);
    const int w = renderer_->width(), h = renderer_->height();
    if (w <= 0 || h <= 0) return false;
    if (!memoryGround_ || renderer_->textureSize(memoryGround_) != std::make_pair(w, h)) {
        if (memoryGround_) renderer_->destroyTexture(memoryGround_);
        memoryGround_ = renderer_->createPixelTexture(w, h);
        if (!memoryGround_) {
            noMemoryGround_ = true;
            return false;
        }
    }
    int pitch = 0;
    std::uint8_t* pixels = renderer_->lockPixels(memoryGround_, pitch);
    if (!pixels || pitch < w * 4) {
        if (pixels) renderer_->unlockPixels(memoryGround_);
        noMemoryGround_ = true;
        return false;
    }
    // The background, then the land beyond the edges, its edge lines and the tiles over it.
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const std::uint8_t back[4] = {channel(kBackground.r), channel(kBackground.g), channel(kBackground.b),
                                  channel(kBackground.a)};
    for (int x = 0; x < w; ++x) std::memcpy(pixels + 4 * x, back, 4);
    for (int y = 1; y < h; ++y) std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * pitch, pixels, static_cast<size_t>(w) * 4);
    PixelImage into{pixels, w, h, pitch};
    syncChunks(tiles_, layers);
    bool done = true;
    if (!ground.empty()) {
        beyond_.beyond = true;
        syncChunks(beyond_, ground);
        done = drawChunks(beyond_, &into) && drawEdgeLines(*map, &into);
    }
    done = done && drawChunks(tiles_, &into);
    renderer_->unlockPixels(memoryGround_);
    if (!done) return false;
    renderer_->setTextureOpaque(memoryGround_, true);
    renderer_->drawRect(memoryGround_, 0, 0, static_cast<float>(w), static_cast<float>(h));
    return true;
}

}  // namespace gw
