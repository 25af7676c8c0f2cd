// Tweens: values that glide from where they are to a target over a time, with an easing curve,
// and a callback when they arrive. The game moves units along their paths, glides the camera,
// fades markers and scales popups with them. Tweens run on the game clock: the scheduler's
// update advances them by the same (time-scaled) step, after the calls that fell due, so a
// headless run sees every arrival in the same frame as the window would at the same step.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "common/Math.h"

namespace gw {

class SceneObject;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};

// Position on the curve of an easing for progress p in [0, 1] (0 -> 0, 1 -> 1).
float easeValue(Ease ease, float p);

class Tweens {
public:
    using Handle = std::uint64_t;  // 0 = none
    using Callback = std::function<void()>;
    // The default easing of every tween unless a caller names another.
    static constexpr Ease kDefaultEase = Ease::OutQuad;

    static Tweens& Instance();

    // Moves obj's world position to `to` in duration seconds.
    Handle move(SceneObject& obj, Vector3 to, float duration, Ease ease = kDefaultEase, Callback onComplete = {});
    // Moves obj's world position through every point of path in turn, at an even speed along
    // the whole path (the easing applies to the path as a whole).
    Handle movePath(SceneObject& obj, std::vector<Vector3> path, float duration, Ease ease = kDefaultEase,
                    Callback onComplete = {});
    Handle scale(SceneObject& obj, Vector3 to, float duration, Ease ease = kDefaultEase, Callback onComplete = {});
    // Turns obj's Euler angles (degrees, each axis straight from its start value).
    Handle rotate(SceneObject& obj, Vector3 eulerTo, float duration, Ease ease = kDefaultEase,
                  Callback onComplete = {});
    // Fades a colour's alpha to `to`; the colour must outlive the tween (or kill it first).
    Handle fade(Color& color, float to, float duration, Ease ease = kDefaultEase, Callback onComplete = {});
    // Any float from `from` to `to`, handed to onUpdate at each step; an owner that onUpdate
    // touches stops the tween when it is destroyed.
    Handle value(float from, float to, float duration, std::function<void(float)> onUpdate, Ease ease = kDefaultEase,
                 Callback onComplete = {}, const SceneObject* owner = nullptr);
    // Any point from `from` to `to`, handed to onUpdate at each step.
    Handle value3(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> onUpdate,
                  Ease ease = kDefaultEase, Callback onComplete = {});

    // Stops a tween where it is; with complete, it first jumps to its end and runs its callback.
    void kill(Handle h, bool complete = false);
    // Stops every tween of an object (before destroying it).
    void killTarget(const SceneObject* obj);
    bool running(Handle h) const;
    size_t runningCount() const { return tweens_.size(); }

    // Advances every tween by dt seconds (already time-scaled); tweens started during the step
    // begin at the next step. Arrived tweens run their callbacks in the order they were started.
    void update(float dt);
    // Forgets every tween without running callbacks (new battle in tests).
    void reset();

private:
    struct Item {
        Handle handle;
        const SceneObject* target;
        double elapsed = 0;
        double duration;
        std::function<void(float)> apply;  // eased progress -> values
        Callback onComplete;
        bool dead = false;
    };
    Handle add(const SceneObject* target, float duration, std::function<void(float)> apply, Callback onComplete);

    Handle nextHandle_ = 1;
    std::vector<Item> tweens_;
    bool updating_ = false;
    std::vector<Item> started_;  // tweens started during update
};

}  // namespace gw
