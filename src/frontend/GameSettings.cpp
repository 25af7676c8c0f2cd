/*
 * Moves the player's settings between the key-value store and a plain struct. Loading checks each
 * value by itself, so one bad entry costs only that setting; saving compares with the store before
 * it writes. Changing a loaded struct has no effect until save stores it or apply passes it on.
 */
#include "frontend/GameSettings.h"

#include <string>

#include "platform/Settings.h"

namespace gw {

std::function<void(float music, float effects)> GameSettings::setVolumes;

namespace {
// An out-of-range volume is replaced, not clamped: a stored 150 reads as 80, not 100.
int volumeOf(const Settings& s, const char* key) {
    const int v = s.getInt(key, GameSettings::kDefaultVolume);
    return v >= 0 && v <= 100 ? v : GameSettings::kDefaultVolume;
}
bool flagOf(const Settings& s, const char* key, bool fallback) {
    const int v = s.getInt(key, fallback ? 1 : 0);
    return v == 0 || v == 1 ? v == 1 : fallback;
}
}  // namespace

GameSettings GameSettings::load(bool confirmDefault) {
    const Settings& s = Settings::Instance();
    GameSettings g;
    g.musicVolume = volumeOf(s, "musicVolume");
    g.effectsVolume = volumeOf(s, "effectsVolume");
    g.language = I18n::fromCode(s.getString("language", "en")).value_or(I18n::Language::English);
    const int speed = s.getInt("battleSpeed", 1);
    g.battleSpeed = validSpeed(speed) ? speed : 1;
    g.confirmEndRound = flagOf(s, "confirmEndRound", confirmDefault);
    g.showGrid = flagOf(s, "showGrid", false);
    return g;
}

void GameSettings::save() const {
    Settings& s = Settings::Instance();
    auto setInt = [&s](const char* key, int v) {
        // The fallback v + 1 differs from v, so a read that falls back counts as a change and gets
        // written.
        if (!s.hasKey(key) || s.getInt(key, v + 1) != v) s.setInt(key, v);
    };
    setInt("musicVolume", musicVolume);
    setInt("effectsVolume", effectsVolume);
    if (const std::string code = I18n::code(language); s.getString("language", "") != code)
        s.setString("language", code);
    setInt("battleSpeed", battleSpeed);
    setInt("confirmEndRound", confirmEndRound ? 1 : 0);
    setInt("showGrid", showGrid ? 1 : 0);
}

void GameSettings::apply() const {
    I18n::Instance().setLanguage(language);
    // Percent becomes a fraction here, so 80 is passed as 0.8.
    if (setVolumes) setVolumes(static_cast<float>(musicVolume) / 100.0f, static_cast<float>(effectsVolume) / 100.0f);
}

}  // namespace gw
