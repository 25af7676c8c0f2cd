#include "platform/Scheduler.h"

#include "platform/Tween.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace gw {
namespace {
// Delays and frame steps are single-precision seconds summed in double: a call whose due time
// differs from the clock by rounding alone is due.
constexpr double kDueSlack = 1e-6;
}  // namespace

Scheduler& Scheduler::Instance() {
    static Scheduler instance;
    return instance;
}

void Scheduler::schedule(double due, Handle handle, std::function<void()> fn) {
    entries_.push_back({due, nextOrder_++, handle, std::move(fn)});
}

void Scheduler::update(float dt) {
    const float step = dt * timeScale_;
    const double target = now_ + static_cast<double>(step);
    // Take the earliest due entry again after every call: a call may schedule or cancel others.
    // While a call runs the clock reads its due time, so what it schedules is timed from that
    // moment and a chain of calls keeps the same timeline whatever the frame length.
    for (;;) {
        auto best = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->due > target + kDueSlack) continue;
            if (best == entries_.end() || it->due < best->due || (it->due == best->due && it->order < best->order))
                best = it;
        }
        if (best == entries_.end()) break;
        std::function<void()> fn = std::move(best->fn);
        now_ = std::clamp(best->due, now_, target);
        runningHandle_ = best->handle;
        runningCancelled_ = false;
        entries_.erase(best);
        if (fn) fn();
    }
    now_ = target;
    runningHandle_ = 0;
    // The tweens of the game run on the same clock, after the calls that fell due.
    if (this == &Instance()) Tweens::Instance().update(step);
}

Scheduler::Handle Scheduler::delayCall(float delay, std::function<void()> fn) {
    Handle h = nextHandle_++;
    schedule(now_ + std::max(0.0f, delay), h, std::move(fn));
    return h;
}

void Scheduler::cancel(Handle h) {
    if (h == 0) return;
    if (h == runningHandle_) runningCancelled_ = true;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [h](const Entry& e) { return e.handle == h; }),
                   entries_.end());
}

bool Scheduler::pending(Handle h) const {
    if (h == 0) return false;
    return std::any_of(entries_.begin(), entries_.end(), [h](const Entry& e) { return e.handle == h; });
}

size_t Scheduler::pendingCount() const { return entries_.size(); }

void Scheduler::reset() {
    entries_.clear();
    now_ = 0;
    timeScale_ = 1;
    runningHandle_ = 0;
    runningCancelled_ = false;
    if (this == &Instance()) Tweens::Instance().reset();
}

Scheduler::Sequence& Scheduler::Sequence::interval(float seconds) {
    steps_.push_back({std::max(0.0f, seconds), nullptr});
    return *this;
}

Scheduler::Sequence& Scheduler::Sequence::callback(std::function<void()> fn) {
    steps_.push_back({0.0f, std::move(fn)});
    return *this;
}

namespace {
// The steps of a playing sequence and the next one to run.
struct SequenceState {
    std::vector<std::pair<float, std::function<void()>>> steps;
    size_t next = 0;
};
}  // namespace

Scheduler::Handle Scheduler::Sequence::play() {
    Scheduler& s = *sched_;
    Handle h = s.nextHandle_++;
    if (steps_.empty()) return h;
    auto state = std::make_shared<SequenceState>();
    for (auto& st : steps_) state->steps.emplace_back(st.wait, std::move(st.fn));
    steps_.clear();
    s.playSequenceFrom(s.now_, h, std::move(state));
    return h;
}

// Runs the steps of a sequence from its next one: waits add up until a callback, which is
// scheduled at the summed time; a callback's successors are timed from its due moment, so a
// sequence keeps its timeline whatever the frame length.
void Scheduler::playSequenceFrom(double start, Handle h, std::shared_ptr<void> opaque) {
    auto state = std::static_pointer_cast<SequenceState>(std::move(opaque));
    double due = start;
    while (state->next < state->steps.size() && !state->steps[state->next].second) {
        due += state->steps[state->next].first;
        ++state->next;
    }
    if (state->next >= state->steps.size()) {
        // Only waiting is left: the sequence stays pending until the wait is over.
        if (due > start) schedule(due, h, nullptr);
        return;
    }
    size_t index = state->next++;
    schedule(due, h, [this, h, state, index, due]() {
        state->steps[index].second();
        // The callback may have cancelled its own sequence.
        if (runningHandle_ == h && runningCancelled_) return;
        playSequenceFrom(due, h, state);
    });
}

}  // namespace gw
