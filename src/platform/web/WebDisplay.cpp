/*
 * Runs the game's display on a page canvas: WebDisplay::init sizes the drawing buffer, makes the
 * WebGL context, builds the renderer and registers the browser's callbacks, in that order. The
 * callbacks do not touch Input; they only append to events_, with points already scaled to
 * drawing-buffer pixels. pumpEvents first follows a changed canvas size and then replays the queue
 * into Input in order of arrival. A new size found there is reported once through takeResize.
 */
#include "platform/web/WebDisplay.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/web/WebRenderer.h"

namespace gw {
namespace {

constexpr const char* kCanvas = "#canvas";
// The drawing buffer's density at most, in device pixels per page pixel: past it a phone's
// screen shows no more detail and the browser only fills more pixels.
constexpr double kMostDensity = 2.0;

class WebDisplay : public Display {
public:
    ~WebDisplay() override {
        // The callbacks hold a plain pointer to this object, so they are taken off before it goes;
        // a null callback removes the one registered.
        emscripten_set_touchstart_callback(kCanvas, nullptr, 1, nullptr);
        emscripten_set_touchmove_callback(kCanvas, nullptr, 1, nullptr);
        emscripten_set_touchend_callback(kCanvas, nullptr, 1, nullptr);
        emscripten_set_touchcancel_callback(kCanvas, nullptr, 1, nullptr);
        emscripten_set_mousedown_callback(kCanvas, nullptr, 1, nullptr);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, 1, nullptr);
        emscripten_set_mousemove_callback(kCanvas, nullptr, 1, nullptr);
        emscripten_set_wheel_callback(kCanvas, nullptr, 1, nullptr);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 1, nullptr);
        // The renderer's destructor deletes GL objects, so it must run while the context still
        // exists.
        renderer_.reset();
        if (context_) emscripten_webgl_destroy_context(context_);
    }

    bool init(std::string* error) {
        fitToPage();
        EmscriptenWebGLContextAttributes a;
        emscripten_webgl_init_context_attributes(&a);
        a.alpha = EM_FALSE;
        a.depth = EM_FALSE;
        a.stencil = EM_FALSE;
        a.antialias = EM_FALSE;
        a.premultipliedAlpha = EM_FALSE;
        a.preserveDrawingBuffer = EM_FALSE;
        a.majorVersion = 1;
        context_ = emscripten_webgl_create_context(kCanvas, &a);
        // Failure is a value of 0 or below; context_ is put back to 0 so that the destructor does
        // not try to destroy it.
        if (context_ <= 0) {
            if (error) *error = "WebGL is not available in this browser";
            context_ = 0;
            return false;
        }
        // The renderer compiles shaders and creates buffers in its constructor, which needs a
        // current context.
        emscripten_webgl_make_context_current(context_);
        renderer_ = std::make_unique<WebRenderer>(width_, height_);
        if (!renderer_->ready()) {
            if (error) *error = "WebGL cannot run the game's shader";
            return false;
        }
        // Registered last, once the renderer is ready, so a failed init leaves no callback behind.
        emscripten_set_touchstart_callback(kCanvas, this, 1, &WebDisplay::onTouch);
        emscripten_set_touchmove_callback(kCanvas, this, 1, &WebDisplay::onTouch);
        emscripten_set_touchend_callback(kCanvas, this, 1, &WebDisplay::onTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, 1, &WebDisplay::onTouch);
        emscripten_set_mousedown_callback(kCanvas, this, 1, &WebDisplay::onMouse);
        // A button let go outside the canvas still ends the press.
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, 1, &WebDisplay::onMouse);
        emscripten_set_mousemove_callback(kCanvas, this, 1, &WebDisplay::onMouse);
        emscripten_set_wheel_callback(kCanvas, this, 1, &WebDisplay::onWheel);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, &WebDisplay::onKey);
        return true;
    }

    Renderer& renderer() override { return *renderer_; }
    double realSeconds() const override { return emscripten_get_now() / 1000.0; }
    bool requestSize(int, int) override { return false; }  // the page decides the canvas's size

    std::optional<std::pair<int, int>> takeResize() override {
        // Reading clears the flag: several size changes between two calls are reported once, with
        // the latest size. The first sizing in init does not set it.
        if (!resized_) return std::nullopt;
        resized_ = false;
        return std::pair{width_, height_};
    }

    bool pumpEvents(Input& input) override {
        // The viewport changes size when the phone turns or the browser's bars come and go.
        if (fitToPage()) {
            renderer_->setOutputSize(width_, height_);
            resized_ = true;
        }
        for (const Event& e : events_) {
            // Event points count down from the top, while Input is given them counted up from the
            // bottom: in a buffer 800 high, y 100 becomes 700.
            const Vector2 at{e.x, static_cast<float>(height_) - e.y};
            switch (e.kind) {
                case Event::Kind::TouchDown: input.touchDown(e.id, at); break;
                case Event::Kind::TouchMove: input.touchMove(e.id, at); break;
                case Event::Kind::TouchUp: input.touchUp(e.id, at); break;
                case Event::Kind::MouseDown:
                    // Button 0, the left one, presses; any other button pans.
                    if (e.id == 0)
                        input.mouseButtonDown(at);
                    else
                        input.panButton(true, at);
                    break;
                case Event::Kind::MouseUp:
                    if (e.id == 0)
                        input.mouseButtonUp(at);
                    else
                        input.panButton(false, at);
                    break;
                case Event::Kind::MouseMove: input.mouseMove(at); break;
                case Event::Kind::Wheel: input.mouseWheel(e.steps, at); break;
                case Event::Kind::Key: input.keyPressed(e.key); break;
            }
        }
        events_.clear();
        return true;
    }

