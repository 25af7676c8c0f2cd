#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/BattleView.h"
#include "platform/Atlas.h"
#include "platform/Log.h"
#include "platform/TileLayer.h"
#include "platform/sdl/SdlDisplay.h"
#include "tests/ProcessState.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {
namespace {

std::array<int, 3> rgb(const std::vector<std::uint8_t>& px, int w, Vector2 p) {
    size_t i = static_cast<size_t>((static_cast<int>(p.y) * w + static_cast<int>(p.x)) * 4);
    return {px[i], px[i + 1], px[i + 2]};
}
std::array<int, 3> rgb(Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}
bool near(std::array<int, 3> a, std::array<int, 3> b, int tol) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tol) return false;
    return true;
}

// A 12 × 8 map centred on the origin: grass with a river column, a road row, fog over the corner.
struct TestMap {
    SceneObject root{"map"};
    TileLayer* base;
    TileLayer* fog;
    WarActor* unit;
    WarBuilding* building;
    TestMap() {
        base = root.createChild<TileLayer>("Base");
        auto* surface = root.createChild<TileLayer>("Surface");
        fog = root.createChild<TileLayer>("Fog");
        auto grass = std::make_shared<TileAsset>(TileAsset{"grass0", "tiles/none.png", 1});
        auto water = std::make_shared<TileAsset>(TileAsset{"water", "", 2});
        auto road = std::make_shared<TileAsset>(TileAsset{"dirtRoad", "", 3});
        auto dark = std::make_shared<TileAsset>(TileAsset{"fog", "", 4});
        for (int x = -6; x < 6; ++x)
            for (int y = -4; y < 4; ++y) base->setTile({x, y, 0}, x == 2 ? water : grass);
        for (int x = -6; x < 6; ++x) surface->setTile({x, -1, 0}, road);
        fog->setTile({-6, 3, 0}, dark);
        building = base->createChild<WarBuilding>();
        building->setOOwnner(Ownner::Enemy);
        building->_buildingModel._name = "城堡";
        building->setPosition(base->cellCenter({3, 2, 0}));
        unit = base->createChild<WarActor>();
        unit->setOOwnner(Ownner::Friendly);
        unit->_warActorModel._name = "步兵";
        unit->setPosition(base->cellCenter({-3, -3, 0}));
        unit->setCurrentHp(42.25f);
    }
};

class BattleViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetProcessState();
        Atlas::setArtDir("");  // the drawn plates: no pictures
        DisplayOptions o;
        o.width = 640;
        o.height = 360;
        o.headless = true;
        std::string err;
        display = createSdlDisplay(o, &err);
        ASSERT_TRUE(display) << err;
    }
    void TearDown() override { test::resetProcessState(); }  // the art folder back
    // A camera with the battle lens framing every tile under root.
    static void frameAll(Camera& cam, SceneObject& root) {
        BattleView::setBattleLens(cam);
        Vector2 min, max;
        BattleView::tileBounds(root, min, max);
        BattleView::frameBounds(cam, min, max);
    }
    // What a view that never drew before shows of the map through cam.
    std::vector<std::uint8_t> freshPixels(Camera& cam, TestMap& m) {
        BattleView other(display->renderer(), cam);
        other.draw(m.root, m.fog, false);
        return display->renderer().readPixels();
    }
    Vector2 pixelOf(const Camera& cam, Vector3 world) {
        return display->renderer().toPixel(cam.worldToScreenPoint(world));
    }
    std::unique_ptr<Display> display;
};

