// The browser backend's front door: the page's canvas with a WebGL context, filling the
// viewport at the device's pixel density (and following it when the phone turns), its touches,
// mouse, wheel and keys fed into Input as the desktop window feeds them. Nothing of the browser
// shows here; callers see only Display and Renderer.
#pragma once

#include <memory>
#include <string>

#include "platform/Display.h"

namespace gw {

// The display on the canvas "#canvas", or none with the reason in *error.
std::unique_ptr<Display> createWebDisplay(const DisplayOptions& options, std::string* error);

}  // namespace gw
