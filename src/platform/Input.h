// The pointer as the game reads it: the left mouse button and the fingers on the screen, one
// snapshot per frame. The window's event pump feeds it; test code and input scripts feed it
// the same way. Positions are screen points in pixels from the lower-left corner, y up. The
// game's touch view (one finger or the mouse, plus the two-finger pinch) reads from here.
#pragma once

#include <string>
#include <vector>

#include "common/Math.h"

namespace gw {

struct TouchPoint {
    enum class Phase { Began, Moved, Stationary, Ended, Canceled };
    long long fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame
    Phase phase = Phase::Began;
    bool downThisFrame = false;  // it came down this frame (it may have ended in the same frame)
};

class Input {
public:
    static Input& Instance();

    // Starts a new frame: ended fingers leave, the others become stationary, the mouse's
    // down/up edges and the wheel clear. Call before feeding the frame's events.
    void beginFrame();

    // --- feeding ---
    void mouseMove(Vector2 pos);
    void mouseButtonDown(Vector2 pos);
    void mouseButtonUp(Vector2 pos);
    void touchDown(long long fingerId, Vector2 pos);
    void touchMove(long long fingerId, Vector2 pos);
    void touchUp(long long fingerId, Vector2 pos);
    // Wheel notches turned this frame at a screen point (positive: away from the player).
    void mouseWheel(float steps, Vector2 pos);
    // The right or middle button: held, it drags the view (the desktop's one-finger pan).
    void panButton(bool held, Vector2 pos);
    // A key went down, by its name ("Space", "1", "+", "Right").
    void keyPressed(const std::string& name);

    // --- reading ---
    // Mouse button 0 went down this frame / is held / went up this frame.
    bool mouseButtonDownThisFrame() const { return mouseDown_; }
    bool mouseButton() const { return mouseHeld_; }
    bool mouseButtonUpThisFrame() const { return mouseUp_; }
    Vector2 mousePosition() const { return mousePos_; }
    // Wheel notches of this frame (summed; 0 when the wheel did not turn) and where the pointer was.
    float wheelSteps() const { return wheelSteps_; }
    Vector2 wheelPosition() const { return wheelPos_; }
    // How far the pointer moved this frame with the pan button held (zero otherwise), and where
    // it is now.
    Vector2 panDelta() const { return panDelta_; }
    Vector2 panPosition() const { return mousePos_; }
    // Fingers touching this frame, ended ones included, in the order they came down.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const TouchPoint& touch(int index) const { return touches_[static_cast<size_t>(index)]; }

    // Keys that went down this frame, by name, in order.
    const std::vector<std::string>& keysPressed() const { return keys_; }
    bool keyPressedThisFrame(const std::string& name) const;

    // Releases everything (tests).
    void reset();

private:
    TouchPoint* find(long long fingerId);

    bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
    Vector2 mousePos_;
    float wheelSteps_ = 0;
    Vector2 wheelPos_;
    bool panHeld_ = false;
    Vector2 panDelta_;
    std::vector<TouchPoint> touches_;
    std::vector<std::string> keys_;
};

}  // namespace gw
