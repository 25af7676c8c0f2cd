// The program's screen: a window on the desktop or, headless, an off-screen picture of the
// same size. It owns the renderer that draws into it and pumps the system's events into
// Input. Made by a backend (platform/sdl/SdlDisplay.h).
#pragma once

#include <memory>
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
};

}  // namespace gw
