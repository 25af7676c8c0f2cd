/*
 * Turns one play of a clip into marks and hands each to its callback. play() sorts the marks into
 * two routes: a looping clip's own marks go to loopMarks_, which update() polls, and the rest go
 * to pending_, each with a scheduler call that returns through fire(). Both routes end in
 * deliver(). stop() empties both and raises playSerial_, which tells update() that a callback has
 * changed the play. A callback may restart or destroy the animator, so what is needed is copied or
 * moved out of the members first.
 */
#include "platform/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace gw {
namespace {
// Clock readings are float steps summed in double: a moment off by rounding alone has come.
constexpr double kSlack = 1e-6;
}  // namespace

Animator::Animator(Scheduler& clock) : clock_(&clock) {}

Animator::~Animator() {
    *alive_ = false;
    cancelPending();
}

// Waiting moments are keyed by clip position, which means nothing in another controller's list, so
// they go together with the old play.
void Animator::setController(std::shared_ptr<const AnimationController> controller) {
    stop();
    waiting_.clear();
    controller_ = std::move(controller);
}

const AnimationClip* Animator::clip(int position) const { return controller_ ? controller_->clip(position) : nullptr; }

void Animator::setSpeed(float speed) {
    // Written as a negated test so that NaN is refused too.
    if (!(speed > 0)) {
        Log::warning("Animator: speed " + std::to_string(speed) + " refused");
        return;
    }
    if (speed == speed_) return;
    if (!isPlaying()) {
        speed_ = speed;
        return;
    }
    // Read before speed_ changes, because time() multiplies by it. With 0.3 s reached at speed 1,
    // a change to 0.5 moves the start to 0.6 s ago, so time() still gives 0.3, and a mark at 0.5
    // comes 0.4 s from now.
    double reached = time();
    speed_ = speed;
    startTime_ = clockNow() - reached / speed_;
    // Retime what is still to come from the clip time reached.
    std::vector<std::uint64_t> ids;
    for (auto& [id, p] : pending_) ids.push_back(id);
    for (std::uint64_t id : ids) {
        clock_->cancel(pending_[id].handle);
        schedule(id, pending_[id].mark.time, reached);
    }
}

double Animator::time() const {
    if (!isPlaying()) return 0;
    return (clockNow() - startTime_) * static_cast<double>(speed_);
}

bool Animator::isFinished() const {
    const AnimationClip* c = currentClip();
    return c && !c->loop && time() + kSlack >= c->length;
}

void Animator::cancelPending() {
    for (auto& [id, p] : pending_) clock_->cancel(p.handle);
    pending_.clear();
}

void Animator::stop() {
    cancelPending();
    loopMarks_.clear();
    state_.clear();
    clipPosition_ = -1;
    ++playSerial_;
}

bool Animator::play(const std::string& state) {
    if (!controller_) {
        Log::warning("Animator: no animation set to play \"" + state + "\"");
        return false;
    }
    int pos = controller_->stateClip(state);
    if (pos < 0) {
        Log::warning("Animator: " + controller_->name + " has no state \"" + state + "\"");
        return false;
    }
    // Comes only after both refusals, so a failed play leaves the current clip running. stop()
    // does not touch waiting_, so the moments attached for this start survive it.
    stop();
    const AnimationClip& c = *controller_->clip(pos);
    state_ = state;
    clipPosition_ = pos;
    startTime_ = clockNow();

    // The clip's own moments in time order: pictures before events at the same time.
    std::vector<Mark> own;
    if (picturesShown_) {
        for (const AnimationFrame& f : c.frames) own.push_back({f.time, Mark::Kind::Frame, f.sprite, nullptr});
    } else if (!c.loop && !c.frames.empty()) {
        // No pictures: one empty call in place of the last, so the clip keeps the clock busy as long.
        float last = c.frames.front().time;
        for (const AnimationFrame& f : c.frames) last = std::max(last, f.time);
        own.push_back({last, Mark::Kind::Call, "", nullptr});
    }
    for (const AnimationEventMark& e : c.events) own.push_back({e.time, Mark::Kind::Event, e.name, nullptr});
    std::stable_sort(own.begin(), own.end(), [](const Mark& a, const Mark& b) { return a.time < b.time; });

    std::vector<Mark> timed;
    if (c.loop) {
        loopMarks_ = std::move(own);
        // Below any clip time, so that a mark at time 0 counts as not yet handed out in the first
        // update().
        loopDelivered_ = -1;
    } else {
        timed = std::move(own);
    }
    // Attached moments come after the clip's own moments of the same time, in the order attached.
    auto it = waiting_.find(pos);
    if (it != waiting_.end()) {
        for (Mark& m : it->second) timed.push_back(std::move(m));
        waiting_.erase(it);
    }
    std::stable_sort(timed.begin(), timed.end(), [](const Mark& a, const Mark& b) { return a.time < b.time; });
    for (Mark& m : timed) {
        std::uint64_t id = nextId_++;
        pending_[id].mark = std::move(m);
        schedule(id, pending_[id].mark.time, 0);
    }
    return true;
}

