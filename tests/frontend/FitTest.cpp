// The opening view of every level on the screen shapes the game is played on: the local side's
// units show in the part of the screen the panels leave free, the tiles are big enough to read
// on a phone, and a drag can bring every tile into that part.
#include <filesystem>
#include <regex>

#include "tests/interaction/TouchWorld.h"

namespace gw::test {
namespace {

struct Screen {
    int width, height;
    bool phone;
};

constexpr Screen kScreens[] = {{1280, 720, false}, {1080, 2400, true}, {800, 600, false}, {2400, 1080, true}};

std::vector<std::pair<int, std::string>> levelFiles() {
    std::vector<std::pair<int, std::string>> out;
    const std::regex name("level([0-9]+)\\.tmx");
    for (const auto& e : std::filesystem::directory_iterator(std::string(GRIDWAR_DATA_DIR) + "/maps")) {
        std::smatch m;
        const std::string file = e.path().filename().string();
        if (std::regex_match(file, m, name)) out.push_back({std::stoi(m[1]), e.path().string()});
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool shows(const LevelMap::ViewArea& area, Vector3 world) {
    const Vector3 v = Camera::main().worldToViewportPoint(world);
    return v.z > 0 && area.contains({v.x, v.y});
}

TEST(ScreenFit, EveryLevelOpensWithTheLocalUnitsInTheFreeAreaAndEveryTileWithinADrag) {
    const auto levels = levelFiles();
    ASSERT_GE(levels.size(), 10u);
    for (const auto& [level, path] : levels)
        for (const Screen& s : kScreens) {
            SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(s.width) + "x" +
                         std::to_string(s.height));
            TouchWorld w(path, s.width, s.height, level);
            ASSERT_NE(w.map, nullptr);
            Camera& cam = Camera::main();
            w.ui->fitCamera(*w.map, cam);
            const LevelMap::ViewArea free = w.map->_freeView;
            // The free area leaves the side panel's band at the top and the button's at the bottom.
            EXPECT_LT(free.y1, 1.0f);
            EXPECT_GT(free.y0, 0.0f);
            const auto units = BattleUi::localUnitPoints(*w.map);
            ASSERT_FALSE(units.empty());
            for (const Vector3& u : units) EXPECT_TRUE(shows(free, u)) << "unit at " << u.x << ", " << u.y;
            // A tile's width at the free area's middle.
            const float cell = w.map->_tilemapBase->cellSize();
            const auto mid = LevelMap::groundOffset(cam, free.center());
            ASSERT_TRUE(mid);
            const Vector3 at{cam.position.x + mid->x, cam.position.y + mid->y, 0};
            const float tile = cam.worldToScreenPoint(at + Vector3{cell, 0, 0}).x - cam.worldToScreenPoint(at).x;
            if (s.phone) EXPECT_GE(tile, 56.0f);
            EXPECT_GE(tile, 30.0f);
            // Every tile: a drag toward it (clamped into the camera box as drags are) shows it.
            const Vector3 opening = cam.position;
            int hidden = 0;
            for (const auto& [c, t] : w.map->_tilemapBase->cells()) {
                const Vector3 centre = w.map->_tilemapBase->cellToWorld(c) + Vector3{cell / 2, cell / 2, 0};
                cam.position = opening;
                w.map->cameraMove(w.map->cameraPosLookingAt(centre) - opening);
                if (!shows(free, centre)) ++hidden;
            }
            EXPECT_EQ(hidden, 0);
        }
}

TEST(ScreenFit, AMapShorterThanTheFreeAreaSitsInItsMiddleOnScreen) {
    // Level 0 (10 x 8) on a wide screen fits whole: its near and far edges lie equally far
    // from the free area's bottom and top edges on screen, whatever the pitch magnifies.
    TouchWorld w(std::string(GRIDWAR_DATA_DIR) + "/maps/level0.tmx", 1920, 1080, 0);
    ASSERT_NE(w.map, nullptr);
    Camera& cam = Camera::main();
    w.ui->fitCamera(*w.map, cam);
    Vector2 lo, hi;
    ASSERT_TRUE(w.map->tileArea(lo, hi));
    const float mx = (lo.x + hi.x) / 2;
    const float near = cam.worldToViewportPoint({mx, lo.y, 0}).y, far = cam.worldToViewportPoint({mx, hi.y, 0}).y;
    const LevelMap::ViewArea f = w.map->_freeView;
    EXPECT_GE(near, f.y0 - 1e-3f);
    EXPECT_LE(far, f.y1 + 1e-3f);
    EXPECT_NEAR(near - f.y0, f.y1 - far, 2e-3f);
    // A drag does not move a map that fits.
    const Vector3 before = cam.position;
    w.map->cameraMove({3, 2, 0});
    EXPECT_NEAR(cam.position.x, before.x, 1e-4f);
    EXPECT_NEAR(cam.position.y, before.y, 1e-4f);
}

}  // namespace
}  // namespace gw::test
