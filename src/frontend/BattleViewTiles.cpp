// The tile layers of the battle view. The cells of the layers are drawn, bottom layer first, into
// chunk pictures of kChunk x kChunk cells at the tiles' own resolution; a chunk is drawn again
// only when one of its cells changes. Each frame a chunk in view is one call: a quad per cell
// with the cell's projected corners, as a cell was drawn on its own, reading the chunk's picture.
// Chunks not made yet (a few are made a frame), or lying partly behind the camera, are drawn
// cell by cell.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/BattleView.h"
#include "platform/TileLayer.h"

namespace gw {
namespace {

constexpr int kChunk = 8;             // cells along a chunk's side
constexpr int kChunkBuildsAFrame = 3;  // more wait for the next frames (drawn cell by cell meanwhile)
constexpr int kChunkTexturesKept = 72;  // pictures kept at most (64 MB at 64 pixels a cell)

bool isFogLayer(const SceneObject* layer, const SceneObject* fogLayer) {
    return fogLayer ? layer == fogLayer : layer->name == "Fog";
}

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

std::pair<int, int> chunkOf(Vector3Int cell) { return {floorDiv(cell.x, kChunk), floorDiv(cell.y, kChunk)}; }

bool farFirst(Vector3Int a, Vector3Int b) { return a.y != b.y ? a.y > b.y : a.x < b.x; }

bool sameGrid(const TileLayer& a, const TileLayer& b) {
    return a.cellSize() == b.cellSize() && a.cellToWorld({0, 0, 0}) == b.cellToWorld({0, 0, 0});
}

}  // namespace

void BattleView::dropChunks() {
    for (auto& [key, chunk] : chunks_)
        if (chunk.tex) renderer_->destroyTexture(chunk.tex);
    chunks_.clear();
    chunkTextures_ = 0;
    chunkLayers_.clear();
    chunkRevisions_.clear();
}

void BattleView::syncChunks(const std::vector<TileLayer*>& layers) {
    std::vector<std::uint64_t> revisions;
    for (TileLayer* l : layers) revisions.push_back(l->revision());
    if (layers == chunkLayers_ && revisions == chunkRevisions_) return;
    // The cells to look at again: those changed since, or all of them.
    std::vector<Vector3Int> changed;
    bool all = layers != chunkLayers_;
    for (size_t i = 0; !all && i < layers.size(); ++i) {
        auto c = layers[i]->changedSince(chunkRevisions_[i]);
        if (!c) all = true;
        else changed.insert(changed.end(), c->begin(), c->end());
    }
    if (all) {
        dropChunks();
        for (TileLayer* l : layers)
            for (const auto& [cell, tile] : l->cells()) changed.push_back(cell.flat());
        // Pixels across a cell: the largest tile picture's.
        chunkTexel_ = 16;
        for (TileLayer* l : layers)
            for (const auto& [cell, tile] : l->cells())
                if (tile)
                    if (auto size = renderer_->textureSize(picture(tile->picture)))
                        chunkTexel_ = std::max({chunkTexel_, size->first, size->second});
        chunkTexel_ = std::min(chunkTexel_, 256);
    }
    chunkLayers_ = layers;
    chunkRevisions_ = revisions;
    std::vector<std::pair<int, int>> keys;
    for (Vector3Int c : changed) keys.push_back(chunkOf(c));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (auto key : keys) {
        TileChunk& chunk = chunks_[key];
        chunk.cells.clear();
        chunk.current = false;
        chunk.opaque = true;
        for (int y = key.second * kChunk; y < (key.second + 1) * kChunk; ++y)
            for (int x = key.first * kChunk; x < (key.first + 1) * kChunk; ++x) {
                bool flat = false, opaque = false;
                for (TileLayer* l : layers) {
                    const TileAsset* tile = l->getTile({x, y, 0});
                    if (!tile || isTreeTile(*l, tile->name)) continue;  // trees stand with the actors
                    flat = true;
                    if (renderer_->textureOpaque(picture(tile->picture))) opaque = true;
                }
                if (!flat) continue;
                chunk.cells.push_back({x, y, 0});
                chunk.opaque = chunk.opaque && opaque;
            }
        std::sort(chunk.cells.begin(), chunk.cells.end(), farFirst);
        if (chunk.cells.empty()) {
            if (chunk.tex) {
                renderer_->destroyTexture(chunk.tex);
                --chunkTextures_;
            }
            chunks_.erase(key);
        }
    }
}

bool BattleView::buildChunk(std::pair<int, int> key) {
    TileChunk& chunk = chunks_[key];
    const int side = kChunk * chunkTexel_;
    if (!chunk.tex) {
        if (chunkTextures_ >= kChunkTexturesKept) {
            // Gives up the picture drawn least lately (not one drawn this frame).
            auto oldest = chunks_.end();
            for (auto it = chunks_.begin(); it != chunks_.end(); ++it)
                if (it->second.tex && it->second.used < frame_ &&
                    (oldest == chunks_.end() || it->second.used < oldest->second.used))
                    oldest = it;
            if (oldest == chunks_.end()) return false;
            renderer_->destroyTexture(oldest->second.tex);
            oldest->second.tex = 0;
            oldest->second.current = false;
            --chunkTextures_;
        }
        chunk.tex = renderer_->createTarget(side, side);
        if (!chunk.tex) return false;
        ++chunkTextures_;
    }
    if (!renderer_->setTarget(chunk.tex)) return false;
    renderer_->clear({0, 0, 0, 0});
    const float t = static_cast<float>(chunkTexel_);
    const int x0 = key.first * kChunk, y1 = (key.second + 1) * kChunk;
    for (TileLayer* layer : chunkLayers_)
        for (Vector3Int c : chunk.cells) {
            const TileAsset* tile = layer->getTile(c);
            if (!tile || isTreeTile(*layer, tile->name)) continue;
            // Row 0 of the picture is the chunk's far (upper) edge.
            const float px = static_cast<float>(c.x - x0) * t, py = static_cast<float>(y1 - 1 - c.y) * t;
            TextureId tex = picture(tile->picture);
            // A plain rectangle, pixel for pixel: the picture's own pixels, blended over those below.
            if (tex)
                renderer_->drawRect(tex, px, py, t, t);
            else
                renderer_->drawRect(tileTex_, px, py, t, t, tileColor(tile->name));
        }
    renderer_->setTarget(0);
    renderer_->setTextureOpaque(chunk.tex, chunk.opaque);
    chunk.current = true;
    return true;
}

void BattleView::drawCells(const std::vector<TileLayer*>& layers, const std::vector<Vector3Int>& cells) {
    const float w = static_cast<float>(renderer_->width()), h = static_cast<float>(renderer_->height());
    const float nearZ = camera_->nearClipPlane;
    const Camera::Projector proj(*camera_);
    for (TileLayer* layer : layers)
        for (Vector3Int c : cells) {
            const TileAsset* tile = layer->getTile(c);
            if (!tile || isTreeTile(*layer, tile->name)) continue;
            // Corners shared with the neighbours, so quads meet without seams.
            Vector3 ll = layer->cellToWorld(c), lr = layer->cellToWorld({c.x + 1, c.y, 0});
            Vector3 ur = layer->cellToWorld({c.x + 1, c.y + 1, 0}), ul = layer->cellToWorld({c.x, c.y + 1, 0});
            Vector3 s[4] = {proj.worldToScreenPoint(ul), proj.worldToScreenPoint(ur), proj.worldToScreenPoint(lr),
                            proj.worldToScreenPoint(ll)};
            bool behind = false;
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            Vector2 px[4];
            for (int i = 0; i < 4; ++i) {
                if (s[i].z < nearZ) behind = true;
                px[i] = renderer_->toPixel(s[i]);
                minX = std::min(minX, px[i].x);
                maxX = std::max(maxX, px[i].x);
                minY = std::min(minY, px[i].y);
                maxY = std::max(maxY, px[i].y);
            }
            if (behind || maxX < 0 || minX > w || maxY < 0 || minY > h) continue;
            TextureId tex = picture(tile->picture);
            if (tex)
                renderer_->drawQuad(tex, px);
            else
                renderer_->drawQuad(tileTex_, px, tileColor(tile->name));
        }
}

void BattleView::drawTiles(SceneObject& root, const SceneObject* fogLayer, bool drawFog) {
    ++frame_;
    std::vector<TileLayer*> all, layers;
    root.collect(all);
    for (TileLayer* l : all)
        if (l->activeInHierarchy() && !l->isDestroyed() && (drawFog || !isFogLayer(l, fogLayer))) layers.push_back(l);
    if (layers.empty()) return;
    // Layers on different grids are drawn cell by cell (layer by layer, in their order).
    const bool oneGrid =
        std::all_of(layers.begin(), layers.end(), [&](const TileLayer* l) { return sameGrid(*l, *layers.front()); });
    if (!oneGrid) {
        dropChunks();
        for (TileLayer* l : layers) {
            std::vector<Vector3Int> cells;
            for (const auto& [cell, tile] : l->cells()) cells.push_back(cell.flat());
            std::sort(cells.begin(), cells.end(), farFirst);
            drawCells({l}, cells);
        }
        return;
    }
    syncChunks(layers);
    const TileLayer& grid = *layers.front();
    const float w = static_cast<float>(renderer_->width()), h = static_cast<float>(renderer_->height());
    const float nearZ = camera_->nearClipPlane;
    const Camera::Projector proj(*camera_);
    int builds = 0;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    // Far chunks first, as the cells were.
    for (auto it = chunks_.rbegin(); it != chunks_.rend(); ++it) {
        const auto key = it->first;
        TileChunk& chunk = it->second;
        const int x0 = key.first * kChunk, y0 = key.second * kChunk;
        // The chunk's corners on the screen: none in view, none drawn.
        Vector3 corner[4] = {grid.cellToWorld({x0, y0, 0}), grid.cellToWorld({x0 + kChunk, y0, 0}),
                             grid.cellToWorld({x0, y0 + kChunk, 0}), grid.cellToWorld({x0 + kChunk, y0 + kChunk, 0})};
        bool behind = false;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const Vector3& c : corner) {
            const Vector3 s = proj.worldToScreenPoint(c);
            if (s.z < nearZ) behind = true;
            const Vector2 p = renderer_->toPixel(s);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        if (!behind && (maxX < 0 || minX > w || maxY < 0 || minY > h)) continue;
        if (!behind && (!chunk.current || !chunk.tex) && builds < kChunkBuildsAFrame) {
            ++builds;
            buildChunk(key);
        }
        chunk.used = frame_;
        if (behind || !chunk.current || !chunk.tex) {
            drawCells(layers, chunk.cells);
            continue;
        }
        // The projected corners of the chunk's cells, shared by neighbours as before.
        constexpr int n = kChunk + 1;
        Vector2 px[n * n];
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                px[j * n + i] = renderer_->toPixel(proj.worldToScreenPoint(grid.cellToWorld({x0 + i, y0 + j, 0})));
        vertices.clear();
        indices.clear();
        for (Vector3Int c : chunk.cells) {
            const int i = c.x - x0, j = c.y - y0;
            const float u0 = static_cast<float>(i) / kChunk, u1 = static_cast<float>(i + 1) / kChunk;
            const float v0 = static_cast<float>(kChunk - 1 - j) / kChunk, v1 = static_cast<float>(kChunk - j) / kChunk;
            const int b = static_cast<int>(vertices.size());
            // Upper left, upper right, lower right, lower left, as a cell's quad.
            vertices.push_back({px[(j + 1) * n + i], {1, 1, 1, 1}, {u0, v0}});
            vertices.push_back({px[(j + 1) * n + i + 1], {1, 1, 1, 1}, {u1, v0}});
            vertices.push_back({px[j * n + i + 1], {1, 1, 1, 1}, {u1, v1}});
            vertices.push_back({px[j * n + i], {1, 1, 1, 1}, {u0, v1}});
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        renderer_->drawTriangles(chunk.tex, vertices, indices);
    }
}

}  // namespace gw
