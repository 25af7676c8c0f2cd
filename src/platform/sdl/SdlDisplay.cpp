/*
 * Wraps SDL's window, renderer and event queue for the game, either on screen or, when headless,
 * drawing into a memory surface with no window. init() builds the chain from subsystem to window
 * or surface to SDL renderer to SdlRenderer, and the destructor takes it down in reverse.
 * pumpEvents() turns queued SDL events into Input calls in the game's y-up coordinates. It also
 * keeps width_ and height_ current, and both the coordinate conversion and takeResize() depend on
 * them.
 */
#include "platform/sdl/SdlDisplay.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/sdl/SdlRenderer.h"

namespace gw {
namespace {

class SdlDisplay : public Display {
public:
    // The wrapper goes before the SDL renderer it draws with, and that goes before the surface or
    // window it draws to. The null checks let this also clean up after an init() that stopped
    // partway.
    ~SdlDisplay() override {
        renderer_.reset();
        if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
        if (surface_) SDL_FreeSurface(surface_);
        if (window_) SDL_DestroyWindow(window_);
        if (ttf_) TTF_Quit();
        IMG_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool init(const DisplayOptions& o, std::string* error) {
        width_ = o.width;
        height_ = o.height;
        // Hints come before SDL_InitSubSystem() because the video driver is chosen there.
        if (o.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // Touches are read as touches; the mouse events SDL makes up from them are ignored below.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(error, "SDL: ");
        IMG_Init(IMG_INIT_PNG);
        ttf_ = TTF_Init() == 0;
        if (o.headless) {
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
            if (!surface_) return fail(error, "off-screen surface: ");
            sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
        } else {
            window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                                       SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
            if (!window_) return fail(error, "window: ");
            sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            // Without an accelerated renderer the software one is tried, and only when that fails
            // too does init() give up.
            if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!sdlRenderer_) return fail(error, "renderer: ");
        renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, width_, height_);
        // Null when there is a window; the headless surface otherwise.
        renderer_->setFrameSurface(surface_);
        return true;
    }

    Renderer& renderer() override { return *renderer_; }

    // Counts from an arbitrary start, so only differences between two readings mean anything. At
    // 10,000,000 ticks a second, 25,000,000 ticks are 2.5 seconds.
    double realSeconds() const override {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    // True means the request was passed on, not that the size has changed: width_ and height_
    // follow when pumpEvents() meets the size event. Headless, it returns false.
    bool requestSize(int width, int height) override {
        if (!window_ || width <= 0 || height <= 0) return false;
        SDL_SetWindowSize(window_, width, height);
        return true;
    }

    // Reports a change once. Several resizes since the last call come out as one, with the latest
    // size.
    std::optional<std::pair<int, int>> takeResize() override {
        if (!resized_) return std::nullopt;
        resized_ = false;
        return std::pair{width_, height_};
    }

    // Empties the queue even after a quit request, so events behind it still reach input; the
    // false result is returned at the end.
    bool pumpEvents(Input& input) override {
        bool running = true;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: running = false; break;
                case SDL_WINDOWEVENT:
                    // Events that repeat the known size or carry a zero one are dropped, so
                    // resized_ marks real changes. The new height applies at once to the pointer
                    // events that follow in the queue.
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window_ && e.window.data1 > 0 &&
                        e.window.data2 > 0 && (e.window.data1 != width_ || e.window.data2 != height_)) {
                        width_ = e.window.data1;
                        height_ = e.window.data2;
                        renderer_->setOutputSize(width_, height_);
                        resized_ = true;
                    }
                    break;
                case SDL_KEYDOWN:
                    // Escape asks to quit and is still passed to input as a key press below.
                    if (e.key.keysym.sym == SDLK_ESCAPE) running = false;
                    // Holding a key down makes SDL send repeats; input gets just the first press.
                    if (e.key.repeat == 0) input.keyPressed(SDL_GetKeyName(e.key.keysym.sym));
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID) input.mouseMove(screen(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    const Vector2 at = screen(e.button.x, e.button.y);
                    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                    // The left button acts as the pointer, while right and middle both pan. Press
                    // and release share this code, so each press passed on has its release passed
                    // on the same way.
                    if (e.button.button == SDL_BUTTON_LEFT)
                        down ? input.mouseButtonDown(at) : input.mouseButtonUp(at);
                    else if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE)
                        input.panButton(down, at);
                    break;
                }
                case SDL_MOUSEWHEEL:
                    if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                        // Natural scrolling reports the wheel turned the other way.
                        float steps = e.wheel.preciseY;
                        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
                        input.mouseWheel(
                            steps, screen(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)));
                    }
                    break;
                case SDL_FINGERDOWN: input.touchDown(e.tfinger.fingerId, finger(e.tfinger)); break;
                case SDL_FINGERMOTION: input.touchMove(e.tfinger.fingerId, finger(e.tfinger)); break;
                case SDL_FINGERUP: input.touchUp(e.tfinger.fingerId, finger(e.tfinger)); break;
                default: break;
            }
        }
        return running;
    }

private:
    bool fail(std::string* error, const char* what) {
        if (error) *error = std::string(what) + SDL_GetError();
        return false;
    }
    // Window pixels (y down) as a game screen point (y up).
    Vector2 screen(float x, float y) const { return {x, static_cast<float>(height_) - y}; }
    // SDL gives finger positions as fractions of the window. In an 800 by 600 window, (0.5, 0.25)
    // is pixel (400, 150), which screen() turns into (400, 450).
    Vector2 finger(const SDL_TouchFingerEvent& f) const {
        return screen(f.x * static_cast<float>(width_), f.y * static_cast<float>(height_));
    }

    // The size last set by init() or a size event; requestSize() leaves it alone.
    int width_ = 0, height_ = 0;
    bool resized_ = false;  // the window changed size since takeResize
    bool ttf_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace

// The size is checked before SDL is touched, so this error has its own text instead of SDL's. If
// init() fails, the half-built display is destroyed on return and releases what it had created.
std::unique_ptr<Display> createSdlDisplay(const DisplayOptions& options, std::string* error) {
    if (options.width <= 0 || options.height <= 0) {
        if (error) *error = "the screen size must be positive";
        return nullptr;
    }
    auto d = std::make_unique<SdlDisplay>();
    if (!d->init(options, error)) return nullptr;
    return d;
}

}  // namespace gw
