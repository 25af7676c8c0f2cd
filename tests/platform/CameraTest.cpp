/*
 * Checks the camera's projection from world points to screen pixels and back through rays that
 * meet the plane z = 0. The projection tests share one camera, pitched 13 degrees and placed so
 * that its view axis passes through the world origin, which lets the expected pixels be worked out
 * by hand. Gate fits, the orthographic view and a partial viewport are checked by sending points
 * out and back, not by fixed numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Camera.h"

namespace gw {
namespace {

const float kPi = 3.14159265358979f;
float rad(float deg) { return deg * kPi / 180; }

Camera battleCamera(float h) {
    Camera c;
    c.setScreenSize(1280, 720);
    c.eulerAngles = {-13, 0, 0};
    c.fieldOfView = 40;
    c.setSensorSize({36, 24});
    // Ties the position to the pitch: for h = 10 the camera sits at y = -2.309, z = -10, and its
    // forward axis meets the origin after 10 / cos 13 = 10.263 units. A new pitch needs a new
    // offset, or the origin leaves the screen centre.
    c.position = {0, -h * std::tan(rad(13)), -h};
    return c;
}

TEST(CameraTest, PitchTurnsTheViewAsTheEngineConventionSays) {
    Camera c;
    c.eulerAngles = {-13, 0, 0};
    Vector3 f = c.forward();
    EXPECT_NEAR(f.x, 0, 1e-6f);
    EXPECT_NEAR(f.y, std::sin(rad(13)), 1e-6f);  // (0, -sin p, cos p) with p = -13
    EXPECT_NEAR(f.z, std::cos(rad(13)), 1e-6f);
    EXPECT_NEAR(dot(c.up(), f), 0, 1e-6f);
    EXPECT_NEAR(c.right().x, 1, 1e-6f);
    c.eulerAngles = {0, 90, 0};
    EXPECT_NEAR(c.forward().x, 1, 1e-6f);
}

TEST(CameraTest, TheBattleCentreLooksAtTheOrigin) {
    Camera c = battleCamera(10);
    Vector3 s = c.worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(s.x, 640, 1e-3f);
    EXPECT_NEAR(s.y, 360, 1e-3f);
    EXPECT_NEAR(s.z, 10 / std::cos(rad(13)), 1e-4f);
    // Horizontal gate fit: the sensor width (36 mm) spans the screen width.
    Vector2 t = c.halfViewTangents();
    // The 40 degrees span the 24 mm sensor height, so the width gets 36 / 24 = 1.5 times that half
    // tangent. The height then follows the screen's shape, not the sensor's.
    EXPECT_NEAR(t.x, 1.5f * std::tan(rad(20)), 1e-6f);
    EXPECT_NEAR(t.y, t.x * 720 / 1280, 1e-6f);
    // Perspective: a row further up the screen (farther away) looks narrower.
    float nearWidth = c.worldToScreenPoint({1, -2, 0}).x - c.worldToScreenPoint({0, -2, 0}).x;
    float farWidth = c.worldToScreenPoint({1, 2, 0}).x - c.worldToScreenPoint({0, 2, 0}).x;
    // The two rows lie about 9.81 and 10.71 deep, a ratio of 1.09, which clears the 5% margin.
    EXPECT_GT(nearWidth, farWidth * 1.05f);
    EXPECT_GT(c.worldToScreenPoint({0, 2, 0}).y, 360);  // +y is up on screen
}

TEST(CameraTest, ScreenRayToThePlaneAndBackIsTheSamePoint) {
    struct Case {
        bool ortho;
        Camera::GateFit fit;
        ViewportRect rect;
    };
    const Case cases[] = {
        {false, Camera::GateFit::Horizontal, {}},
        {false, Camera::GateFit::Vertical, {}},
        {false, Camera::GateFit::Overscan, {0.1f, 0.2f, 0.5f, 0.6f}},
        {true, Camera::GateFit::Horizontal, {}},
    };
    for (const auto& k : cases) {
        Camera c = battleCamera(12);
        c.orthographic = k.ortho;
        c.gateFit = k.fit;
        c.rect = k.rect;
        c.position.x = 3.5f;
        for (Vector3 p : {Vector3{0, 0, 0}, Vector3{17, 5, 0}, Vector3{1279, 719, 0}, Vector3{640.5f, 10.25f, 0}}) {
            Ray r = c.screenPointToRay(p);
            EXPECT_NEAR(r.direction.length(), 1, 1e-5f);
            auto hit = r.hitPlaneZ();
            ASSERT_TRUE(hit) << p.x << "," << p.y;
            // Compared exactly: the hit must be on the plane, not merely within rounding of it.
            EXPECT_EQ(hit->z, 0);
            Vector3 back = c.worldToScreenPoint(*hit);
            EXPECT_NEAR(back.x, p.x, 2e-3f);
            EXPECT_NEAR(back.y, p.y, 2e-3f);
        }
        // And from the world: a tile centre to the screen and back to the plane.
        Vector3 w{-4.5f, 2.5f, 0};
        auto hit = c.screenPointToPlaneZ(c.worldToScreenPoint(w));
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->x, w.x, 1e-4f);
        EXPECT_NEAR(hit->y, w.y, 1e-4f);
    }
}

TEST(CameraTest, RaysThatMissThePlaneGiveNone) {
    Ray parallel{{0, 0, -5}, {1, 0, 0}};
    EXPECT_FALSE(parallel.hitPlaneZ());
    Ray away{{0, 0, -5}, {0, 0, -1}};
    EXPECT_FALSE(away.hitPlaneZ());
    // This direction climbs as fast as it advances, so covering 5 in z takes y from 2 to 7.
    Ray toward{{1, 2, -5}, normalized({0, 1, 1})};
    auto hit = toward.hitPlaneZ();
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->y, 7, 1e-5f);
}

}  // namespace
}  // namespace gw
