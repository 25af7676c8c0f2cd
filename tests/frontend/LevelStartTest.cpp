// Starting a level: which map template a level number loads, the triggers that come with it,
// and choosing the loaded level again, which resumes the battle instead of reloading it.
#include <gtest/gtest.h>

#include <filesystem>

#include "battle/GameManager.h"
#include "frontend/LevelStart.h"
#include "platform/Resources.h"
#include "scripting/TaskManager.h"
#include "tests/ProcessState.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

class LevelStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetProcessState();
        auto err = BattleSession::loadConfiguration();
        ASSERT_FALSE(err) << err->message();
    }
    void TearDown() override { test::resetProcessState(); }  // one test reads another data folder
    // The number of triggers level lv brings.
    static size_t triggersOf(int lv) {
        EXPECT_EQ(TaskManager::Instance().levelTrigger(lv), std::nullopt);
        return TaskManager::Instance()._triggerList.size();
    }
};

TEST_F(LevelStartTest, EachLevelLoadsItsOwnTemplateElseTheLevel14One) {
    struct Case {
        int idx;
        bool testMap;
        int template_;  // level number of the template file
    };
    const Case cases[] = {{0, false, 0}, {3, false, 3}, {14, false, 14}, {77, false, 14}, {3, true, 14}, {0, true, 14}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelStart::mapTemplate(c.idx, c.testMap), BattleSession::levelPath(c.template_))
            << c.idx << (c.testMap ? " (test map)" : "");
    // A data folder with neither the level's template nor level 14's: none.
    const fs::path dir = fs::temp_directory_path() / "gridwar-levelstart";
    fs::create_directories(dir / "maps");
    fs::copy_file(BattleSession::levelPath(0), dir / "maps" / "level0.tmx", fs::copy_options::overwrite_existing);
    Resources::setDataDir(dir.string());
    EXPECT_EQ(LevelStart::mapTemplate(0, false), (dir / "maps" / "level0.tmx").string());
    EXPECT_EQ(LevelStart::mapTemplate(5, false), "");
    EXPECT_EQ(LevelStart::mapTemplate(5, true), "");
    // Starting such a level builds nothing.
    BattleSession session;
    LevelStart scene;
    EXPECT_EQ(scene.startGame(5, session, {}, Camera::main()), std::nullopt);
    EXPECT_EQ(session.map(), nullptr);
    EXPECT_FALSE(scene.isStarRound);
    EXPECT_EQ(scene._currentPlayIdx, -1);
    fs::remove_all(dir);
}

TEST_F(LevelStartTest, LevelsZeroAndFourteenPlayTheTriggersOfLevelOne) {
    const size_t level1 = triggersOf(1), level2 = triggersOf(2);
    ASSERT_GT(level1, 0u);
    ASSERT_NE(level1, level2);
    struct Case {
        int idx;
        bool testMap;
        size_t triggers;
        int template_;
    };
    const Case cases[] = {{0, false, level1, 0}, {14, false, level1, 14}, {2, false, level2, 2}, {2, true, level2, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.idx) + (c.testMap ? " (test map)" : ""));
        BattleSession session;
        LevelStart scene;
        scene._testMap = c.testMap;
        ASSERT_EQ(scene.startGame(c.idx, session, {}, Camera::main()), std::nullopt);
        ASSERT_NE(session.map(), nullptr);
        EXPECT_EQ(TaskManager::Instance()._triggerList.size(), c.triggers);
        EXPECT_EQ(scene._currentPlayIdx, c.idx);
        EXPECT_EQ(GameManager::Instance()._currentPlayIdx, c.idx);
        EXPECT_TRUE(scene.isStarRound);
        EXPECT_FALSE(scene.isBack);
        // The template's size tells which file was loaded (level 0 is the small one).
        const Vector3Int size = session.map()->TileMapBounds()[1] - session.map()->TileMapBounds()[0];
        const Vector3Int expected = c.template_ == 0 ? Vector3Int{11, 9, 0} : size;
        EXPECT_EQ(size, expected);
        // The battle lens and the battle zoom limits.
        EXPECT_EQ(Camera::main().eulerAngles.x, -13);
        EXPECT_EQ(LevelMap::scaleByTwoFinger()._maxValue, 50);
    }
}

TEST_F(LevelStartTest, TheLoadedLevelAgainResumesWithoutReloading) {
    BattleSession session;
    LevelStart scene;
    Camera& cam = Camera::main();
    ASSERT_EQ(scene.startGame(1, session, {}, cam), std::nullopt);
    LevelMap* map = session.map();
    scene.isStarRound = false;  // its opening has run
    cam.position = {3, -2, -12};
    cam.fieldOfView = 47;
    scene.saveCamera(cam);
    cam = Camera{};
    ASSERT_EQ(scene.startGame(1, session, {}, cam), std::nullopt);
    EXPECT_TRUE(scene.isBack);
    EXPECT_EQ(session.map(), map);
    EXPECT_FALSE(scene.isStarRound);
    EXPECT_EQ(cam.position, (Vector3{3, -2, -12}));
    EXPECT_EQ(cam.fieldOfView, 47);
    EXPECT_EQ(cam.eulerAngles.x, -13);
    // Another level loads afresh.
    ASSERT_EQ(scene.startGame(2, session, {}, cam), std::nullopt);
    EXPECT_FALSE(scene.isBack);
    EXPECT_TRUE(scene.isStarRound);
    EXPECT_EQ(scene._currentPlayIdx, 2);
}

}  // namespace
}  // namespace gw
