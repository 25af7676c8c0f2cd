// The animation relay of a unit: strike, hit reaction and death moments acted on once and on
// time, the water variants, the recolouring of frame pictures, and the game's animation sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/AnimationController.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "tests/ProcessState.h"
#include "units/ActorTemplates.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarActorAni.h"

namespace gw {
namespace {

using TT = TerrainType;

// A file that fails to load is recorded as a test failure, but the test goes on with a null
// controller, the state of a relay that has no clips.
std::shared_ptr<const AnimationController> fixture(const std::string& name) {
    auto loaded = loadAnimationController(std::string(GRIDWAR_FIXTURES_DIR) + "/animations/" + name);
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().message());
    return loaded.ok() ? loaded.value() : nullptr;
}

// A unit with its relay on a private clock; every hook notes what it was told and when.
class WarActorAniTest : public ::testing::Test {
protected:
    // Full hit points make a hit reaction end in idle, and a friendly unit in HongSe keeps the
    // "Color1" prefix of its frames. Tests that need death or another colour change the unit
    // afterwards.
    void SetUp() override {
        test::resetProcessState();
        unit._currentHp = 100;
        unit._ownner = Ownner::Friendly;
        unit._playerColor = PlayerColor::HongSe;
        make("land.json");
    }
    // Builds a new relay, so nothing an earlier one remembered, such as its idle picture, carries
    // over. The unit, the clock and the recorded lists are shared and stay as they are; a test
    // that calls this again clears them itself where it matters.
    void make(const std::string& controller) {
        ani = std::make_unique<WarActorAni>(&unit, clock);
        ani->animator().setController(fixture(controller));
        // Ignores the tile and reads the member at the time of the call, so a test can set terrain
        // after make() and before the play call.
        ani->terrainAt = [this](Vector3Int) { return terrain; };
        ani->onAttackHit = note("hit");
        ani->onAttackEnd = note("end");
        ani->onShowHp = note("hp");
        ani->onInjuredEnd = note("dying");
        ani->onDieEnd = note("dead");
        ani->onFramePicture = [this](const std::string& p) { pictures.push_back(p); };
    }
    // The name is captured by value because the hook runs long after the argument is gone. The
    // time is read when the hook fires, not when it is made.
    std::function<void()> note(const std::string& what) {
        return [this, what] { seen.push_back({what, clock.now()}); };
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& s : seen) out.push_back(s.what);
        return out;
    }
    // Steps the private clock in frames of 1/60 second. The margin of 1e-9 keeps a rounding error
    // in the summed time from adding one more frame.
    void runFor(double seconds) {
        double until = clock.now() + seconds;
        while (clock.now() < until - 1e-9) clock.update(1.0f / 60);
    }
    struct Seen {
        std::string what;
        double at;
    };
    // Declared before the relay, as is the unit: members are destroyed in reverse order, so the
    // relay goes first and does not outlive the clock and the unit it was given.
    Scheduler clock;
    WarActor unit;
    TT terrain = TT::Land;
    std::unique_ptr<WarActorAni> ani;
    std::vector<Seen> seen;
    std::vector<std::string> pictures;
};

// Clock reading of a clip time at the units' animation speed, from a start at 0.
double atUnitSpeed(float clipTime) { return static_cast<double>(clipTime / WarActorAni::ANISPEED); }

