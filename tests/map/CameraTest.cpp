// The battle camera on the map: its centre and box, pans clamped into the box, the pinch
// zoom's limits, and the look-at rules with their 9 x 7 window.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/map/MapBuilder.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Tween.h"

namespace gw {
namespace {

using test::MapBuilder;

constexpr float kTan13 = 0.23086819f;

// A 21 x 15 map centred on the origin with its corner markers, the main camera given the
// battle pitch at height 10 and an orthographic size of 3 on a 1280 x 720 screen.
struct CameraMap : MapBuilder {
    CameraMap() : MapBuilder(21, 15, -10, -7) {
        for (int i = 0; i < 2; ++i) {
            auto* marker = map->createChild<SceneObject>(i == 0 ? "bound0" : "bound1");
            marker->setPosition(i == 0 ? Vector3{-10.5f, -7.5f, 0} : Vector3{10.5f, 7.5f, 0});
            map->_bounds[static_cast<size_t>(i)] = marker;
        }
        Camera& cam = Camera::main();
        cam = Camera{};
        cam.setScreenSize(1280, 720);
        cam.eulerAngles = {-13, 0, 0};
        cam.fieldOfView = 40;
        cam.position = {3, 3, -10};
        cam.orthographicSize = 3;
    }
    // The point of the ground at the centre of the view.
    static Vector3 viewCentre() {
        Ray r = Camera::main().viewportPointToRay({0.5f, 0.5f, 0});
        return *r.hitPlaneZ(0);
    }
};

void expectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MapCamera, StartCentreAndBox) {
    CameraMap m;
    m.map->cameraMoveSize();
    expectNear(m.map->_cameraCenter, {0, -10 * kTan13, -10});
    expectNear(Camera::main().position, m.map->_cameraCenter);
    m.map->updateCameraSize();
    expectNear(m.map->_cameraSize, {3 * 1280.0f / 720.0f, 3, 0});
    // Size 21 x 15 less twice the view size; the flat map's box is centred on the markers' middle.
    expectNear(m.map->_cameraBounds.center, {0, 0, 0});
    expectNear(m.map->_cameraBounds.size, {21 - 6 * 1280.0f / 720.0f, 9, 0});
    EXPECT_EQ(m.map->_tileMapBounds[0], (Vector3Int{-11, -8, 0}));
    EXPECT_EQ(m.map->_tileMapBounds[1], (Vector3Int{10, 7, 0}));
    // In perspective the box moves down by the camera's offset from its view centre.
    m.map->is3D = true;
    m.map->updateCameraSize();
    expectNear(m.map->_cameraBounds.center, {0, -10 * kTan13, 0});
    // An area narrower than the view: width 0, x held at the middle.
    Camera::main().orthographicSize = 8;
    m.map->updateCameraSize();
    EXPECT_EQ(m.map->_cameraBounds.size.x, 0);
    EXPECT_EQ(m.map->_cameraBounds.size.y, 0);
    EXPECT_EQ(Camera::main().position.x, 0);
}

TEST(MapCamera, PansAreClampedIntoTheBoxAndZIsLeftAlone) {
    CameraMap m;
    m.map->cameraMoveSize();
    m.map->updateCameraSize();
    const LevelMap::CameraBox box = m.map->_cameraBounds;
    struct Case {
        Vector3 offset;
        Vector3 expected;  // from the box centre
    };
    const Case cases[] = {
        {{1, 1, 0}, {1, 1, -10}},
        {{100, 0, 0}, {box.max().x, 0, -10}},
        {{-100, -100, 0}, {box.min().x, box.min().y, -10}},
        {{0, 0, 5}, {0, 0, -5}},
    };
    for (const Case& c : cases) {
        Camera::main().position = {0, 0, -10};
        m.map->cameraMove(c.offset);
        expectNear(Camera::main().position, c.expected);
    }
    expectNear(m.map->inBounds2({50, -50, 7}, {{1, 1, 0}, {2, 2, 0}}), {2, 0, 7});
    expectNear(m.map->inBounds({50, -50, 7}, {{1, 1, 0}, {2, 2, 0}}), {box.max().x, box.min().y, 7});
    // A narrow area: drags move only in y.
    Camera::main().orthographicSize = 6.5f;
    m.map->updateCameraSize();
    m.map->cameraMove({3, 1, 0});
    EXPECT_EQ(Camera::main().position.x, 0);
    EXPECT_NEAR(Camera::main().position.y, 1, 1e-4f);
}

TEST(MapCamera, PinchZoomStaysWithinItsLimits) {
    CameraMap m;
    m.start();
    m.map->cameraMoveSize();
    m.map->updateCameraSize();
    LevelMap::ScaleByTwoFinger pinch;
    pinch.updateCameraScale(false);
    EXPECT_EQ(pinch._minValue, 40);
    EXPECT_EQ(pinch._maxValue, 50);
    Camera& cam = Camera::main();
    cam.fieldOfView = 45;
    Input in;
    in.touchDown(1, {500, 360});
    in.touchDown(2, {700, 360});
    EXPECT_TRUE(pinch.update(in, cam));
    EXPECT_EQ(cam.fieldOfView, 45);
    EXPECT_EQ(pinch._lastDistance, 200);
    // Spreading the fingers 100 pixels apart zooms in by 1.875 degrees.
    in.beginFrame();
    in.touchMove(2, {800, 360});
    pinch.update(in, cam);
    EXPECT_FLOAT_EQ(cam.fieldOfView, 45 - 1.875f);
    // Far apart, then close together: held at 40 and 50.
    in.beginFrame();
    in.touchMove(2, {2500, 360});
    pinch.update(in, cam);
    EXPECT_EQ(cam.fieldOfView, 40);
    in.beginFrame();
    in.touchMove(2, {501, 360});
    pinch.update(in, cam);
    EXPECT_EQ(cam.fieldOfView, 50);
    // One finger lifted: the pinch is over.
    in.beginFrame();
    in.touchUp(2, {501, 360});
    in.beginFrame();
    EXPECT_FALSE(pinch.update(in, cam));
    EXPECT_EQ(pinch._lastDistance, 0);
    // The wheel zooms the same way; the world map has its own limits.
    cam.fieldOfView = 45;
    pinch.wheel(1, cam);
    EXPECT_FLOAT_EQ(cam.fieldOfView, 45 - 0.75f);
    pinch.updateCameraScale(true);
    EXPECT_EQ(pinch._minValue, 20);
    EXPECT_EQ(pinch._maxValue, 30);
}

TEST(MapCamera, LookAtMovesOnlyWhenTheUnitLeftTheWindow) {
    struct Case {
        Vector3Int fromCentre;  // the unit's tile relative to the screen-centre cell
        bool moves;
        Vector3 viewOffset;  // where the view centre ends, relative to the target point
    };
    const Case cases[] = {
        {{-4, 0, 0}, false, {}},       {{4, 3, 0}, false, {}},         {{0, -3, 0}, false, {}},
        {{-5, 0, 0}, true, {2, 1, 0}}, {{5, 0, 0}, true, {-2, 1, 0}},  {{0, 4, 0}, true, {2, -1, 0}},
        {{0, -4, 0}, true, {2, 1, 0}}, {{6, -4, 0}, true, {-2, 1, 0}},
    };
    for (const Case& c : cases) {
        CameraMap m;
        m.map->_cameraBounds = {{0, 0, 0}, {1000, 1000, 0}};
        Camera& cam = Camera::main();
        const Vector3 before = cam.position;
        const Vector3Int centreCell = m.map->_tilemapBase->worldToCell(*cam.screenPointToPlaneZ({640, 360, 0}, 0));
        WarActor* u = m.unit("100004", Ownner::Friendly, centreCell + c.fromCentre);
        u->setLevelMap(m.map.get());
        const Vector3 target = m.map->getWorldPosByTile(u->TilePos());
        bool ran = false;
        m.map->cameraLookAt(target, u, [&] { ran = true; });
        EXPECT_EQ(ran, c.moves) << c.fromCentre.toString();
        if (c.moves)
            expectNear(CameraMap::viewCentre(), target + c.viewOffset);
        else
            expectNear(cam.position, before);
    }
}

TEST(MapCamera, CentringAtOnceWithACallbackElseGliding) {
    CameraMap m;
    m.map->_cameraBounds = {{0, 0, 0}, {1000, 1000, 0}};
    // With a callback: moved before it runs, and it runs before the call returns.
    Vector3 seen;
    m.map->calCameraOffset({4, -2, 0}, [&] { seen = CameraMap::viewCentre(); });
    expectNear(seen, {4, -2, 0});
    // Without: a glide of 0.1 s.
    const Vector3 start = Camera::main().position;
    m.map->calCameraOffset({-3, 5, 0}, {});
    expectNear(Camera::main().position, start);
    Tweens::Instance().update(0.05f);
    EXPECT_GT(std::fabs(Camera::main().position.x - start.x), 0.5f);
    Tweens::Instance().update(0.05f);
    expectNear(CameraMap::viewCentre(), {-3, 5, 0});
    // Without an actor the look-at always centres.
    m.map->cameraLookAt({1, 1, 0}, nullptr, [] {});
    expectNear(CameraMap::viewCentre(), {1, 1, 0});
    // The target is clamped into the box.
    m.map->_cameraBounds = {{0, 0, 0}, {2, 2, 0}};
    m.map->calCameraOffset({50, 0, 0}, [] {});
    EXPECT_NEAR(Camera::main().position.x, 1, 1e-4f);
    // The round-end glide back to the centre is not clamped.
    m.map->cameraMoveSize();
    Camera::main().position = {7, 7, -10};
    m.map->cameraMoveCenter();
    Tweens::Instance().update(0.1f);
    expectNear(Camera::main().position, m.map->_cameraCenter);
}

}  // namespace
}  // namespace gw
