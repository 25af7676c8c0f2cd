// The animator of a body: plays the clips of an animation controller by state name and turns
// the moments of a clip into calls: frame-name moments into onFrame(picture name), timed events
// into onEvent(name), and moments the game attaches at run time (the strike hit, the end of a
// death) into their callbacks.
//
// Timing. Every time in a clip is clip time; the animator's speed says how fast clip time runs
// against the game clock (speed 0.8: a moment 1/12 s into a clip comes 1/12 / 0.8 s of game
// clock after the clip started, a clip of 0.6 s ends 0.75 s after it started). Moments are
// timed from the clock reading at play(), never summed frame by frame:
//   - the moments of a clip that does not loop, and every attached moment, are calls on the
//     scheduler at their exact due time, so they run in due order with the game's other timed
//     calls whatever the frame length, and what they schedule is timed from their own moment;
//   - the repeating moments of a looping clip (its frames and events, every cycle) are handed
//     out by update(), once per frame, for every moment the clock has passed since the last
//     update (a frame longer than a whole cycle hands out the last cycle only). Only pictures
//     and events repeat, so a looping clip leaves nothing pending on the scheduler.
//
// Pictures can be switched off for the whole process (the simulator, where no one sees them):
// then no frame-name moment is handed out, and a clip that does not loop keeps one empty call
// at the time of its last picture, so the clock has calls pending for exactly as long as with
// pictures; events and attached moments come at the same times as ever.
//
// Attached moments wait on their clip and belong to its next start: play() of a state takes the
// moments waiting on that state's clip, each fires once during that play. Starting another play
// (or stop) drops the moments of the current play that have not come yet.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AnimationController.h"
#include "platform/Scheduler.h"

namespace gw {

class Animator {
public:
    explicit Animator(Scheduler& clock = Scheduler::Instance());
    ~Animator();
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    // Shows a picture of the clip (the frame-name moments).
    std::function<void(const std::string& spriteName)> onFrame;
    // A timed event of the clip.
    std::function<void(const std::string& eventName)> onEvent;

    // Uses another controller; stops what plays and forgets every waiting moment.
    void setController(std::shared_ptr<const AnimationController> controller);
    const AnimationController* controller() const { return controller_.get(); }
    // The clip at a position of the controller's list, or none.
    const AnimationClip* clip(int position) const;

    float speed() const { return speed_; }
    // Clip seconds per game-clock second; values of 0 or less are refused (logged, speed kept).
    // Changing it while a clip plays keeps the clip time reached and retimes what is to come.
    void setSpeed(float speed);

    // Starts the clip of a state from its beginning (again, when it already plays). An unknown
    // state, or no controller, is logged and changes nothing; returns whether it started.
    bool play(const std::string& state);
    // Stops playing; pending moments of the current play are dropped.
    void stop();

    bool isPlaying() const { return clipPosition_ >= 0; }
    const std::string& stateName() const { return state_; }
    int clipPosition() const { return clipPosition_; }
    const AnimationClip* currentClip() const { return clip(clipPosition_); }
    // Clip seconds since the current clip started (0 when nothing plays); not wrapped for loops.
    double time() const;
    // The current clip does not loop and its length has passed.
    bool isFinished() const;

    // Attaches a call at a time into the clip at a position (clamped to 0 ... the clip's length);
    // it fires once, in the clip's next play. False when there is no such clip.
    bool addMoment(int clipPosition, float time, std::function<void()> fn);
    // The same at the clip's end.
    bool addMomentAtEnd(int clipPosition, std::function<void()> fn);
    // Forgets every moment waiting for a clip to start.
    void clearMoments() { waiting_.clear(); }
    // Moments waiting on a clip (not yet taken by a play).
    size_t waitingMoments(int clipPosition) const;

    // Hands out the repeating moments of a looping clip that the clock has passed; call once a frame.
    void update();

    // Whether frame-name moments are handed out (true unless switched off); for the whole process.
    static bool picturesShown() { return picturesShown_; }
    static void setPicturesShown(bool on) { picturesShown_ = on; }

private:
    // One moment of a clip in time order: a picture, an event, or an attached call.
    struct Mark {
        float time = 0;
        enum class Kind { Frame, Event, Call } kind = Kind::Frame;
        std::string name;
        std::function<void()> fn;
    };
    struct Pending {
        Scheduler::Handle handle = 0;
        Mark mark;
    };

    void cancelPending();
    void schedule(std::uint64_t id, double dueClipTime, double fromClipTime);
    void fire(std::uint64_t id);
    void deliver(const Mark& mark);
    double clockNow() const { return clock_->now(); }

    Scheduler* clock_;
    std::shared_ptr<const AnimationController> controller_;
    float speed_ = 1.0f;
    std::string state_;
    int clipPosition_ = -1;
    double startTime_ = 0;  // clock reading when the current clip started
    std::uint64_t playSerial_ = 0;
    std::map<int, std::vector<Mark>> waiting_;
    std::map<std::uint64_t, Pending> pending_;
    std::uint64_t nextId_ = 1;
    // Looping clips: the clip's repeating moments and how far update() has handed them out.
    std::vector<Mark> loopMarks_;
    double loopDelivered_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    static inline bool picturesShown_ = true;
};

}  // namespace gw
