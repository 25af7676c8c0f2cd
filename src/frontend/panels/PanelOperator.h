// The action menu: a small column of buttons that opens beside the tile a unit will move to
// (or beside a target the player tapped), offering only what the unit can do from there:
// attack, capture, board, unload, repair (with its gold price), the hero's two skills, wait
// and cancel. Each button hands over to the map's unit actions and closes the menu. The map
// opens it as "Popups/PanelOprator" and places its body beside the tile.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "map/OperatorShowType.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"
#include "platform/ui/TextFit.h"

namespace gw {

class LevelMap;

class PanelOperator : public ui::Popup {
public:
    using ShowType = OperatorShowType;

    PanelOperator();

    ui::Image* _oprator;  // the panel body (placed beside the tile)
    ui::Button *_waitBtn, *_attackBtn, *_captureBtn, *_loadBtn, *_unloadBtn, *_cancelBtn, *_restoreHpBtn, *Skill1Btn,
        *Skill2Btn;
    std::array<ui::Button*, 9> _buttons;
    ui::Text* _restoreHpText;
    std::map<ShowType, std::vector<ui::Button*>> _typeButtons;
    LevelMap* _levelMap = nullptr;
    bool isShow = false;  // came from a move tile (true) or from a target (false)

    LevelMap* getLevelMap() const { return _levelMap; }
    void setLevelMap(LevelMap* map) { _levelMap = map; }

    // Activates the buttons of one kind (None: wait and cancel); the repair button gets its price.
    void show(ShowType showType);
    // The menu from a move tile: the kinds, then wait and cancel.
    void show(const OperatorShowTypes& showTypes);
    // The menu from a target: the kinds, then cancel only.
    void show1(const OperatorShowTypes& showTypes);

    void onWaitClick();
    void onAttackClick();
    void onCaptureClick();
    void onLoadClick();
    void onUnLoadClick();
    void onCancel();
    void onSkill1Click();
    void onSkill2Click();
    void onRecoveryHpClick();

    // The skill buttons show the hero type's skills: name, gauge cost and effect (data/ui/skills.json).
    void setHeroType(int heroType);
    // What a skill button (0 or 1) says now: name, cost text and effect.
    std::array<std::string, 3> skillEntry(int index) const;

    // Sizes the body to the buttons now showing.
    void fitBody();
    Vector2 bodySize() const { return _oprator->size(); }
    // Puts the body's centre at a UI point (x right, y up from the centre of the popup area).
    void setBodyPosition(Vector3 uiPos);
    // The active buttons' field names, top to bottom.
    std::vector<std::string> activeButtons() const;

private:
    ui::Layout* column_;
    std::array<ui::Text*, 2> skillNames_{}, skillCosts_{};
    std::array<ui::Paragraph*, 2> skillEffects_{};
};

}  // namespace gw