TEST_F(BattleViewTest, FramingShowsTheWholeMapInPerspective) {
    TestMap m;
    Camera cam;
    BattleView::setBattleLens(cam);
    cam.setScreenSize(640, 360);
    Vector2 min, max;
    ASSERT_TRUE(BattleView::tileBounds(m.root, min, max));
    EXPECT_EQ(min, (Vector2{-6, -4}));
    EXPECT_EQ(max, (Vector2{6, 4}));
    BattleView::frameBounds(cam, min, max);
    EXPECT_EQ(cam.eulerAngles, (Vector3{-13, 0, 0}));
    EXPECT_LT(cam.position.z, 0);
    EXPECT_NEAR(cam.position.x, 0, 1e-5f);
    // Every corner on screen, the bottom and top edges equally far from the screen's edges.
    Vector3 bl = cam.worldToViewportPoint({-6, -4, 0}), tl = cam.worldToViewportPoint({-6, 4, 0});
    Vector3 br = cam.worldToViewportPoint({6, -4, 0}), tr = cam.worldToViewportPoint({6, 4, 0});
    for (Vector3 v : {bl, tl, br, tr}) {
        EXPECT_GE(v.x, 0.0199f);
        EXPECT_LE(v.x, 0.9801f);
        EXPECT_GE(v.y, 0.0199f);
        EXPECT_LE(v.y, 0.9801f);
    }
    EXPECT_NEAR(bl.y, 1 - tl.y, 1e-3f);
    // The far (top) row is narrower than the near (bottom) one, and the map is as large as it
    // can be: some edge touches the margin.
    EXPECT_LT(tr.x - tl.x, br.x - bl.x);
    EXPECT_NEAR(std::min({bl.x, 1 - br.x, bl.y, 1 - tl.y}), 0.02f, 1e-3f);
    // A big map is not shrunk to fit: about maxVisibleHeight units at the view's centre.
    BattleView::frameBounds(cam, {-50, -40}, {50, 40}, 10);
    auto hitLow = cam.screenPointToPlaneZ({320, 0, 0}), hitHigh = cam.screenPointToPlaneZ({320, 360, 0});
    ASSERT_TRUE(hitLow && hitHigh);
    EXPECT_GT(hitHigh->y - hitLow->y, 9.0f);
    EXPECT_LT(hitHigh->y - hitLow->y, 11.5f);
    auto mid = cam.screenPointToPlaneZ({320, 180, 0});
    ASSERT_TRUE(mid);
    EXPECT_NEAR(mid->y, 0, 1e-3f);
}

TEST_F(BattleViewTest, DrawsTilesAsFlatColoursAndActorsInTheirSideColours) {
    Log::setQuiet(true);
    TestMap m;
    Renderer& r = display->renderer();
    Camera cam;
    BattleView view(r, cam);
    frameAll(cam, m.root);
    view.draw(m.root, m.fog, false);
    auto px = r.readPixels();
    // Tile centres away from the actors show their flat colours (the picture is missing).
    EXPECT_TRUE(near(rgb(px, 640, pixelOf(cam, {-4.5f, 2.5f, 0})), rgb(BattleView::tileColor("grass0")), 2));
    EXPECT_TRUE(near(rgb(px, 640, pixelOf(cam, {2.5f, 0.5f, 0})), rgb(BattleView::tileColor("water")), 2));
    EXPECT_TRUE(near(rgb(px, 640, pixelOf(cam, {0.5f, -0.5f, 0})), rgb(BattleView::tileColor("dirtRoad")), 2));
    // Fog is drawn only when asked for.
    EXPECT_TRUE(near(rgb(px, 640, pixelOf(cam, {-5.5f, 3.5f, 0})), rgb(BattleView::tileColor("grass0")), 2));
    // A unit: a red disc (the label sits in its middle, so look just above it).
    Vector2 u = pixelOf(cam, m.unit->position());
    auto unitPx = rgb(px, 640, {u.x, u.y - 10});
    EXPECT_GT(unitPx[0], 150);
    EXPECT_LT(unitPx[2], 90);
    Vector2 b = pixelOf(cam, m.building->position());
    auto buildingPx = rgb(px, 640, {b.x, b.y - 12});
    EXPECT_GT(buildingPx[2], 150);
    EXPECT_LT(buildingPx[0], 90);
    // Outside the map: the background.
    EXPECT_TRUE(near(rgb(px, 640, {2, 2}), rgb(Color{0.11f, 0.13f, 0.17f, 1}), 2));
    view.draw(m.root, m.fog, true);
    px = r.readPixels();
    EXPECT_FALSE(near(rgb(px, 640, pixelOf(cam, {-5.5f, 3.5f, 0})), rgb(BattleView::tileColor("grass0")), 10));
    if (const char* out = std::getenv("GRIDWAR_VIEW_SHOT")) r.savePNG(out);
}

