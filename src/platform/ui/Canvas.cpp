/*
 * Keeps a tree of widgets laid out in canvas units, feeds it one pointer and paints it through the
 * renderer. update places the widgets, and handleInput and draw work on the resulting rectangles,
 * so a changed placement counts only after another update. The coordinates meet in scale_: resize
 * derives it, input and the safe area are divided by it, and Painter multiplies by it last.
 * Textures are made on first use and kept for later frames.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextFit.h"

namespace gw::ui {

namespace {
constexpr size_t kMostTextTextures = 512;  // the cache of text lines starts over beyond this

// The colour part of the text cache's key, red in the top byte: {1, 0.5, 0, 1} gives 0xFF8000FF.
// Colours that round to the same bytes share one texture.
std::uint32_t packColor(Color c) {
    auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}
}  // namespace

Canvas::Canvas(Renderer* renderer, int screenWidth, int screenHeight, Vector2 reference)
    : renderer_(renderer), screenW_(screenWidth), screenH_(screenHeight), reference_(reference) {
    root_.name = "root";
    root_.stretch();
    safeRoot_ = &root_.add<Widget>();
    safeRoot_->name = "safeArea";
    popupLayer_ = &root_.add<Widget>();
    popupLayer_->name = "popups";
    popupLayer_->stretch();
    // Both layers must exist by now, because resize runs update, which uses safeRoot_ and
    // popupLayer_.
    resize(screenWidth, screenHeight);
    // Text is measured with the font of the newest canvas that draws.
    if (renderer_) TextMetrics::useCanvas(this);
}

Canvas::~Canvas() {
    // A newer canvas may have taken over the measuring; its registration must stay.
    if (TextMetrics::canvas() == this) TextMetrics::useCanvas(nullptr);
    if (!renderer_) return;
    for (auto& [k, t] : texts_) renderer_->destroyTexture(t);
    for (auto& [k, t] : pictures_)
        if (t) renderer_->destroyTexture(t);
    if (white_) renderer_->destroyTexture(white_);
}

void Canvas::resize(int screenWidth, int screenHeight) {
    screenW_ = std::max(1, screenWidth);
    screenH_ = std::max(1, screenHeight);
    float refShort = std::max(1.0f, std::min(reference_.x, reference_.y));
    // A 2400 × 1080 screen with the 1280 × 720 reference gives 1080 / 720 = 1.5, so bounds of 1600
    // × 720 units. The lower limits of 1 keep the scale above zero, since other methods divide by
    // it.
    scale_ = static_cast<float>(std::min(screenW_, screenH_)) / refShort;
    update();
}

void Canvas::setSafeArea(std::optional<PixelRect> pixels) {
    safePixels_ = pixels;
    update();
}

Rect Canvas::safeArea() const {
    if (!safePixels_) return bounds();
    const PixelRect& p = *safePixels_;
    return {p.x / scale_, p.y / scale_, p.width / scale_, p.height / scale_};
}

void Canvas::update() {
    // Popups stay above whatever was added to the root since.
    if (root_.children().back().get() != popupLayer_) root_.addChild(root_.release(popupLayer_));
    // Ticks come before layout so that what they move is placed in the same pass. resize and
    // setSafeArea end here too, so each of them also ticks the tree.
    root_.tickTree();
    Rect s = safeArea(), b = bounds();
    safeRoot_->anchorMin = safeRoot_->anchorMax = {0, 0};
    safeRoot_->offsetMin = {s.x, s.y};
    safeRoot_->offsetMax = {s.x + s.w, s.y + s.h};
    root_.layout(b);
}

bool Canvas::handleInput(const Input& input) {
    // The primary pointer: the first finger, else the mouse.
    bool down, held, up;
    Vector2 pos;
    if (input.touchCount() > 0) {
        const TouchPoint& t = input.touch(0);
        down = t.phase == TouchPoint::Phase::Began;
        up = t.phase == TouchPoint::Phase::Ended || t.phase == TouchPoint::Phase::Canceled;
        held = !up;
        pos = t.position;
    } else {
        down = input.mouseButtonDownThisFrame();
        up = input.mouseButtonUpThisFrame();
        held = input.mouseButton();
        pos = input.mousePosition();
    }
    Vector2 p = toCanvas(pos);
    bool taken = false;
    if (down) {
        pressed_ = root_.hit(p);
        // Set even when the press hits nothing: pressed_ then stays null until the next press, so
        // a drag begun on the map does not grab a control it crosses.
        pointerHeld_ = true;
        lastPointer_ = p;
        if (pressed_) pressed_->pointerDown(p);
        taken = pressed_ != nullptr;
    } else if (pointerHeld_ && pressed_) {
        taken = true;
        if (held && !(p == lastPointer_)) pressed_->pointerDrag(p - lastPointer_);
    }
    lastPointer_ = p;
    // Not an else branch, so a press and release reported in the same frame still give the widget
    // both calls.
    if (up && pointerHeld_) {
        Widget* w = pressed_;
        // Cleared before the call, so a click handler run by pointerUp finds no press under way.
        pressed_ = nullptr;
        pointerHeld_ = false;
        if (w) {
            taken = true;
            w->pointerUp(p, w->activeInHierarchy() && w->rect().contains(p));
        }
    }
    return taken;
}

bool Canvas::isPointerOverControl(Vector2 screenPoint) { return root_.hit(toCanvas(screenPoint)) != nullptr; }

void Canvas::draw() {
    if (!renderer_) return;
    Painter painter(*this);
    root_.draw(painter);
}

TextureId Canvas::textTexture(const std::string& text, int pixelSize, Color color) {
    if (!renderer_ || text.empty() || pixelSize <= 0) return 0;
    auto key = std::make_tuple(text, pixelSize, packColor(color));
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    if (texts_.size() >= kMostTextTextures) {
        for (auto& [k, t] : texts_) renderer_->destroyTexture(t);
        texts_.clear();
    }
    TextureId t = renderer_->textTexture(text, pixelSize, color);
    // A failed rendering is not stored, so the next call tries again.
    if (t) texts_[key] = t;
    return t;
}

TextureId Canvas::pictureTexture(const std::string& path) {
    if (!renderer_ || path.empty()) return 0;
    if (auto it = pictures_.find(path); it != pictures_.end()) return it->second;
    // A failed load is stored as 0, so a missing file is tried only once.
    return pictures_[path] = renderer_->loadTexture(path);
}

TextureId Canvas::whiteTexture() {
    if (!renderer_) return 0;
    if (!white_) {
        std::uint8_t px[4] = {255, 255, 255, 255};
        white_ = renderer_->createTexture(1, 1, px);
    }
    return white_;
}

// ---------------------------------------------------------------- painter

void Painter::pushRotation(Vector2 pivot, float degrees) { rotations_.emplace_back(pivot, degrees); }
void Painter::popRotation() {
    if (!rotations_.empty()) rotations_.pop_back();
}

Vector2 Painter::toPixels(Vector2 p) const {
    // The rotation pushed last is applied first, so an inner dial turns about its own pivot before
    // the outer one carries it round. With y pointing down, 90 degrees takes an offset of (1, 0)
    // to (0, 1), which is clockwise. Scaling comes after, so pivots are in canvas units.
    for (auto it = rotations_.rbegin(); it != rotations_.rend(); ++it) {
        float a = it->second * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
        Vector2 d = p - it->first;
        p = it->first + Vector2{d.x * c - d.y * s, d.x * s + d.y * c};
    }
    return p * canvas_.scale();
}

void Painter::quad(TextureId tex, const Rect& r, Color color, const Rect& uv) {
    Renderer* ren = canvas_.renderer();
    if (!ren || !tex || r.w <= 0 || r.h <= 0) return;
    Vector2 c[4] = {toPixels({r.x, r.y}), toPixels({r.x + r.w, r.y}), toPixels({r.x + r.w, r.y + r.h}),
                    toPixels({r.x, r.y + r.h})};
    ren->drawTriangles(tex,
                       {{c[0], color, {uv.x, uv.y}},
                        {c[1], color, {uv.x + uv.w, uv.y}},
                        {c[2], color, {uv.x + uv.w, uv.y + uv.h}},
                        {c[3], color, {uv.x, uv.y + uv.h}}},
                       {0, 1, 2, 0, 2, 3});
}

}  // namespace gw::ui
