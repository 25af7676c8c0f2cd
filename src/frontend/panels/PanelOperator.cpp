/*
 * Builds the nine action buttons once, all hidden, and turns on those a caller asks for. The show
 * methods only reveal buttons and hide none, so a menu is meant to be filled once. The map must be
 * set before them, because the skill texts and the repair price are read from it while the buttons
 * are being shown. fitBody then sizes the body to what is visible, and setBodyPosition moves it
 * while keeping that size. A click passes the action to the map, often with isShow to tell where
 * the menu came from, and closes the menu.
 */
#include "frontend/panels/PanelOperator.h"

#include <algorithm>

#include "frontend/panels/SkillTexts.h"
#include "map/LevelMap.h"
#include "units/WarActor.h"
#include "online/MessageType.h"

namespace gw {

namespace {
constexpr Color kBody{0.07f, 0.09f, 0.13f, 0.92f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{1.0f, 0.84f, 0.35f, 1};
constexpr float kButtonW = 210, kButtonH = 58, kGap = 6, kPad = 8, kIcon = 42;
// A skill button is wider and taller: its name and cost, and the effect under them.
constexpr float kSkillW = 340, kSkillH = 92;

// One row of the button table. The field is used three ways: as the button's widget name, as the
// key the constructor looks it up by, and as what activeButtons reports.
struct ButtonLook {
    const char* field;
    const char* label;
    const char* icon;  // "UI" atlas picture; "" = a drawn mark
    Color color;
};
// Top to bottom: what acts on a target first, then the hero's skills, then wait and cancel.
const ButtonLook kLooks[] = {
    {"_attackBtn", "ui.attack", "UI_attack", {0.72f, 0.20f, 0.18f, 1}},
    {"_captureBtn", "ui.capture", "UI_capture", {0.78f, 0.48f, 0.12f, 1}},
    {"_loadBtn", "ui.board", "UI_load", {0.16f, 0.52f, 0.58f, 1}},
    {"_unloadBtn", "ui.unload", "UI_move", {0.16f, 0.52f, 0.58f, 1}},
    {"_restoreHpBtn", "ui.repair", "UI_repair", {0.20f, 0.55f, 0.28f, 1}},
    {"_Skill1Btn", "ui.skill1", "UI_co", {0.62f, 0.42f, 0.10f, 1}},
    {"_Skill2Btn", "ui.skill2", "UI_co", {0.70f, 0.30f, 0.62f, 1}},
    {"_waitBtn", "ui.wait", "UI_wait", {0.22f, 0.36f, 0.62f, 1}},
    {"_cancelBtn", "ui.cancel", "", {0.34f, 0.36f, 0.40f, 1}},
};
}  // namespace

PanelOperator::PanelOperator() {
    name = "PanelOprator";
    stretch();
    _oprator = &add<ui::Image>(kBody);
    _oprator->name = "_oprator";
    _oprator->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kButtonW + 2 * kPad, kButtonH});
    _oprator->raycastTarget = true;
    column_ = &_oprator->add<ui::Layout>(ui::Layout::Direction::Vertical, kGap);
    column_->padding = kPad;
    column_->stretch();
    // Holds the buttons by field name until the members below are set. A name that does not match
    // the table would yield a null pointer here, and the constructor uses these pointers soon
    // after, so table and lookups have to change together.
    std::map<std::string, ui::Button*> made;
    for (const ButtonLook& look : kLooks) {
        auto& b = column_->add<ui::Button>(look.color);
        b.name = look.field;
        b.setSize({kButtonW, kButtonH});
        auto& plate = b.add<ui::Image>(Color{0, 0, 0, 0.22f});
        plate.place({0, 0.5f}, {0, 0.5f}, {6, 0}, {kIcon + 6, kIcon + 6});
        if (*look.icon) {
            auto& icon = b.add<ui::Image>();
            icon.place({0, 0.5f}, {0, 0.5f}, {9, 0}, {kIcon, kIcon});
            icon.setPicture("UI", look.icon);
            // With no picture found, the dark plate stays and the icon is hidden.
            if (icon.picturePath.empty()) icon.visible = false;
        } else {
            b.add<ui::Text>("\xC3\x97", 40, kWhite, ui::Text::Align::Center)
                .place({0, 0.5f}, {0, 0.5f}, {6, -2}, {kIcon + 6, kIcon + 6});
        }
        auto& label = b.add<ui::Text>(ui::K(look.label), 26, kWhite);
        label.place({0, 0.5f}, {0, 0.5f}, {kIcon + 22, 0}, {kButtonW - kIcon - 26, kButtonH});
        made[look.field] = &b;
    }
    _waitBtn = made["_waitBtn"];
    _attackBtn = made["_attackBtn"];
    _captureBtn = made["_captureBtn"];
    _loadBtn = made["_loadBtn"];
    _unloadBtn = made["_unloadBtn"];
    _cancelBtn = made["_cancelBtn"];
    _restoreHpBtn = made["_restoreHpBtn"];
    Skill1Btn = made["_Skill1Btn"];
    Skill2Btn = made["_Skill2Btn"];
    // The skill buttons: name and gauge cost on top, the effect in small lines under them.
    for (int k = 0; k < 2; ++k) {
        ui::Button* b = k == 0 ? Skill1Btn : Skill2Btn;
        b->setSize({kSkillW, kSkillH});
        // Hides the plain label the first loop gave this button. It has to run before the name and
        // cost are added, as they are texts too and would be hidden with it.
        for (auto& c : b->children())
            if (auto* t = dynamic_cast<ui::Text*>(c.get())) t->visible = false;
        auto& name = b->add<ui::Text>("", 24, kWhite);
        name.place({0, 0}, {0, 0}, {kIcon + 22, 6}, {kSkillW - kIcon - 110, 32});
        auto& cost = b->add<ui::Text>("", 20, kGold, ui::Text::Align::Right);
        cost.place({1, 0}, {1, 0}, {-10, 6}, {90, 32});
        auto& effect = b->add<ui::Paragraph>("", 16, Color{0.92f, 0.94f, 1.0f, 1});
        effect.lineSpacing = 1.15f;
        effect.place({0, 0}, {0, 0}, {kIcon + 22, 42}, {kSkillW - kIcon - 32, kSkillH - 44});
        skillNames_[static_cast<size_t>(k)] = &name;
        skillCosts_[static_cast<size_t>(k)] = &cost;
        skillEffects_[static_cast<size_t>(k)] = &effect;
    }
    // Must follow the loop above, because it writes through the three arrays filled there.
    setHeroType(-1);
    // The repair price sits at the right of its button, after a coin.
    auto& coin = _restoreHpBtn->add<ui::Image>();
    // The coin ends 62 from the button's right edge, exactly where the 54 wide price field begins.
    coin.place({1, 0.5f}, {1, 0.5f}, {-62, 0}, {24, 24});
    coin.setPicture("UI", "UI_gold");
    // White shows the picture in its own colours; without a picture the square itself is tinted
    // gold.
    coin.color = coin.picturePath.empty() ? kGold : kWhite;
    _restoreHpText = &_restoreHpBtn->add<ui::Text>("0", 22, kGold, ui::Text::Align::Right);
    _restoreHpText->name = "_restoreHpText";
    _restoreHpText->place({1, 0.5f}, {1, 0.5f}, {-8, 0}, {54, kButtonH});

