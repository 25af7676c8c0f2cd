// The hero panel: before a level starts the player picks the hero who leads their side from
// a drop-down list of the four heroes (name and portrait), sees what that hero brings, and
// confirms with OK (the battle manager's hero list becomes [chosen, Hero0] and the level
// starts through the program's callback) or leaves with Cancel.
//
// Opened as the popup "Popups/PanelHero". The heroes' names come from the unit configuration
// (the hero entries 400001 ... 400004), their portraits and lines from data/ui/heroes.json.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/LoadError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"
#include "platform/ui/TextFit.h"

namespace gw {

// One hero of the panel, as data/ui/heroes.json gives it.
struct HeroEntry {
    std::string id;        // the hero's unit type id (its name comes from the configuration)
    std::string portrait;  // picture name in the unit atlas
    std::string blurb;
};

class PanelHero : public ui::Popup {
public:
    PanelHero();

    // Reads the heroes of the panel; an error names the file and the key.
    static Loaded<std::vector<HeroEntry>> loadHeroes(const std::string& path);
    // The heroes of the data folder's file (read once; a broken file logs one error and
    // gives the four heroes without portraits or lines).
    static const std::vector<HeroEntry>& heroes();
    // The panel's entry of a hero unit type, or none.
    static const HeroEntry* heroById(const std::string& id);
    // A hero's name from its configuration entry, else its type id.
    static std::string heroName(const std::string& id);
    // The name in the game's language, for showing.
    static std::string heroTitle(const std::string& id);

    // The level the panel starts.
    void setMapIdx(int mapIdx) {
        _mapIdx = mapIdx;
        showChoice();
    }
    void onBtnOK();
    void onBtnCancel();
    // The drop-down's choice changed.
    void OnValueChange(int value);

    // Starts a level (set by the program).
    std::function<void(int level)> startGame;
    // Runs when the panel closes without a choice.
    std::function<void()> onCancel;

    ui::Dropdown* dropDownItem;
    ui::Button* _buttonCancel;
    ui::Button* _buttonOK;
    std::vector<std::string> showText;  // hero names
    std::vector<std::string> Sprites;   // hero pictures (files)
    std::vector<std::string> temoNames, sprite_list;
    ui::Image* other_img;   // the chosen hero's portrait
    ui::Paragraph* _blurb;  // what the chosen hero brings
    ui::Text* _levelText;
    int _mapIdx = 1;
    int _currentIdx = 0;

protected:
    void layout(const ui::Rect& parentRect) override;

private:
    void showChoice();
    ui::Image* box_;
    std::vector<std::string> blurbs_;
    int arranged_ = -1;
};

}  // namespace gw
