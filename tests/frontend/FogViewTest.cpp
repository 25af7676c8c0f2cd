// The fog over a battle map: its picture follows the fog layer (a cell lit after a move shows
// clear, dark again when the light goes) and the camera, as a fog view drawing afresh shows it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "frontend/BattleView.h"
#include "frontend/FogView.h"
#include "platform/Log.h"
#include "platform/sdl/SdlDisplay.h"
#include "tests/map/MapBuilder.h"

namespace gw {
namespace {

constexpr int kW = 640, kH = 360;
const Color kPaper{1, 1, 1, 1};

// An 8 x 6 map of land from (0, 0), fogged all over as a battle starts with no light.
struct FoggedMap : test::MapBuilder {
    FoggedMap() : MapBuilder(8, 6) {
        map->useFog = true;
        map->_tilemapFog = map->createChild<TileLayer>("Fog");
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 6; ++y) map->_tilemapBase->setTile({x, y, 0}, std::make_shared<TileAsset>(TileAsset{"floor", "", 1}));
        const auto& b = map->TileMapBounds();
        for (int x = b[0].x; x <= b[1].x; ++x)
            for (int y = b[0].y - 1; y <= b[1].y - 1; ++y) fog({x, y, 0}, 0);
    }
    void fog(Vector3Int cell, int look) {
        map->_tilemapFog->setTile(cell, look == 15 ? nullptr : map->getTileFogs(look));
    }
    // Lights tile t (a fog cell's corner), as a unit's sight does: each of the four cells around
    // it gets that corner's bit (over full fog: the bit alone).
    void light(Vector3Int t) {
        fog(t, 4);
        fog({t.x + 1, t.y, 0}, 8);
        fog({t.x, t.y - 1, 0}, 1);
        fog({t.x + 1, t.y - 1, 0}, 2);
    }
};

class FogViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetProcessState();
        Log::setQuiet(true);
        DisplayOptions o;
        o.width = kW;
        o.height = kH;
        o.headless = true;
        std::string err;
        display = createSdlDisplay(o, &err);
        ASSERT_TRUE(display) << err;
    }
    void TearDown() override { test::resetProcessState(); }
    // The fog over a white frame.
    std::vector<std::uint8_t> drawn(FogView& view, LevelMap& map) {
        display->renderer().clear(kPaper);
        view.draw(map);
        return display->renderer().readPixels();
    }
    // What a fog view that never drew before shows of the map through cam.
    std::vector<std::uint8_t> freshPixels(Camera& cam, LevelMap& map) {
        FogView other(display->renderer(), cam);
        return drawn(other, map);
    }
    // A battle camera framing the world rectangle min … max.
    Camera framing(Vector2 min, Vector2 max) {
        Camera cam;
        BattleView::setBattleLens(cam);
        cam.setScreenSize(kW, kH);
        BattleView::frameBounds(cam, min, max);
        return cam;
    }
    int red(const std::vector<std::uint8_t>& px, const Camera& cam, Vector3 world) {
        const Vector2 p = display->renderer().toPixel(cam.worldToScreenPoint(world));
        return px[static_cast<size_t>((static_cast<int>(p.y) * kW + static_cast<int>(p.x)) * 4)];
    }
    std::unique_ptr<Display> display;
};