TEST_F(WarActorAniTest, StrikeHitsAtOneTwelfthAndEndsAtTheClipEndOnceForEveryDirection) {
    struct Case {
        const char* controller;
        AttackType type;
        int position;
        const char* state;
    };
    // The attack clips of the water set sit three positions later than those of the land set, so
    // the position has to be looked up in the set in use. The state name follows the direction
    // alone.
    const Case cases[] = {
        {"land.json", AttackType::Right, 4, "attack0"},  {"land.json", AttackType::Up, 5, "attack1"},
        {"land.json", AttackType::Down, 6, "attack2"},   {"land.json", AttackType::Left, 7, "attack3"},
        {"water.json", AttackType::Right, 7, "attack0"}, {"water.json", AttackType::Up, 8, "attack1"},
        {"water.json", AttackType::Down, 9, "attack2"},  {"water.json", AttackType::Left, 10, "attack3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.controller) + " " + c.state);
        // The expected times count from 0, so the clock goes back to 0 before the new relay starts
        // a strike.
        clock.reset();
        seen.clear();
        make(c.controller);
        ani->playAttack(c.type);
        EXPECT_EQ(ani->animator().stateName(), c.state);
        EXPECT_EQ(ani->animator().clipPosition(), c.position);
        // Both flags are up while the moments are still to come and down once they have been acted
        // on, which is the state in which the repeated calls below add nothing.
        EXPECT_TRUE(ani->isATKEvent && ani->isATKEndEvent);
        runFor(2.0);
        ASSERT_EQ(names(), (std::vector<std::string>{"hit", "hp", "end"}));
        // At speed 0.8 the hit falls at about 0.104 seconds, between two frames of 1/60. The exact
        // match shows that a callback sees its own due time on the clock, not the end of the frame
        // that ran it.
        EXPECT_DOUBLE_EQ(seen[0].at, atUnitSpeed(0.083333336f));
        EXPECT_DOUBLE_EQ(seen[2].at, atUnitSpeed(0.6f));
        EXPECT_FALSE(ani->isATKEvent || ani->isATKEndEvent);
        ani->attAni();  // a late or repeated moment is not acted on again
        ani->attAniEnd();
        EXPECT_EQ(seen.size(), 3u);
    }
}

TEST_F(WarActorAniTest, HitReactionEndsInIdleOrInTheDyingCountDown) {
    ani->playInjured();
    EXPECT_EQ(ani->animator().stateName(), "injured");
    runFor(1.0);
    EXPECT_EQ(names(), (std::vector<std::string>{"hp"}));
    // The clip lasts 0.4 seconds, which at speed 0.8 is 0.5 seconds on the clock.
    EXPECT_NEAR(seen[0].at, atUnitSpeed(0.4f), 1e-6);
    EXPECT_EQ(ani->animator().stateName(), "loop");

    seen.clear();
    // With no hit points left, the same clip ends by reporting "dying" and the relay stays in
    // "injured" instead of going back to idle.
    unit._currentHp = 0;
    ani->playInjured();
    runFor(1.0);
    EXPECT_EQ(names(), (std::vector<std::string>{"hp", "dying"}));
    EXPECT_EQ(ani->animator().stateName(), "injured");  // the count-down decides what comes next
    ani->injuredEnd();
    EXPECT_EQ(seen.size(), 2u);

    // The clock has already run through two hit reactions, so the end of the death, 0.8 / 0.8 = 1
    // second, is measured from here.
    const double start = clock.now();
    ani->playDie();
    runFor(2.0);
    EXPECT_EQ(names(), (std::vector<std::string>{"hp", "dying", "dead"}));
    EXPECT_DOUBLE_EQ(seen[2].at, start + atUnitSpeed(0.8f));
    ani->aniEnd();
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(WarActorAniTest, TheEndOfADeathMayRemoveTheUnit) {
    // The hook destroys the relay that is calling it, and with it the function object being run.
    // The relay must therefore not touch its own members after this call.
    ani->onDieEnd = [this] { ani.reset(); };
    ani->playDie();
    runFor(2.0);
    EXPECT_EQ(ani, nullptr);
    // A callback left on the clock could reach into the destroyed relay, so none may remain.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(WarActorAniTest, WaterVariantsOnSeaWeedsAndReefWhenTheSetHasThem) {
    struct Case {
        const char* controller;
        TT terrain;
        const char* idle;
        const char* walk;
        const char* injured;
        const char* die;
    };
    // Sea, Waterweeds and Reef choose the water states, but only if the set has them; River and
    // Swamp count as land here. In the water, idle and walking share one state.
    const Case cases[] = {
        {"water.json", TT::Sea, "water", "water", "waterinjured", "waterdie"},
        {"water.json", TT::Waterweeds, "water", "water", "waterinjured", "waterdie"},
        {"water.json", TT::Reef, "water", "water", "waterinjured", "waterdie"},
        {"water.json", TT::River, "loop", "go", "injured", "die"},
        {"water.json", TT::Swamp, "loop", "go", "injured", "die"},
        {"water.json", TT::Land, "loop", "go", "injured", "die"},
        {"land.json", TT::Sea, "loop", "go", "injured", "die"},
        {"land.json", TT::Reef, "loop", "go", "injured", "die"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.controller) + " " + terrainName(c.terrain));
        make(c.controller);
        terrain = c.terrain;
        ani->playIdle();
        EXPECT_EQ(ani->animator().stateName(), c.idle);
        ani->playWalk(false);
        EXPECT_EQ(ani->animator().stateName(), c.walk);
        // Walking up has no water form, so every row expects the same state.
        ani->playWalk(true);
        EXPECT_EQ(ani->animator().stateName(), "up");
        ani->playInjured();
        EXPECT_EQ(ani->animator().stateName(), c.injured);
        ani->playDie();
        EXPECT_EQ(ani->animator().stateName(), c.die);
    }
    // The water hit reaction ends back in the water idle.
    make("water.json");
    terrain = TT::Sea;
    ani->playInjured();
    runFor(1.0);
    // The loop above does not advance the clock, so this reaction starts at 0 and its 0.3 clip
    // seconds end at 0.375. The shorter time also tells it apart from the land clip, which ends at
    // 0.5.
    EXPECT_NEAR(seen.back().at, atUnitSpeed(0.3f), 1e-6);
    EXPECT_EQ(ani->animator().stateName(), "water");
}

TEST_F(WarActorAniTest, FramePicturesTakeTheColourOfTheSide) {
    struct Case {
        const char* what;
        bool hero;
        Ownner owner;
        PlayerColor colour;
        const char* frame;
        const char* shown;  // "" = nothing shown, the colour log line instead
    };
    // Everything before the first underscore is replaced, whatever it was: "X_TanKe_die_3" in ZiSe
    // becomes "Color4_TanKe_die_3", and "loop", having no underscore, is replaced whole. The enemy
    // side gets Color2 even where its own colour, LvSe, would give Color3. PlayerColor::Enemy
    // gives "Country1_Color0" for ordinary units of either owner; an enemy hero still gets Color2,
    // and a friendly hero has no picture for it.
    const Case cases[] = {
        {"friendly red", false, Ownner::Friendly, PlayerColor::HongSe, "Color1_BuBing_attack0_1",
         "Color1_BuBing_attack0_1"},
        {"friendly blue", false, Ownner::Friendly, PlayerColor::LanSe, "Color1_BuBing_go_0", "Color2_BuBing_go_0"},
        {"friendly purple", false, Ownner::Friendly, PlayerColor::ZiSe, "X_TanKe_die_3", "Color4_TanKe_die_3"},
        {"no colour", false, Ownner::Friendly, PlayerColor::None, "Color1_TanKe_die_3", "Color0_TanKe_die_3"},
        {"enemy owner", false, Ownner::Enemy, PlayerColor::LvSe, "Color1_TanKe_die_3", "Color2_TanKe_die_3"},
        {"enemy colour", false, Ownner::Enemy, PlayerColor::Enemy, "Color1_TanKe_die_3", "Country1_Color0_TanKe_die_3"},
        {"enemy colour, friendly", false, Ownner::Friendly, PlayerColor::Enemy, "Color1_a_b", "Country1_Color0_a_b"},
        {"enemy hero", true, Ownner::Enemy, PlayerColor::Enemy, "Color1_Hero0_loop_0", "Color2_Hero0_loop_0"},
        {"hero, no such colour", true, Ownner::Friendly, PlayerColor::Enemy, "Color1_Hero0_loop_0", ""},
        {"one part", false, Ownner::Friendly, PlayerColor::LvSe, "loop", "Color3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pictures.clear();
        unit._warActorModel.isHero = c.hero;
        unit._ownner = c.owner;
        unit._playerColor = c.colour;
        // The capture spans a single frame, so the line counts below belong to this row alone.
        Log::startCapture();
        ani->aniSprite(c.frame);
        auto lines = Log::stopCapture();
        if (*c.shown) {
            EXPECT_EQ(pictures, (std::vector<std::string>{c.shown}));
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_TRUE(pictures.empty());
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].text, "没有这种颜色的图片啊");
        }
    }
}

