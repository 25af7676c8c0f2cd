// The player's settings: music and effects volume, the language, the battle speed, whether
// End Round asks first while units can still act, and whether the battle map shows its grid.
// They live in the stored settings beside the progress (settings.json in the save folder,
// written at once and atomically at every change), under the keys "musicVolume" and
// "effectsVolume" (0 ... 100), "language" ("en" or "zh"), "battleSpeed" (1, 2 or 4),
// "confirmEndRound" and "showGrid" (1 or 0). A stored value out of its range reads as the
// default; nothing stored is ever rewritten only because it was read.
//
// The battle speed plays the battle's animations, walks, banners and the computer's pauses
// faster; the rules, and so every decision and result, are the same at every speed.
#pragma once

#include <functional>

#include "platform/I18n.h"

namespace gw {

struct GameSettings {
    static constexpr int kDefaultVolume = 80;
    int musicVolume = kDefaultVolume;    // 0 ... 100
    int effectsVolume = kDefaultVolume;  // 0 ... 100
    I18n::Language language = I18n::Language::English;
    int battleSpeed = 1;  // 1, 2 or 4
    bool confirmEndRound = true;
    bool showGrid = false;

    // The stored settings (Settings::Instance()); confirmDefault is what "confirmEndRound"
    // reads as when it was never stored.
    static GameSettings load(bool confirmDefault = true);
    // Stores every value that differs from what is stored.
    void save() const;
    // Puts the language and the volumes into effect (the volumes through setVolumes).
    void apply() const;

    // The audio service's volumes, 0 ... 1 each; the program installs it (none: nothing plays).
    static std::function<void(float music, float effects)> setVolumes;

    static bool validSpeed(int speed) { return speed == 1 || speed == 2 || speed == 4; }
};

}  // namespace gw
