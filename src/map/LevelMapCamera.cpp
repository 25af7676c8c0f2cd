// The battle camera on the map: where it starts, the box it may move in, pans clamped into
// that box, glides that centre a point or follow a unit that acts, and the two-finger zoom.
// The camera looks at the plane z = 0 from negative z, pitched about its x axis.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "map/LevelMap.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "units/Actor.h"

namespace gw {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kGlideSeconds = 0.1f;

std::string text(Vector3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

// Glides the main camera to `to`; a glide still running stops where it is.
void glide(std::uint64_t& handle, Camera& camera, Vector3 to) {
    auto& tweens = Tweens::Instance();
    if (handle && tweens.running(handle)) tweens.kill(handle);
    Camera* cam = &camera;
    handle = tweens.value3(camera.position, to, kGlideSeconds, [cam](Vector3 p) { cam->position = p; });
}

void logCameraBox(const LevelMap::CameraBox& box) {
    Log::info("camera bounas:" + text(box.center) + " " + text(box.size));
    Log::info("camera bounas1:" + text(box.max()));
    Log::info("camera bounas2:" + text(box.min()));
}

}  // namespace

std::optional<Vector2> LevelMap::groundOffset(const Camera& camera, Vector2 viewport) {
    const std::optional<Vector3> g = camera.viewportPointToRay({viewport.x, viewport.y, 0}).hitPlaneZ(0);
    if (!g) return std::nullopt;
    return Vector2{g->x - camera.position.x, g->y - camera.position.y};
}

bool LevelMap::tileArea(Vector2& min, Vector2& max) const {
    bool any = false;
    // The ground layers (the fog layer reaches past them).
    for (const TileLayer* layer :
         {_tilemapBase, _tilemap1_Land, _tilemap2_Water, _tilemap3_surface, _tilemap4_Mountain}) {
        if (layer) layer->extendBounds(min, max, any);
    }
    return any;
}

// The box of the camera's x and y within which the free area's edges stay on the tiles: at its
// ends a corner tile shows at the free area's corner (the narrow near edge of the view decides
// across, so every tile of the near row can be reached too). Along an axis where the tiles are
// smaller than the free area the camera is held where they sit in its middle on screen.
bool LevelMap::freeViewBox(const Camera& cam, CameraBox& box) const {
    Vector2 lo, hi;
    if (!tileArea(lo, hi)) return false;
    const ViewArea& f = _freeView;
    const auto bl = groundOffset(cam, {f.x0, f.y0}), br = groundOffset(cam, {f.x1, f.y0});
    const auto tl = groundOffset(cam, {f.x0, f.y1});
    if (!bl || !br || !tl) return false;
    float xMin = lo.x - bl->x, xMax = hi.x - br->x;
    if (xMin > xMax) xMin = xMax = (lo.x + hi.x) * 0.5f - (bl->x + br->x) * 0.5f;
    float yMin = lo.y - bl->y, yMax = hi.y - tl->y;
    if (yMin > yMax) {
        // The near rows show larger than the far ones: the middle on screen is found by trying.
        Camera probe = cam;
        const float mx = (lo.x + hi.x) * 0.5f, want = f.y0 + f.y1;
        float below = yMax, above = yMin;  // the tiles show high from below, low from above
        for (int i = 0; i < 50; ++i) {
            const float mid = (below + above) * 0.5f;
            probe.position.y = mid;
            const float sum = probe.worldToViewportPoint({mx, lo.y, 0}).y + probe.worldToViewportPoint({mx, hi.y, 0}).y;
            (sum > want ? below : above) = mid;
        }
        yMin = yMax = (below + above) * 0.5f;
    }
    box.center = {(xMin + xMax) * 0.5f, (yMin + yMax) * 0.5f, 0};
    box.size = {xMax - xMin, yMax - yMin, 0};
    return true;
}

Vector3 LevelMap::cameraPosLookingAt(Vector3 target) const {
    const Camera& cam = _camera ? *_camera : Camera::main();
    const std::optional<Vector2> g = groundOffset(cam, _freeView.center());
    if (!g) return cam.position;
    return inBounds({target.x - g->x, target.y - g->y, cam.position.z}, _cameraBounds);
}

void LevelMap::cameraKeepInView(const std::vector<Vector3>& points, float margin, const ViewArea* area) {
    if (points.empty()) return;
    Camera& cam = _camera ? *_camera : Camera::main();
    const ViewArea& f = area ? *area : _freeView;
    const ViewArea inner{f.x0 + margin, f.y0 + margin, f.x1 - margin, f.y1 - margin};
    Vector3 lo = points[0], hi = points[0];
    bool inside = true;
    for (const Vector3& p : points) {
        const Vector3 v = cam.worldToViewportPoint(p);
        if (v.z <= 0 || !inner.contains({v.x, v.y})) inside = false;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), 0};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), 0};
    }
    if (inside) return;
    Vector3 to = cameraPosLookingAt((lo + hi) * 0.5f);
    if (area) {
        // The middle of that area rather than of the free area.
        const std::optional<Vector2> a = groundOffset(cam, area->center()), b = groundOffset(cam, _freeView.center());
        if (a && b) to = inBounds(to + Vector3{b->x - a->x, b->y - a->y, 0}, _cameraBounds);
    }
    // A glide already under way to the same place goes on.
    if (_cameraGlide && Tweens::Instance().running(_cameraGlide) && (to - _glideTo).length() < 1e-3f) return;
    if ((to - cam.position).length() < 1e-3f) return;
    _glideTo = to;
    glide(_cameraGlide, cam, to);
}