    _buttons = {_waitBtn,   _attackBtn,    _captureBtn, _loadBtn, _unloadBtn,
                _cancelBtn, _restoreHpBtn, Skill1Btn,   Skill2Btn};
    for (ui::Button* b : _buttons) b->visible = false;
    // Cancel is in no entry and None is no key: show treats a kind it cannot find here as a
    // request for wait and cancel.
    _typeButtons = {{ShowType::Empty, {_waitBtn}},      {ShowType::Attack, {_attackBtn}},
                    {ShowType::Load, {_loadBtn}},       {ShowType::UnLoad, {_unloadBtn}},
                    {ShowType::Capture, {_captureBtn}}, {ShowType::RestoreHp, {_restoreHpBtn}},
                    {ShowType::Skill1, {Skill1Btn}},    {ShowType::Skill2, {Skill2Btn}}};

    _waitBtn->onClick = [this] { onWaitClick(); };
    _attackBtn->onClick = [this] { onAttackClick(); };
    _captureBtn->onClick = [this] { onCaptureClick(); };
    _loadBtn->onClick = [this] { onLoadClick(); };
    _unloadBtn->onClick = [this] { onUnLoadClick(); };
    _cancelBtn->onClick = [this] { onCancel(); };
    Skill1Btn->onClick = [this] { onSkill1Click(); };
    Skill2Btn->onClick = [this] { onSkill2Click(); };
    _restoreHpBtn->onClick = [this] { onRecoveryHpClick(); };
    fitBody();
}

// The cost depends only on the skill's position, while name and effect also depend on the hero
// type.
void PanelOperator::setHeroType(int heroType) {
    const SkillTexts& texts = SkillTexts::Instance();
    for (int k = 0; k < 2; ++k) {
        const SkillText t = texts.skill(heroType, k);
        skillNames_[static_cast<size_t>(k)]->text = t.name;
        skillCosts_[static_cast<size_t>(k)]->setKey("ui.coCost", {std::to_string(SkillTexts::cost(k))});
        skillEffects_[static_cast<size_t>(k)]->text = t.effect;
    }
}

std::array<std::string, 3> PanelOperator::skillEntry(int index) const {
    // Any index other than 0 reads the second skill, so the arrays are not overrun.
    const size_t k = index == 0 ? 0 : 1;
    return {skillNames_[k]->text, skillCosts_[k]->text, skillEffects_[k]->text};
}