TEST_F(FogViewTest, ThePictureFollowsTheFogLayerAndTheCamera) {
    FoggedMap m;
    Camera cam = framing({-1, -1}, {9, 7});
    Renderer& r = display->renderer();
    FogView view(r, cam);
    auto fresh = [&] { return freshPixels(cam, *m.map); };
    const Vector3 lit = m.map->getWorldPosByTile({3, 3, 0}), far = m.map->getWorldPosByTile({6, 1, 0});
    // Full fog: white under two thirds of a dark blue.
    auto px = drawn(view, *m.map);
    EXPECT_NEAR(red(px, cam, lit), 95, 4);
    EXPECT_NEAR(red(px, cam, far), 95, 4);
    // A unit moves next to tile (3, 3): it shows clear, up to half a cell around its centre, and
    // the fog far off stays.
    m.light({3, 3, 0});
    px = drawn(view, *m.map);
    EXPECT_EQ(red(px, cam, lit), 255);
    EXPECT_EQ(red(px, cam, lit + Vector3{0.4f, 0, 0}), 255);
    EXPECT_NEAR(red(px, cam, lit + Vector3{1.0f, 0, 0}), 95, 4);
    EXPECT_NEAR(red(px, cam, far), 95, 4);
    EXPECT_EQ(px, fresh());
    // The camera moves; then the light goes and the tile is fogged again.
    cam.position.x += 0.75f;
    cam.position.y -= 0.5f;
    px = drawn(view, *m.map);
    EXPECT_EQ(red(px, cam, lit), 255);
    EXPECT_EQ(px, fresh());
    for (Vector3Int c : {Vector3Int{3, 3, 0}, Vector3Int{4, 3, 0}, Vector3Int{3, 2, 0}, Vector3Int{4, 2, 0}}) m.fog(c, 0);
    px = drawn(view, *m.map);
    EXPECT_NEAR(red(px, cam, lit), 95, 4);
    EXPECT_EQ(px, fresh());
    // With the fog layer emptied nothing is drawn.
    for (int x = -1; x <= 9; ++x)
        for (int y = -2; y <= 7; ++y) m.map->_tilemapFog->setTile({x, y, 0}, nullptr);
    px = drawn(view, *m.map);
    EXPECT_EQ(red(px, cam, lit), 255);
    EXPECT_EQ(red(px, cam, far), 255);
}

// Sight that comes and goes cell by cell, in the middle and along the map's edges: the kept
// picture, which takes only the changed cells into its grid, is always a fresh view's.
TEST_F(FogViewTest, ChangedCellsShowAsAFreshViewShowsThem) {
    FoggedMap m;
    Camera cam = framing({-1, -1}, {9, 7});
    Renderer& r = display->renderer();
    FogView view(r, cam);
    auto fresh = [&] { return freshPixels(cam, *m.map); };
    unsigned seed = 7;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    drawn(view, *m.map);
    for (int step = 0; step < 24; ++step) {
        const Vector3Int cell{next(10) - 1, next(9) - 2, 0};
        if (step % 3 == 0)
            m.light(cell);
        else
            m.fog(cell, next(16));
        ASSERT_EQ(drawn(view, *m.map), fresh()) << "step " << step;
    }
}

// Off the playable area the fog keeps to the ground: none beyond the map's last tiles.
TEST_F(FogViewTest, FogLiesOnlyOverGround) {
    FoggedMap m;
    Camera cam = framing({-3, -3}, {11, 9});
    FogView view(display->renderer(), cam);
    const auto px = drawn(view, *m.map);
    EXPECT_NEAR(red(px, cam, m.map->getWorldPosByTile({0, 0, 0})), 95, 4);
    EXPECT_NEAR(red(px, cam, m.map->getWorldPosByTile({7, 5, 0})), 95, 4);
    EXPECT_EQ(red(px, cam, m.map->getWorldPosByTile({-1, 2, 0})), 255);
    EXPECT_EQ(red(px, cam, m.map->getWorldPosByTile({9, 2, 0})), 255);
    EXPECT_EQ(red(px, cam, m.map->getWorldPosByTile({3, -1, 0})), 255);
}

// Close up, the fog fills every row of the screen, the last one too.
TEST_F(FogViewTest, CloseUpTheFogReachesEveryEdgeOfTheScreen) {
    FoggedMap m;
    Camera cam = framing({2.5f, 2}, {5.5f, 4});
    FogView view(display->renderer(), cam);
    const auto px = drawn(view, *m.map);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{kW - 1, 0}, std::pair{kW / 2, kH / 2}, std::pair{0, kH - 1},
                        std::pair{kW - 1, kH - 1}})
        EXPECT_NEAR(px[static_cast<size_t>((y * kW + x) * 4)], 95, 4) << x << ", " << y;
}

TEST(FogViewGrid, TexelsACellKeepThePictureWithinItsLargestSide) {
    EXPECT_EQ(FogView::fogTexelsFor(21, 15), FogView::kFogTexels);
    EXPECT_EQ(FogView::fogTexelsFor(127, 64), FogView::kFogTexels);
    for (int cells : {128, 130, 256, 1000, 5000}) {
        const int t = FogView::fogTexelsFor(cells, 10);
        EXPECT_EQ(t % 2, 0) << cells;
        EXPECT_GE(t, 2) << cells;
        if (t > 2) EXPECT_LE(cells * t + 1, FogView::kFogPictureMax) << cells;
    }
}

}  // namespace
}  // namespace gw