void LevelMap::updateCameraCenter() {
    Camera& cam = _camera ? *_camera : Camera::main();
    float angle = std::fmod(cam.eulerAngles.x, 360.0f);
    if (angle < 0) angle += 360.0f;
    const float p = std::fabs(angle) * kDegToRad;
    const Vector3 f{0, -std::sin(p), std::cos(p)};
    const float c = std::cos(p);
    const float h = cam.position.z;
    const float dist = std::fabs(c) > 1e-6f ? std::fabs(h / c) : 0.0f;
    _cameraCenter = f * -dist;
    Log::info("camera forward:" + text(f));
}

void LevelMap::cameraMoveSize() {
    updateCameraCenter();
    Camera& cam = _camera ? *_camera : Camera::main();
    cam.position = _cameraCenter;
}

void LevelMap::updateCameraSize() {
    updateCameraCenter();
    _camera = &Camera::main();
    Camera& cam = *_camera;
    const float s = cam.orthographicSize;
    _cameraSize = {s * static_cast<float>(cam.screenWidth()) / static_cast<float>(cam.screenHeight()), s, 0};
    Vector3 b0, b1;
    if (_bounds[0]) b0 = _bounds[0]->position();
    if (_bounds[1]) b1 = _bounds[1]->position();
    Vector3 c = (b0 + b1) * 0.5f;
    const Vector3 size = b1 - b0;
    if (_tilemapBase) _tileMapBounds = {_tilemapBase->worldToCell(b0), _tilemapBase->worldToCell(b1)};
    if (_cameraBoxFromView && freeViewBox(cam, _cameraBounds)) {
        logCameraBox(_cameraBounds);
        cameraMove({0, 0, 0});
        return;
    }
    Vector3 e = size - _cameraSize * 2.0f;
    e.x = std::max(e.x, 0.0f);
    e.y = std::max(e.y, 0.0f);
    if (is3D) c = c - Vector3{0, std::fabs(_cameraCenter.y), 0};
    _cameraBounds = {c, e};
    logCameraBox(_cameraBounds);
    cameraMove({0, 0, 0});
}

Vector3 LevelMap::inBounds2(Vector3 pos, const CameraBox& bounds) const {
    const Vector3 lo = bounds.min(), hi = bounds.max();
    return {std::clamp(pos.x, lo.x, hi.x), std::clamp(pos.y, lo.y, hi.y), pos.z};
}

Vector3 LevelMap::inBounds(Vector3 pos, const CameraBox&) const { return inBounds2(pos, _cameraBounds); }

void LevelMap::cameraMove(Vector3 offset) {
    Camera& cam = _camera ? *_camera : Camera::main();
    cam.position = inBounds(cam.position + offset, _cameraBounds);
}