// Reveals the buttons of one kind and refreshes what they display. Skill texts follow the unit
// selected on the map; with no map, no selection or another kind of actor they keep what they said
// before.
void PanelOperator::show(ShowType showType) {
    if ((showType == ShowType::Skill1 || showType == ShowType::Skill2) && _levelMap) {
        Actor* a = _levelMap->CurrentSelectActor();
        // The cast relies on the isWarActor test just before it.
        if (a && a->isWarActor()) setHeroType(static_cast<int>(static_cast<WarActor*>(a)->ActorModel()._heroType));
    }
    auto it = _typeButtons.find(showType);
    if (it == _typeButtons.end()) {
        _waitBtn->visible = true;
        _cancelBtn->visible = true;
        return;
    }
    if (showType == ShowType::RestoreHp && _levelMap)
        _restoreHpText->text = std::to_string(_levelMap->getRestoryActorGold());
    for (ui::Button* b : it->second) b->visible = true;
}

// The closing None adds wait and cancel even to an empty list, so asking for Attack alone gives
// attack, wait and cancel.
void PanelOperator::show(const OperatorShowTypes& showTypes) {
    isShow = true;
    for (ShowType t : showTypes) show(t);
    show(ShowType::None);
}

// Avoids the None step, so wait appears only if the list itself calls for it: asking for Attack
// alone gives attack and cancel.
void PanelOperator::show1(const OperatorShowTypes& showTypes) {
    isShow = false;
    for (ShowType t : showTypes) show(t);
    _cancelBtn->visible = true;
}

// Counts only visible buttons, so it has to run again whenever that set changes. Attack, wait and
// cancel give 16 padding, 12 for two gaps and 174 of buttons: a body 226 by 202. Adding a skill
// button makes it 356 by 300.
void PanelOperator::fitBody() {
    int shown = 0;
    for (const auto& c : column_->children())
        if (c->visible) ++shown;
    // Every button showing takes the width of the widest (a skill button widens the menu).
    float w = kButtonW, h = 2 * kPad + (shown > 0 ? (shown - 1) * kGap : 0);
    for (const auto& c : column_->children())
        if (c->visible && (c.get() == Skill1Btn || c.get() == Skill2Btn)) w = std::max(w, kSkillW);
    for (const auto& c : column_->children()) {
        if (!c->visible) continue;
        // Only the width is evened out; each button keeps its height, which is why the heights are
        // summed one by one.
        c->setSize({w, c->size().y});
        h += c->size().y;
    }
    // Growing around the old centre leaves a body that was already placed where it is. Averaging
    // the offsets works because place pins both to the same anchor point.
    const Vector2 centre = (_oprator->offsetMin + _oprator->offsetMax) * 0.5f;
    const Vector2 size{w + 2 * kPad, h};
    _oprator->offsetMin = centre - size * 0.5f;
    _oprator->offsetMax = centre + size * 0.5f;
}

void PanelOperator::setBodyPosition(Vector3 uiPos) {
    const Vector2 size = _oprator->size();
    // y is flipped because the point counts upward and place downward. The point is not limited to
    // the screen here, so that is up to the caller.
    _oprator->place({0.5f, 0.5f}, {0.5f, 0.5f}, {uiPos.x, -uiPos.y}, size);
}

std::vector<std::string> PanelOperator::activeButtons() const {
    std::vector<std::string> out;
    // The column's children are in table order, which gives the top to bottom order. The names are
    // the table's, so the first skill is reported as _Skill1Btn.
    for (const auto& c : column_->children())
        if (c->visible) out.push_back(c->name);
    return out;
}

// Each handler closes the menu after handing over to the map.
void PanelOperator::onWaitClick() {
    // The cast gives the null a pointer type, so the call resolves to the form that takes an
    // Actor.
    if (_levelMap) _levelMap->movePlayer(MessageType::Wait, static_cast<Actor*>(nullptr));
    close();
}

void PanelOperator::onAttackClick() {
    // Both members are read before close, and nothing of the panel is used after it. Without a map
    // the click just closes the menu.
    if (_levelMap) _levelMap->attack(isShow);
    close();
}

void PanelOperator::onCaptureClick() {
    if (_levelMap) _levelMap->capture(isShow);
    close();
}

void PanelOperator::onLoadClick() {
    if (_levelMap) _levelMap->load(isShow);
    close();
}

void PanelOperator::onUnLoadClick() {
    if (_levelMap) _levelMap->unLoad();
    close();
}

void PanelOperator::onCancel() {
    if (_levelMap) _levelMap->cancelTiles();
    close();
}

void PanelOperator::onSkill1Click() {
    if (_levelMap) _levelMap->showSkillTiles(LevelMap::SkillType::Skill1, isShow);
    close();
}

void PanelOperator::onSkill2Click() {
    if (_levelMap) _levelMap->showSkillTiles(LevelMap::SkillType::Skill2, isShow);
    close();
}

void PanelOperator::onRecoveryHpClick() {
    if (_levelMap) _levelMap->recoverHp();
    close();
}

}  // namespace gw