// The ground comes from chunk pictures and a picture of the screen kept between frames: after a
// tile changes or the camera moves, a view that drew before shows what a new view shows.
TEST_F(BattleViewTest, KeptGroundFollowsChangedTilesAndTheCamera) {
    Log::setQuiet(true);
    TestMap m;
    Renderer& r = display->renderer();
    Camera cam;
    BattleView view(r, cam);
    frameAll(cam, m.root);
    auto fresh = [&] { return freshPixels(cam, m); };
    view.draw(m.root, m.fog, false);
    const auto first = r.readPixels();
    EXPECT_EQ(first, fresh());
    view.draw(m.root, m.fog, false);
    EXPECT_EQ(r.readPixels(), first);
    // A grass cell turns to water (and one far off, in another chunk).
    m.base->setTile({-4, 2, 0}, std::make_shared<TileAsset>(TileAsset{"water", "", 2}));
    m.base->setTile({5, -4, 0}, std::make_shared<TileAsset>(TileAsset{"water", "", 2}));
    view.draw(m.root, m.fog, false);
    auto px = r.readPixels();
    EXPECT_TRUE(near(rgb(px, 640, pixelOf(cam, {-3.5f, 2.5f, 0})), rgb(BattleView::tileColor("water")), 2));
    EXPECT_EQ(px, fresh());
    // A layer switched off, then the camera moved.
    m.root.findChild("Surface")->setActive(false);
    view.draw(m.root, m.fog, false);
    px = r.readPixels();
    EXPECT_TRUE(near(rgb(px, 640, pixelOf(cam, {0.5f, -0.5f, 0})), rgb(BattleView::tileColor("grass0")), 2));
    EXPECT_EQ(px, fresh());
    cam.position.x += 1.25f;
    view.draw(m.root, m.fog, false);
    EXPECT_EQ(r.readPixels(), fresh());
    EXPECT_NE(r.readPixels(), px);
}

// The trees of a tree layer are found again only when its cells change: a view that drew the
// trees before shows a tree planted, one cut down and the layer hidden as a fresh view does.
TEST_F(BattleViewTest, KeptTreesFollowTheTreeLayer) {
    Log::setQuiet(true);
    TestMap m;
    auto* trees = m.root.createChild<TileLayer>("Tree");
    auto tree = std::make_shared<TileAsset>(TileAsset{"Shu", "", 5});
    trees->setTile({-5, 1, 0}, tree);
    trees->setTile({0, 2, 0}, tree);
    Renderer& r = display->renderer();
    Camera cam;
    BattleView view(r, cam);
    frameAll(cam, m.root);
    auto fresh = [&] { return freshPixels(cam, m); };
    view.draw(m.root, m.fog, false);
    const auto two = r.readPixels();
    EXPECT_EQ(two, fresh());
    trees->setTile({4, -2, 0}, tree);
    view.draw(m.root, m.fog, false);
    const auto three = r.readPixels();
    EXPECT_EQ(three, fresh());
    EXPECT_NE(three, two);
    trees->setTile({4, -2, 0}, nullptr);
    view.draw(m.root, m.fog, false);
    EXPECT_EQ(r.readPixels(), two);
    trees->setActive(false);
    view.draw(m.root, m.fog, false);
    EXPECT_EQ(r.readPixels(), fresh());
    EXPECT_NE(r.readPixels(), two);
}