private:
    struct Event {
        enum class Kind { TouchDown, TouchMove, TouchUp, MouseDown, MouseUp, MouseMove, Wheel, Key };
        Kind kind;
        long long id = 0;    // the finger, or the mouse button
        float x = 0, y = 0;  // drawing-buffer pixels from the upper left
        float steps = 0;
        std::string key;
    };

    // Sizes the drawing buffer to the canvas's size on the page; true when it changed.
    bool fitToPage() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        // A canvas with no layout size, such as a hidden one, keeps the last buffer size.
        if (cssW <= 0 || cssH <= 0) return false;
        density_ = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMostDensity);
        // A canvas of 390 by 844 page pixels on a screen of density 3 is held to density 2 and
        // gets a buffer of 780 by 1688.
        const int w = std::max(1, static_cast<int>(std::lround(cssW * density_)));
        const int h = std::max(1, static_cast<int>(std::lround(cssH * density_)));
        cssW_ = cssW;
        // Setting a canvas's size clears it even when the numbers are the same, so an unchanged
        // size stops here. cssW_ is stored before this, because the page size can change slightly
        // while the rounded buffer size does not.
        if (w == width_ && h == height_) return false;
        width_ = w;
        height_ = h;
        emscripten_set_canvas_element_size(kCanvas, width_, height_);
        return true;
    }
    // A point on the canvas in page pixels as drawing-buffer pixels.
    float pixels(long v) const { return static_cast<float>(static_cast<double>(v) * width_ / cssW_); }

    // Scales the point as it arrives: with cssW_ 390 and width_ 780, x 195 becomes 390. The
    // width's ratio serves y too, as one density scales both sides.
    void push(Event::Kind kind, long long id, long x, long y) {
        Event e;
        e.kind = kind;
        e.id = id;
        e.x = pixels(x);
        e.y = pixels(y);
        events_.push_back(std::move(e));
    }

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* t, void* self) {
        auto* d = static_cast<WebDisplay*>(self);
        // A cancelled touch counts as a finger lifted, so that it does not stay down in Input.
        const Event::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Event::Kind::TouchDown
                                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Event::Kind::TouchMove
                                                                      : Event::Kind::TouchUp;
        // The event also lists fingers that did not change; passing those on would repeat the
        // press of a resting finger.
        for (int i = 0; i < t->numTouches; ++i)
            if (t->touches[i].isChanged)
                d->push(kind, t->touches[i].identifier, t->touches[i].targetX, t->touches[i].targetY);
        return EM_TRUE;  // no mouse events made up from the touch, no scrolling of the page
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* m, void* self) {
        auto* d = static_cast<WebDisplay*>(self);
        const Event::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Event::Kind::MouseDown
                                 : type == EMSCRIPTEN_EVENT_MOUSEUP ? Event::Kind::MouseUp
                                                                    : Event::Kind::MouseMove;
        d->push(kind, kind == Event::Kind::MouseMove ? 0 : m->button, m->targetX, m->targetY);
        // The release is caught on the whole document, so it is left to the rest of the page as
        // well.
        return kind != Event::Kind::MouseUp ? EM_TRUE : EM_FALSE;
    }

    static EM_BOOL onWheel(int, const EmscriptenWheelEvent* w, void* self) {
        auto* d = static_cast<WebDisplay*>(self);
        d->push(Event::Kind::Wheel, 0, w->mouse.targetX, w->mouse.targetY);
        // A notch of a wheel scrolls some 100 page pixels (3 lines); away from the player is up.
        const double unit = w->deltaMode == DOM_DELTA_PIXEL ? 100.0 : w->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
        // deltaY grows downwards, hence the minus: -3 in line mode gives 1 step, 100 in pixel mode
        // gives -1.
        d->events_.back().steps = static_cast<float>(-w->deltaY / unit);
        return EM_TRUE;
    }

    static EM_BOOL onKey(int, const EmscriptenKeyboardEvent* k, void* self) {
        // A held key counts once; the browser's repeats are dropped.
        if (k->repeat) return EM_FALSE;
        auto* d = static_cast<WebDisplay*>(self);
        Event e;
        e.kind = Event::Kind::Key;
        // The desktop's key names: "Right" for ArrowRight, "Space" for " ", capital letters.
        std::string key = k->key;
        if (key.rfind("Arrow", 0) == 0) key = key.substr(5);
        if (key == " ") key = "Space";
        if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 'a' + 'A');
        e.key = key;
        d->events_.push_back(std::move(e));
        return EM_FALSE;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<WebRenderer> renderer_;
    int width_ = 0, height_ = 0;
    double cssW_ = 1, density_ = 1;
    bool resized_ = false;
    std::vector<Event> events_;
};

}  // namespace

std::unique_ptr<Display> createWebDisplay(const DisplayOptions&, std::string* error) {
    auto d = std::make_unique<WebDisplay>();
    // On failure the half-built display is destroyed here, and its destructor frees the context if
    // one was made.
    if (!d->init(error)) return nullptr;
    return d;
}

}  // namespace gw
