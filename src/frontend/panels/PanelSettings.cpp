/*
 * Builds a popup whose buttons edit one held copy of the game's settings. The constructor lays out
 * the rows with small local helpers, binds each button to a choice method and ends by loading the
 * stored values. A choice method alters settings_ and then goes through changed(), which saves,
 * applies, redraws and tells onChanged, in that order. refresh() turns settings_ into texts and
 * colours, so the buttons keep no state of their own.
 */
#include "frontend/panels/PanelSettings.h"

#include <algorithm>
#include <string>

namespace gw {

namespace {
constexpr Color kBox{0.09f, 0.11f, 0.16f, 0.98f};
constexpr Color kBand{0.11f, 0.15f, 0.22f, 1};
constexpr Color kGold{1.0f, 0.84f, 0.35f, 1};
constexpr Color kCaption{0.78f, 0.83f, 0.93f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kOff{0.24f, 0.27f, 0.34f, 1};
constexpr Color kOn{0.18f, 0.55f, 0.3f, 1};
constexpr Color kStep{0.22f, 0.3f, 0.44f, 1};
// Row i starts at 88 + 76 * i from the top of the box: row 0 at 88, row 5 at 468. Controls are 64
// high, which leaves 12 between rows.
constexpr float kBandHeight = 72, kRowHeight = 76, kRowTop = kBandHeight + 16;
constexpr float kControlW = 300;  // the controls' column at the right of each row
// Must equal the number of row() calls in the constructor: layout() sizes the box from it (88 + 6
// * 76 + 12 = 556), so a seventh row would hang out of the box unless this grows too.
constexpr int kRows = 6;
// The position in this array is also the index into speedBtns, in the constructor and in
// refresh().
constexpr int kSpeeds[3] = {1, 2, 4};
}  // namespace

PanelSettings::PanelSettings() {
    name = "PanelSettings";
    box_ = &add<ui::Image>(kBox);
    box_->raycastTarget = true;
    auto& band = box_->add<ui::Image>(kBand);
    band.anchorMin = {0, 0};
    band.anchorMax = {1, 0};
    band.offsetMax = {0, kBandHeight};
    _textTitle = &band.add<ui::Text>(ui::K("ui.settings"), 38, kGold);
    _textTitle->stretch(24, 0, 90, 0);
    closeBtn = &band.add<ui::Button>(Color{0.62f, 0.2f, 0.18f, 1});
    closeBtn->name = "closeBtn";
    closeBtn->place({1, 0.5f}, {1, 0.5f}, {-10, 0}, {52, 52});
    closeBtn->add<ui::Text>("X", 32, kWhite, ui::Text::Align::Center).stretch();
    closeBtn->onClick = [this] { close(); };

    // One row: its caption at the left, its controls in a column at the right.
    auto row = [this](int index, const char* caption) -> ui::Widget& {
        const float y = kRowTop + static_cast<float>(index) * kRowHeight;
        auto& label = box_->add<ui::Text>(ui::K(caption), 28, kCaption);
        label.anchorMin = {0, 0};
        label.anchorMax = {1, 0};
        label.offsetMin = {28, y};
        // The caption ends 336 short of the right edge; the controls take 300 plus a margin of 24,
        // so 12 stay free between them.
        label.offsetMax = {-kControlW - 36, y + kRowHeight - 12};
        auto& controls = box_->add<ui::Widget>();
        controls.place({1, 0}, {1, 0}, {-24, y}, {kControlW, kRowHeight - 12});
        return controls;
    };
    auto button = [](ui::Widget& parent, const char* field, Color color, float x, float w) -> ui::Button& {
        auto& b = parent.add<ui::Button>(color);
        b.name = field;
        b.place({0, 0}, {0, 0}, {x, 0}, {w, kRowHeight - 12});
        return b;
    };
    auto label = [](ui::Button& b, ui::Key key) -> ui::Text& {
        auto& t = b.add<ui::Text>(std::move(key), 28, kWhite, ui::Text::Align::Center);
        t.stretch(4, 0, 4, 0);
        return t;
    };

    // The two volumes: - value +.
    auto volume = [&](int index, const char* caption, const char* down, const char* up, ui::Text*& value,
                      std::function<void(int)> step) {
        // value refers to the panel's own member, so refresh() can later write the percentage.
        // step is copied into both handlers, because the constructor's locals are gone when a
        // button is pressed.
        ui::Widget& controls = row(index, caption);
        ui::Button& minus = button(controls, down, kStep, 0, 72);
        minus.add<ui::Text>("-", 36, kWhite, ui::Text::Align::Center).stretch();
        ui::Button& plus = button(controls, up, kStep, kControlW - 72, 72);
        plus.add<ui::Text>("+", 36, kWhite, ui::Text::Align::Center).stretch();
        value = &controls.add<ui::Text>("", 28, kWhite, ui::Text::Align::Center);
        value->place({0, 0}, {0, 0}, {80, 0}, {kControlW - 160, kRowHeight - 12});
        minus.onClick = [step] { step(-1); };
        plus.onClick = [step] { step(1); };
    };
    volume(0, "ui.music", "musicDown", "musicUp", _musicText, [this](int s) { stepMusic(s); });
    volume(1, "ui.effects", "effectsDown", "effectsUp", _effectsText, [this](int s) { stepEffects(s); });

    ui::Widget& lang = row(2, "ui.language");
    // Two buttons of 146 with a gap of 8: the second starts at 154 and ends at 300, the column's
    // width.
    const float half = (kControlW - 8) / 2;
    langEnBtn = &button(lang, "langEnBtn", kOff, 0, half);
    label(*langEnBtn, ui::K("ui.lang.en"));
    langEnBtn->onClick = [this] { chooseLanguage(I18n::Language::English); };
    langZhBtn = &button(lang, "langZhBtn", kOff, half + 8, half);
    label(*langZhBtn, ui::K("ui.lang.zh"));
    langZhBtn->onClick = [this] { chooseLanguage(I18n::Language::Chinese); };

    ui::Widget& speed = row(3, "ui.battleSpeed");
    const float third = (kControlW - 16) / 3;
    for (int i = 0; i < 3; ++i) {
        const int s = kSpeeds[i];
        const std::string field = "speed" + std::to_string(s) + "Btn";
        ui::Button& b = button(speed, field.c_str(), kOff, static_cast<float>(i) * (third + 8), third);
        label(b, ui::K("ui.speed", {std::to_string(s)}));
        b.onClick = [this, s] { chooseSpeed(s); };
        speedBtns[static_cast<size_t>(i)] = &b;
    }

    ui::Widget& confirm = row(4, "ui.confirmEndRound");
    confirmBtn = &button(confirm, "confirmBtn", kOff, kControlW - 140, 140);
    confirmText_ = &label(*confirmBtn, ui::K("ui.off"));
    confirmBtn->onClick = [this] { toggleConfirmEndRound(); };

    ui::Widget& grid = row(5, "ui.showGrid");
    gridBtn = &button(grid, "gridBtn", kOff, kControlW - 140, 140);
    gridText_ = &label(*gridBtn, ui::K("ui.off"));
    gridBtn->onClick = [this] { toggleGrid(); };

    // Has to come last: refresh() writes through the text and button pointers set above.
    setData(GameSettings::load());
}

PanelSettings::~PanelSettings() {
    if (onGone) onGone();
}

// Only copies and redraws: no saving, applying or onChanged, so showing values does not count as a
// choice.
void PanelSettings::setData(const GameSettings& settings) {
    settings_ = settings;
    refresh();
}

void PanelSettings::stepMusic(int steps) {
    // 95 with one step up gives 105 and is held at 100; a step down from there gives 90, not 85.
    settings_.musicVolume = std::clamp(settings_.musicVolume + 10 * steps, 0, 100);
    changed();
}

void PanelSettings::stepEffects(int steps) {
    settings_.effectsVolume = std::clamp(settings_.effectsVolume + 10 * steps, 0, 100);
    changed();
}

void PanelSettings::chooseLanguage(I18n::Language language) {
    settings_.language = language;
    changed();
}

void PanelSettings::chooseSpeed(int speed) {
    // A refused speed leaves settings_ untouched, and nothing is saved or reported.
    if (!GameSettings::validSpeed(speed)) return;
    settings_.battleSpeed = speed;
    changed();
}

void PanelSettings::toggleConfirmEndRound() {
    settings_.confirmEndRound = !settings_.confirmEndRound;
    changed();
}

void PanelSettings::toggleGrid() {
    settings_.showGrid = !settings_.showGrid;
    changed();
}

// Saves and applies before onChanged, so the listener is called after both. It also runs when the
// value stayed the same, as with a step up at 100.
void PanelSettings::changed() {
    settings_.save();
    settings_.apply();
    refresh();
    if (onChanged) onChanged(settings_);
}

void PanelSettings::refresh() {
    _musicText->text = std::to_string(settings_.musicVolume) + "%";
    _effectsText->text = std::to_string(settings_.effectsVolume) + "%";
    langEnBtn->color = settings_.language == I18n::Language::English ? kOn : kOff;
    langZhBtn->color = settings_.language == I18n::Language::Chinese ? kOn : kOff;
    // A battleSpeed that matches none of kSpeeds leaves all three buttons in the off colour.
    for (int i = 0; i < 3; ++i)
        speedBtns[static_cast<size_t>(i)]->color = settings_.battleSpeed == kSpeeds[i] ? kOn : kOff;
    confirmBtn->color = settings_.confirmEndRound ? kOn : kOff;
    confirmText_->setKey(settings_.confirmEndRound ? "ui.on" : "ui.off");
    gridBtn->color = settings_.showGrid ? kOn : kOff;
    gridText_->setKey(settings_.showGrid ? "ui.on" : "ui.off");
}

void PanelSettings::layout(const ui::Rect& parentRect) {
    const float height = kRowTop + kRows * kRowHeight + 12;
    // A tall screen 600 wide gives 576, one 800 wide stops at 700; a wide screen gives 700
    // whatever its width.
    const float w = parentRect.h > parentRect.w ? std::min(parentRect.w - 24, 700.0f) : 700.0f;
    box_->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {w, height});
    ui::Popup::layout(parentRect);
}

void registerSettingsPopup(ui::Popups& popups) {
    popups.registerPopup("Popups/PanelSettings", [] { return std::make_unique<PanelSettings>(); });
}

}  // namespace gw
