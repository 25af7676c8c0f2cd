/*
 * Gathers pointer, wheel, finger and key events into one frame's state, which readers can query
 * any number of times without using it up. Edges, sums and key names last until the next
 * beginFrame, while held buttons and live fingers carry over. Events must therefore be fed after
 * beginFrame and before the game reads.
 */
#include "platform/Input.h"

#include <algorithm>

namespace gw {

Input& Input::Instance() {
    static Input instance;
    return instance;
}

void Input::beginFrame() {
    mouseDown_ = mouseUp_ = false;
    keys_.clear();
    wheelSteps_ = 0;
    panDelta_ = {};
    // Ended fingers are dropped here and not in touchUp, so readers get one frame to see the end.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const TouchPoint& t) {
                                      return t.phase == TouchPoint::Phase::Ended ||
                                             t.phase == TouchPoint::Phase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPoint::Phase::Stationary;
        t.deltaPosition = {};
        t.downThisFrame = false;
    }
}

void Input::mouseMove(Vector2 pos) {
    // Added before mousePos_ is overwritten, so several moves in a frame sum up: x going 10, 14,
    // 19 gives 4 + 5 = 9.
    if (panHeld_) panDelta_ = panDelta_ + (pos - mousePos_);
    mousePos_ = pos;
}

void Input::panButton(bool held, Vector2 pos) {
    mousePos_ = pos;
    panHeld_ = held;
}

void Input::mouseButtonDown(Vector2 pos) {
    mousePos_ = pos;
    mouseDown_ = true;
    mouseHeld_ = true;
}

void Input::mouseButtonUp(Vector2 pos) {
    mousePos_ = pos;
    // A release without a press on record makes no up edge.
    if (!mouseHeld_) return;
    mouseUp_ = true;
    mouseHeld_ = false;
}

void Input::mouseWheel(float steps, Vector2 pos) {
    wheelSteps_ += steps;
    wheelPos_ = pos;
}

TouchPoint* Input::find(long long fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPoint::Phase::Ended && t.phase != TouchPoint::Phase::Canceled)
            return &t;
    return nullptr;
}

void Input::touchDown(long long fingerId, Vector2 pos) {
    // An ended finger is not found, so its id can come down again within the same frame as a
    // second entry.
    if (find(fingerId)) return;
    touches_.push_back({fingerId, pos, {}, TouchPoint::Phase::Began, true});
}

void Input::touchMove(long long fingerId, Vector2 pos) {
    TouchPoint* t = find(fingerId);
    if (!t) return;
    t->deltaPosition = t->deltaPosition + (pos - t->position);
    t->position = pos;
    // A finger that lands and moves in one frame still reads as Began.
    if (t->phase != TouchPoint::Phase::Began) t->phase = TouchPoint::Phase::Moved;
}

void Input::touchUp(long long fingerId, Vector2 pos) {
    TouchPoint* t = find(fingerId);
    if (!t) return;
    t->deltaPosition = t->deltaPosition + (pos - t->position);
    t->position = pos;
    // This replaces even Began; downThisFrame stays set, so a tap within one frame remains
    // visible.
    t->phase = TouchPoint::Phase::Ended;
}

void Input::keyPressed(const std::string& name) { keys_.push_back(name); }

bool Input::keyPressedThisFrame(const std::string& name) const {
    return std::find(keys_.begin(), keys_.end(), name) != keys_.end();
}

void Input::reset() {
    mouseDown_ = mouseHeld_ = mouseUp_ = false;
    keys_.clear();
    mousePos_ = {};
    wheelSteps_ = 0;
    wheelPos_ = {};
    panHeld_ = false;
    panDelta_ = {};
    touches_.clear();
}

}  // namespace gw
