/*
 * Turns world points into viewport and screen positions, and screen positions back into rays, for
 * a perspective or an orthographic camera. Both directions use the axes from rotate and either the
 * tangents from halfViewTangents or the orthographic size, so a change to one direction must be
 * matched in the other. Viewport coordinates run from 0 to 1 across the camera's rect, and screen
 * coordinates are that rect scaled by the screen size. Projector holds these values ready for
 * projecting many points, and viewKey gathers the settings into a key that can be compared.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gw {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

std::optional<Vector3> Ray::hitPlaneZ(float planeZ) const {
    // A ray running along the plane would divide by almost zero, so it counts as no hit.
    if (std::fabs(direction.z) < 1e-8f) return std::nullopt;
    float t = (planeZ - origin.z) / direction.z;
    // The plane lies behind the start of the ray. From z = -10 with direction z 0.5, the plane z =
    // 0 is met at t = 20; with direction z -0.5, t is -20 and there is no hit.
    if (t < 0) return std::nullopt;
    Vector3 p = getPoint(t);
    // Sets z exactly, free of the rounding in getPoint.
    p.z = planeZ;
    return p;
}

Camera& Camera::main() {
    static Camera camera;
    return camera;
}

void Camera::setScreenSize(int width, int height) {
    // At least one pixel each way, so a minimised window does not bring a zero size into the
    // divisions.
    screenW_ = std::max(1, width);
    screenH_ = std::max(1, height);
}

float Camera::aspect() const {
    float w = rect.width * static_cast<float>(screenW_);
    float h = rect.height * static_cast<float>(screenH_);
    return h > 0 ? w / h : 1.0f;
}

// Also turns the physical properties on, since halfViewTangents ignores the sensor without them.
void Camera::setSensorSize(Vector2 size) {
    sensorSize = size;
    usePhysicalProperties = true;
}

// Turns a vector from camera space to world space, about z, then x, then y; another order gives
// another view. With x = 90 the forward axis (0, 0, 1) becomes (0, -1, 0), so a positive x angle
// looks down.
Vector3 Camera::rotate(Vector3 v) const {
    float ax = eulerAngles.x * kDegToRad, ay = eulerAngles.y * kDegToRad, az = eulerAngles.z * kDegToRad;
    // z first
    Vector3 a{v.x * std::cos(az) - v.y * std::sin(az), v.x * std::sin(az) + v.y * std::cos(az), v.z};
    // then x
    Vector3 b{a.x, a.y * std::cos(ax) - a.z * std::sin(ax), a.y * std::sin(ax) + a.z * std::cos(ax)};
    // then y
    return {b.x * std::cos(ay) + b.z * std::sin(ay), b.y, -b.x * std::sin(ay) + b.z * std::cos(ay)};
}

Vector3 Camera::forward() const { return rotate({0, 0, 1}); }
Vector3 Camera::up() const { return rotate({0, 1, 0}); }
Vector3 Camera::right() const { return rotate({1, 0, 0}); }

// Half the width and height of the view at distance 1 from the camera. Without a usable sensor,
// the field of view is the vertical angle and the width follows from the aspect.
Vector2 Camera::halfViewTangents() const {
    float a = aspect();
    float tanV = std::tan(fieldOfView * 0.5f * kDegToRad);
    if (!usePhysicalProperties || sensorSize.x <= 0 || sensorSize.y <= 0) return {tanV * a, tanV};
    // The focal length that gives the field of view through the sensor height.
    float focal = sensorSize.y / (2 * tanV);
    // Comes to tanV times the sensor's width over its height. With tanV 1, a 36 by 24 sensor and
    // aspect 2, this is 1.5 and fromWidth is 0.75: Fill gives (1.5, 0.75), Overscan (2, 1) and
    // None (1.5, 1), which alone does not keep to the screen's aspect.
    float sensorTanX = sensorSize.x / (2 * focal);
    float fromWidth = sensorTanX / a;  // vertical tangent when the sensor width fills the screen
    switch (gateFit) {
        case GateFit::Vertical: return {tanV * a, tanV};
        case GateFit::Horizontal: return {sensorTanX, fromWidth};
        case GateFit::Fill: {
            float v = std::min(tanV, fromWidth);
            return {v * a, v};
        }
        case GateFit::Overscan: {
            float v = std::max(tanV, fromWidth);
            return {v * a, v};
        }
        case GateFit::None: return {sensorTanX, tanV};
    }
    return {tanV * a, tanV};
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    Vector3 d = world - position;
    // Depth is measured along the forward axis, not as the distance to the point. It is returned
    // as z, so a negative z tells the caller that the point is behind the camera.
    float xc = dot(d, right()), yc = dot(d, up()), zc = dot(d, forward());
    float nx, ny;
    if (orthographic) {
        nx = xc / (orthographicSize * aspect());
        ny = yc / orthographicSize;
    } else {
        Vector2 t = halfViewTangents();
        // A point on the camera plane has no screen position; keep it far off screen.
        float z = std::fabs(zc) < 1e-8f ? 1e-8f : zc;
        nx = xc / (z * t.x);
        ny = yc / (z * t.y);
    }
    // Moves -1..1 to 0..1. At depth 10 with a vertical tangent of 1, a point 5 above the axis has
    // ny 0.5 and lands at 0.75.
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, zc};
}

// Copies everything the projection needs, so the angles and tangents are worked out once rather
// than for each point. Later changes to the camera do not reach it; make a new one after the
// camera moves or the screen is resized.
Camera::Projector::Projector(const Camera& c)
    : position_(c.position),
      right_(c.right()),
      up_(c.up()),
      forward_(c.forward()),
      tangents_(c.halfViewTangents()),
      orthoX_(c.orthographicSize * c.aspect()),
      orthoY_(c.orthographicSize),
      orthographic_(c.orthographic),
      sx_(c.rect.width * static_cast<float>(c.screenW_)),
      sy_(c.rect.height * static_cast<float>(c.screenH_)),
      ox_(c.rect.x * static_cast<float>(c.screenW_)),
      oy_(c.rect.y * static_cast<float>(c.screenH_)) {}

Vector3 Camera::Projector::worldToScreenPoint(Vector3 world) const {
    // The same steps as Camera::worldToViewportPoint, then viewportToScreenPoint.
    Vector3 d = world - position_;
    float xc = dot(d, right_), yc = dot(d, up_), zc = dot(d, forward_);
    float nx, ny;
    if (orthographic_) {
        nx = xc / orthoX_;
        ny = yc / orthoY_;
    } else {
        float z = std::fabs(zc) < 1e-8f ? 1e-8f : zc;
        nx = xc / (z * tangents_.x);
        ny = yc / (z * tangents_.y);
    }
    // The rect's offset and size are already in pixels here, so viewport and screen steps become
    // one.
    return {ox_ + (nx + 1) * 0.5f * sx_, oy_ + (ny + 1) * 0.5f * sy_, zc};
}

Vector3 Camera::viewportToScreenPoint(Vector3 v) const {
    return {(rect.x + v.x * rect.width) * static_cast<float>(screenW_),
            (rect.y + v.y * rect.height) * static_cast<float>(screenH_), v.z};
}

// Undoes viewportToScreenPoint and needs a rect with some width and height. z is passed through.
Vector3 Camera::screenToViewportPoint(Vector3 s) const {
    float w = rect.width * static_cast<float>(screenW_), h = rect.height * static_cast<float>(screenH_);
    return {(s.x - rect.x * static_cast<float>(screenW_)) / w, (s.y - rect.y * static_cast<float>(screenH_)) / h, s.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Ray Camera::viewportPointToRay(Vector3 v) const {
    float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
    if (orthographic) {
        // Orthographic rays are parallel: the screen position shifts the start, not the direction.
        Vector3 local{nx * orthographicSize * aspect(), ny * orthographicSize, nearClipPlane};
        return {position + rotate(local), forward()};
    }
    Vector2 t = halfViewTangents();
    Vector3 dirLocal{nx * t.x, ny * t.y, 1};
    // dirLocal has z 1, so scaling it by nearClipPlane puts the start exactly on the near plane.
    // The z of the given point is not used.
    return {position + rotate(dirLocal * nearClipPlane), normalized(rotate(dirLocal))};
}

Ray Camera::screenPointToRay(Vector3 screen) const { return viewportPointToRay(screenToViewportPoint(screen)); }

std::optional<Vector3> Camera::screenPointToPlaneZ(Vector3 screen, float planeZ) const {
    return screenPointToRay(screen).hitPlaneZ(planeZ);
}

// Equal keys mean the same view, so a new setting that affects the projection must be added here,
// or two different views would compare equal.
std::vector<std::uint64_t> Camera::viewKey() const {
    std::vector<std::uint64_t> key;
    for (float f : {position.x, position.y, position.z, eulerAngles.x, eulerAngles.y, eulerAngles.z, fieldOfView,
                    orthographicSize, sensorSize.x, sensorSize.y, nearClipPlane, rect.x, rect.y, rect.width, rect.height})
    {
        std::uint32_t bits = 0;
        // Takes the float's exact bits, so the smallest change gives another key; 0 and -0 count
        // as different too.
        std::memcpy(&bits, &f, sizeof bits);
        key.push_back(bits);
    }
    key.insert(key.end(), {static_cast<std::uint64_t>(orthographic), static_cast<std::uint64_t>(usePhysicalProperties),
                           static_cast<std::uint64_t>(gateFit), static_cast<std::uint64_t>(screenW_),
                           static_cast<std::uint64_t>(screenH_)});
    return key;
}

}  // namespace gw
