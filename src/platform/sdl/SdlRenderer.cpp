/*
 * Gathers triangles into a batch and hands them to SDL, or writes them straight into a frame
 * surface kept in memory. drawTriangles() adds to the batch while texture and copy mode stay the
 * same; what would change the meaning of waiting triangles (clip, target, clear, new pixels,
 * reading back) calls flush() first, so the drawing order holds. Plain one-colour rectangles skip
 * the batch and are filled at once. Pictures live in textures_ under ids counted up from 1, and 0
 * stands for no picture. The memory path needs a copy of a picture's pixels, kept only if
 * setFrameSurface() came before the picture was made.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>

#include "platform/BuiltinFont.h"
#include "platform/GameFont.h"
#include "platform/Log.h"
#include "platform/PixelTriangles.h"

namespace gw {
namespace {
// Clamping comes before the cast, so 1.2 gives 255 instead of wrapping round; rounding to nearest
// makes 0.5 (127.5) come out as 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Whether RGBA pixels (rows pitch bytes apart) are all fully opaque.
bool allOpaque(const std::uint8_t* px, int w, int h, int pitch) {
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = px + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int width, int height)
    : renderer_(renderer), width_(width), height_(height) {
    // Blending is the standing draw mode; fillRect() changes it for one fill and puts it back.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    // Stays false when SDL cannot describe the renderer; keepPixels() then stores no copies and
    // textured triangles go to SDL.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Textures and fonts belong to this object, the SDL renderer does not. It must be destroyed while
// that renderer and SDL_ttf are still running, since both are needed to free them.
SdlRenderer::~SdlRenderer() {
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

// Turns a surface into a texture and takes the surface over: it is freed on success and on failure
// alike. Null gives 0, so the results of IMG_Load and TTF_RenderUTF8_Blended can be passed in
// unchecked.
TextureId SdlRenderer::adopt(SDL_Surface* surface) {
    if (!surface) return 0;
    // A fixed byte order of R, G, B, A is what allOpaque() and the kept copy count on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return 0;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, rgba);
    int w = rgba->w, h = rgba->h;
    bool opaque = false;
    Tex tex{t, w, h, false};
    // The pixels can be read only while the surface is locked. If the lock fails the picture
    // counts as not opaque and has no copy, so it is blended by SDL.
    if (SDL_LockSurface(rgba) == 0) {
        opaque = allOpaque(static_cast<const std::uint8_t*>(rgba->pixels), w, h, rgba->pitch);
        if (t) keepPixels(tex, static_cast<const std::uint8_t*>(rgba->pixels), rgba->pitch);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    if (!t) return 0;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    TextureId id = nextId_++;
    tex.opaque = opaque;
    textures_[id] = std::move(tex);
    return id;
}

// The rows of rgba must follow each other without gaps, width * 4 bytes each. Bad sizes or null
// pixels give 0 and use up no id.
TextureId SdlRenderer::createTexture(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return 0;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return 0;
    SDL_UpdateTexture(t, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    TextureId id = nextId_++;
    // Entries of a std::map do not move when others are added, so this reference, and batchTex_
    // later, stay valid until the entry itself is erased.
    Tex& tex = textures_[id] = {t, width, height, allOpaque(rgba, width, height, width * 4)};
    // Lets fillRect() treat a rectangle of a one-pixel picture as a plain colour fill.
    if (width == 1 && height == 1) tex.solid = SDL_Color{rgba[0], rgba[1], rgba[2], rgba[3]};
    keepPixels(tex, rgba, width * 4);
    return id;
}

TextureId SdlRenderer::loadTexture(const std::string& path) { return adopt(IMG_Load(path.c_str())); }

// Opens each size once and keeps it until the destructor. Sizes are clamped first, so 2 and 4
// share one entry. After a failed opening no new size is tried, but sizes opened earlier are still
// found in fonts_.
TTF_Font* SdlRenderer::font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    if (fontMissing_) return nullptr;
    const std::string& file = GameFont::file();
    TTF_Font* f = TTF_WasInit() ? TTF_OpenFont(file.c_str(), pixelSize) : nullptr;
    if (!f) {
        // Said once: the file is not there (or not a font); every line from now on is drawn in
        // the built-in letters.
        fontMissing_ = true;
        Log::warning("font " + (file.empty() ? std::string("(none)") : file) + ": " +
                     (TTF_WasInit() ? TTF_GetError() : "SDL_ttf is not running") +
                     "; text is drawn in the built-in letters");
        return nullptr;
    }
    fonts_[pixelSize] = f;
    return f;
}

// The colour is drawn into the pixels, so another colour needs another texture. Nothing is cached
// here: each call with text makes a new texture, which lasts until destroyTexture() or the
// renderer's end.
TextureId SdlRenderer::textTexture(const std::string& utf8, int pixelSize, Color color) {
    if (utf8.empty()) return 0;
    if (TTF_Font* f = font(pixelSize)) {
        SDL_Color c{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
        return adopt(TTF_RenderUTF8_Blended(f, utf8.c_str(), c));
    }
    TextPixels px = drawBuiltinText(utf8, pixelSize, color);
    return createTexture(px.width, px.height, px.rgba.data());
}

std::optional<std::pair<int, int>> SdlRenderer::textureSize(TextureId tex) const {
    auto it = textures_.find(tex);
    if (it == textures_.end()) return std::nullopt;
    return std::make_pair(it->second.w, it->second.h);
}

bool SdlRenderer::textureOpaque(TextureId tex) const {
    auto it = textures_.find(tex);
    return it != textures_.end() && it->second.opaque;
}

// Works only for pictures made by createTarget(); others give an empty result. SDL reads from the
// current target, so the picture is made the target for the reading, and setTarget() flushes
// triangles still waiting to go into it.
std::vector<std::uint8_t> SdlRenderer::texturePixels(TextureId tex) {
    auto it = textures_.find(tex);
    if (it == textures_.end() || !it->second.target) return {};
    const TextureId drawingInto = target_;
    const int w = it->second.w, h = it->second.h;
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    bool ok = setTarget(tex) && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) == 0;
    // Goes back to the earlier target even when the reading failed, so later drawing does not land
    // in this picture.
    setTarget(drawingInto);
    if (!ok) return {};
    return px;
}

TextureId SdlRenderer::createPixelTexture(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // Streaming: the software renderer keeps such a texture as plain pixels (a static one is
    // run-length packed again after every change).
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!t) return 0;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // A new texture's contents are undefined, so it is filled with zeros to start see-through.
    std::vector<std::uint8_t> clear(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    SDL_UpdateTexture(t, nullptr, clear.data(), width * 4);
    TextureId id = nextId_++;
    // No copy of the pixels is kept, so drawBatchIntoFrame() turns this picture down and SDL draws
    // it. It is blended until setTextureOpaque() says otherwise.
    textures_[id] = {t, width, height, false, false, std::nullopt};
    return id;
}

// Gives direct access to the pixels until unlockPixels(); rows are pitch bytes apart, which may be
// more than width * 4. Textures from createPixelTexture() are the ones made for this: SDL refuses
// to lock a static one, and the result is then null with pitch 0.
std::uint8_t* SdlRenderer::lockPixels(TextureId tex, int& pitch) {
    pitch = 0;
    auto it = textures_.find(tex);
    if (it == textures_.end() || it->second.target) return nullptr;
    // Triangles already gathered must be drawn with the pixels as they were before the caller
    // writes.
    if (it->second.texture == batchTexture_) flush();
    void* pixels = nullptr;
    if (SDL_LockTexture(it->second.texture, nullptr, &pixels, &pitch) != 0) {
        pitch = 0;
        return nullptr;
    }
    return static_cast<std::uint8_t*>(pixels);
}

void SdlRenderer::unlockPixels(TextureId tex) {
    auto it = textures_.find(tex);
    if (it != textures_.end()) SDL_UnlockTexture(it->second.texture);
}

void SdlRenderer::destroyTexture(TextureId tex) {
    auto it = textures_.find(tex);
    if (it == textures_.end()) return;
    // The batch holds pointers to both the SDL texture and its entry, so it has to be drawn before
    // either goes away.
    if (it->second.texture == batchTexture_) flush();
    // Drawing returns to the frame before the picture it went into is destroyed.
    if (tex == target_) setTarget(0);
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

bool SdlRenderer::updateTexture(TextureId tex, PixelRect area, const std::uint8_t* rgba) {
    auto it = textures_.find(tex);
    if (it == textures_.end() || it->second.target || !rgba) return false;
    Tex& t = it->second;
    // Subtracting instead of adding x and width keeps huge values from overflowing. In a picture
    // 64 wide, an area 16 wide may start at 48 at most; an area wider than the picture makes the
    // right side negative and is refused.
    if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 || area.x > t.w - area.width ||
        area.y > t.h - area.height)
        return false;
    if (t.texture == batchTexture_) flush();  // triangles waiting to be drawn read the old pixels
    const SDL_Rect r{area.x, area.y, area.width, area.height};
    if (SDL_UpdateTexture(t.texture, &r, rgba, area.width * 4) != 0) {
        // After a failure the copy may no longer match the texture, so it is dropped and SDL draws
        // this picture from now on.
        t.pixels.clear();
        return false;
    }
    // Keeps the copy in step with the texture. In a picture 64 wide, an area at x 8, y 2 starts at
    // byte (2 * 64 + 8) * 4 = 544.
    if (!t.pixels.empty())
        for (int y = 0; y < area.height; ++y)
            std::memcpy(&t.pixels[(static_cast<size_t>(area.y + y) * static_cast<size_t>(t.w) + static_cast<size_t>(area.x)) * 4],
                        rgba + static_cast<size_t>(y) * static_cast<size_t>(area.width) * 4, static_cast<size_t>(area.width) * 4);
    t.opaque = false;  // not known any more
    // The recorded single colour is out of date too; without it fillRect() leaves the picture to
    // the general path.
    t.solid.reset();
    return true;
}

void SdlRenderer::clear(Color color) {
    // Waiting triangles were drawn before the clear; flushed later, they would appear on top of
    // it.
    flush();
    SDL_SetRenderDrawColor(renderer_, channel(color.r), channel(color.g), channel(color.b), channel(color.a));
    SDL_RenderClear(renderer_);
}

bool SdlRenderer::fillRect(const Tex* tex, const std::vector<Vertex>& v, const std::vector<int>& indices) {
    // Takes only a quad cut along the diagonal from corner 0 to corner 2. All the checks come
    // before anything is drawn, so on false the batch is untouched and the caller can gather the
    // triangles as usual.
    if (v.size() != 4 || indices != std::vector<int>{0, 1, 2, 0, 2, 3}) return false;
    if (tex && !tex->solid) return false;
    // Upright, corners in order from the upper left (or mirrored), with whole pixels for edges
    // (so the same pixels are covered as by the two triangles).
    if (v[0].position.y != v[1].position.y || v[1].position.x != v[2].position.x ||
        v[2].position.y != v[3].position.y || v[3].position.x != v[0].position.x)
        return false;
    for (const auto& p : v)
        if (p.position.x != std::floor(p.position.x) || p.position.y != std::floor(p.position.y) ||
            !(p.color == v[0].color))
            return false;
    const float x0 = std::min(v[0].position.x, v[2].position.x), x1 = std::max(v[0].position.x, v[2].position.x);
    const float y0 = std::min(v[0].position.y, v[2].position.y), y1 = std::max(v[0].position.y, v[2].position.y);
    // Empty rectangles are left to the general path. Up to a million, floats hold whole numbers
    // exactly and the casts to int below cannot overflow; infinite positions are refused here as
    // well.
    if (x1 <= x0 || y1 <= y0 || std::fabs(x0) > 1e6f || std::fabs(y0) > 1e6f || x1 > 1e6f || y1 > 1e6f) return false;
    SDL_Color c{channel(v[0].color.r), channel(v[0].color.g), channel(v[0].color.b), channel(v[0].color.a)};
    if (tex) {
        // The picture's colour times the vertex colour, as a pixel of it would be drawn.
        c = {static_cast<Uint8>(c.r * tex->solid->r / 255), static_cast<Uint8>(c.g * tex->solid->g / 255),
             static_cast<Uint8>(c.b * tex->solid->b / 255), static_cast<Uint8>(c.a * tex->solid->a / 255)};
    }
    // The rectangle is drawn at once, so everything gathered earlier has to go first to stay
    // beneath it.
    flush();
    const SDL_Rect r{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    // Only a colour that needs blending goes into memory directly; a full one is a plain
    // overwrite, which SDL fills without blending.
    if (c.a != 255 && blendIntoFrame(r, c)) return true;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

void SdlRenderer::setFrameSurface(SDL_Surface* surface) {
    // A surface in another format, or one that needs locking, is ignored, because its pixels are
    // written directly as R, G, B, A bytes. The surface is not owned and must stay alive while it
    // is set here.
    frame_ = surface && surface->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_MUSTLOCK(surface) ? surface : nullptr;
}

// False means the caller must draw the rectangle through SDL: there is no frame surface, or
// drawing goes into a picture. A rectangle wholly outside the frame or the clip returns true, as
// nothing is left to draw.
bool SdlRenderer::blendIntoFrame(SDL_Rect r, SDL_Color c) {
    if (!frame_ || target_ != 0) return false;
    SDL_Rect bounds{0, 0, frame_->w, frame_->h};
    // SDL's own clipping does not apply to direct writes, so the clip is worked out here.
    if (clip_) {
        const SDL_Rect clip{clip_->x, clip_->y, clip_->width, clip_->height};
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return true;
    }
    if (!SDL_IntersectRect(&r, &bounds, &r)) return true;
    SDL_RenderFlush(renderer_);  // what was drawn before lies under the rectangle
    // Straight alpha blending in 8 bits, rounded down: the colour weighted by its alpha plus the
    // pixel weighted by the rest; the pixel's alpha the same way.
    const std::uint16_t a = c.a, keep = static_cast<std::uint16_t>(255 - a);
    const std::uint8_t add[4] = {static_cast<std::uint8_t>(c.r * a / 255), static_cast<std::uint8_t>(c.g * a / 255),
                                 static_cast<std::uint8_t>(c.b * a / 255), static_cast<std::uint8_t>(a)};
    // One row of ready-made colour bytes lets the inner loop treat all four channels alike. For
    // 200 at alpha 128 over 100: 200 * 128 / 255 = 100, plus 127 * 100 / 255 = 49, gives 149. The
    // two parts are at most alpha and 255 - alpha, so the sum never passes 255.
    std::vector<std::uint8_t> adds(static_cast<size_t>(r.w) * 4);
    for (size_t i = 0; i < adds.size(); ++i) adds[i] = add[i & 3];
    const int n = r.w * 4;
    for (int y = r.y; y < r.y + r.h; ++y) {
        std::uint8_t* p = static_cast<std::uint8_t*>(frame_->pixels) + static_cast<std::ptrdiff_t>(y) * frame_->pitch +
                          static_cast<std::ptrdiff_t>(r.x) * 4;
        const std::uint8_t* q = adds.data();
        for (int i = 0; i < n; ++i)
            p[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(keep * p[i]) / 255 + q[i]);
    }
    return true;
}

// Tries the cheap ways first: nothing for invisible triangles, a direct fill for a plain
// rectangle, and the batch for the rest. Vertices are copied, so the caller's lists are free
// afterwards.
void SdlRenderer::drawTriangles(TextureId tex, const std::vector<Vertex>& vertices, const std::vector<int>& indices) {
    if (vertices.empty()) return;
    SDL_Texture* t = nullptr;
    bool opaque = false;
    const Tex* known = nullptr;
    if (tex) {
        auto it = textures_.find(tex);
        if (it != textures_.end()) {
            known = &it->second;
            t = it->second.texture;
            opaque = it->second.opaque;
        }
    }
    // Fully see-through everywhere: blending it leaves every pixel as it is.
    if (std::all_of(vertices.begin(), vertices.end(), [](const Vertex& p) { return channel(p.color.a) == 0; })) return;
    // An id that is not in textures_ skips the quick fill and is gathered with vertex colours
    // only.
    if ((!tex || known) && fillRect(known, vertices, indices)) return;
    // One corner below full alpha is enough to need blending, even with an opaque picture.
    for (const auto& p : vertices)
        if (channel(p.color.a) != 255) {
            opaque = false;
            break;
        }
    // An opaque picture drawn without fading is copied, not blended: the software renderer
    // takes its much quicker copying path then.
    const bool copy = t && opaque;
    // A batch has one texture and one copy mode, because it becomes one SDL call.
    if (t != batchTexture_ || copy != batchCopy_) flush();
    batchTexture_ = t;
    batchTex_ = t ? known : nullptr;
    batchCopy_ = copy;
    // Indices count from the start of the caller's list and must be moved to its place in the
    // batch: with 8 vertices already waiting, index 2 becomes 10.
    const int base = static_cast<int>(batchVertices_.size());
    for (const auto& p : vertices) {
        SDL_Color c{channel(p.color.r), channel(p.color.g), channel(p.color.b), channel(p.color.a)};
        batchVertices_.push_back({{p.position.x, p.position.y}, c, {p.uv.x, p.uv.y}});
    }
    if (indices.empty()) {
        // Every three vertices make a triangle; a trailing one or two make none.
        const int n = static_cast<int>(vertices.size()) / 3 * 3;
        for (int i = 0; i < n; ++i) batchIndices_.push_back(base + i);
    } else {
        const int n = static_cast<int>(vertices.size());
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a < 0 || a >= n || b < 0 || b >= n || c < 0 || c >= n) continue;  // a bad triangle is left out
            batchIndices_.insert(batchIndices_.end(), {base + a, base + b, base + c});
        }
    }
}

void SdlRenderer::flush() {
    if (!batchIndices_.empty()) {
        // The blend mode belongs to the texture, so it is set just before drawing. It is needed
        // even when the batch goes into the frame surface, since some of its triangles may still
        // be handed to SDL.
        if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, batchCopy_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (!batchTex_ || !drawBatchIntoFrame(*batchTex_))
            SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(), static_cast<int>(batchVertices_.size()),
                               batchIndices_.data(), static_cast<int>(batchIndices_.size()));
    }
    // Emptied even when no index was gathered, as when every triangle was left out; otherwise old
    // vertices and texture pointers would linger in the next batch.
    batchVertices_.clear();
    batchIndices_.clear();
    batchTexture_ = nullptr;
    batchTex_ = nullptr;
    batchCopy_ = false;
}

// Copies only where drawBatchIntoFrame() can use them: a frame surface is set and SDL draws in
// software. The source may have padding after each row, the copy has none.
void SdlRenderer::keepPixels(Tex& tex, const std::uint8_t* rgba, int pitch) {
    if (!frame_ || !software_ || !rgba) return;
    const size_t row = static_cast<size_t>(tex.w) * 4;
    tex.pixels.resize(row * static_cast<size_t>(tex.h));
    for (int y = 0; y < tex.h; ++y)
        std::memcpy(&tex.pixels[static_cast<size_t>(y) * row], rgba + static_cast<ptrdiff_t>(y) * pitch, row);
}

bool SdlRenderer::drawBatchIntoFrame(const Tex& tex) {
    // A set clip rectangle leaves the whole batch to SDL, because the triangles drawn here are not
    // clipped to it. The frame surface is also the wrong place while a picture is the target.
    if (!frame_ || target_ != 0 || clip_ || tex.pixels.empty() || tex.target) return false;
    const size_t n = batchIndices_.size() / 3;
    const int* k = batchIndices_.data();
    // Two triangles one after the other sharing two corners, their four corners on two columns
    // and two rows of positions: SDL may copy them as an upright rectangle instead.
    auto rectangle = [&](size_t t) {
        const int* a = k + 3 * t;
        const int* b = a + 3;
        int shared = 0;
        // Corners are compared by index, not by position: 0 1 2 and 0 2 3 share 0 and 2, so the
        // count is 2.
        for (int j = 0; j < 3; ++j) shared += a[j] == b[0] || a[j] == b[1] || a[j] == b[2];
        if (shared != 2) return false;
        // Collects the different x and y values met, and gives up at a third. Corners (10,20),
        // (50,20), (50,60), (10,60) leave x 10 and 50, y 20 and 60, and so pass.
        float xs[2], ys[2];
        int nx = 0, ny = 0;
        for (const int* i : {a, b})
            for (int j = 0; j < 3; ++j) {
                const SDL_FPoint p = batchVertices_[static_cast<size_t>(i[j])].position;
                if (!(nx > 0 && xs[0] == p.x) && !(nx > 1 && xs[1] == p.x)) {
                    if (nx == 2) return false;
                    xs[nx++] = p.x;
                }
                if (!(ny > 0 && ys[0] == p.y) && !(ny > 1 && ys[1] == p.y)) {
                    if (ny == 2) return false;
                    ys[ny++] = p.y;
                }
            }
        return true;
    };
    auto sameColour = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    // 1 marks a triangle for SDL. Marks are never taken back, so one set for the second half of a
    // rectangle survives when the loop reaches that triangle.
    std::vector<char> bySdl(n, 0);
    for (size_t t = 0; t < n; ++t) {
        const int* a = k + 3 * t;
        const SDL_Color c = batchVertices_[static_cast<size_t>(a[0])].color;
        if (!sameColour(c, batchVertices_[static_cast<size_t>(a[1])].color) ||
            !sameColour(c, batchVertices_[static_cast<size_t>(a[2])].color))
            bySdl[t] = 1;
        if (t + 1 < n && rectangle(t)) bySdl[t] = bySdl[t + 1] = 1;
    }
    PixelImage into{static_cast<std::uint8_t*>(frame_->pixels), frame_->w, frame_->h, frame_->pitch};
    const PixelSource src{tex.pixels.data(), tex.w, tex.h};
    bool sdlBefore = true;  // SDL may hold drawing not done yet
    std::vector<int> part;
    // Goes through the batch in runs of equal marks, which keeps the drawing order. Marks 0 0 1 1
    // 0 become a run in memory, a run by SDL and another in memory.
    for (size_t t = 0; t < n;) {
        size_t end = t;
        while (end < n && bySdl[end] == bySdl[t]) ++end;
        if (bySdl[t]) {
            // A run SDL draws: what it pairs up inside the run it would have paired up anyway
            // (the triangles round the run make no rectangle with it).
            part.assign(k + 3 * t, k + 3 * end);
            SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(), static_cast<int>(batchVertices_.size()),
                               part.data(), static_cast<int>(part.size()));
            sdlBefore = true;
        } else {
            // SDL queues its drawing, so earlier triangles might not be in the surface yet and
            // would later cover what is written here. One flush is enough until SDL is given more.
            if (sdlBefore) SDL_RenderFlush(renderer_);
            sdlBefore = false;
            for (size_t i = t; i < end; ++i) {
                // The vertex colours stay unset: all three corners are equal in this branch, so
                // the first one's colour is passed once for the whole triangle.
                Vertex v[3];
                for (int j = 0; j < 3; ++j) {
                    const SDL_Vertex& s = batchVertices_[static_cast<size_t>(k[3 * i + static_cast<size_t>(j)])];
                    v[j] = {{s.position.x, s.position.y}, {}, {s.tex_coord.x, s.tex_coord.y}};
                }
                const SDL_Color c = batchVertices_[static_cast<size_t>(k[3 * i])].color;
                const std::uint8_t colour[4] = {c.r, c.g, c.b, c.a};
                drawPixelTriangle(into, src, v[0], v[1], v[2], colour, !batchCopy_);
            }
        }
        t = end;
    }
    return true;
}

void SdlRenderer::setClipRect(std::optional<PixelRect> rect) {
    // Waiting triangles were gathered under the old clip and must be drawn with it.
    flush();
    // Remembered besides being given to SDL, because blendIntoFrame() and drawBatchIntoFrame()
    // write past SDL and have to look at it themselves.
    clip_ = rect;
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{rect->x, rect->y, rect->width, rect->height};
    SDL_RenderSetClipRect(renderer_, &r);
}

TextureId SdlRenderer::createTarget(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) return 0;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    TextureId id = nextId_++;
    textures_[id] = {t, width, height, false, true};
    // Starts see-through; drawing goes on where it was.
    const TextureId drawingInto = target_;
    // If the switch fails the picture is not cleared, but its id is still returned.
    if (setTarget(id)) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        setTarget(drawingInto);
    }
    return id;
}

// Target 0 is the frame. An unknown id, or a picture not made by createTarget(), returns false and
// drawing goes on where it was.
bool SdlRenderer::setTarget(TextureId target) {
    // Triangles gathered so far belong to the old target.
    flush();
    SDL_Texture* t = nullptr;
    if (target) {
        auto it = textures_.find(target);
        if (it == textures_.end() || !it->second.target) return false;
        t = it->second.texture;
    }
    if (SDL_SetRenderTarget(renderer_, t) != 0) {
        Log::warning(std::string("drawing into a picture: ") + SDL_GetError());
        return false;
    }
    // Set only once SDL has switched, since the memory paths rely on it to know whether the frame
    // is being drawn into.
    target_ = target;
    return true;
}

// Takes the caller's word without looking at the pixels. With true, unfaded drawing copies the
// picture, see-through pixels included; a later updateTexture() sets it back to false.
void SdlRenderer::setTextureOpaque(TextureId tex, bool opaque) {
    flush();
    auto it = textures_.find(tex);
    if (it != textures_.end()) it->second.opaque = opaque;
}

void SdlRenderer::present() {
    // The last batch has nothing after it to push it out, so it would be missing from this frame.
    flush();
    SDL_RenderPresent(renderer_);
}

// Returns RGBA bytes, top row first and without gaps, or an empty list on failure. SDL reads the
// current target, so this is the frame while target_ is 0. With a window, read before present(),
// as the contents are not guaranteed afterwards.
std::vector<std::uint8_t> SdlRenderer::readPixels() {
    flush();
    std::vector<std::uint8_t> px(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), width_ * 4) != 0) {
        Log::warning(std::string("reading the frame: ") + SDL_GetError());
        return {};
    }
    return px;
}

bool SdlRenderer::savePNG(const std::string& path) {
    std::vector<std::uint8_t> px = readPixels();
    // The reason has already been logged by readPixels().
    if (px.empty()) return false;
    // The surface only borrows the memory of px, which must therefore outlive it; freeing the
    // surface leaves the pixels alone.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::error(path + ": " + SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::error(path + ": cannot write the picture: " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace gw
