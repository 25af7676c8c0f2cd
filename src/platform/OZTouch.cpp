/*
 * Answers press, drag and release questions from an input snapshot by combining the mouse flags
 * with the finger at index 0. It keeps no state of its own, so an answer holds until the snapshot
 * changes. The position getters prefer the mouse when both it and the finger qualify.
 */
#include "platform/OZTouch.h"

namespace gw {

namespace {
using Phase = TouchPoint::Phase;

bool firstIn(const Input& input, Phase phase) { return input.touchCount() > 0 && input.touch(0).phase == phase; }

Vector3 point(Vector2 p) { return {p.x, p.y, 0}; }

// A finger that came down and lifted within one frame has both begun and ended.
bool firstDownThisFrame(const Input& input) { return input.touchCount() > 0 && input.touch(0).downThisFrame; }

Vector3 positionWhen(const Input& input, bool mouse, Phase phase) {
    if (mouse) return point(input.mousePosition());
    if (firstIn(input, phase)) return point(input.touch(0).position);
    // This is also the screen's lower-left corner, so callers need the matching Touch question to
    // tell a miss from a real position.
    return {0, 0, 0};
}
}  // namespace

bool OZTouch::TouchBegan(const Input& input) {
    return input.mouseButtonDownThisFrame() || firstIn(input, Phase::Began) || firstDownThisFrame(input);
}

bool OZTouch::TouchMoved(const Input& input) { return input.mouseButton() || firstIn(input, Phase::Moved); }

bool OZTouch::TouchEnded(const Input& input) { return input.mouseButtonUpThisFrame() || firstIn(input, Phase::Ended); }

Vector3 OZTouch::getBeganPosition(const Input& input) {
    // A tap that lifted within the frame already has phase Ended; a search for Began alone would
    // return the origin.
    if (!input.mouseButtonDownThisFrame() && firstDownThisFrame(input)) return point(input.touch(0).position);
    return positionWhen(input, input.mouseButtonDownThisFrame(), Phase::Began);
}

Vector3 OZTouch::getMovedPosition(const Input& input) { return positionWhen(input, input.mouseButton(), Phase::Moved); }

Vector3 OZTouch::getEndedPosition(const Input& input) {
    return positionWhen(input, input.mouseButtonUpThisFrame(), Phase::Ended);
}

int OZTouch::getInputCount(const Input& input) { return input.touchCount(); }

bool OZTouch::getMouseButton(const Input& input) { return input.mouseButton(); }

}  // namespace gw
