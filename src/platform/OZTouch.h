// The map's view of the pointer: one finger, or the left mouse button, read from the frame's
// input snapshot. A press, a drag and a release are each seen in the frame they happen; the
// mouse and the first finger count alike, except that only fingers are counted as touches
// (so a mouse drag is not a one-finger drag).
#pragma once

#include "platform/Input.h"
#include "common/Math.h"

namespace gw {

class OZTouch {
public:
    // Mouse button 0 went down this frame, or the first finger came down.
    static bool TouchBegan(const Input& input = Input::Instance());
    // Mouse button 0 is held, or the first finger moved this frame.
    static bool TouchMoved(const Input& input = Input::Instance());
    // Mouse button 0 went up this frame, or the first finger lifted.
    static bool TouchEnded(const Input& input = Input::Instance());
    // The pointer's screen position when the matching condition holds, else (0, 0, 0).
    static Vector3 getBeganPosition(const Input& input = Input::Instance());
    static Vector3 getMovedPosition(const Input& input = Input::Instance());
    static Vector3 getEndedPosition(const Input& input = Input::Instance());
    // Number of fingers on the screen.
    static int getInputCount(const Input& input = Input::Instance());
    // Mouse button 0 is held.
    static bool getMouseButton(const Input& input = Input::Instance());
};

}  // namespace gw
