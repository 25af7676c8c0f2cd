/*
 * Calls the frame function back to back until it returns false.
 */
#include "platform/FrameLoop.h"

namespace gw {

void runFrames(std::function<bool()> frame) {
    while (frame()) {}
}

}  // namespace gw
