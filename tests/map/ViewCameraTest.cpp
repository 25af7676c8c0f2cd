// The battle camera as the program sets it up on real screens: the lens that keeps a tall
// phone's view from stretching, the start height that fills a tall screen with map, the box
// taken from what the view really covers (pans reach every edge of the tiles and stop there),
// and the mouse wheel, which zooms within the pinch's limits about the pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/BattleView.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Tween.h"
#include "tests/map/MapBuilder.h"

namespace gw {
namespace {

using test::MapBuilder;

// A 20 x 14 map (the campaign's size) with its corner markers one cell outside, as a level
// file without markers gets them.
struct ViewMap : MapBuilder {
    ViewMap(int w = 20, int h = 14) : MapBuilder(w, h, -w / 2, -h / 2) {
        const Vector3Int corners[2] = {{x0 - 1, y0 - 1, 0}, {x0 + width, y0 + height, 0}};
        for (int i = 0; i < 2; ++i) {
            auto* marker = map->createChild<SceneObject>(i == 0 ? "bound0" : "bound1");
            marker->setPosition(map->_tilemapBase->cellCenter(corners[i]));
            map->_bounds[static_cast<size_t>(i)] = marker;
        }
        BattleView::tileBounds(*map, tilesMin, tilesMax);
    }
    // The program's start-up framing on a screen of that size.
    void frame(int w, int h) {
        Camera& cam = Camera::main();
        cam = Camera{};
        BattleView::setBattleLens(cam);
        cam.setScreenSize(w, h);
        BattleView::frameBounds(cam, tilesMin, tilesMax);
        BattleView::fitInside(cam, tilesMin, tilesMax);
        LevelMap::matchOrthographicSize(cam);
        map->_cameraBoxFromView = true;
        map->cameraMoveSize();
        map->updateCameraSize();
    }
    // The ground the view covers now, in world units.
    static void seen(Vector2& lo, Vector2& hi) {
        ASSERT_TRUE(LevelMap::viewFootprint(Camera::main(), lo, hi));
        const Vector3 p = Camera::main().position;
        lo = lo + Vector2{p.x, p.y};
        hi = hi + Vector2{p.x, p.y};
    }
    Vector2 tilesMin, tilesMax;
};

TEST(ViewCamera, ATallScreenKeepsTheFieldOfViewAndAWideOneTheSensorWidth) {
    Camera cam;
    BattleView::setBattleLens(cam);
    cam.setScreenSize(1080, 2400);
    EXPECT_NEAR(cam.halfViewTangents().y, std::tan(20.0f * 3.14159265f / 180), 1e-5f);
    EXPECT_NEAR(cam.halfViewTangents().x, std::tan(20.0f * 3.14159265f / 180) * 1080 / 2400, 1e-5f);
    // 16:9 gives the picture the sensor's width gives.
    cam.setScreenSize(1280, 720);
    Camera horizontal = cam;
    horizontal.gateFit = Camera::GateFit::Horizontal;
    EXPECT_FLOAT_EQ(cam.halfViewTangents().x, horizontal.halfViewTangents().x);
    EXPECT_FLOAT_EQ(cam.halfViewTangents().y, horizontal.halfViewTangents().y);
}

// The ground at the corners of the view's part the map has (the whole view here).
struct Edges {
    Vector2 nearLeft, nearRight, farLeft;
};
Edges edges(const LevelMap& map) {
    const LevelMap::ViewArea& f = map._freeView;
    const Vector3 p = Camera::main().position;
    auto at = [&](Vector2 v) {
        const auto g = LevelMap::groundOffset(Camera::main(), v);
        EXPECT_TRUE(g);
        return g ? Vector2{g->x + p.x, g->y + p.y} : Vector2{};
    };
    return {at({f.x0, f.y0}), at({f.x1, f.y0}), at({f.x0, f.y1})};
}

TEST(ViewCamera, PansReachEveryEdgeOfTheTilesAndStopThere) {
    // The free area as the battle screen leaves it, and the whole view.
    const LevelMap::ViewArea areas[] = {{0, 0.2f, 1, 0.8f}, {}};
    for (Vector2 size : {Vector2{1080, 2400}, Vector2{720, 1280}, Vector2{1280, 720}})
        for (const LevelMap::ViewArea& area : areas) {
            SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y) + " area " + std::to_string(area.y0));
            ViewMap m;
            m.map->_freeView = area;
            m.frame(static_cast<int>(size.x), static_cast<int>(size.y));
            const LevelMap::CameraBox box = m.map->_cameraBounds;
            for (Vector3 pan : {Vector3{-100, -100, 0}, Vector3{100, 100, 0}}) {
                m.map->cameraMove(pan);
                const Edges e = edges(*m.map);
                // Pushed against a side, the near edge's corner lies on the tiles' edge across,
                // and the near or far edge on the tiles' edge along the map.
                if (box.size.x > 0)
                    EXPECT_NEAR(pan.x < 0 ? e.nearLeft.x : e.nearRight.x, pan.x < 0 ? m.tilesMin.x : m.tilesMax.x,
                                1e-3f);
                if (box.size.y > 0)
                    EXPECT_NEAR(pan.y < 0 ? e.nearLeft.y : e.farLeft.y, pan.y < 0 ? m.tilesMin.y : m.tilesMax.y, 1e-3f);
            }
        }
}