TEST_F(WarActorAniTest, IdlePictureShopPreviewAndMissingPictures) {
    // The first idle-like frame shown becomes the idle picture; a water death frame never does.
    ani->aniSprite("Color1_ZhanJian_attack0_0");
    ani->aniSprite("Color1_ZhanJian_water_die_2");
    EXPECT_EQ(ani->_loopSprite, "");
    ani->aniSprite("Color1_ZhanJian_water_1");
    ani->aniSprite("Color1_ZhanJian_loop_0");
    EXPECT_EQ(ani->_loopSprite, "Color1_ZhanJian_water_1");
    // All four frames were shown; the rules for the idle picture decide only what is remembered,
    // not what is displayed.
    EXPECT_EQ(pictures.size(), 4u);

    // A picture the atlas lacks leaves the current one.
    ani->hasPicture = [](const std::string& p) { return p != "Color1_ZhanJian_go_1"; };
    ani->aniSprite("Color1_ZhanJian_go_1");
    EXPECT_EQ(pictures.size(), 4u);

    // Without a unit the frames go to the shop preview in the first colour.
    WarActorAni shop(nullptr, clock);
    std::vector<std::string> shown;
    shop.onShopImage = [&](const std::string& p) { shown.push_back(p); };
    shop.aniSprite("Color2_PaoTing_loop_3");
    EXPECT_EQ(shop._shopImage, "Color1_PaoTing_loop_3");
    EXPECT_EQ(shown, (std::vector<std::string>{"Color1_PaoTing_loop_3"}));
    EXPECT_EQ(shop._loopSprite, "");
}

