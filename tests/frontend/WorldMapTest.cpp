/*
 * Checks the world map against the shipped world.tmx: loading its markers, projecting them to the
 * screen, telling a tap from a drag, gliding the camera and refusing a broken file. The tests that
 * need a loaded map build a World, which ties the map to a camera of a chosen screen size. They
 * then set currentLv or move the camera, project a marker to a screen point and feed that point
 * back through the touch calls. A projected point holds only for the camera position it was taken
 * at, so the camera is placed first. The last test calls the loader directly on an altered copy.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frontend/WorldMap.h"
#include "platform/Camera.h"

namespace gw {
namespace {

const std::string kWorld = std::string(GRIDWAR_DATA_DIR) + "/maps/world.tmx";

// A failed load is recorded but does not stop the constructor, and world stays null. Tests
// therefore assert w.world before using it.
struct World {
    std::unique_ptr<WorldLevel> world;
    Camera camera;
    explicit World(int w = 1280, int h = 720) {
        auto loaded = WorldLevel::load(kWorld);
        if (!loaded)
            ADD_FAILURE() << loaded.error().message();
        else
            world = std::move(loaded.value());
        camera.setScreenSize(w, h);
        if (world) {
            world->initCamera(camera);
            world->updateLevel(false);
        }
    }
};

TEST(WorldMap, LoadsFiftyFourLevelsInOrderAndTwoBounds) {
    World w;
    ASSERT_TRUE(w.world);
    const auto& items = w.world->items();
    ASSERT_EQ(items.size(), 54u);
    // Levels count from 1 while the vector counts from 0, so items[0] is level 1 and items[53] is
    // level 54.
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]._idx, static_cast<int>(i) + 1);
    const Vector3 b0 = w.world->bound(0), b1 = w.world->bound(1);
    EXPECT_LT(b0.x, b1.x);
    EXPECT_LT(b0.y, b1.y);
    for (const auto& it : items) {
        EXPECT_GT(it.position.x, b0.x);
        EXPECT_LT(it.position.x, b1.x);
        EXPECT_GT(it.position.y, b0.y);
        EXPECT_LT(it.position.y, b1.y);
    }
}

TEST(WorldMap, FocusedMarkersProjectOnScreenAndTapLevelHitsThem) {
    // One landscape and one portrait screen, as the visible part of the map differs between them.
    for (auto [wpx, hpx] : {std::pair{1280, 720}, std::pair{1080, 2400}}) {
        World w(wpx, hpx);
        ASSERT_TRUE(w.world);
        for (int level : {1, 7, 30, 54}) {
            w.world->currentLv = level;
            w.world->updateLevel(false);
            const auto* item = w.world->item(level);
            const Vector3 s = w.world->markerScreenPoint(*item);
            // Depth is checked too, because a point behind the camera could still give x and y
            // within the screen.
            EXPECT_GT(s.z, 0);
            EXPECT_GE(s.x, 0);
            EXPECT_LE(s.x, wpx);
            EXPECT_GE(s.y, 0);
            EXPECT_LE(s.y, hpx);
            int chosen = 0;
            w.world->onLevelChosen = [&](int l) { chosen = l; };
            w.world->touchBegan({s.x, s.y});
            w.world->touchEnded({s.x, s.y});
            EXPECT_EQ(chosen, level) << wpx << "x" << hpx;
        }
    }
}

TEST(WorldMap, MarkerStates) {
    World w;
    ASSERT_TRUE(w.world);
    w.world->currentLv = 5;
    // With level 5 current, 1 is behind it and open, and 3 is behind it but has no map. Level 6 is
    // the next one and locked, while 7 stays hidden although its map exists.
    w.world->levelExists = [](int l) { return l != 3 && l <= 10; };
    using S = WorldLevel::MarkerState;
    EXPECT_EQ(w.world->stateOf(1), S::Open);
    EXPECT_EQ(w.world->stateOf(3), S::ComingSoon);
    EXPECT_EQ(w.world->stateOf(5), S::Current);
    EXPECT_EQ(w.world->stateOf(6), S::Locked);
    EXPECT_EQ(w.world->stateOf(7), S::Hidden);
    // A locked or coming-soon marker is not chosen; a hidden one is not hit at all.
    int chosen = 0, locked = 0;
    w.world->onLevelChosen = [&](int l) { chosen = l; };
    w.world->onLockedTapped = [&](int l) { locked = l; };
    for (int level : {6, 3}) {
        // Moves the camera at once, without a glide, so the marker can be projected straight away.
        w.world->calCameraOffset(w.world->item(level)->position, false);
        const Vector3 s = w.world->markerScreenPoint(*w.world->item(level));
        w.world->touchBegan({s.x, s.y});
        w.world->touchEnded({s.x, s.y});
        EXPECT_EQ(locked, level);
    }
    EXPECT_EQ(chosen, 0);
    // Brings the hidden marker into view first, so that a miss comes from its state and not from
    // its position.
    w.world->calCameraOffset(w.world->item(7)->position, false);
    EXPECT_EQ(w.world->markerAt(
                  {w.world->markerScreenPoint(*w.world->item(7)).x, w.world->markerScreenPoint(*w.world->item(7)).y}),
              nullptr);
}

TEST(WorldMap, DragStartsPastTheThresholdAndAShortWiggleIsATap) {
    World w;
    ASSERT_TRUE(w.world);
    w.world->currentLv = 20;
    w.world->updateLevel(false);
    const Vector3 s = w.world->markerScreenPoint(*w.world->item(20));
    int chosen = 0;
    w.world->onLevelChosen = [&](int l) { chosen = l; };
    // 2 + 2 pixels: (0.04)^2 * 2 = 0.0032, under 0.007: still a tap, the camera stays.
    const Vector3 before = w.camera.position;
    w.world->touchBegan({s.x, s.y});
    w.world->touchMoved({s.x + 2, s.y});
    w.world->touchMoved({s.x + 2, s.y + 2});
    EXPECT_FALSE(w.world->mapMoves());
    EXPECT_EQ(w.camera.position.x, before.x);
    w.world->touchEnded({s.x + 2, s.y + 2});
    EXPECT_EQ(chosen, 20);
    // 5 pixels at once: 0.01 > 0.007, the map moves against the finger and no level is chosen.
    chosen = 0;
    w.world->update(1);                                      // the tap's glide ends
    w.camera.position.x = w.world->cameraBounds().center.x;  // room to move either way
    w.camera.position.y = w.world->cameraBounds().center.y;
    const Vector3 start = w.camera.position;
    w.world->touchBegan({s.x, s.y});
    w.world->touchMoved({s.x + 5, s.y});
    EXPECT_TRUE(w.world->mapMoves());
    // A pixel counts as 0.02 units: 5 pixels to the right move the camera 0.1 to the left.
    EXPECT_NEAR(w.camera.position.x, start.x - 0.1f, 1e-4f);
    w.world->touchEnded({s.x + 5, s.y});
    EXPECT_FALSE(w.world->mapMoves());
    EXPECT_EQ(chosen, 0);
}

TEST(WorldMap, GlideEasesToTheMarkerAndStaysInTheBox) {
    World w;
    ASSERT_TRUE(w.world);
    w.world->calCameraOffset(w.world->item(1)->position, false);
    const Vector3 from = w.camera.position;
    // The animated call only starts the glide; the camera keeps its place until update runs.
    w.world->calCameraOffset(w.world->item(3)->position, true);
    EXPECT_TRUE(w.world->gliding());
    EXPECT_EQ(w.camera.position.x, from.x);
    w.world->update(0.075f);  // half the time: three quarters of the way (quadratic ease-out)
    w.world->update(0.075f);
    EXPECT_FALSE(w.world->gliding());
    const auto& box = w.world->cameraBounds();
    // Far outside the map: clamped into the box.
    w.world->calCameraOffset({1000, 1000, 0}, false);
    EXPECT_FLOAT_EQ(w.camera.position.x, box.max().x);
    EXPECT_FLOAT_EQ(w.camera.position.y, box.max().y);
}

TEST(WorldMap, RejectsAFileWithAMissingLevel) {
    std::ifstream in(kWorld);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string cut = "<property name=\"level\" type=\"int\" value=\"7\"/>";
    // The altered copy has two markers for level 6 and none for 7, and the loader reports the
    // duplicate.
    auto at = text.find(cut);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, cut.size(), "<property name=\"level\" type=\"int\" value=\"6\"/>");
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("gridwar-world-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(GRIDWAR_DATA_DIR) / "maps" / "terrain.tsx", dir / "terrain.tsx",
                  fs::copy_options::overwrite_existing);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream((dir / "world.tmx").string()) << text;
    auto loaded = WorldLevel::load((dir / "world.tmx").string());
    // Cleans up before the assertions, since a failed ASSERT would leave the test early.
    fs::remove_all(dir);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().message().find("second marker"), std::string::npos) << loaded.error().message();
}

}  // namespace
}  // namespace gw
