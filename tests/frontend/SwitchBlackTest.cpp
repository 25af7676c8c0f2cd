// The black transition overlay: the waiting action at the centre of an animation, the hiding at
// its end with the one game-start pass of a freshly loaded level, how black the screen is on the
// way, and the animation times read from their data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/GameManager.h"
#include "frontend/LevelStart.h"
#include "frontend/SwitchBlack.h"
#include "platform/Scheduler.h"
#include "tests/ProcessState.h"

namespace gw {
namespace {

class SwitchBlackTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetProcessState();
        black.timing.gameIn = {0.375f, 1.0f};
        black.timing.gameOverIn = {0.5f, 1.25f};
        // Count the game-start passes by what follows them.
        black.onGameStartPass = [this] { log.push_back("gameStart"); };
    }
    void TearDown() override { test::resetProcessState(); }  // no call of the overlay is left on the clock
    // Advances the clock in steps of 1/8 s (exact in binary, so due times are met exactly).
    void run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kStep) Scheduler::Instance().update(kStep);
    }
    static constexpr float kStep = 0.125f;
    LevelStart scene;
    SwitchBlack black{&scene};
    std::vector<std::string> log;
};

TEST_F(SwitchBlackTest, TheActionRunsAtTheCentreAndTheOverlayHidesAtTheEnd) {
    struct Case {
        bool over;  // gameover_in rather than Game_in
        float centre, length;
    };
    for (const Case& c : {Case{false, 0.375f, 1.0f}, Case{true, 0.5f, 1.25f}}) {
        SCOPED_TRACE(c.over ? "gameover_in" : "Game_in");
        log.clear();
        scene.isStarRound = true;
        auto action = [this] { log.push_back("action"); };
        if (c.over)
            black.playGameOverIn(action);
        else
            black.playGameIn(action, false);
        EXPECT_TRUE(black.active());
        EXPECT_EQ(black.playing(), c.over ? "gameover_in" : "Game_in");
        run(c.centre - kStep);
        EXPECT_TRUE(log.empty());
        run(kStep);
        EXPECT_EQ(log, (std::vector<std::string>{"action"}));
        EXPECT_FLOAT_EQ(black.alpha(), 1.0f);
        run(c.length - c.centre - kStep);
        EXPECT_TRUE(black.active());
        run(kStep);
        // The end: the pending game-start pass once, then the overlay is gone.
        EXPECT_EQ(log, (std::vector<std::string>{"action", "gameStart"}));
        EXPECT_FALSE(black.active());
        EXPECT_FALSE(scene.isStarRound);
        EXPECT_EQ(black.playing(), "");
        run(1.0f);
        EXPECT_EQ(log.size(), 2u);
    }
}

TEST_F(SwitchBlackTest, HideRunsTheGameStartPassOnlyWhenARoundStartIsPending) {
    scene.isStarRound = false;
    black.playGameIn(nullptr, false);
    run(1.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(black.active());
    // Hidden twice after one fresh level: one pass.
    scene.isStarRound = true;
    black.hide();
    black.hide();
    EXPECT_EQ(log, (std::vector<std::string>{"gameStart"}));
}

TEST_F(SwitchBlackTest, MapClearingComesFirstAndANewTransitionReplacesTheOldOne) {
    black.clearMap = [this] { log.push_back("clear"); };
    black.playGameIn([this] { log.push_back("first"); }, true);
    EXPECT_EQ(log, (std::vector<std::string>{"clear"}));
    run(kStep);
    // The second transition takes over before the first reached its centre.
    black.playGameOverIn([this] { log.push_back("second"); });
    run(2.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"clear", "second"}));
    // Without clearing the map is left alone.
    log.clear();
    black.playGameIn(nullptr, false);
    EXPECT_TRUE(log.empty());
}

TEST_F(SwitchBlackTest, TheScreenDarkensToTheCentreThenClears) {
    black.playGameIn(nullptr, false);
    const float expected[] = {0, 1.0f / 3, 2.0f / 3, 1, 0.8f, 0.6f, 0.4f, 0.2f};
    for (float a : expected) {
        EXPECT_NEAR(black.alpha(), a, 1e-4f);
        run(kStep);
    }
    // From black: the second half only, and its end runs the pending pass.
    scene.isStarRound = true;
    run(1.0f);
    black.playGameInFromBlack();
    EXPECT_FLOAT_EQ(black.alpha(), 1.0f);
    run(0.25f);
    EXPECT_NEAR(black.alpha(), 0.6f, 1e-4f);
    run(0.375f);
    EXPECT_FALSE(black.active());
    EXPECT_EQ(log, (std::vector<std::string>{"gameStart"}));
}

TEST(SwitchBlackTiming, ReadsTheTimesAndRejectsBadOnes) {
    const auto dir = std::filesystem::temp_directory_path() / "gridwar-switchblack";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "transitions.json").string();
    struct Case {
        std::string text;
        std::string error;  // "" = loads
    };
    const Case cases[] = {
        {R"({"Game_in": {"centre": 0.2, "length": 0.5}})", ""},
        {R"({"Game_in": {"centre": 0.2}})", path + ": Game_in.length: is missing"},
        {R"({"gameover_in": {"centre": "x", "length": 1}})",
         path + ": gameover_in.centre: expected seconds from 0 to 60"},
        {R"({"Game_in": {"centre": 0.9, "length": 0.5}})",
         path + ": Game_in.centre: lies after the animation's length"},
        {R"({"Game_in": 3})", path + ": Game_in: expected an object with \"centre\" and \"length\""},
        {R"([1])", path + ": expected an object"},
    };
    for (const Case& c : cases) {
        std::ofstream(path) << c.text;
        auto t = SwitchBlack::Timing::load(path);
        if (c.error.empty()) {
            ASSERT_TRUE(t.ok()) << t.error().message();
            EXPECT_FLOAT_EQ(t->gameIn.centre, 0.2f);
            EXPECT_FLOAT_EQ(t->gameIn.length, 0.5f);
            EXPECT_FLOAT_EQ(t->gameOverIn.length, 1.4f);  // not given: the default
        } else {
            ASSERT_FALSE(t.ok()) << c.text;
            EXPECT_EQ(t.error().message(), c.error);
        }
    }
    auto missing = SwitchBlack::Timing::loadIfPresent((dir / "none.json").string());
    ASSERT_TRUE(missing.ok());
    EXPECT_FLOAT_EQ(missing->gameIn.centre, 0.35f);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gw
