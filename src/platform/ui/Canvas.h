// The root of the interface: a reference resolution the layouts are written for (the screen's
// shorter side matches the reference's shorter side, so a tall phone gets a tall canvas), the
// safe area of the screen (no notch or rounded corner covers it), the layer of popups on top,
// and the routing of the pointer: a press over a control goes to it and not to the map. It
// also keeps the textures of pictures and text lines it has drawn. Without a renderer
// (tests, the simulator) it lays out and routes input but draws nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "platform/Input.h"
#include "platform/ui/Widget.h"

namespace gw::ui {

class Canvas {
public:
    Canvas(Renderer* renderer, int screenWidth, int screenHeight, Vector2 reference = {1280, 720});
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void resize(int screenWidth, int screenHeight);
    // The part of the screen free of notches, in pixels from the upper left; none: the whole screen.
    void setSafeArea(std::optional<PixelRect> pixels);
    // Canvas units per pixel's inverse: pixels = units × scale.
    float scale() const { return scale_; }
    Rect bounds() const { return {0, 0, screenW_ / scale_, screenH_ / scale_}; }
    // The safe area in canvas units.
    Rect safeArea() const;
    Renderer* renderer() const { return renderer_; }

    // Everything the game shows; children of safeRoot() sit inside the safe area.
    Widget& root() { return root_; }
    Widget& safeRoot() { return *safeRoot_; }
    // Popups go here, above everything else.
    Widget& popupLayer() { return *popupLayer_; }

    // Routes this frame's pointer; true when the interface takes it (the map must not).
    bool handleInput(const Input& input);
    // Whether a game screen point (pixels from the lower left, y up) lies over a control.
    bool isPointerOverControl(Vector2 screenPoint);
    // Animations, then layout.
    void update();
    void draw();

    // A game screen point as a canvas point.
    Vector2 toCanvas(Vector2 screenPoint) const {
        return {screenPoint.x / scale_, (static_cast<float>(screenH_) - screenPoint.y) / scale_};
    }

    // Textures the canvas owns (0 without a renderer or when missing).
    TextureId textTexture(const std::string& text, int pixelSize, Color color);
    TextureId pictureTexture(const std::string& path);
    TextureId whiteTexture();

private:
    Renderer* renderer_;
    int screenW_, screenH_;
    Vector2 reference_;
    float scale_ = 1;
    std::optional<PixelRect> safePixels_;
    Widget root_;
    Widget* safeRoot_;
    Widget* popupLayer_;
    Widget* pressed_ = nullptr;
    bool pointerHeld_ = false;
    Vector2 lastPointer_;
    std::map<std::tuple<std::string, int, std::uint32_t>, TextureId> texts_;
    std::map<std::string, TextureId> pictures_;
    TextureId white_ = 0;
};

// Draws widgets in canvas units: scales to pixels and turns by the dials being drawn.
class Painter {
public:
    explicit Painter(Canvas& canvas) : canvas_(canvas) {}
    Canvas& canvas() { return canvas_; }
    // A rectangle of a texture (uv: the part of the texture, 0..1) tinted by color.
    void quad(TextureId tex, const Rect& r, Color color, const Rect& uv = {0, 0, 1, 1});
    void fill(const Rect& r, Color color) { quad(canvas_.whiteTexture(), r, color); }
    void pushRotation(Vector2 pivot, float degrees);
    void popRotation();

private:
    Vector2 toPixels(Vector2 p) const;
    Canvas& canvas_;
    std::vector<std::pair<Vector2, float>> rotations_;
};

}  // namespace gw::ui
