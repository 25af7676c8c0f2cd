// The attack forecast panel: the two units' pictures side by side (the attacker on the side it
// attacks from), the damage each blow will deal as arrows between them (one arrow when only
// one blow lands), "critical" labels over the side whose blow is critical, and the terrain
// defence under each picture. The battle interface opens it as "Popups/PanelMsg" above the
// target when the map shows a forecast, and fills it with updateMsgUI.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"

namespace gw {

// A line of text with an outline (the "critical" labels).
class OutlinedText : public ui::Text {
public:
    using ui::Text::Text;
    Color outline{0, 0, 0, 1};

protected:
    void drawSelf(ui::Painter& painter) override;
};

class PanelMsg : public ui::Popup {
public:
    PanelMsg();
    ~PanelMsg() override;

    std::string _msgAnimator;  // the critical animation playing ("" = none)
    OutlinedText *_leftGritText, *_rightGritText;
    std::array<ui::Text*, 2> twoTexts;
    ui::Text *oneRightText, *oneLeftText;
    ui::Text *dunText0, *dunText1;
    ui::Widget *_two, *_right, *_left;
    ui::Image *_image0, *_image1;
    ui::Image *_imageTwoTopRight0, *_imageTwoTopRight1, *_imageTwoBottomLeft0, *_imageTwoBottomLeft1;
    ui::Image *_imageRight0, *_imageRight1, *_imageLeft0, *_imageLeft1;
    ui::Image *_imageMask0, *_imageMask1;
    std::array<Color, 3> _textColors;  // attacker's arrow, answer arrow and kill numbers, other numbers
    std::array<Color, 2> _maskColors;  // frame of the attacker's side, of the target's side
    std::array<Color, 2> _gritColors, _gritOutlineColors;  // critical label: attacker, defender
    // Called when the panel is destroyed (the list of open forecasts forgets it).
    std::function<void(PanelMsg*)> onGone;

    // Fills the panel: isLeft = the attacker stands on the left; pictures are picture files.
    void updateMsgUI(bool isLeft, float damage0, float damage1, int dixing0, int dixing1,
                     const std::string& loopSprite0, const std::string& loopSprite1, bool isCrit0, bool isCrit1);
    // Which blows of a forecast destroy: the attacker's when the target's hit points minus it
    // reach 0, the answer's when there is one and the attacker's hit points minus it reach 0.
    struct Deaths {
        bool target = false, attacker = false;
    };
    static Deaths forecastDeaths(float targetHp, float damage0, float attackerHp, float damage1);
    // Shows "DESTROYED" over the picture of each unit the forecast's blows destroy.
    void showDestroyed(bool isLeft, Deaths deaths);
    // The "destroyed" labels over the left and right pictures.
    OutlinedText *_leftDestroyedText, *_rightDestroyedText;

    // Sets a text's colour and the colour of its outline.
    static void updateTextColor(ui::Text* text, Color textColor, Color outLingColor);
    // Puts the body's bottom centre at a UI point, kept inside an area of that size.
    void setBodyPosition(Vector3 uiPos, Vector2 area);
    ui::Widget& body() { return *body_; }

protected:
    void tick() override;

private:
    void play(const std::string& state) { _msgAnimator = state; }
    ui::Image* body_;
};

}  // namespace gw
