/*
 * Picks the template file for a level and either loads it into the session or resumes the battle
 * already there. The index of the last successful load decides which: a match with a map still
 * present restores the saved camera and skips loading. Saved camera values come from both a fresh
 * start and saveCamera, which has to run before leaving if the position is to come back.
 */
#include "frontend/LevelStart.h"

#include <filesystem>

#include "frontend/BattleView.h"
#include "map/LevelMap.h"

namespace gw {

namespace {
constexpr int kFallbackLevel = 14;  // the template every level falls back to

bool exists(const std::string& path) {
    // The error_code form makes a missing or unreadable path count as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

std::string LevelStart::mapTemplate(int idx, bool testMap) {
    const std::string own = BattleSession::levelPath(testMap ? kFallbackLevel : idx);
    if (exists(own)) return own;
    const std::string fallback = BattleSession::levelPath(kFallbackLevel);
    return exists(fallback) ? fallback : "";
}

void LevelStart::saveCamera(const Camera& camera) {
    _oldCameraRotation = camera.eulerAngles;
    _oldCameraFOV = camera.fieldOfView;
    _oldCameraVec3 = camera.position;
}

LoadStatus LevelStart::startGame(int idx, BattleSession& session, BattleSession::Options options, Camera& camera) {
    isBack = false;
    if (idx == _currentPlayIdx && session.map()) {
        // The same level again: back to the battle as it was left.
        isBack = true;
        camera.eulerAngles = _oldCameraRotation;
        camera.fieldOfView = _oldCameraFOV;
        camera.position = _oldCameraVec3;
        BattleView::setBattleLens(camera);
        // Set again after the lens call, so whatever it does to rotation and field of view, the
        // saved values win.
        camera.eulerAngles = _oldCameraRotation;
        camera.fieldOfView = _oldCameraFOV;
        LevelMap::scaleByTwoFinger().updateCameraScale(false);
        return std::nullopt;
    }
    BattleView::setBattleLens(camera);
    _oldCameraRotation = camera.eulerAngles;
    _oldCameraFOV = camera.fieldOfView;
    const std::string path = mapTemplate(idx, _testMap);
    if (path.empty()) return std::nullopt;
    options.level = idx;
    if (auto err = session.open(path, options)) {
        // Forgets the level, so choosing it again retries the load rather than resuming.
        _currentPlayIdx = -1;
        return err;
    }
    isStarRound = true;
    _currentPlayIdx = idx;
    LevelMap::scaleByTwoFinger().updateCameraScale(false);
    return std::nullopt;
}

}  // namespace gw
