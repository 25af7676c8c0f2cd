// What the game draws with: textures made from pixels or picture files, triangles with
// texture coordinates and vertex colours, a clip rectangle, and text rendered into a texture.
// Drawing coordinates are pixels from the upper-left corner, y downwards (the screenshot's
// own orientation); game screen points (y up) are flipped with toPixel() first. No type of the
// drawing library crosses this interface, so another backend can stand beside the SDL one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Math.h"

namespace gw {

using TextureId = std::uint32_t;  // 0 = no texture (untextured triangles use vertex colours only)

struct Vertex {
    Vector2 position;  // pixels from the upper-left corner
    Color color;       // multiplies the texture
    Vector2 uv;        // 0..1 across the texture
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // A texture from width × height RGBA pixels (8 bits each, top row first), or 0 on failure.
    virtual TextureId createTexture(int width, int height, const std::uint8_t* rgba) = 0;
    // A texture from a picture file (PNG), or 0 when it cannot be read.
    virtual TextureId loadTexture(const std::string& path) = 0;
    // One line of UTF-8 text in the game's font at a size in pixels (in the built-in letters when
    // the font file is missing), or 0 for empty text.
    virtual TextureId textTexture(const std::string& utf8, int pixelSize, Color color) = 0;
    // Width and height of a texture; none for an unknown one.
    virtual std::optional<std::pair<int, int>> textureSize(TextureId tex) const = 0;
    virtual void destroyTexture(TextureId tex) = 0;
    // Replaces the pixels of a rectangle of a texture made by createTexture with RGBA pixels
    // (area.width a row, top row first); false when the backend cannot (the texture is made
    // again then).
    virtual bool updateTexture(TextureId, PixelRect, const std::uint8_t*) { return false; }
    // A texture to draw into (all see-through at first), or 0 when the backend cannot.
    virtual TextureId createTarget(int, int) { return 0; }
    // Draws into a texture made by createTarget from now on (its own pixels from its upper-left
    // corner), or into the frame again with 0; false when that cannot be.
    virtual bool setTarget(TextureId target) { return target == 0; }
    // Says whether every pixel drawn into a target texture is fully opaque.
    virtual void setTextureOpaque(TextureId, bool) {}
    // Whether every pixel of a texture is fully opaque (a picture drawn over it hides it all).
    virtual bool textureOpaque(TextureId) const { return false; }

    // The pixels of a texture, RGBA, top row first; empty when they cannot be read.
    virtual std::vector<std::uint8_t> texturePixels(TextureId) { return {}; }
    // Whether triangles are filled in software with the arithmetic of platform/PixelTriangles.h
    // (SDL's software renderer): a picture worked out in memory that way and shown 1:1 is then
    // the one the renderer would draw.
    virtual bool softwareTriangles() const { return false; }
    // A texture whose pixels are written in place often (lockPixels), all see-through at first;
    // 0 when the backend cannot make one.
    virtual TextureId createPixelTexture(int, int) { return 0; }
    // The pixels of a texture made by createPixelTexture to write (RGBA, top row first, rows
    // pitch bytes apart; what they hold before is undefined) until unlockPixels; null when that
    // cannot be.
    virtual std::uint8_t* lockPixels(TextureId, int& pitch) {
        pitch = 0;
        return nullptr;
    }
    virtual void unlockPixels(TextureId) {}

    virtual void clear(Color color) = 0;
    // Triangles: every three indices (or, without indices, every three vertices) make one.
    virtual void drawTriangles(TextureId tex, const std::vector<Vertex>& vertices,
                               const std::vector<int>& indices = {}) = 0;
    // Limits drawing to a rectangle; none draws everywhere again.
    virtual void setClipRect(std::optional<PixelRect> rect) = 0;
    // Shows the frame (in a window); the frame's pixels stay readable until the next clear.
    virtual void present() = 0;
    // The pixels drawn so far, RGBA, top row first.
    virtual std::vector<std::uint8_t> readPixels() = 0;
    // Writes the pixels drawn so far as a PNG file; false (and a log line) on failure.
    virtual bool savePNG(const std::string& path) = 0;

    // A quad from four corners in order (upper left, upper right, lower right, lower left of the
    // texture), the whole texture across it.
    void drawQuad(TextureId tex, const Vector2 (&corners)[4], Color color = {}) {
        drawTriangles(tex,
                      {{corners[0], color, {0, 0}},
                       {corners[1], color, {1, 0}},
                       {corners[2], color, {1, 1}},
                       {corners[3], color, {0, 1}}},
                      {0, 1, 2, 0, 2, 3});
    }
    // An axis-aligned rectangle in pixels.
    void drawRect(TextureId tex, float x, float y, float w, float h, Color color = {}) {
        Vector2 c[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        drawQuad(tex, c, color);
    }
    // A game screen point (pixels from the lower left, y up) as a drawing position.
    Vector2 toPixel(Vector3 screen) const { return {screen.x, static_cast<float>(height()) - screen.y}; }
};

}  // namespace gw