void LevelMap::cameraMoveWithPointer(Vector2 from, Vector2 to, Camera& camera) {
    const std::optional<Vector3> a = camera.screenPointToPlaneZ({from.x, from.y, 0});
    const std::optional<Vector3> b = camera.screenPointToPlaneZ({to.x, to.y, 0});
    if (!a || !b) return;
    camera.position = inBounds(camera.position + Vector3{a->x - b->x, a->y - b->y, 0}, _cameraBounds);
}

void LevelMap::cameraMoveCenter() {
    Camera& cam = _camera ? *_camera : Camera::main();
    // With the box from the view the map's middle is shown in the free area's middle.
    Vector2 lo, hi;
    if (_cameraBoxFromView && tileArea(lo, hi)) {
        const Vector2 m = (lo + hi) * 0.5f;
        glide(_cameraGlide, cam, cameraPosLookingAt({m.x, m.y, 0}));
        return;
    }
    glide(_cameraGlide, cam, _cameraCenter);
}

void LevelMap::calCameraOffset(Vector3 target, const std::function<void()>& endCB) {
    Camera& cam = Camera::main();
    const Vector2 middle = _freeView.center();
    const Ray ray = cam.viewportPointToRay({middle.x, middle.y, 0});
    if (std::fabs(ray.direction.z) < 1e-8f) return;
    const Vector3 g = ray.origin + ray.direction * (-ray.origin.z / ray.direction.z);
    const Vector3 d = target - g;
    const Vector3 p = inBounds(cam.position + Vector3{d.x, d.y, 0}, _cameraBounds);
    if (endCB) {
        cam.position = p;
        endCB();
    } else {
        glide(_cameraGlide, cam, p);
    }
}

void LevelMap::cameraLookAt(Vector3 target, Actor* actor, const std::function<void()>& endCB) {
    if (!actor) {
        calCameraOffset(target, endCB);
        return;
    }
    if (!_tilemapBase) return;
    Camera& cam = Camera::main();
    const Vector3 screenCentre{std::floor(static_cast<float>(cam.screenWidth()) / 2),
                               std::floor(static_cast<float>(cam.screenHeight()) / 2), 0};
    const std::optional<Vector3> ground = cam.screenPointToPlaneZ(screenCentre, 0);
    if (!ground) return;
    const Vector3Int C = _tilemapBase->worldToCell(*ground);
    const Vector3Int T = actor->TilePos();
    if (_cameraBoxFromView) {
        // The actor stays where it is while its tile shows in the free area, a cell from its edges.
        const float cell = _tilemapBase->cellSize();
        const ViewArea& f = _freeView;
        bool inside = true;
        for (Vector3 corner : {Vector3{-1.5f, -1.5f, 0}, Vector3{1.5f, 1.5f, 0}}) {
            const Vector3 v = cam.worldToViewportPoint(getWorldPosByTile(T) + corner * cell);
            if (v.z <= 0 || !f.contains({v.x, v.y})) inside = false;
        }
        if (inside) return;
        calCameraOffset(target, std::move(endCB));
        return;
    }
    if (T.x >= C.x - 4 && T.x <= C.x + 4 && T.y >= C.y - 3 && T.y <= C.y + 3) return;
    const float w = _tilemapBase->cellSize(), h = _tilemapBase->cellSize();
    const Vector3 offset{T.x <= C.x ? 2 * w : -2 * w, T.y <= C.y ? h : -h, 0};
    calCameraOffset(target + offset, endCB);
}

void LevelMap::matchOrthographicSize(Camera& camera) {
    const float x = static_cast<float>(camera.screenWidth()) / 2;
    auto bottom = camera.screenPointToPlaneZ({x, 0, 0}, 0);
    auto top = camera.screenPointToPlaneZ({x, static_cast<float>(camera.screenHeight()), 0}, 0);
    if (!bottom || !top) return;
    const float half = std::fabs(top->y - bottom->y) / 2;
    if (half > 0) camera.orthographicSize = half;
}

