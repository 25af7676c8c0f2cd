// The opening view of every level on the screen shapes the game is played on: the local side's
// units show in the part of the screen the panels leave free, the tiles are big enough to read
// on a phone, and a drag can bring every tile into that part. On a phone held upright the map
// fills the free area's width, and where the view shows past the map the land goes on, dim.
#include <array>
#include <filesystem>
#include <regex>

#include "frontend/BattleView.h"
#include "platform/sdl/SdlDisplay.h"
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

TEST(ScreenFit, OnAPhoneHeldUprightATallMapFillsTheFreeAreasWidth) {
    // 9 columns, 24 rows: the whole map would leave wide empty bands beside it.
    TouchWorld w(fixtureMap("tall.tmx"), 1080, 2400);
    ASSERT_NE(w.map, nullptr);
    Camera& cam = Camera::main();
    w.ui->fitCamera(*w.map, cam);
    const LevelMap::ViewArea f = w.map->_freeView;
    Vector2 lo, hi;
    ASSERT_TRUE(w.map->tileArea(lo, hi));
    // Across the free area's middle the map reaches both of its sides (within a tile's width).
    const auto left = LevelMap::groundOffset(cam, {f.x0, (f.y0 + f.y1) / 2}),
               right = LevelMap::groundOffset(cam, {f.x1, (f.y0 + f.y1) / 2});
    ASSERT_TRUE(left && right);
    const float seen = right->x - left->x, cell = w.map->_tilemapBase->cellSize();
    EXPECT_NEAR(seen, hi.x - lo.x, cell);
    // The far rows are a drag away; the local units show.
    EXPECT_GT(cam.worldToViewportPoint({(lo.x + hi.x) / 2, hi.y, 0}).y, f.y1);
    for (const Vector3& u : BattleUi::localUnitPoints(*w.map)) {
        const Vector3 v = cam.worldToViewportPoint(u);
        EXPECT_TRUE(f.contains({v.x, v.y})) << u.x << ", " << u.y;
    }
}

TEST(ScreenFit, BeyondTheMapsEdgesTheLandGoesOnMirroredAndFadesOut) {
    struct Case {
        Vector3Int cell, shown;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}}, {{-5, 2, 0}, {-5, 2, 0}}, {{-6, 2, 0}, {-5, 2, 0}}, {{-7, 2, 0}, {-4, 2, 0}},
        {{5, 4, 0}, {4, 3, 0}}, {{6, -4, 0}, {3, -3, 0}}, {{-20, 0, 0}, {0, 0, 0}}, {{-16, 0, 0}, {4, 0, 0}},
    };
    // A map of cells -5 ... 4 across and -3 ... 3 deep.
    for (const Case& c : cases)
        EXPECT_EQ(BattleView::mirroredCell(c.cell, {-5, -3, 0}, {4, 3, 0}), c.shown) << c.cell.x << ", " << c.cell.y;
    const Vector2 min{-5, -3}, max{5, 4};
    EXPECT_FLOAT_EQ(BattleView::beyondShade({0, 0}, min, max, 1), 1);
    EXPECT_FLOAT_EQ(BattleView::beyondShade({5, 0}, min, max, 1), 1);
    const float near = BattleView::beyondShade({0, -4}, min, max, 1),
                far = BattleView::beyondShade({0, -8}, min, max, 1);
    EXPECT_GT(near, far);
    EXPECT_GT(far, 0);
    EXPECT_FLOAT_EQ(BattleView::beyondShade({-5, -18}, min, max, 1), 0);

    // Drawn: on a phone the band below level 1 shows dim land, not the blank backdrop, and
    // darker than the map's edge row; far out the backdrop again.
    TouchWorld w(std::string(GRIDWAR_DATA_DIR) + "/maps/level1.tmx", 1080, 2400, 1);
    ASSERT_NE(w.map, nullptr);
    Camera& cam = Camera::main();
    w.ui->fitCamera(*w.map, cam);
    DisplayOptions o;
    o.width = 1080;
    o.height = 2400;
    o.headless = true;
    std::string err;
    auto display = createSdlDisplay(o, &err);
    ASSERT_TRUE(display) << err;
    Renderer& r = display->renderer();
    BattleView view(r, cam);
    view.draw(*w.map);
    const auto px = r.readPixels();
    // The colour drawn at a world point (-1s off the screen).
    auto colour = [&](Vector3 world) {
        const Vector2 p = r.toPixel(cam.worldToScreenPoint(world));
        if (p.x < 0 || p.y < 0 || p.x >= 1080 || p.y >= 2400) return std::array<int, 3>{-1, -1, -1};
        const size_t i = (static_cast<size_t>(p.y) * 1080 + static_cast<size_t>(p.x)) * 4;
        return std::array<int, 3>{px[i], px[i + 1], px[i + 2]};
    };
    auto sum = [](std::array<int, 3> c) { return c[0] + c[1] + c[2]; };
    Vector2 lo, hi;
    ASSERT_TRUE(w.map->tileArea(lo, hi));
    const float cell = w.map->_tilemapBase->cellSize(), x = (lo.x + hi.x) / 2 - 2.5f * cell;
    const auto inside = colour({x, lo.y + cell * 0.5f, 0}), beyond = colour({x, lo.y - cell * 1.5f, 0}),
               farOut = colour({x, lo.y - cell * 16, 0});
    const std::array<int, 3> blank{28, 33, 43};  // the backdrop's colour
    ASSERT_GE(inside[0], 0);
    ASSERT_GE(beyond[0], 0);
    int differs = 0;
    for (int k = 0; k < 3; ++k) differs = std::max(differs, std::abs(beyond[k] - blank[k]));
    EXPECT_GT(differs, 12) << beyond[0] << " " << beyond[1] << " " << beyond[2];
    EXPECT_LT(sum(beyond), sum(inside) * 0.6f);
    if (farOut[0] >= 0)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(farOut[k], blank[k], 3);
}

}  // namespace
}  // namespace gw::test
