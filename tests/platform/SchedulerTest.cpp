/*
 * Drives the process-wide Scheduler by hand: a test schedules delayed calls or a sequence,
 * advances the clock with update(seconds), then compares what ran, in which order and at what
 * time. The callbacks write into containers owned by the test, so the order of entries is the
 * order of execution. Because the scheduler is a singleton shared by the whole process, the
 * fixture resets the process state before a test begins, and due times therefore count from zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Scheduler.h"
#include "tests/ProcessState.h"

namespace gw {
namespace {

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetProcessState(); }
    Scheduler& s = Scheduler::Instance();
    std::vector<std::string> log;
    std::function<void()> note(const std::string& what) {
        // The text is copied into the closure because the caller's temporary string is gone by the
        // time the call runs; the log is reached through the fixture, which must still exist then.
        return [this, what] { log.push_back(what); };
    }
};

TEST_F(SchedulerTest, RunsDueCallsInDueOrderAndTiesInScheduleOrder) {
    s.delayCall(0.3f, note("c"));
    s.delayCall(0.1f, note("a"));
    s.delayCall(0.2f, note("b1"));
    s.delayCall(0.2f, note("b2"));
    s.delayCall(0.0f, note("now"));
    s.update(0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"now"}));
    // The clock stands at 0.25, past 0.1 and 0.2 but short of 0.3, so "c" stays pending although
    // it was scheduled first.
    s.update(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"now", "a", "b1", "b2"}));
    EXPECT_EQ(s.pendingCount(), 1u);
    s.update(0.05f);
    EXPECT_EQ(log.back(), "c");
    EXPECT_EQ(s.pendingCount(), 0u);
}

TEST_F(SchedulerTest, CallsScheduledWhileRunningThatFallDueRunInTheSameStep) {
    // Inside the callback delays count from its due time 0.1, not from the step's end 0.2: the
    // three new calls fall due at 0.1, 0.15 and 1.1, and the last stays pending.
    s.delayCall(0.1f, [&] {
        log.push_back("first");
        EXPECT_FLOAT_EQ(static_cast<float>(s.now()), 0.1f);  // the call's own moment
        s.delayCall(0.0f, note("zero"));                     // due now: this step
        s.delayCall(0.05f, note("later"));                   // due within the step
        s.delayCall(1.0f, note("next"));                     // beyond the step
    });
    s.update(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "zero", "later"}));
    EXPECT_FLOAT_EQ(static_cast<float>(s.now()), 0.2f);
    EXPECT_EQ(s.pendingCount(), 1u);
}

TEST_F(SchedulerTest, TimeScaleStretchesTheClock) {
    s.setTimeScale(0.5f);
    s.delayCall(1.0f, note("x"));
    // 1.5 s at half speed is 0.75 s on the clock, short of 1.0; the next 0.5 s adds 0.25, and a
    // call due exactly at the step's end runs.
    s.update(1.5f);
    EXPECT_TRUE(log.empty());
    EXPECT_DOUBLE_EQ(s.now(), 0.75);
    s.update(0.5f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SchedulerTest, SequenceKeepsItsTimelineAcrossCoarseSteps) {
    std::vector<std::pair<std::string, double>> at;
    auto mark = [&](const char* n) { return [&at, n, this] { at.emplace_back(n, s.now()); }; };
    // Each callback sees its moment on the timeline, not the frame's end.
    auto h = s.sequence()
                 .callback(mark("start"))
                 .interval(1.0f)
                 .callback(mark("one"))
                 .interval(0.5f)
                 .callback(mark("oneAndHalf"))
                 .interval(2.0f)
                 .play();
    EXPECT_TRUE(s.pending(h));
    s.update(0.1f);
    ASSERT_EQ(at.size(), 1u);
    // The clock goes from 0.1 to 1.7, past the marks at 1.0 and 1.5.
    s.update(1.6f);  // both later callbacks fall due in this one step, in order
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[1].first, "one");
    EXPECT_EQ(at[2].first, "oneAndHalf");
    EXPECT_NEAR(at[1].second, 1.0, 1e-6);
    EXPECT_NEAR(at[2].second, 1.5, 1e-6);
    EXPECT_TRUE(s.pending(h));  // the trailing interval still runs
    // The intervals sum to 3.5: at 3.4 the sequence is still pending, at 3.6 it has ended.
    s.update(1.7f);
    EXPECT_TRUE(s.pending(h));
    s.update(0.2f);
    EXPECT_FALSE(s.pending(h));
}

TEST_F(SchedulerTest, CancelStopsCallsAndSequencesEvenFromTheirOwnCallback) {
    auto a = s.delayCall(0.1f, note("a"));
    s.delayCall(0.1f, note("b"));
    s.cancel(a);
    s.cancel(12345);  // unknown: ignored
    s.cancel(0);
    // Declared before the sequence is built because the callback captures it by reference. The
    // cancel works because play() returns the handle before the first callback runs; a callback
    // run inside play() would still see 0.
    Scheduler::Handle seq = 0;
    seq = s.sequence()
              .callback([&] {
                  log.push_back("s1");
                  s.cancel(seq);
              })
              .interval(0.1f)
              .callback(note("s2"))
              .play();
    s.update(1.0f);
    // "s1" is due at 0 and so precedes "b" at 0.1, though it was scheduled later.
    EXPECT_EQ(log, (std::vector<std::string>{"s1", "b"}));
    EXPECT_FALSE(s.pending(seq));
    EXPECT_EQ(s.pendingCount(), 0u);
}

TEST_F(SchedulerTest, ResetForgetsEverything) {
    s.delayCall(1.0f, note("x"));
    s.setTimeScale(3);
    // At triple speed this puts the clock at 0.6, so reset() has a running clock, a changed scale
    // and a pending call to clear.
    s.update(0.2f);
    s.reset();
    EXPECT_EQ(s.pendingCount(), 0u);
    EXPECT_EQ(s.now(), 0.0);
    EXPECT_EQ(s.timeScale(), 1.0f);
    s.update(10);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace gw
