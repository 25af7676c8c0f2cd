// Who calls the program's frames. On the desktop a plain loop calls the frame function until it
// returns false, then runFrames returns. In a browser the page's animation frames call it, one
// per frame the browser shows, and runFrames never returns: the page lives on after main, and a
// frame function returning false only stops the calls (platform/web/FrameLoop.cpp).
#pragma once

#include <functional>

namespace gw {

void runFrames(std::function<bool()> frame);

}  // namespace gw
