/*
 * Builds two dialogs in code and hands the player's answer back through callbacks. Each
 * constructor makes the widgets once, the setters fill in level, prices and hero name later, and
 * layout() sizes the box for the screen's shape. On the start panel setMapIdx() has to come before
 * setData(), which writes the title from the stored number. The start, again and resume buttons
 * copy their callback and numbers, close the panel and only then call, so the callback may open
 * another popup.
 */
#include "frontend/panels/LevelPopups.h"

#include <algorithm>
#include <string>

#include "battle/GameManager.h"
#include "frontend/panels/DialogBox.h"
#include "platform/ui/TextFit.h"

namespace gw {

namespace {
constexpr Color kGold{1.0f, 0.84f, 0.35f, 1};
constexpr Color kPale{0.78f, 0.83f, 0.93f, 1};
constexpr Color kCaption{0.62f, 0.68f, 0.8f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr float kBandHeight = 72;

ui::Image& icon(ui::Widget& parent, const char* picture, float x, float y) {
    auto& image = parent.add<ui::Image>(kWhite);
    image.setPicture("UI", picture);
    image.visible = !image.picturePath.empty();
    image.place({0, 0}, {0, 0}, {x, y}, {36, 36});
    return image;
}

// The box centred, as wide as the screen allows on a tall phone.
void placeBox(ui::Image& box, const ui::Rect& parentRect, float wideWidth, float height) {
    // A parent 720 wide and taller than wide gives min(688, 660) = 660; one 600 wide gives 568,
    // which keeps 16 units free on either side. A landscape parent gets wideWidth unchanged.
    const float w = parentRect.h > parentRect.w ? std::min(parentRect.w - 32, 660.0f) : wideWidth;
    box.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {w, height});
}
}  // namespace

// ---------------------------------------------------------------- start panel

PanelStart::PanelStart() {
    name = "PanelStart";
    box_ = &dialogBox(*this, _textLevel, &closeBtn);
    closeBtn->onClick = [this] { onBtnClose(); };
    // The pills go into the box's first child, so dialogBox has to add the title band before
    // anything else.
    ui::Widget& band = *box_->children().front();
    // The difficulty, as a label beside the close button.
    auto difficulty = [&band](const char* text, Color color) {
        // Callers get the label, not the pill, so hiding a difficulty means hiding the label's
        // parent(). Both pills share one place, so only one may be visible at a time.
        auto& pill = band.add<ui::Image>(color);
        pill.place({1, 0.5f}, {1, 0.5f}, {-76, 0}, {110, 40});
        auto& label = pill.add<ui::Text>(ui::K(text), 24, kWhite, ui::Text::Align::Center);
        label.stretch();
        return &label;
    };
    _textGeneral = difficulty("ui.general", Color{0.2f, 0.5f, 0.32f, 1});
    _textHard = difficulty("ui.hard", Color{0.66f, 0.24f, 0.2f, 1});
    _textHard->parent()->visible = false;

    box_->add<ui::Text>(ui::K("ui.cost"), 26, kCaption).place({0, 0}, {0, 0}, {32, 96}, {150, 44});
    icon(*box_, "UI_tili", 180, 100);
    _textTiLi = &box_->add<ui::Text>("", 32, kWhite);
    _textTiLi->place({0, 0}, {0, 0}, {224, 96}, {80, 44});
    _textHave = &box_->add<ui::Text>("", 22, kPale, ui::Text::Align::Right);
    _textHave->anchorMin = {0, 0};
    _textHave->anchorMax = {1, 0};
    _textHave->offsetMin = {300, 96};
    _textHave->offsetMax = {-28, 140};

    box_->add<ui::Text>(ui::K("ui.winReward"), 26, kCaption).place({0, 0}, {0, 0}, {32, 156}, {150, 44});
    icon(*box_, "UI_tili", 180, 160);
    _rewardTiLi = &box_->add<ui::Text>("", 32, kWhite);
    _rewardTiLi->place({0, 0}, {0, 0}, {224, 156}, {80, 44});
    icon(*box_, "UI_gold", 310, 160);
    _rewardGold = &box_->add<ui::Text>("", 32, kGold);
    _rewardGold->place({0, 0}, {0, 0}, {354, 156}, {120, 44});

    _textShort =
        &box_->add<ui::Text>(ui::K("ui.notEnoughStamina"), 24, Color{1.0f, 0.5f, 0.42f, 1}, ui::Text::Align::Center);
    _textShort->name = "shortText";
    _textShort->anchorMin = {0, 0};
    _textShort->anchorMax = {1, 0};
    _textShort->offsetMin = {24, 222};
    _textShort->offsetMax = {-24, 262};
    _textShort->visible = false;

    _startBtn = &box_->add<ui::Button>(Color{0.18f, 0.55f, 0.3f, 1});
    _startBtn->name = "_startBtn";
    _startBtn->place({1, 1}, {1, 1}, {-24, -24}, {300, 84});
    _startBtn->add<ui::Text>(ui::K("ui.start"), 36, kWhite, ui::Text::Align::Center).stretch();

    heroBtn = &box_->add<ui::Button>(Color{0.24f, 0.28f, 0.4f, 1});
    heroBtn->name = "heroBtn";
    heroBtn->place({0, 1}, {0, 1}, {24, -24}, {180, 84});
    heroBtn->add<ui::Text>(ui::K("ui.hero"), 22, kCaption, ui::Text::Align::Center)
        .place({0.5f, 0}, {0.5f, 0}, {0, 8}, {170, 30});
    _textHero = &heroBtn->add<ui::Text>("", 22, kWhite, ui::Text::Align::Center);
    _textHero->place({0.5f, 0}, {0.5f, 0}, {0, 42}, {172, 32});
    heroBtn->onClick = [this] {
        if (onHero) onHero(_mapIdx);
    };
    setHeroName("");
    _startBtn->onClick = [this] { onBtnStart(); };
}

void PanelStart::setData(int rewardTiLiNum, int rewardGoldNum, int tili, HardType type) {
    _textLevel->setKey("ui.level", {std::to_string(_mapIdx)});
    _textGeneral->parent()->visible = type == HardType::General;
    _textHard->parent()->visible = type == HardType::Hard;
    _rewardTiLiNum = rewardTiLiNum;
    _rewardGoldNum = rewardGoldNum;
    _tiLiNum = tili;
    _rewardTiLi->text = std::to_string(rewardTiLiNum);
    _rewardGold->text = std::to_string(rewardGoldNum);
    _textTiLi->text = std::to_string(tili);
    // Read once per call: if the stamina changes while the panel is open, setData() has to run
    // again to refresh the amount, the button and the warning.
    const int have = GameManager::Instance().TiLiNum();
    _textHave->setKey("ui.youHave", {std::to_string(have)});
    // Having exactly the cost is enough: with a cost of 5, a stamina of 5 enables the button,
    // while 4 disables it and shows the warning. onBtnStart() does not compare again.
    _startBtn->interactable = have >= tili;
    _textShort->visible = !_startBtn->interactable;
}

void PanelStart::setHeroName(const std::string& name) {
    if (name.empty())
        _textHero->setKey("ui.asBriefed");
    else
        _textHero->setText(name);
}

void PanelStart::onBtnStart() {
    auto start = onStart;
    const int level = _mapIdx, cost = _tiLiNum;
    // No member is read after this, so it does not matter whether closing destroys the panel.
    close();
    if (start) start(level, cost);
}

void PanelStart::onBtnClose() { close(); }

void PanelStart::layout(const ui::Rect& parentRect) {
    // Decided at each layout, so the scene can set onHero after the constructor has run.
    heroBtn->visible = static_cast<bool>(onHero);
    placeBox(*box_, parentRect, 560, 400);
    ui::Popup::layout(parentRect);
}

// ---------------------------------------------------------------- again panel

PanelAgain::PanelAgain() {
    name = "PanelAgain";
    box_ = &dialogBox(*this, _textTitle, &closeBtn);
    closeBtn->onClick = [this] { onBtnClose(); };
    auto& message = box_->add<ui::Paragraph>(ui::K("ui.againMessage"), 26, kPale);
    message.name = "message";
    message.anchorMin = {0, 0};
    message.anchorMax = {1, 0};
    message.offsetMin = {32, kBandHeight + 24};
    message.offsetMax = {-32, kBandHeight + 124};

    auto button = [this](const char* fieldName, const char* label, Color color, Vector2 anchor) {
        auto& b = box_->add<ui::Button>(color);
        b.name = fieldName;
        // The anchor also picks the side of the margin: x = 0 moves the button 32 in from the
        // left, otherwise 32 in from the right. In a box 580 wide the two leave 580 - 64 - 460 =
        // 56 between them.
        b.place(anchor, anchor, {anchor.x == 0 ? 32.0f : -32.0f, -28}, {230, 84});
        b.add<ui::Text>(ui::K(label), 32, kWhite, ui::Text::Align::Center).stretch();
        return &b;
    };
    againBtn = button("againBtn", "ui.again", Color{0.7f, 0.45f, 0.16f, 1}, {0, 1});
    againBtn->onClick = [this] { onBtnAgain(); };
    noBtn = button("noBtn", "ui.resume", Color{0.18f, 0.55f, 0.3f, 1}, {1, 1});
    noBtn->onClick = [this] { onBtnNo(); };
    // Writes the title at once, with the starting -2 until a level is set. It needs _textTitle, so
    // it has to follow dialogBox().
    setMapIdx(_mapIdx);
}

void PanelAgain::setMapIdx(int mapIdx) {
    _mapIdx = mapIdx;
    _textTitle->setKey("ui.level", {std::to_string(mapIdx)});
}

void PanelAgain::onBtnAgain() {
    auto again = onAgain;
    const int level = _mapIdx;
    close();
    if (again) again(level);
}

void PanelAgain::onBtnNo() {
    auto no = onNo;
    const int level = _mapIdx;
    close();
    if (no) no(level);
}

// Runs neither onAgain nor onNo, so a plain close gives the scene no answer.
void PanelAgain::onBtnClose() { close(); }

void PanelAgain::layout(const ui::Rect& parentRect) {
    placeBox(*box_, parentRect, 580, 330);
    ui::Popup::layout(parentRect);
}

// ---------------------------------------------------------------- registration

void registerLevelPopups(ui::Popups& popups) {
    // A panel fresh from either factory has no callbacks and no level data; whoever opens it has
    // to set them.
    popups.registerPopup("Popups/PanelStart", [] { return std::make_unique<PanelStart>(); });
    popups.registerPopup("Popups/PanelAgain", [] { return std::make_unique<PanelAgain>(); });
}

}  // namespace gw
