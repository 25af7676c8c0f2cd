// The campaign progress of GameManager: the highest unlocked level, gold, stamina and its refill
// times, and the device id, read from the stored settings once and written at every change.

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "common/Utils.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace gw {

namespace {
const char* kCurrentLvKey = "_currentLv";
const char* kGoldNumKey = "_goldNum";
const char* kTiLiNumKey = "_tiLiNum";
const char* kTiliTimeKey = "_tiliTime";
const char* kLiXianTimeKey = "LiXianTime";
const char* kDeviceUuidKey = "game_uuid";

// The low 32 bits of a time, as the store keeps it.
int storedTime(int64_t time) { return static_cast<int32_t>(static_cast<uint32_t>(time)); }

// A time read back from its low 32 bits: the full time with those bits nearest to now, so the
// stored times keep working past 2038.
int64_t widenedTime(int stored, int64_t now) {
    constexpr int64_t kWrap = int64_t{1} << 32;
    const int64_t low = static_cast<uint32_t>(stored);
    const int64_t base = now - (((now % kWrap) + kWrap) % kWrap) + low;
    int64_t best = base;
    for (int64_t c : {base - kWrap, base + kWrap})
        if (std::abs(c - now) < std::abs(best - now)) best = c;
    return best;
}

// A stored whole number within [lo, hi]; one warning when the stored one lies outside.
int storedInt(const char* key, int fallback, int lo, int hi) {
    const int v = Settings::Instance().getInt(key, fallback);
    const int kept = std::clamp(v, lo, hi);
    if (kept != v)
        Log::warning(std::string("settings: ") + key + " " + std::to_string(v) + " is out of range; " +
                     std::to_string(kept) + " is used");
    return kept;
}
}  // namespace

void GameManager::loadProgress() {
    Settings& store = Settings::Instance();
    const int64_t now = Utils::getTime();
    _currentLv = storedInt(kCurrentLvKey, 1, 1, kLastLevel);
    _tiLiNum = storedInt(kTiLiNumKey, 20, 0, kTiLiLimit);
    _goldNum = storedInt(kGoldNumKey, 100, 0, kGoldLimit);
    const int tiliTime = store.getInt(kTiliTimeKey, 0);
    _tiliTime = tiliTime == 0 ? 0 : widenedTime(tiliTime, now);
    _liXianTime = store.hasKey(kLiXianTimeKey) ? widenedTime(store.getInt(kLiXianTimeKey), now) : now;
    _deviceUUID = Utils::getDeviceUUID({[&store] { return store.getString(kDeviceUuidKey); },
                                        [&store](const std::string& id) { store.setString(kDeviceUuidKey, id); }});
}

void GameManager::setCurrentLv(int v) {
    if (v != _currentLv + 1 || v > kLastLevel) return;
    _currentLv = v;
    Settings::Instance().setInt(kCurrentLvKey, v);
}

void GameManager::setTiLiNum(int v) {
    _tiLiNum = v > kTiLiLimit ? kTiLiLimit : v;
    Settings::Instance().setInt(kTiLiNumKey, _tiLiNum);
}

void GameManager::setGoldNum(int v) {
    _goldNum = std::min(v, kGoldLimit);
    Settings::Instance().setInt(kGoldNumKey, _goldNum);
}

void GameManager::setTiLiTime(int64_t time) {
    _tiliTime = time;
    Settings::Instance().setInt(kTiliTimeKey, storedTime(time));
}

void GameManager::setLiXianTime(int64_t time) {
    _liXianTime = time;
    Settings::Instance().setInt(kLiXianTimeKey, storedTime(time));
}

int64_t GameManager::getTiLiTime() const {
    if (_tiliTime == 0) return 0;
    return std::max<int64_t>(0, _tiliTime - Utils::getTime());
}

int64_t GameManager::getLiXianTime() const { return Utils::getTime() - _liXianTime; }

void GameManager::applyAwayTiLi(int tiliMax) {
    const int64_t away = getLiXianTime();
    if (away <= 0) return;
    const int64_t n = away / AppConst::TiLiRestoreTime;
    if (_tiLiNum >= tiliMax) return;
    if (_tiLiNum + n > tiliMax)
        setTiLiNum(tiliMax);
    else if (n > 0)
        setTiLiNum(_tiLiNum + static_cast<int>(n));
}

GameManager::TiLiTimer GameManager::updateTiLiTimer(int tiliMax) {
    if (_tiLiNum >= tiliMax) return {};
    const int64_t r = getTiLiTime();
    if (r <= 0) {
        setTiLiNum(_tiLiNum + 1);
        setTiLiTime(Utils::getTime() + AppConst::TiLiRestoreTime);
    }
    return {true, r, tiLiTimeText(r)};
}

std::string GameManager::tiLiTimeText(int64_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64, seconds / 60, seconds % 60);
    return text;
}

}  // namespace gw
