/*
 * Draws coloured, textured triangles with one shader and gathers them into few GL calls without
 * changing their order. drawTriangles copies vertices into batch_ while the texture stays the
 * same, and flush uploads and draws them. Methods that change the output size, the clip or the
 * batch's texture flush first, so earlier triangles are drawn under the state they were given in.
 * The constructor leaves the program and the vertex buffer bound, and flush relies on that.
 * Callers hold TextureId numbers, which textures_ maps to GL names; 0 means no texture.
 */
#include "platform/web/WebRenderer.h"

#include <GLES2/gl2.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/GameFont.h"
#include "platform/Log.h"
#include "platform/web/WebFont.h"

namespace gw {
namespace {

// Position 2, colour 4, texture point 2: the attribute offsets in the constructor and the order in
// drawTriangles must agree with this.
constexpr int kFloatsPerVertex = 8;

// Maps pixels counted from the upper left to GL's range of -1 to 1 with y up: in an output of 800
// by 600, the point (200, 150) becomes (-0.5, 0.5).
const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec4 aColor;
attribute vec2 aUv;
uniform vec2 uSize;
varying vec4 vColor;
varying vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);
}
)";

// The precision line is needed, as GLSL ES gives fragment shaders no default for floats.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTex;
varying vec4 vColor;
varying vec2 vUv;
void main() { gl_FragColor = vColor * texture2D(uTex, vUv); }
)";

bool allOpaque(const std::uint8_t* px, int w, int h) {
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < n; ++i)
        if (px[i * 4 + 3] != 255) return false;
    return true;
}

}  // namespace

WebRenderer::WebRenderer(int width, int height) : width_(width), height_(height) {
    const unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return;
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect only at linking, so they are bound before glLinkProgram.
    glBindAttribLocation(program, 0, "aPos");
    glBindAttribLocation(program, 1, "aColor");
    glBindAttribLocation(program, 2, "aUv");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        Log::error("WebGL: the shader does not link");
        return;
    }
    program_ = program;
    glUseProgram(program_);
    sizeUniform_ = glGetUniformLocation(program_, "uSize");
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const auto stride = static_cast<GLsizei>(kFloatsPerVertex * sizeof(float));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Each pointer remembers the buffer bound at this moment, so buffer_ has to be bound first.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
    // Blending as the desktop's renderer blends: colour by alpha, alpha added over.
    glEnable(GL_BLEND);
    // Over an opaque background alpha stays 1: 0.5 drawn on 1 gives 0.5 + 1 * 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // One white pixel serves shapes without a texture: multiplied by it, the vertex colour comes
    // out unchanged.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps; without this setting the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    setOutputSize(width, height);
}

WebRenderer::~WebRenderer() {
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.glName);
    if (white_) glDeleteTextures(1, &white_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (program_) glDeleteProgram(program_);
}

unsigned WebRenderer::compile(unsigned kind, const char* source) {
    const unsigned s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::error(std::string("WebGL: a shader does not compile: ") + log);
        return 0;
    }
    return s;
}

void WebRenderer::setOutputSize(int width, int height) {
    // Triangles already gathered were placed for the old size, so they are drawn before uSize
    // changes.
    flush();
    width_ = width;
    height_ = height;
    glViewport(0, 0, width_, height_);
    if (program_) glUniform2f(sizeUniform_, static_cast<float>(width_), static_cast<float>(height_));
}

TextureId WebRenderer::createTexture(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return 0;
    // Waiting triangles go out before batchTexture_ is set to 0 below; otherwise they would be
    // drawn without their texture.
    flush();
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Any size of picture (WebGL 1 without mipmaps): clamped at the edges, smoothed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    batchTexture_ = 0;
    const TextureId id = nextId_++;
    textures_[id] = {name, width, height, allOpaque(rgba, width, height)};
    return id;
}

TextureId WebRenderer::loadTexture(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) return 0;
    // GL takes its own copy of the pixels, so they can be freed right after. The 4 passed to
    // stbi_load makes them RGBA whatever the file holds.
    const TextureId id = createTexture(w, h, px);
    stbi_image_free(px);
    return id;
}

TextureId WebRenderer::textTexture(const std::string& utf8, int pixelSize, Color color) {
    if (utf8.empty()) return 0;
    pixelSize = std::clamp(pixelSize, 4, 512);
    // The font is opened at the first text and tried once: after a failure, later calls go
    // straight to the built-in letters without another warning.
    if (!fontTried_) {
        fontTried_ = true;
        std::string why;
        const std::string& file = GameFont::file();
        font_ = WebFont::open(file, &why);
        if (!font_)
            Log::warning("font " + (file.empty() ? std::string("(none)") : file) + ": " + why +
                         "; text is drawn in the built-in letters");
    }
    TextPixels px = font_ ? font_->draw(utf8, pixelSize, color) : drawBuiltinText(utf8, pixelSize, color);
    // Nothing is cached here: each call makes a new texture, which lives until destroyTexture or
    // the renderer's end.
    return createTexture(px.width, px.height, px.rgba.data());
}

