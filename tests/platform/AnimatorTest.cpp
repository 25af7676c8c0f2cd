// Animation controllers (reading, checks, positions) and the animator (moments on the game
// clock under any frame pattern, looping clips, attached moments).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/AnimationController.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"

namespace gw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The folder comes from a macro that the build must define, so the tests find their fixtures
// whatever directory they are started in.
const fs::path kFixtures = fs::path(GRIDWAR_FIXTURES_DIR) / "animations";

// A failed load is recorded as a failure but does not end the test, since a fatal ASSERT cannot be
// used in a function that returns a value. The caller then gets null and has to check it before
// use.
std::shared_ptr<const AnimationController> fixture(const char* name) {
    auto loaded = loadAnimationController((kFixtures / name).string());
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().message());
    return loaded.ok() ? loaded.value() : nullptr;
}

// --- controllers ---

TEST(AnimationControllerTest, FixturesGiveClipsByPositionAndStates) {
    // Several states may share one clip: in the land fixture both "go" and "up" play position 2.
    // The strikes list is indexed by the digit in "attack0" to "attack3".
    struct Case {
        const char* file;
        int clips;
        std::vector<std::pair<std::string, int>> states;
        std::vector<int> strikes;  // Right, Up, Down, Left
    };
    const Case cases[] = {
        {"land.json", 8, {{"loop", 0}, {"injured", 1}, {"go", 2}, {"up", 2}, {"die", 3}}, {4, 5, 6, 7}},
        {"water.json",
         11,
         {{"loop", 0}, {"injured", 1}, {"go", 2}, {"die", 3}, {"water", 4}, {"waterdie", 5}, {"waterinjured", 6}},
         {7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto ctl = fixture(c.file);
        ASSERT_TRUE(ctl);
        EXPECT_EQ(ctl->clipCount(), c.clips);
        for (const auto& [state, pos] : c.states) EXPECT_EQ(ctl->stateClip(state), pos) << state;
        for (int d = 0; d < 4; ++d) {
            // The argument runs from 4 to 7 for both kinds of set and is not itself the clip's
            // position. With the water fixture attackClip(4) gives 7, because three more clips
            // stand before the strikes there. The state name must lead to the same clip.
            EXPECT_EQ(ctl->attackClip(4 + d), c.strikes[static_cast<size_t>(d)]);
            EXPECT_EQ(ctl->stateClip("attack" + std::to_string(d)), c.strikes[static_cast<size_t>(d)]);
        }
        EXPECT_EQ(ctl->stateClip("swim"), -1);
        // Positions count from 0, so the clip count itself is the first position past the end.
        // Both ends of the range are tried, and each must give null.
        EXPECT_EQ(ctl->clip(c.clips), nullptr);
        EXPECT_EQ(ctl->clip(-1), nullptr);
    }
    auto land = fixture("land.json");
    const AnimationClip* strike = land->clip(4);
    // Frames are kept in time order whatever the file order.
    ASSERT_EQ(strike->frames.size(), 2u);
    EXPECT_EQ(strike->frames[0].sprite, "X_t_attack0_0");
    EXPECT_FLOAT_EQ(strike->frames[1].time, 0.25f);
    // The length is independent of the last frame: the second picture starts at 0.25 and the clip
    // still runs to 0.6. The strike's end moment in the animator tests rests on this value.
    EXPECT_FLOAT_EQ(strike->length, 0.6f);
    EXPECT_FALSE(strike->loop);
    ASSERT_EQ(strike->events.size(), 1u);
    EXPECT_EQ(strike->events[0].name, "shot");
    EXPECT_TRUE(land->clip(0)->loop);
}

// Starts each test from a fixture that loads, so that a single edit brings in a single fault and
// the error line can be compared as a whole. The files are written to a temporary folder that is
// removed afterwards.
class MalformedControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("gridwar-anim-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(dir_);
        base_ = json::parse(*Resources::readFile((kFixtures / "land.json").string()));
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Each call overwrites the same file and returns its path, which the error messages begin
    // with. The unnamed stream is destroyed at the end of its statement, so the text is flushed
    // and closed before the loader opens the file.
    std::string write(const std::string& text) {
        std::string p = (dir_ / "bad.json").string();
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    fs::path dir_;
    json base_;
};

TEST_F(MalformedControllerTest, OneLineNamesFileKeyAndFault) {
    struct Case {
        const char* what;
        // The edit gets the document by reference, so it can replace the root itself and not only
        // change members.
        std::function<void(json&)> edit;
        std::string message;  // after "FILE: "
    };
    // Messages give the path to the faulty key with list positions counted from 0. Values are
    // quoted only in part: for the clip of 1,048,576 letters the message keeps the opening quote
    // and 79 letters, 80 characters in all, and then "...". The last case names a clip that exists
    // but stands at the wrong position, so finding the name in the list is not enough.
    const std::vector<Case> cases = {
        {"root", [](json& j) { j = json::array(); }, "expected an object, found array"},
        {"name", [](json& j) { j.erase("name"); }, "name: is missing"},
        {"count", [](json& j) { j["clips"].erase(7); }, "clips: has 7 clips; expected 8 (land) or 11 (with water)"},
        {"clip", [](json& j) { j["clips"][5] = 3; }, "clips[5]: expected an object, found 3"},
        {"long clip", [](json& j) { j["clips"][5] = std::string(1 << 20, 'x') + "\n"; },
         "clips[5]: expected an object, found \"" + std::string(79, 'x') + "..."},
        {"length", [](json& j) { j["clips"][2]["length"] = 0; }, "clips[2].length: must be above 0, found 0"},
        {"loop", [](json& j) { j["clips"][0]["loop"] = "yes"; },
         "clips[0].loop: expected true or false, found \"yes\""},
        {"frames", [](json& j) { j["clips"][1].erase("frames"); }, "clips[1].frames: is missing"},
        {"time", [](json& j) { j["clips"][0]["frames"][1]["time"] = 2.0; },
         "clips[0].frames[1].time: time 2.0 lies outside the clip (0 to its length)"},
        {"sprite", [](json& j) { j["clips"][3]["frames"][0].erase("sprite"); },
         "clips[3].frames[0].sprite: is missing"},
        {"events", [](json& j) { j["clips"][4]["events"] = "shot"; },
         "clips[4].events: expected a list, found \"shot\""},
        {"duplicate", [](json& j) { j["clips"][2]["name"] = "loop"; },
         "clips[2].name: \"loop\" is already the name of clip 0"},
        {"unknown clip", [](json& j) { j["states"]["go"] = "run"; },
         "states.go: names clip \"run\", which is not in the clip list"},
        {"missing state", [](json& j) { j["states"].erase("attack2"); },
         "states: has no state \"attack2\" (the strike downwards)"},
        {"position", [](json& j) { j["states"]["die"] = "loop"; },
         "states.die: plays the clip at position 0; the death must be the clip at position 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the faults from adding up.
        json j = base_;
        c.edit(j);
        std::string file = write(j.dump(1));
        auto loaded = loadAnimationController(file);
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().message(), file + ": " + c.message);
    }
    std::string file = write("{\n  \"name\": \"t\",\n  \"clips\": [\n");
    auto broken = loadAnimationController(file);
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().message().rfind(file + ":4: invalid JSON: ", 0), 0u) << broken.error().message();
    // A clip nested 100,000 deep once overflowed the stack while the error line printed it.
    file = write("{\n  \"name\": \"t\",\n  \"clips\": [" + std::string(100000, '[') + std::string(100000, ']') + "]}");
    auto deep = loadAnimationController(file);
    ASSERT_FALSE(deep.ok());
    // All the brackets stand on the third line, and the depth limit is reported there before the
    // nesting is followed further.
    EXPECT_EQ(deep.error().message(), file + ":3: arrays and objects nested deeper than 64 levels");
    auto missing = loadAnimationController((dir_ / "none.json").string());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message(), (dir_ / "none.json").string() + ": cannot read the file");
}

TEST(AnimationControllerTest, CacheKeepsControllersByResourcePath) {
    // Emptied first, so that controllers loaded by earlier tests in the same process play no part.
    clearAnimationControllerCache();
    auto a = getAnimationController("AnimationController/Race1_BuBing");
    auto b = getAnimationController("AnimationController/Race1_BuBing");
    ASSERT_TRUE(a.ok()) << a.error().message();
    EXPECT_EQ(a.value().get(), b.value().get());
    auto none = getAnimationController("AnimationController/Race1_Nobody");
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().message(),
              Resources::assetPath("AnimationController/Race1_Nobody") + ": cannot read the file");
    clearAnimationControllerCache();
    auto c = getAnimationController("AnimationController/Race1_BuBing");
    // The first result still keeps the old controller alive, so its address cannot be used again
    // and a different address proves a new load.
    EXPECT_NE(c.value().get(), a.value().get());
}

