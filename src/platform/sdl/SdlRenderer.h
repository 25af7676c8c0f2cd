// The Renderer on SDL2: textures are SDL textures, triangles go through SDL_RenderGeometry,
// text through SDL2_ttf in the game's font (the built-in letters without it), screenshots through
// SDL2_image. Used only inside platform/sdl/.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>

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
    TextureId createTexture(int width, int height, const std::uint8_t* rgba) override;
    TextureId loadTexture(const std::string& path) override;
    TextureId textTexture(const std::string& utf8, int pixelSize, Color color) override;
    std::optional<std::pair<int, int>> textureSize(TextureId tex) const override;
    void destroyTexture(TextureId tex) override;
    bool textureOpaque(TextureId tex) const override;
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
    };
    TextureId adopt(SDL_Surface* surface);
    TTF_Font* font(int pixelSize);

    SDL_Renderer* renderer_;
    int width_, height_;
    TextureId nextId_ = 1;
    std::map<TextureId, Tex> textures_;
    std::map<int, TTF_Font*> fonts_;
    bool fontMissing_ = false;  // the font file could not be opened: the built-in letters draw
};

}  // namespace gw
