// The SDL2 backend's front door: makes the program's display, a window with SDL's renderer or,
// headless, SDL's software renderer drawing into an off-screen surface (no display needed).
// Nothing of SDL shows here; callers see only Display and Renderer.
#pragma once

#include <memory>
#include <string>

#include "platform/Display.h"

namespace gw {

// The display, or none with the reason in *error.
std::unique_ptr<Display> createSdlDisplay(const DisplayOptions& options, std::string* error);

}  // namespace gw