TEST(AnimationControllerTest, EveryAnimationSetOfTheGameLoads) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(Resources::dataDir()) / "animations")) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        auto loaded = loadAnimationController(entry.path().string());
        ASSERT_TRUE(loaded.ok()) << loaded.error().message();
        // The file name and the name inside the file must agree: a set named "BuBing" has to be in
        // Race1_BuBing.json.
        EXPECT_EQ("Race1_" + loaded.value()->name, entry.path().stem().string());
    }
    // Without the count, a lost file or an empty folder would pass unnoticed. Change it whenever a
    // set is added or removed.
    EXPECT_EQ(count, 29);
}

// --- animator ---

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override { clock.reset(); }
    void TearDown() override { clock.reset(); }
    // Runs the clock through a step pattern (repeated) until `until` seconds have passed.
    void run(const std::vector<float>& steps, double until, Animator* withUpdate = nullptr) {
        // The end is checked before each step, so the clock may run past it: steps of 2.0 until
        // 3.0 stop at 4.0. The small slack prevents an extra step when the sum falls just short
        // through rounding. The list must hold at least one step above 0, or the loop would not
        // end.
        size_t i = 0;
        while (clock.now() < until - 1e-9) {
            clock.update(steps[i++ % steps.size()]);
            if (withUpdate) withUpdate->update();
        }
    }
    std::function<void()> note(const std::string& what) {
        // Stores the clock reading inside the callback, so a test sees the time the clock shows
        // for that moment and not the end of the frame. The text is copied because the callback
        // outlives this call.
        return [this, what] { seen.push_back({what, clock.now()}); };
    }
    void listen(Animator& a) {
        // Pictures and events go into one list, which makes their order testable; the "event:"
        // prefix tells them apart.
        a.onFrame = [this](const std::string& s) { seen.push_back({s, clock.now()}); };
        a.onEvent = [this](const std::string& e) { seen.push_back({"event:" + e, clock.now()}); };
    }
    struct Seen {
        std::string what;
        double at;
    };
    // The animators are built on this clock by reference. As a member of the fixture it outlives
    // those made in the test bodies.
    Scheduler clock;
    std::vector<Seen> seen;
};

