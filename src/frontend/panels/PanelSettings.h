// The settings panel ("Popups/PanelSettings"), opened from the world map and from the pause
// button of a battle: music and effects volume in steps of 10, the language, the battle speed
// (x1, x2, x4), whether End Round asks first, and the grid over the battle map. Every choice
// is stored at once (GameSettings) and put into effect at once: the panel's own words change
// language under the finger. What a choice means for the running screen (the speed, the grid,
// the question before End Round) is the program's, through onChanged.
#pragma once

#include <array>
#include <functional>

#include "frontend/GameSettings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"

namespace gw {

class PanelSettings : public ui::Popup {
public:
    PanelSettings();
    ~PanelSettings() override;

    // Shows these values (the stored ones when the panel opens).
    void setData(const GameSettings& settings);
    const GameSettings& settings() const { return settings_; }

    // The choices, as the buttons make them: each stores, applies and calls onChanged.
    void stepMusic(int steps);
    void stepEffects(int steps);
    void chooseLanguage(I18n::Language language);
    void chooseSpeed(int speed);
    void toggleConfirmEndRound();
    void toggleGrid();

    std::function<void(const GameSettings&)> onChanged;
    // Called when the panel goes (closed or dropped with its screen).
    std::function<void()> onGone;

    ui::Text* _textTitle;
    ui::Text* _musicText;
    ui::Text* _effectsText;
    ui::Button* closeBtn;
    ui::Button* langEnBtn;
    ui::Button* langZhBtn;
    std::array<ui::Button*, 3> speedBtns{};  // x1, x2, x4
    ui::Button* confirmBtn;
    ui::Button* gridBtn;

protected:
    void layout(const ui::Rect& parentRect) override;

private:
    void changed();
    void refresh();
    GameSettings settings_;
    ui::Image* box_;
    ui::Text* confirmText_;
    ui::Text* gridText_;
};

// Registers "Popups/PanelSettings".
void registerSettingsPopup(ui::Popups& popups);

}  // namespace gw