bool LevelMap::viewFootprint(const Camera& camera, Vector2& min, Vector2& max) {
    const float w = static_cast<float>(camera.screenWidth()), h = static_cast<float>(camera.screenHeight());
    const Vector2 points[8] = {{0, 0}, {w, 0}, {0, h}, {w, h}, {w / 2, 0}, {w / 2, h}, {0, h / 2}, {w, h / 2}};
    for (int i = 0; i < 8; ++i) {
        const std::optional<Vector3> g = camera.screenPointToPlaneZ({points[i].x, points[i].y, 0}, 0);
        if (!g) return false;
        const Vector2 d{g->x - camera.position.x, g->y - camera.position.y};
        if (i == 0) min = max = d;
        min = {std::min(min.x, d.x), std::min(min.y, d.y)};
        max = {std::max(max.x, d.x), std::max(max.y, d.y)};
    }
    return true;
}

// --- pinch zoom ---

LevelMap::ScaleByTwoFinger& LevelMap::scaleByTwoFinger() {
    static ScaleByTwoFinger pinch;
    return pinch;
}

float LevelMap::ScaleByTwoFinger::zoomed(float fieldOfView, float lastDistance, float distance) const {
    return std::clamp(fieldOfView + (lastDistance - distance) / _defaultSpeed * _speed, _minValue, _maxValue);
}

bool LevelMap::ScaleByTwoFinger::update(const Input& input, Camera& camera) {
    if (input.touchCount() < 2 || !_hasTargets) {
        _lastDistance = 0;
        return false;
    }
    const TouchPoint& t0 = input.touch(0);
    const TouchPoint& t1 = input.touch(1);
    _firstTouch = {t0.position.x, t0.position.y, 0};
    _secondTouch = {t1.position.x, t1.position.y, 0};
    _twoTouchDistance = (_secondTouch - _firstTouch).length();
    if (_lastDistance == 0) _lastDistance = _twoTouchDistance;
    const bool moved = t0.deltaPosition != Vector2{} || t1.deltaPosition != Vector2{};
    if (t1.phase == TouchPoint::Phase::Began && moved) _lastDistance = _twoTouchDistance;
    bool zoomedMap = false;
    if (LevelMap* map = GameManager::Instance()._levelMap) {
        camera.fieldOfView = zoomed(camera.fieldOfView, _lastDistance, _twoTouchDistance);
        map->updateCameraSize();
        zoomedMap = true;
    }
    Log::info("_minValue :" + std::to_string(_minValue));
    Log::info("------_maxValue :" + std::to_string(_maxValue));
    _lastDistance = _twoTouchDistance;
    return zoomedMap;
}

void LevelMap::ScaleByTwoFinger::wheel(float notches, Camera& camera) {
    if (notches == 0 || !_hasTargets) return;
    LevelMap* map = GameManager::Instance()._levelMap;
    if (!map) return;
    // One notch zooms as far as spreading the fingers by _wheelPixels.
    camera.fieldOfView = zoomed(camera.fieldOfView, 0, notches * _wheelPixels);
    map->updateCameraSize();
}

bool LevelMap::ScaleByTwoFinger::wheelAt(float notches, Vector2 pointer, Camera& camera) {
    if (notches == 0 || !_hasTargets) return false;
    LevelMap* map = GameManager::Instance()._levelMap;
    if (!map) return false;
    const Vector3 at{pointer.x, pointer.y, 0};
    const std::optional<Vector3> before = camera.screenPointToPlaneZ(at, 0);
    wheel(notches, camera);
    const std::optional<Vector3> after = camera.screenPointToPlaneZ(at, 0);
    // The pan is a drag like any other: it stays inside the camera box of the new zoom.
    if (before && after) map->cameraMove({before->x - after->x, before->y - after->y, 0});
    return true;
}

void LevelMap::ScaleByTwoFinger::updateCameraScale(bool isWorld) {
    _minValue = isWorld ? AppConst::WorldCameraScaleMin : AppConst::GameCameraScaleMin;
    _maxValue = isWorld ? AppConst::WorldCameraScaleMax : AppConst::GameCameraScaleMax;
    _lastDistance = 0;
}

}  // namespace gw