// The clock reading of a moment t clip seconds into a clip started at 0.
double due(float t, float speed) { return static_cast<double>(t / speed); }

TEST_F(AnimatorTest, StrikeMomentsFireOnceInOrderAtTheirTimesUnderAnyStepPattern) {
    const std::vector<std::vector<float>> patterns = {
        {1.0f / 60},                                  // the window at 60 frames a second
        {1.0f / 30},                                  // a slow window
        {0.013f, 0.05f, 0.001f, 0.2f, 0.0f, 0.031f},  // irregular frames
        {2.0f},                                       // one frame longer than the whole clip
    };
    for (float speed : {1.0f, 0.8f}) {
        for (const auto& pattern : patterns) {
            SCOPED_TRACE("speed " + std::to_string(speed) + ", first step " + std::to_string(pattern[0]));
            clock.reset();
            seen.clear();
            Animator a(clock);
            listen(a);
            a.setController(fixture("land.json"));
            a.setSpeed(speed);
            // Moments are attached to a clip position before the clip plays and wait there.
            // Playing the state takes them over, which is why the waiting count falls from 2 to 0.
            ASSERT_TRUE(a.addMoment(4, 1.0f / 12, note("hit")));
            ASSERT_TRUE(a.addMomentAtEnd(4, note("end")));
            EXPECT_EQ(a.waitingMoments(4), 2u);
            ASSERT_TRUE(a.play("attack0"));
            EXPECT_EQ(a.waitingMoments(4), 0u);
            EXPECT_EQ(a.clipPosition(), 4);
            // The animator gets no update calls here: a clip that does not loop must deliver its
            // moments through the clock alone.
            run(pattern, 3.0);
            const std::vector<std::pair<std::string, float>> expected = {
                {"X_t_attack0_0", 0.0f}, {"hit", 1.0f / 12}, {"X_t_attack0_1", 0.25f},
                {"event:shot", 0.5f},    {"end", 0.6f},
            };
            ASSERT_EQ(seen.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(seen[i].what, expected[i].first);
                // Even a single frame of 2 s must give each moment its own reading: at speed 0.8
                // the shot comes at 0.5 / 0.8 = 0.625 and the end at 0.6 / 0.8 = 0.75. The
                // comparison allows only the last few bits of a double, so the expected value is
                // divided as float and then widened.
                EXPECT_DOUBLE_EQ(seen[i].at, due(expected[i].second, speed)) << seen[i].what;
            }
            EXPECT_TRUE(a.isFinished());
            EXPECT_EQ(clock.pendingCount(), 0u);
        }
    }
    // The hit of a unit's strike: 1/12 s of clip time, 0.104167 s of game clock at speed 0.8.
    EXPECT_NEAR(due(1.0f / 12, 0.8f), 0.1041667, 1e-6);
}