// Converts a distance in clip time to clock time. A moment already passed gets a delay of 0
// instead of a negative one.
void Animator::schedule(std::uint64_t id, double dueClipTime, double fromClipTime) {
    float delay = static_cast<float>(std::max(0.0, dueClipTime - fromClipTime)) / speed_;
    pending_[id].handle = clock_->delayCall(delay, [this, id] { fire(id); });
}

void Animator::fire(std::uint64_t id) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    // The mark leaves pending_ before its callback runs, so a stop(), play() or setSpeed() made
    // from the callback cannot cancel or retime a mark that has already come.
    Mark mark = std::move(it->second.mark);
    pending_.erase(it);
    deliver(mark);  // may end this animator: nothing after it
}

void Animator::deliver(const Mark& mark) {
    switch (mark.kind) {
        case Mark::Kind::Frame: {
            // Calls a copy, since the callback may replace onFrame or destroy the animator while
            // it is still running.
            auto cb = onFrame;
            if (cb) cb(mark.name);
            break;
        }
        case Mark::Kind::Event: {
            auto cb = onEvent;
            if (cb) cb(mark.name);
            break;
        }
        case Mark::Kind::Call:
            if (mark.fn) mark.fn();
            break;
    }
}

bool Animator::addMoment(int clipPosition, float time, std::function<void()> fn) {
    const AnimationClip* c = clip(clipPosition);
    if (!c) return false;
    float t = std::clamp(time, 0.0f, c->length);
    waiting_[clipPosition].push_back({t, Mark::Kind::Call, "", std::move(fn)});
    return true;
}

bool Animator::addMomentAtEnd(int clipPosition, std::function<void()> fn) {
    const AnimationClip* c = clip(clipPosition);
    if (!c) return false;
    return addMoment(clipPosition, c->length, std::move(fn));
}

size_t Animator::waitingMoments(int clipPosition) const {
    auto it = waiting_.find(clipPosition);
    return it == waiting_.end() ? 0 : it->second.size();
}

// Hands out the marks in the span after from, up to and including reached, so a mark on the border
// of two updates comes once. For a 1 s clip with marks at 0 and 0.5, going from 0.4 to 1.1 looks
// at cycles 0 and 1 and delivers those at 0.5 and 1.0.
void Animator::update() {
    if (loopMarks_.empty()) return;
    const AnimationClip* c = currentClip();
    if (!c || !c->loop) return;
    const double length = c->length;
    const double reached = time() + kSlack;
    // A frame longer than a cycle: only the last cycle's moments are worth showing.
    double from = std::max(loopDelivered_, reached - length);
    std::vector<Mark> due;
    auto firstCycle = static_cast<long long>(std::floor(std::max(from, 0.0) / length));
    auto lastCycle = static_cast<long long>(std::floor(reached / length));
    for (long long k = firstCycle; k <= lastCycle; ++k) {
        for (const Mark& m : loopMarks_) {
            double at = static_cast<double>(k) * length + m.time;
            if (at > from && at <= reached) due.push_back(m);
        }
    }
    // Stored before the callbacks run: a play() from one of them resets this to -1, and a later
    // write would undo that.
    loopDelivered_ = reached;
    const std::uint64_t serial = playSerial_;
    // A shared copy keeps the flag readable after the animator is destroyed. It is tested before
    // playSerial_, which is a member and would be gone by then.
    std::shared_ptr<bool> alive = alive_;
    for (const Mark& m : due) {
        deliver(m);
        if (!*alive || playSerial_ != serial) return;  // ended, or another clip started
    }
}

}  // namespace gw
