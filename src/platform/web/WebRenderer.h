// The Renderer in a browser, on WebGL through Emscripten's OpenGL ES 2 headers: textures are GL
// textures, triangles are gathered into one buffer and drawn together while the texture and
// the clip stay the same, pictures are read with stb_image and written with stb_image_write, and
// text is drawn from the game's font with stb_truetype (the built-in letters without it). Used
// only inside platform/web/.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Renderer.h"

namespace gw {

class WebFont;

class WebRenderer : public Renderer {
public:
    // Draws into the current WebGL context, whose drawing buffer has the given size.
    WebRenderer(int width, int height);
    ~WebRenderer() override;
    // False when the context cannot run the game's shader (the reason is logged).
    bool ready() const { return program_ != 0; }

    int width() const override { return width_; }
    int height() const override { return height_; }
    // The drawing buffer changed size: draws at the new size from now on.
    void setOutputSize(int width, int height);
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

    // Draw calls and triangles of the last frame shown (the page's figures).
    int lastDrawCalls() const { return lastCalls_; }
    int lastTriangles() const { return lastTriangles_; }

private:
    struct Tex {
        unsigned glName;
        int w, h;
        bool opaque = false;
    };
    void flush();
    unsigned compile(unsigned kind, const char* source);

    int width_, height_;
    unsigned program_ = 0, buffer_ = 0, white_ = 0;
    int sizeUniform_ = -1;
    TextureId nextId_ = 1;
    std::map<TextureId, Tex> textures_;
    // Triangles waiting to be drawn with one texture: x, y, r, g, b, a, u, v per vertex.
    std::vector<float> batch_;
    unsigned batchTexture_ = 0;
    int calls_ = 0, triangles_ = 0, lastCalls_ = 0, lastTriangles_ = 0;
    std::unique_ptr<WebFont> font_;
    bool fontTried_ = false;
};

}  // namespace gw