TEST_F(WarActorAniTest, LoopingFramesReachTheBodyThroughTheAnimator) {
    unit._playerColor = PlayerColor::LanSe;
    ani->playIdle();
    // Frames are shown when the animator is updated, so this call shows frame 0 before time
    // passes. After 0.7 seconds the second update shows frame 1, and the idle picture stays the
    // first one, already recoloured.
    ani->animator().update();
    clock.update(0.7f);  // 0.56 clip seconds at the units' speed
    ani->animator().update();
    EXPECT_EQ(pictures, (std::vector<std::string>{"Color2_t_loop_0", "Color2_t_loop_1"}));
    EXPECT_EQ(ani->_loopSprite, "Color2_t_loop_0");
}

TEST_F(WarActorAniTest, WithoutItsClipTheGameDoesNotWaitForTheAnimation) {
    // Without a controller there are no clip lengths to wait for. Every moment must still come, or
    // a battle waiting for a strike or a death to end would hang.
    ani->animator().setController(nullptr);
    // Quiet mode does not keep lines from the capture. It is switched back off so that later tests
    // log as usual.
    Log::setQuiet(true);
    Log::startCapture();
    ani->playAttack(AttackType::Up);
    ani->playDie();
    auto lines = Log::stopCapture();
    Log::setQuiet(false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "WarActorAni: no clip for \"attack1\" in no animation set");
    // A step of zero length is enough: the moments come in their usual order without any time
    // passing.
    clock.update(0.0f);
    EXPECT_EQ(names(), (std::vector<std::string>{"hit", "hp", "end", "dead"}));
}

TEST_F(WarActorAniTest, LoadsAnimationSetsByName) {
    // A LoadStatus that tests false means success.
    EXPECT_FALSE(ani->loadAnimationSet("BuBing"));
    EXPECT_EQ(ani->AniName(), "BuBing");
    EXPECT_EQ(ani->animator().controller()->clipCount(), 11);
    EXPECT_FLOAT_EQ(ani->animator().speed(), 0.8f);
    LoadStatus err = ani->loadAnimationSet("Nobody");
    ASSERT_TRUE(err);
    // The loader puts "Race1_" in front of the set name, and the message shows the resulting path.
    EXPECT_EQ(err->message(), Resources::assetPath("AnimationController/Race1_Nobody") + ": cannot read the file");
    EXPECT_EQ(ani->AniName(), "BuBing");  // a failed load keeps the set it had
    ASSERT_TRUE(ani->loadAnimationSet(""));
}

TEST(WarActorAniData, EveryUnitTypeHasAnAnimationSetWithItsWaterVariants) {
    // Other tests in this process may have loaded fixture data, which must not mix with the game's
    // own. The configuration then has to be loaded before the templates.
    test::resetProcessState();
    const std::string data = Resources::dataDir();
    ASSERT_FALSE(GameConfigManager::Instance().load(data));
    LoadStatus err = ActorTemplates::Instance().load(data);
    ASSERT_FALSE(err) << err->message();
    err = WarActorAni::checkAnimationSets(ActorTemplates::Instance());
    ASSERT_FALSE(err) << err->message();

    int units = 0;
    for (const auto& [id, t] : ActorTemplates::Instance().units()) {
        SCOPED_TRACE(id);
        ++units;
        const WarActorModel& m = t.model;
        if (const WarActorModel* configured = GameConfigManager::Instance().getModelById(id)) {
            EXPECT_EQ(configured->_animaionCtl, m._animaionCtl);
        }
        // The sets are looked up with the prefix for no owner; colours are applied later, frame by
        // frame.
        auto ctl = getAnimationController(GameConfigManager::getAniPrefix(Ownner::None) + m._animaionCtl);
        ASSERT_TRUE(ctl.ok());
        // Units that can stand on water (ships, and the wading foot units) show water variants.
        bool water = m._movement == WarActorModel::Movement::Sea || m._movement == WarActorModel::Movement::Shoes;
        // The three extra clips match the three water states: water, waterinjured and waterdie.
        EXPECT_EQ(ctl.value()->clipCount(), water ? 11 : 8);
        for (const AnimationClip& clip : ctl.value()->clips)
            for (const AnimationFrame& f : clip.frames)
                EXPECT_EQ(f.sprite.rfind("Color1_" + m._animaionCtl + "_", 0), 0u) << f.sprite;
        // The limits are in clip seconds; at speed 0.8 a strike takes between 0.625 and 0.875
        // seconds on the clock.
        float strike = ctl.value()->clip(ctl.value()->attackClip(4))->length;
        EXPECT_TRUE(strike >= 0.5f && strike <= 0.7f) << strike;
    }
    // An empty or shortened template list would pass the loop unnoticed, so the count is fixed.
    // Adding a unit type means raising it.
    EXPECT_EQ(units, 29);
}

}  // namespace
}  // namespace gw