TEST_F(AnimatorTest, AMomentsCallbackTimesWhatItSchedulesFromItsOwnMoment) {
    Animator a(clock);
    a.setController(fixture("land.json"));
    // The frame runs from 0 to 0.25 and the moment falls at 0.1. The delayed call must count from
    // there and come at 0.3; counted from the end of the frame it would come at 0.45.
    a.addMoment(4, 0.1f, [&] { clock.delayCall(0.2f, note("after")); });
    a.play("attack0");
    run({0.25f}, 1.0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].at, 0.3, 1e-6);
}

TEST_F(AnimatorTest, AnotherPlayDropsWhatHasNotComeAndMomentsWaitForTheirClip) {
    Animator a(clock);
    a.setController(fixture("land.json"));
    a.addMomentAtEnd(4, note("strike end"));
    a.addMomentAtEnd(1, note("injured end"));
    a.play("attack0");
    // Halfway through the strike, whose end would have come at 0.6. The next two updates take the
    // clock to 1.3 and then 1.8, so the hit reaction starts at 1.3 and ends at 1.7.
    clock.update(0.3f);
    a.play("loop");  // the strike is cut short: its end never comes
    clock.update(1.0f);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(a.waitingMoments(1), 1u);  // still waiting for the hit reaction to play
    a.play("injured");
    clock.update(0.5f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "injured end");
    EXPECT_NEAR(seen[0].at, 1.3 + 0.4, 1e-6);
    a.play("injured");  // a second play has no moment left: each fires once
    clock.update(1.0f);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(AnimatorTest, LoopingClipsHandOutEveryCycleThroughUpdateAndLeaveNothingPending) {
    struct Case {
        const char* what;
        std::vector<float> steps;
        double until;
        std::vector<std::pair<std::string, double>> expected;
    };
    // One cycle lasts 1 s, with pictures at 0 and 0.5 and the event at 0.75. Running to 2.05 takes
    // in two full cycles and the first picture of the third.
    const std::vector<std::pair<std::string, double>> twoCycles = {
        {"X_t_loop_0", 0.0}, {"X_t_loop_1", 0.5},   {"event:blink", 0.75}, {"X_t_loop_0", 1.0},
        {"X_t_loop_1", 1.5}, {"event:blink", 1.75}, {"X_t_loop_0", 2.0},
    };
    // In the long frame the clock jumps to 2.6, and what is handed out lies within the last clip
    // length, from 1.6 to 2.6: the event of 1.75, then the pictures of 2.0 and 2.5. The order
    // therefore begins with the event.
    const Case cases[] = {
        {"1/60 steps", {1.0f / 60}, 2.05, twoCycles},
        {"irregular steps", {0.013f, 0.05f, 0.001f, 0.2f, 0.031f}, 2.05, twoCycles},
        // A frame of several cycles shows only the last cycle's moments.
        {"one long frame",
         {2.6f},
         2.5,
         {{"X_t_loop_0", 0.0}, {"event:blink", 2.6}, {"X_t_loop_0", 2.6}, {"X_t_loop_1", 2.6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock.reset();
        seen.clear();
        Animator a(clock);
        listen(a);
        a.setController(fixture("land.json"));
        a.play("loop");
        a.update();  // the first picture shows at once
        run(c.steps, c.until, &a);
        // The clip is still looping here, yet it holds no call on the clock. Code that waits for
        // the clock to be idle would otherwise wait forever.
        EXPECT_EQ(clock.pendingCount(), 0u);
        ASSERT_EQ(seen.size(), c.expected.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].what, c.expected[i].first) << i;
            if (c.steps.size() == 1 && c.steps[0] > 1) continue;
            // Handed out in the first update at or after the moment.
            EXPECT_GE(seen[i].at + 1e-6, c.expected[i].second) << i;
            // A moment can be late by at most one step, and 0.2 is the longest step in these
            // patterns.
            EXPECT_LT(seen[i].at, c.expected[i].second + 0.2 + 1e-6) << i;
        }
    }
}

// Without pictures (the simulator) the same events and attached moments come at the same times,
// no picture is handed out, and the clock has calls pending for exactly as long as with pictures.
TEST_F(AnimatorTest, WithoutPicturesEveryOtherMomentKeepsItsTimeAndTheClockStaysBusyAsLong) {
    struct Run {
        std::vector<std::pair<std::string, double>> moments;
        double busyUntil = -1;  // the clock reading at which nothing was pending any more
    };
    auto play = [&](const char* state, bool withMoment, bool pictures) {
        // This setting is shared by all animators, so it is set before the new one is made and has
        // to be switched back on when the test is done.
        Animator::setPicturesShown(pictures);
        clock.reset();
        seen.clear();
        Run out;
        {
            Animator a(clock);
            listen(a);
            a.setController(fixture("land.json"));
            a.setSpeed(0.8f);
            if (withMoment) a.addMoment(4, 1.0f / 12, note("hit"));
            a.play(state);
            a.update();
            while (clock.now() < 2.0) {
                // Looked at before each step, so the first idle reading is kept. For the looping
                // clip that is 0, with or without pictures.
                if (out.busyUntil < 0 && clock.pendingCount() == 0) out.busyUntil = clock.now();
                clock.update(1.0f / 60);
                a.update();
            }
        }
        // Sprite names in the fixture begin with "X_", so this leaves the events and the attached
        // moments.
        for (const Seen& s : seen)
            if (s.what.rfind("X_", 0) != 0) out.moments.push_back({s.what, s.at});
        out.busyUntil = std::max(out.busyUntil, 0.0);
        return out;
    };
    for (auto [state, withMoment] : {std::pair{"attack0", true}, {"die", false}, {"injured", false}, {"loop", false}}) {
        SCOPED_TRACE(state);
        const Run shown = play(state, withMoment, true);
        // Has to be counted before the second run, which clears the shared list.
        const size_t pictures = seen.size() - shown.moments.size();
        const Run hidden = play(state, withMoment, false);
        EXPECT_GT(pictures, 0u);
        EXPECT_EQ(seen.size(), hidden.moments.size());  // no picture at all
        // Times are compared exactly. Both runs take the same steps, so any difference comes from
        // the picture setting.
        EXPECT_EQ(hidden.moments, shown.moments);
        EXPECT_EQ(hidden.busyUntil, shown.busyUntil);
    }
    Animator::setPicturesShown(true);
    // What the cases above rest on: the death keeps the clock busy until its last picture.
    EXPECT_GT(play("die", false, false).busyUntil, 0.4 / 0.8 - 0.02);
    // The run just above switched the pictures off again, and later tests in this process expect
    // them on.
    Animator::setPicturesShown(true);
}

TEST_F(AnimatorTest, SpeedChangeKeepsTheClipTimeReached) {
    Animator a(clock);
    a.setController(fixture("land.json"));
    a.addMomentAtEnd(3, note("died"));
    a.play("die");
    clock.update(0.4f);  // half of the 0.8 s death
    // The end was due at 0.8 and has to be moved: 0.4 clip seconds remain, so it now comes at 0.4
    // + 0.4 / 0.5 = 1.2. The clock stands at 1.1 after the next update and at 1.3 after the one
    // that follows.
    a.setSpeed(0.5f);
    EXPECT_NEAR(a.time(), 0.4, 1e-6);
    clock.update(0.7f);
    EXPECT_TRUE(seen.empty());
    clock.update(0.2f);  // 0.4 clip seconds left at half speed: 0.8 s of clock
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].at, 1.2, 1e-6);
    Log::setQuiet(true);
    Log::startCapture();
    // Clip time is divided by the speed to get clock time, so 0 cannot be used. The call is
    // refused and the earlier speed stays.
    a.setSpeed(0);
    EXPECT_TRUE(Log::capturedContains("Animator: speed 0.000000 refused"));
    Log::stopCapture();
    Log::setQuiet(false);
    EXPECT_FLOAT_EQ(a.speed(), 0.5f);
}

