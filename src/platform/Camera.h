// The camera the battle and the world map are seen through. A perspective camera (or an
// orthographic one) with a position, Euler angles, a vertical field of view and, as a physical
// camera, a sensor size whose width decides the horizontal view (gate fit). Screen points count
// pixels from the lower-left corner of the screen, y upwards, as touches do; the viewport is the
// part of the screen the camera draws into, in fractions of the screen.
//
// Camera space: x right, y up, z forward (the direction it looks); the rotation of Euler angles
// (x, y, z) in degrees turns about z first, then x, then y. A positive x angle pitches the view
// down: the forward direction of a pitch p is (0, -sin p, cos p).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/Math.h"

namespace gw {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 getPoint(float distance) const { return origin + direction * distance; }
    // Where the ray meets the plane z = planeZ, or none when it runs parallel or away from it.
    std::optional<Vector3> hitPlaneZ(float planeZ = 0) const;
};

struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera {
public:
    enum class GateFit { Vertical, Horizontal, Fill, Overscan, None };

    // The scene's main camera, the one the battle and the world map are drawn through.
    static Camera& main();

    Vector3 position;
    Vector3 eulerAngles;     // degrees
    float fieldOfView = 60;  // vertical, degrees (for a physical camera: through the sensor height)
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    bool usePhysicalProperties = false;
    Vector2 sensorSize{36, 24};  // millimetres
    GateFit gateFit = GateFit::Horizontal;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    ViewportRect rect;

    // The screen the camera draws to, in pixels.
    void setScreenSize(int width, int height);
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    // Width over height of the viewport in pixels.
    float aspect() const;
    // Sets the sensor and makes the camera a physical one.
    void setSensorSize(Vector2 size);

    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;
    // A world direction turned by the camera's rotation (camera space to world space).
    Vector3 rotate(Vector3 v) const;
    // Tangents of the half view angles, horizontal (x) and vertical (y), as the gate fit leaves them.
    Vector2 halfViewTangents() const;

    // A world point as a screen point (x, y in pixels from the lower left; z = depth in world
    // units in front of the camera, negative behind it).
    Vector3 worldToScreenPoint(Vector3 world) const;
    Vector3 worldToViewportPoint(Vector3 world) const;
    // The ray from the near plane through a screen point (x, y; z ignored).
    Ray screenPointToRay(Vector3 screen) const;
    Ray viewportPointToRay(Vector3 viewport) const;
    Vector3 screenToViewportPoint(Vector3 screen) const;
    Vector3 viewportToScreenPoint(Vector3 viewport) const;
    // The point of the plane z = planeZ seen at a screen point, or none when the ray misses it.
    std::optional<Vector3> screenPointToPlaneZ(Vector3 screen, float planeZ = 0) const;
    // Everything that decides where a world point shows on the screen (pose, lens, viewport,
    // screen size), bit for bit: two cameras with equal keys see the world alike.
    std::vector<std::uint64_t> viewKey() const;

    // worldToScreenPoint for many points while the camera stands still: the camera's axes and
    // view angles are worked out once, so drawing a frame's thousands of corners stays cheap.
    class Projector {
    public:
        explicit Projector(const Camera& camera);
        Vector3 worldToScreenPoint(Vector3 world) const;

    private:
        Vector3 position_, right_, up_, forward_;
        Vector2 tangents_;
        float orthoX_ = 1, orthoY_ = 1;
        bool orthographic_ = false;
        float sx_ = 0, sy_ = 0, ox_ = 0, oy_ = 0;  // viewport to screen: scale and offset
    };

private:
    int screenW_ = 1280, screenH_ = 720;
};

}  // namespace gw
