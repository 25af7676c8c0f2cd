// The game clock: delayed calls and sequences of intervals and callbacks, advanced once a
// frame. Nothing in game code sleeps; anything that takes time is a callback here. The
// window advances it by real frame time, headless runs by fixed steps, so both see the same
// moments in the same order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace gw {

class Scheduler {
public:
    using Handle = std::uint64_t;  // 0 = none

    static Scheduler& Instance();

    // Advances the clock by dt seconds (times the time scale) and runs every call that fell due,
    // in due-time order (ties: in the order scheduled). Calls scheduled while running that fall
    // due within the same step run in the same step: while a call runs, now() is its due time
    // and delays count from there. The process clock (Instance()) then advances the tweens by
    // the same scaled step.
    void update(float dt);
    double now() const { return now_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }

    // Runs fn after delay seconds (0 = at the next update).
    Handle delayCall(float delay, std::function<void()> fn);
    // Cancels a pending call or sequence; unknown handles are ignored.
    void cancel(Handle h);
    bool pending(Handle h) const;
    size_t pendingCount() const;

    // A sequence of intervals and callbacks run one after another.
    class Sequence {
    public:
        Sequence& interval(float seconds);
        Sequence& callback(std::function<void()> fn);
        // Starts the sequence; returns its handle.
        Handle play();

    private:
        friend class Scheduler;
        struct Step {
            float wait;
            std::function<void()> fn;
        };
        explicit Sequence(Scheduler& s) : sched_(&s) {}
        Scheduler* sched_;
        std::vector<Step> steps_;
    };
    Sequence sequence() { return Sequence(*this); }

    // Forgets every pending call and sets the clock to 0 (new battle in tests); the process
    // clock also forgets every tween and sets the time scale back to 1.
    void reset();

private:
    struct Entry {
        double due;
        std::uint64_t order;
        Handle handle;
        std::function<void()> fn;
    };
    void schedule(double due, Handle handle, std::function<void()> fn);
    void playSequenceFrom(double start, Handle handle, std::shared_ptr<void> state);

    double now_ = 0;
    float timeScale_ = 1;
    Handle runningHandle_ = 0;
    bool runningCancelled_ = false;
    std::uint64_t nextOrder_ = 1;
    Handle nextHandle_ = 1;
    std::vector<Entry> entries_;
};

}  // namespace gw
