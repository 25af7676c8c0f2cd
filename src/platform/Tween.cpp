/*
 * Runs animations as a list of items, each a duration and a closure that turns progress from 0 to
 * 1 into a change. The public starters build the closure and pass it to add; update then advances
 * the time, calls the closure and, on arrival, the completion callback. During an update, stopped
 * items are only marked dead and new ones wait in started_, because erasing from or appending to
 * tweens_ would disturb the item in use. Closures hold raw pointers, so an object's tweens must be
 * killed before its memory goes.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <tweeny/tweeny.h>
#include <utility>

#include "platform/SceneObject.h"

namespace gw {
namespace {
template <typename E>
float run(const E& e, float p) {
    return e.run(p, 0.0f, 1.0f);
}

// t is not clamped, so an easing that leaves the range 0 to 1 carries the value past its ends.
Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
}  // namespace

float easeValue(Ease ease, float p) {
    // Both ends are fixed here rather than left to the curve, so a finished tween lands on its
    // target without rounding error. In between, the back curves can go below 0 or above 1.
    if (p <= 0) return 0;
    if (p >= 1) return 1;
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear: return run(E::linear, p);
        case Ease::InQuad: return run(E::quadraticIn, p);
        case Ease::OutQuad: return run(E::quadraticOut, p);
        case Ease::InOutQuad: return run(E::quadraticInOut, p);
        case Ease::InCubic: return run(E::cubicIn, p);
        case Ease::OutCubic: return run(E::cubicOut, p);
        case Ease::InOutCubic: return run(E::cubicInOut, p);
        case Ease::InSine: return run(E::sinusoidalIn, p);
        case Ease::OutSine: return run(E::sinusoidalOut, p);
        case Ease::InOutSine: return run(E::sinusoidalInOut, p);
        case Ease::InBack: return run(E::backIn, p);
        case Ease::OutBack: return run(E::backOut, p);
        case Ease::InOutBack: return run(E::backInOut, p);
        case Ease::OutBounce: return run(E::bounceOut, p);
    }
    return p;
}

Tweens& Tweens::Instance() {
    static Tweens instance;
    return instance;
}

Tweens::Handle Tweens::add(const SceneObject* target, float duration, std::function<void(float)> apply,
                           Callback onComplete) {
    // A negative duration becomes 0, and such a tween arrives at its first update.
    Item item{nextHandle_++,        target, 0.0, std::max(0.0, static_cast<double>(duration)), std::move(apply),
              std::move(onComplete)};
    Handle h = item.handle;
    (updating_ ? started_ : tweens_).push_back(std::move(item));
    return h;
}

Tweens::Handle Tweens::move(SceneObject& obj, Vector3 to, float duration, Ease ease, Callback onComplete) {
    // The start is read when the tween is made, not at its first step, so a later move of the
    // object by other code is overwritten.
    Vector3 from = obj.position();
    SceneObject* o = &obj;
    return add(
        o, duration, [o, from, to, ease](float p) { o->setPosition(lerp(from, to, easeValue(ease, p))); },
        std::move(onComplete));
}

Tweens::Handle Tweens::movePath(SceneObject& obj, std::vector<Vector3> path, float duration, Ease ease,
                                Callback onComplete) {
    // The current position becomes the first point, so the path has at least one entry even when
    // the caller passes none; the object then stays put and the callback still runs on time.
    path.insert(path.begin(), obj.position());
    // Distance along the path at the start of every point.
    std::vector<float> at(path.size(), 0.0f);
    for (size_t i = 1; i < path.size(); ++i) at[i] = at[i - 1] + (path[i] - path[i - 1]).length();
    SceneObject* o = &obj;
    return add(
        o, duration,
        [o, path = std::move(path), at = std::move(at), ease](float p) {
            // With points at distances 0, 3 and 10 and eased progress 0.5, d is 5; the search
            // stops at i = 2 and t is (5 - 3) / 7, about 0.29 of the second leg.
            float d = easeValue(ease, p) * at.back();
            // Covers arrival, which lands exactly on the last point, and a path of zero length,
            // which has no leg to divide.
            if (p >= 1 || at.back() <= 0) {
                o->setPosition(path.back());
                return;
            }
            size_t i = 1;
            while (i + 1 < path.size() && at[i] < d) ++i;
            float seg = at[i] - at[i - 1];
            // A repeated point makes a leg of length 0; t = 1 puts the object on that point
            // instead of dividing by zero.
            float t = seg > 0 ? (d - at[i - 1]) / seg : 1.0f;
            o->setPosition(lerp(path[i - 1], path[i], t));
        },
        std::move(onComplete));
}

Tweens::Handle Tweens::scale(SceneObject& obj, Vector3 to, float duration, Ease ease, Callback onComplete) {
    Vector3 from = obj.scale;
    SceneObject* o = &obj;
    return add(
        o, duration, [o, from, to, ease](float p) { o->scale = lerp(from, to, easeValue(ease, p)); },
        std::move(onComplete));
}

Tweens::Handle Tweens::rotate(SceneObject& obj, Vector3 eulerTo, float duration, Ease ease, Callback onComplete) {
    Vector3 from = obj.eulerAngles;
    SceneObject* o = &obj;
    return add(
        o, duration, [o, from, eulerTo, ease](float p) { o->eulerAngles = lerp(from, eulerTo, easeValue(ease, p)); },
        std::move(onComplete));
}

Tweens::Handle Tweens::fade(Color& color, float to, float duration, Ease ease, Callback onComplete) {
    float from = color.a;
    Color* c = &color;
    // With no target, killTarget cannot reach this tween; only its handle or reset can stop it
    // early.
    return add(
        nullptr, duration, [c, from, to, ease](float p) { c->a = from + (to - from) * easeValue(ease, p); },
        std::move(onComplete));
}

Tweens::Handle Tweens::value(float from, float to, float duration, std::function<void(float)> onUpdate, Ease ease,
                             Callback onComplete, const SceneObject* owner) {
    // The owner serves only to stop the tween, through killTarget or the destroyed check in
    // update; it is not passed to onUpdate.
    return add(
        owner, duration,
        [from, to, ease, f = std::move(onUpdate)](float p) {
            if (f) f(from + (to - from) * easeValue(ease, p));
        },
        std::move(onComplete));
}

Tweens::Handle Tweens::value3(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> onUpdate,
                              Ease ease, Callback onComplete) {
    return add(
        nullptr, duration,
        [from, to, ease, f = std::move(onUpdate)](float p) {
            if (f) f(lerp(from, to, easeValue(ease, p)));
        },
        std::move(onComplete));
}

void Tweens::kill(Handle h, bool complete) {
    for (auto* list : {&tweens_, &started_}) {
        for (auto& t : *list) {
            if (t.handle != h || t.dead) continue;
            // Set before the callback runs, so a callback that kills the same handle again finds
            // nothing to do.
            t.dead = true;
            if (complete) {
                if (t.apply) t.apply(1.0f);
                if (t.onComplete) {
                    // Moved out first, and t is not used afterwards: outside an update the
                    // callback may start a tween, which can reallocate this list.
                    Callback cb = std::move(t.onComplete);
                    cb();
                }
            }
            if (!updating_)
                list->erase(std::remove_if(list->begin(), list->end(), [](const Item& i) { return i.dead; }),
                            list->end());
            return;
        }
    }
}

void Tweens::killTarget(const SceneObject* obj) {
    if (!obj) return;
    // Neither the final step nor the completion callback runs for these tweens.
    for (auto* list : {&tweens_, &started_})
        for (auto& t : *list)
            if (t.target == obj) t.dead = true;
    if (!updating_)
        tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Item& i) { return i.dead; }),
                      tweens_.end());
}

bool Tweens::running(Handle h) const {
    for (const auto* list : {&tweens_, &started_})
        for (const auto& t : *list)
            if (t.handle == h && !t.dead) return true;
    return false;
}

void Tweens::update(float dt) {
    updating_ = true;
    // Index loop: callbacks may kill tweens (marked dead) or start new ones (into started_).
    for (size_t i = 0; i < tweens_.size(); ++i) {
        // This reference stays valid through the callbacks because add puts new items into
        // started_ while updating_ is set.
        Item& t = tweens_[i];
        if (t.dead) continue;
        // A destroyed target ends its tween silently, without the completion callback.
        if (t.target && t.target->isDestroyed()) {
            t.dead = true;
            continue;
        }
        t.elapsed += dt;
        bool done = t.elapsed >= t.duration;
        float p = done ? 1.0f : static_cast<float>(t.elapsed / t.duration);
        if (t.apply) t.apply(p);
        if (done) {
            t.dead = true;
            Callback cb = std::move(t.onComplete);
            if (cb) cb();
        }
    }
    updating_ = false;
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Item& i) { return i.dead; }), tweens_.end());
    // A tween both started and killed within this step is dropped here. The others join at the
    // end, which keeps the list in starting order.
    for (auto& s : started_)
        if (!s.dead) tweens_.push_back(std::move(s));
    started_.clear();
}

void Tweens::reset() {
    started_.clear();
    if (updating_) {
        // The running update still walks this list, so its items are only marked and its closing
        // sweep removes them. Tweens started after the reset in the same step survive.
        for (auto& t : tweens_) t.dead = true;
        return;
    }
    tweens_.clear();
}

}  // namespace gw
