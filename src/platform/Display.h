// The program's screen: a window on the desktop or, headless, an off-screen picture of the
// same size. It owns the renderer that draws into it and pumps the system's events into
// Input. Made by a backend (platform/sdl/SdlDisplay.h).
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <string>

#include "platform/Input.h"
#include "platform/Renderer.h"

namespace gw {

struct DisplayOptions {
    int width = 1280;
    int height = 720;
    bool headless = false;  // draw off-screen; no display is needed
    std::string title = "gridwar";
};

class Display {
public:
    virtual ~Display() = default;
    virtual Renderer& renderer() = 0;
    // Feeds the events since the last call into input; false once the player closed the window.
    virtual bool pumpEvents(Input& input) = 0;
    // Seconds since some fixed moment, from the system's clock (frame times of the window).
    virtual double realSeconds() const = 0;
    // Asks for a new size (a window only; the change arrives as the window's own resize); false
    // when this screen cannot change size.
    virtual bool requestSize(int width, int height) = 0;
    // The new size when the screen changed size since the last call (the renderer already draws
    // at it); none otherwise.
    virtual std::optional<std::pair<int, int>> takeResize() = 0;
};

}  // namespace gw