TEST_F(AnimatorTest, UnknownStatesAndMissingClipsChangeNothing) {
    Animator a(clock);
    Log::setQuiet(true);
    Log::startCapture();
    EXPECT_FALSE(a.play("loop"));
    EXPECT_FALSE(a.addMoment(4, 0.1f, note("x")));
    a.setController(fixture("land.json"));
    ASSERT_TRUE(a.play("go"));
    EXPECT_FALSE(a.play("swim"));
    // The land set has positions 0 to 7, so 8 is the first one outside it.
    EXPECT_FALSE(a.addMoment(8, 0.1f, note("x")));
    auto lines = Log::stopCapture();
    Log::setQuiet(false);
    EXPECT_EQ(a.stateName(), "go");
    // Four calls are refused but only two lines appear: a refused play is logged, while a refused
    // moment is told by its return value alone.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Animator: no animation set to play \"loop\"");
    EXPECT_EQ(lines[1].text, "Animator: t has no state \"swim\"");
}

TEST_F(AnimatorTest, AMomentMayEndItsAnimator) {
    auto a = std::make_unique<Animator>(clock);
    a->setController(fixture("land.json"));
    // The animator is destroyed inside its own callback, at 0.2 of an update that goes on to 1.0.
    // After running a moment it must therefore not touch its own members, and its destructor must
    // withdraw the calls still on the clock, or the end moment would run for an animator that is
    // gone.
    a->addMoment(3, 0.2f, [&] { a.reset(); });
    a->addMomentAtEnd(3, note("never"));
    a->play("die");
    clock.update(1.0f);
    EXPECT_EQ(a, nullptr);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(clock.pendingCount(), 0u);
}

}  // namespace
}  // namespace gw