// A map too short for the screen: the view keeps a playable width, and the map sits in the
// middle of the screen, its near and far edges equally far from the screen's edges.
TEST(ViewCamera, AShortMapSitsInTheMiddleOfTheScreen) {
    struct Case {
        int mapW, mapH, w, h;
    };
    for (const Case& c : {Case{10, 8, 1080, 2400}, Case{16, 6, 1280, 720}}) {
        SCOPED_TRACE(std::to_string(c.mapW) + "x" + std::to_string(c.mapH) + " on " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        ViewMap m(c.mapW, c.mapH);
        m.frame(c.w, c.h);
        Vector2 lo, hi;
        ViewMap::seen(lo, hi);
        EXPECT_GE(hi.x - lo.x, 6 - 1e-3f);
        ASSERT_GT(hi.y - lo.y, m.tilesMax.y - m.tilesMin.y);
        const Camera& cam = Camera::main();
        const float mx = (m.tilesMin.x + m.tilesMax.x) / 2;
        EXPECT_NEAR(
            cam.worldToViewportPoint({mx, m.tilesMin.y, 0}).y + cam.worldToViewportPoint({mx, m.tilesMax.y, 0}).y, 1,
            1e-3f);
        EXPECT_NEAR(m.map->_cameraBounds.size.y, 0, 1e-5f);
    }
}

TEST(ViewCamera, TheBoxIsTheTilesLessWhatTheNearEdgeAndTheDepthOfTheViewCover) {
    ViewMap m;
    m.frame(1080, 2400);
    const Vector3 p = Camera::main().position;
    const Edges e = edges(*m.map);
    const Vector2 nl = e.nearLeft - Vector2{p.x, p.y}, nr = e.nearRight - Vector2{p.x, p.y},
                  fl = e.farLeft - Vector2{p.x, p.y};
    const LevelMap::CameraBox box = m.map->_cameraBounds;
    EXPECT_NEAR(box.min().x, m.tilesMin.x - nl.x, 1e-3f);
    EXPECT_NEAR(box.max().x, m.tilesMax.x - nr.x, 1e-3f);
    EXPECT_NEAR(box.min().y, m.tilesMin.y - nl.y, 1e-3f);
    EXPECT_NEAR(box.max().y, m.tilesMax.y - fl.y, 1e-3f);
    // Off, the box follows the orthographic size as before.
    m.map->_cameraBoxFromView = false;
    m.map->updateCameraSize();
    EXPECT_FLOAT_EQ(m.map->_cameraSize.y, Camera::main().orthographicSize);
}

TEST(WheelZoom, StaysWithinThePinchLimitsAndKeepsTheGroundUnderThePointer) {
    ViewMap m;
    m.start();
    m.frame(1280, 720);
    // Markers far out and a flat box of the whole area: nothing in the way of the pan.
    m.map->_cameraBoxFromView = false;
    m.map->_bounds[0]->setPosition({-500, -500, 0});
    m.map->_bounds[1]->setPosition({500, 500, 0});
    Camera& cam = Camera::main();
    cam.orthographicSize = 0;
    LevelMap::ScaleByTwoFinger pinch;
    pinch.updateCameraScale(false);
    struct Case {
        float fov, notches, expected;
    };
    // One notch: 0.75 degrees; never past 40 or 50.
    const Case cases[] = {{45, 1, 44.25f}, {45, -2, 46.5f}, {40.3f, 1, 40},
                          {49.9f, -1, 50}, {45, 100, 40},   {45, -100, 50}};
    for (const Case& c : cases) {
        cam.fieldOfView = c.fov;
        const Vector3 pointer{900, 200, 0};
        const Vector3 before = *cam.screenPointToPlaneZ(pointer, 0);
        EXPECT_TRUE(pinch.wheelAt(c.notches, {pointer.x, pointer.y}, cam));
        EXPECT_FLOAT_EQ(cam.fieldOfView, c.expected) << c.fov << " " << c.notches;
        const Vector3 after = *cam.screenPointToPlaneZ(pointer, 0);
        EXPECT_NEAR(after.x, before.x, 1e-3f);
        EXPECT_NEAR(after.y, before.y, 1e-3f);
    }
    // No turn, or no battle map: nothing.
    cam.fieldOfView = 45;
    EXPECT_FALSE(pinch.wheelAt(0, {10, 10}, cam));
    GameManager::Instance().endGame();
    EXPECT_FALSE(pinch.wheelAt(1, {10, 10}, cam));
    EXPECT_EQ(cam.fieldOfView, 45);
}

// The desktop's drag of the view (right or middle button): the ground under the pointer follows
// it, and the camera box still holds.
TEST(PointerPan, TheGroundFollowsThePointerWithinTheBox) {
    ViewMap m;
    m.frame(1080, 2400);
    Camera& cam = Camera::main();
    const Vector2 from{540, 1200}, to{740, 1200};  // across: the box leaves no room up and down here
    const Vector3 grabbed = *cam.screenPointToPlaneZ({from.x, from.y, 0}, 0);
    m.map->cameraMoveWithPointer(from, to, cam);
    const Vector3 under = *cam.screenPointToPlaneZ({to.x, to.y, 0}, 0);
    EXPECT_NEAR(under.x, grabbed.x, 1e-3f);
    EXPECT_NEAR(under.y, grabbed.y, 1e-3f);
    // Far past the edge: the camera stops at the box.
    m.map->cameraMoveWithPointer({0, 1200}, {100000, 1200}, cam);
    EXPECT_NEAR(cam.position.x, m.map->_cameraBounds.min().x, 1e-3f);
    Input input;
    input.panButton(true, {10, 10});
    input.mouseMove({30, 5});
    EXPECT_EQ(input.panDelta(), (Vector2{20, -5}));
    input.beginFrame();
    input.panButton(false, {30, 5});
    input.mouseMove({50, 5});
    EXPECT_EQ(input.panDelta(), (Vector2{0, 0}));
}

TEST(WheelZoom, ThePanAfterAZoomStaysInTheBox) {
    ViewMap m;
    m.start();
    m.frame(1080, 2400);
    LevelMap::ScaleByTwoFinger pinch;
    pinch.updateCameraScale(false);
    Camera& cam = Camera::main();
    // The battle starts zoomed in as far as it goes: out first, then in at the far left corner,
    // which pulls the view left, as far as the box lets it.
    EXPECT_EQ(cam.fieldOfView, 40);
    pinch.wheelAt(-8, {540, 1200}, cam);
    EXPECT_EQ(cam.fieldOfView, 46);
    const float x = cam.position.x;
    pinch.wheelAt(8, {0, 2400}, cam);
    EXPECT_EQ(cam.fieldOfView, 40);
    const LevelMap::CameraBox box = m.map->_cameraBounds;
    EXPECT_GE(cam.position.x, box.min().x - 1e-4f);
    EXPECT_LE(cam.position.x, box.max().x + 1e-4f);
    EXPECT_GE(cam.position.y, box.min().y - 1e-4f);
    EXPECT_LE(cam.position.y, box.max().y + 1e-4f);
    EXPECT_LT(cam.position.x, x);
}

}  // namespace
}  // namespace gw