std::optional<std::pair<int, int>> WebRenderer::textureSize(TextureId tex) const {
    auto it = textures_.find(tex);
    if (it == textures_.end()) return std::nullopt;
    return std::make_pair(it->second.w, it->second.h);
}

bool WebRenderer::textureOpaque(TextureId tex) const {
    auto it = textures_.find(tex);
    return it != textures_.end() && it->second.opaque;
}

void WebRenderer::destroyTexture(TextureId tex) {
    auto it = textures_.find(tex);
    if (it == textures_.end()) return;
    // Triangles still waiting for this texture are drawn before it is deleted.
    if (batchTexture_ == it->second.glName) flush();
    glDeleteTextures(1, &it->second.glName);
    textures_.erase(it);
}

void WebRenderer::clear(Color color) {
    flush();
    glClearColor(color.r, color.g, color.b, color.a);
    // GL limits the clear to the clip rectangle when one is set.
    glClear(GL_COLOR_BUFFER_BIT);
}

void WebRenderer::drawTriangles(TextureId tex, const std::vector<Vertex>& vertices, const std::vector<int>& indices) {
    if (vertices.empty() || !program_) return;
    unsigned name = white_;
    if (tex) {
        auto it = textures_.find(tex);
        // An unknown id is drawn like 0, in the vertex colours alone.
        if (it != textures_.end()) name = it->second.glName;
    }
    if (name != batchTexture_) {
        flush();
        batchTexture_ = name;
    }
    auto put = [this](const Vertex& v) {
        batch_.insert(batch_.end(),
                      {v.position.x, v.position.y, v.color.r, v.color.g, v.color.b, v.color.a, v.uv.x, v.uv.y});
    };
    if (indices.empty()) {
        // Without indices, every three vertices in a row make a triangle; of 7 vertices the last
        // is left out.
        for (size_t i = 0; i + 2 < vertices.size(); i += 3)
            for (size_t k = 0; k < 3; ++k) put(vertices[i + k]);
    } else {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            bool inside = true;
            for (size_t k = 0; k < 3; ++k)
                inside = inside && indices[i + k] >= 0 && static_cast<size_t>(indices[i + k]) < vertices.size();
            // A triangle with an index out of range is skipped whole, so the batch holds only full
            // triangles.
            if (!inside) continue;
            for (size_t k = 0; k < 3; ++k) put(vertices[static_cast<size_t>(indices[i + k])]);
        }
    }
}

void WebRenderer::flush() {
    if (batch_.empty()) return;
    // Bound here rather than in drawTriangles, as createTexture binds another texture in between.
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(float)), batch_.data(),
                 GL_STREAM_DRAW);
    const auto count = static_cast<GLsizei>(batch_.size() / kFloatsPerVertex);
    glDrawArrays(GL_TRIANGLES, 0, count);
    ++calls_;
    triangles_ += count / 3;
    batch_.clear();
}

void WebRenderer::setClipRect(std::optional<PixelRect> rect) {
    flush();
    if (!rect) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // In an output 600 high, a rectangle at y 50 and 100 high starts at GL row 450. Negative sizes
    // are raised to 0, since GL rejects them.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(rect->x, height_ - rect->y - rect->height, std::max(0, rect->width), std::max(0, rect->height));
}

void WebRenderer::present() {
    // The browser shows the drawing buffer when the animation frame returns.
    flush();
    // The finished frame's counts are set aside, so they stay readable while the next frame counts
    // from 0.
    lastCalls_ = calls_;
    lastTriangles_ = triangles_;
    calls_ = triangles_ = 0;
}

// Call it before the frame returns to the browser: WebDisplay's context does not preserve its
// drawing buffer, so afterwards the picture may be gone.
std::vector<std::uint8_t> WebRenderer::readPixels() {
    flush();
    std::vector<std::uint8_t> px(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Top row first.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<std::uint8_t> line(row);
    // GL returns the bottom row first, so rows are swapped from both ends inwards; with 5 rows, 2
    // swaps are made and the middle row stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = px.data() + static_cast<size_t>(y) * row;
        std::uint8_t* b = px.data() + static_cast<size_t>(height_ - 1 - y) * row;
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
    return px;
}

bool WebRenderer::savePNG(const std::string& path) {
    std::vector<std::uint8_t> px = readPixels();
    if (px.empty()) return false;
    const bool ok = stbi_write_png(path.c_str(), width_, height_, 4, px.data(), width_ * 4) != 0;
    if (!ok) Log::error(path + ": cannot write the picture");
    return ok;
}

}  // namespace gw