// A renderer that cannot take pixels into a picture: the view draws the ground cell by cell.
class NoPixelsRenderer : public Renderer {
public:
    explicit NoPixelsRenderer(Renderer& r) : r_(r) {}
    int width() const override { return r_.width(); }
    int height() const override { return r_.height(); }
    TextureId createTexture(int w, int h, const std::uint8_t* rgba) override { return r_.createTexture(w, h, rgba); }
    TextureId loadTexture(const std::string& path) override { return r_.loadTexture(path); }
    TextureId textTexture(const std::string& s, int size, Color c) override { return r_.textTexture(s, size, c); }
    std::optional<std::pair<int, int>> textureSize(TextureId t) const override { return r_.textureSize(t); }
    void destroyTexture(TextureId t) override { r_.destroyTexture(t); }
    TextureId createTarget(int w, int h) override { return r_.createTarget(w, h); }
    bool setTarget(TextureId t) override { return r_.setTarget(t); }
    void setTextureOpaque(TextureId t, bool o) override { r_.setTextureOpaque(t, o); }
    bool textureOpaque(TextureId t) const override { return r_.textureOpaque(t); }
    void clear(Color c) override { r_.clear(c); }
    void drawTriangles(TextureId t, const std::vector<Vertex>& v, const std::vector<int>& i) override {
        r_.drawTriangles(t, v, i);
    }
    void setClipRect(std::optional<PixelRect> rect) override { r_.setClipRect(rect); }
    void present() override { r_.present(); }
    std::vector<std::uint8_t> readPixels() override { return r_.readPixels(); }
    bool savePNG(const std::string& path) override { return r_.savePNG(path); }

private:
    Renderer& r_;
};

// The ground drawn in memory with the renderer's arithmetic is pixel for pixel the one the
// renderer draws from the same chunk pictures: at the framed view, closer (cells several times
// larger), after a pan, and with a cell changed; and the kept picture is a fresh view's.
TEST_F(BattleViewTest, GroundDrawnInMemoryIsTheRenderersPicture) {
    Log::setQuiet(true);
    TestMap m;
    Renderer& r = display->renderer();
    NoPixelsRenderer plain(r);
    Camera cam;
    frameAll(cam, m.root);
    BattleView inMemory(r, cam), byRenderer(plain, cam);
    for (int step = 0; step < 4; ++step) {
        if (step == 1) cam.position.z *= 0.4f;
        if (step == 2) cam.position.x += 0.8f;
        if (step == 3) m.base->setTile({-1, 1, 0}, std::make_shared<TileAsset>(TileAsset{"water", "", 2}));
        byRenderer.draw(m.root, m.fog, false);
        const auto want = r.readPixels();
        inMemory.draw(m.root, m.fog, false);
        const auto got = r.readPixels();
        ASSERT_FALSE(got.empty());
        EXPECT_TRUE(got == want) << "step " << step;
        BattleView fresh(r, cam);
        fresh.draw(m.root, m.fog, false);
        EXPECT_TRUE(r.readPixels() == got) << "step " << step;
    }
}

TEST(BattleViewLabels, ShortLabelsAndColours) {
    EXPECT_EQ(BattleView::shortLabel("步兵车"), "步兵");
    EXPECT_EQ(BattleView::shortLabel("Tank"), "Tan");
    EXPECT_EQ(BattleView::shortLabel("A b"), "Ab");
    EXPECT_EQ(BattleView::shortLabel(""), "");
    EXPECT_EQ(BattleView::sideColor(1).r > BattleView::sideColor(1).b, true);
    EXPECT_EQ(BattleView::sideColor(2).b > BattleView::sideColor(2).r, true);
    EXPECT_NEAR(BattleView::sideColor(0).r, BattleView::sideColor(0).b, 0.05f);
    EXPECT_EQ(BattleView::tileColor("water_shuicao"), BattleView::tileColor("shuicao"));
    EXPECT_EQ(BattleView::tileColor("made-up"), BattleView::tileColor("made-up"));
}

}  // namespace
}  // namespace gw
