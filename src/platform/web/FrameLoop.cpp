#include "platform/FrameLoop.h"

#include <emscripten/emscripten.h>

#include <utility>

namespace gw {

namespace {
std::function<bool()>& current() {
    static std::function<bool()> f;
    return f;
}
}  // namespace

void runFrames(std::function<bool()> frame) {
    current() = std::move(frame);
    // 0 frames a second: the browser's animation frames drive the loop. The caller's stack stays
    // as it is (the call does not return), so what the frames use lives on.
    emscripten_set_main_loop(
        [] {
            if (!current()()) emscripten_cancel_main_loop();
        },
        0, 1);
}

}  // namespace gw
