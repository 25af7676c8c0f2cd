// The Renderer on SDL2: textures are SDL textures, triangles go through SDL_RenderGeometry,
// text through SDL2_ttf in the game's font (the built-in letters without it), screenshots through
// SDL2_image. Triangles drawn one after another with the same texture and blending are gathered
// and handed to SDL in one call (the picture is the same: they are drawn in the order given).
// Into a frame surface of the program's own (off screen), textured triangles are drawn in memory
// with the software renderer's arithmetic (platform/PixelTriangles.h) instead: the same pixels.
// Used only inside platform/sdl/.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Renderer.h"

namespace gw {

class SdlRenderer : public Renderer {
public:
    // Draws with an existing SDL renderer of the given output size; does not own it.
    SdlRenderer(SDL_Renderer* renderer, int width, int height);
    ~SdlRenderer() override;

    int width() const override { return width_; }
    // The window was resized: draws at the new size from now on.
    void setOutputSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    int height() const override { return height_; }
    // The frame is this surface of the program's own (RGBA32, drawn off screen): one-colour
    // rectangles are blended into its pixels directly, with the same arithmetic as SDL's
    // software renderer (whose blending fill has no quick path for this pixel format).
    void setFrameSurface(SDL_Surface* surface);
    TextureId createTexture(int width, int height, const std::uint8_t* rgba) override;
    TextureId loadTexture(const std::string& path) override;
    TextureId textTexture(const std::string& utf8, int pixelSize, Color color) override;
    TextureId createTarget(int width, int height) override;
    bool setTarget(TextureId target) override;
    void setTextureOpaque(TextureId tex, bool opaque) override;
    std::optional<std::pair<int, int>> textureSize(TextureId tex) const override;
    void destroyTexture(TextureId tex) override;
    bool updateTexture(TextureId tex, PixelRect area, const std::uint8_t* rgba) override;
    bool textureOpaque(TextureId tex) const override;
    std::vector<std::uint8_t> texturePixels(TextureId tex) override;
    bool softwareTriangles() const override { return software_; }
    TextureId createPixelTexture(int width, int height) override;
    std::uint8_t* lockPixels(TextureId tex, int& pitch) override;
    void unlockPixels(TextureId tex) override;
    void clear(Color color) override;
    void drawTriangles(TextureId tex, const std::vector<Vertex>& vertices, const std::vector<int>& indices) override;
    void setClipRect(std::optional<PixelRect> rect) override;
    void present() override;
    std::vector<std::uint8_t> readPixels() override;
    bool savePNG(const std::string& path) override;

private:
    struct Tex {
        SDL_Texture* texture;
        int w, h;
        bool opaque = false;  // no pixel lets the frame show through
        bool target = false;  // drawn into (createTarget)
        std::optional<SDL_Color> solid;  // the one pixel's colour of a 1 x 1 picture
        // A copy of the pixels (RGBA, top row first), kept where triangles from the picture are
        // drawn into the frame surface in memory; empty otherwise.
        std::vector<std::uint8_t> pixels;
    };
    TextureId adopt(SDL_Surface* surface);
    // Hands the gathered triangles to SDL (or draws them into the frame surface).
    void flush();
    // Draws the gathered triangles into the frame surface with SDL's own arithmetic, handing SDL
    // only those it would draw another way (two making an upright rectangle, a triangle with
    // corners of different colours); false when the frame surface cannot take them.
    bool drawBatchIntoFrame(const Tex& tex);
    // Keeps a copy of a new picture's pixels where triangles may be drawn from it in memory.
    void keepPixels(Tex& tex, const std::uint8_t* rgba, int pitch);
    // Fills an upright rectangle of one colour (no picture, or a picture of one pixel) the quick
    // way; false when the triangles are not such a rectangle.
    bool fillRect(const Tex* tex, const std::vector<Vertex>& vertices, const std::vector<int>& indices);
    // Blends one colour over a rectangle of the frame surface; false when there is none.
    bool blendIntoFrame(SDL_Rect r, SDL_Color c);
    TTF_Font* font(int pixelSize);

    SDL_Renderer* renderer_;
    int width_, height_;
    TextureId nextId_ = 1;
    std::map<TextureId, Tex> textures_;
    std::map<int, TTF_Font*> fonts_;
    bool fontMissing_ = false;  // the font file could not be opened: the built-in letters draw
    // Triangles gathered for one SDL call: their texture (none: vertex colours only), whether
    // they are copied rather than blended, vertices and indices.
    SDL_Texture* batchTexture_ = nullptr;
    const Tex* batchTex_ = nullptr;
    bool batchCopy_ = false;
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    TextureId target_ = 0;
    SDL_Surface* frame_ = nullptr;
    bool software_ = false;  // SDL's software renderer
    std::optional<PixelRect> clip_;
};

}  // namespace gw
