// The battle screen's own panel: for the side whose turn it is, its name, gold, income per
// round, the round number, its hero's two CO gauges and the weather wheel; the end-round
// button for the local player; and the cards of the tile the player last tapped. There are
// two sets of the side's values, one for Friendly and one for the other side (mirrored at the
// other top corner); only the set of the side to move shows. It listens to the battle's UI
// events while it exists and turns the wheel one slot per turn, advancing the weather when the
// turn of the wheel ends.
#pragma once

#include <string>
#include <vector>

#include "common/PlayerTypes.h"
#include "common/Vector3Int.h"
#include "platform/Scheduler.h"
#include "platform/ui/Controls.h"

namespace gw {

class Actor;
class WarActor;
class WarBuilding;

// One information card: a terrain with its defence, or a unit or building with its health.
class PanelMapData : public ui::Widget {
public:
    PanelMapData();
    // Fills the card for a unit, else a building, else the terrain of the tile.
    void updateMapData(Vector3Int tilePos, Ownner ownner, WarActor* warActor, WarBuilding* warBuilding);

    ui::Text* _textMap;  // health
    // The hit-point number the map shows on the actor, in the same dark badge at the picture's
    // lower right, so the card's percentage reads as the same figure.
    ui::Text* _hpDigit;
    ui::Text* _textMap2;  // terrain defence
    ui::Text* _terrainName;
    ui::Text* _textMove;        // what a step onto the tile costs the selected unit ("-": it cannot enter)
    WarActor* mover = nullptr;  // the unit whose move cost a terrain card shows (none: no cost)
    ui::Text* _textCO;          // hero CO
    ui::Image* _imageMap;
    ui::Image* _imageWar;
    ui::Widget* _mapData;  // the terrain group
    Vector2 imageSize;
    // The health text of an actor's hit points: the whole hit points, cut ("57%" for 57.75; "1%"
    // for anything strictly between 0 and 1).
    static std::string hpText(float hp);
    // A hero's card shows its side's hero's gauge as it is now (the gauge changes after the tap).
    void refreshCO();
    // A unit's or building's card shows its hit points as they are now (a blow after the tap),
    // while the actor is still on the map.
    void refreshHp();

private:
    void showHp(const Actor& actor);
    Ownner heroOwner_ = Ownner::None;  // the side whose hero the card shows; None: no hero
    const Actor* shown_ = nullptr;     // the unit or building the card shows (compared, never followed
                                       // unless the map still holds it)
    ui::Image* background_;
    ui::Text* label_;
    ui::Image* hpBadge_;
};

class PanelMain : public ui::Widget {
public:
    struct SideSet {
        ui::Widget* root = nullptr;
        ui::Text* textName = nullptr;
        ui::Text* textGold = nullptr;
        ui::Text* textRound = nullptr;
        ui::Scrollbar* scrollbarCO1 = nullptr;
        ui::Scrollbar* scrollbarCO2 = nullptr;
        ui::Text* coCaption1 = nullptr;  // what the gauges are (shown with them)
        ui::Text* coCaption2 = nullptr;
        ui::Text* textIncome = nullptr;
        ui::Widget* roulette = nullptr;
        std::vector<ui::Image*> weatherIcons;
    };

    PanelMain();
    ~PanelMain() override;

    // Shows the values of the current side at once (the first weather call only sets the icons).
    void refresh();
    void updateUI();
    void updateCO();
    void updateWeather();
    // The end-round button: ends the round, or first asks when askBeforeEndRound is set and
    // units of the local side can still act.
    void onEndRoundClick();
    // The confirmation's buttons: end the round after all, or keep playing.
    void confirmEndRound();
    void cancelEndRound();
    // The local side's units on the map that may still act this round.
    static int unitsThatCanAct();
    bool askBeforeEndRound = false;  // the game's setting; off in tests and scripted runs
    void onNextRoundClick() {}
    void addPanelMapData(Vector3Int tilePos, WarActor* warActor, WarBuilding* warBuilding);
    void clearMapData();

    // Gauge values from a hero's CO points.
    static float firstGauge(int co);
    static float secondGauge(int co);
    // The unit the terrain card counts move costs for: the unit last shown in a card, while it
    // is still on the map.
    WarActor* selectedUnit() const;

    SideSet _player0, _player1;  // Friendly's set, the other side's set
    ui::Button* _buttonEnd;
    ui::Image* _endConfirm;  // the question before ending a round with units left to act
    ui::Text* _endConfirmText;
    ui::Layout* _mapDataParent;
    int _rIdx = 0;
    // The wheels' angles, counter-clockwise degrees (the Friendly wheel goes negative).
    float rouletteAngle() const { return angle_; }
    bool wheelTurning() const { return turnHandle_ != 0 && Scheduler::Instance().pending(turnHandle_); }
    std::vector<PanelMapData*> cards() const;

protected:
    void tick() override;

private:
    int shownCO_ = -2;  // the current side's hero's points the gauges last showed
    SideSet buildSet(bool friendly);
    void buildEndConfirm();
    void endRound();
    void setWheelAngle(float a);

    std::string lastUnit_;  // identity of the unit last shown in a card
    float angle_ = 0, turnFrom_ = 0, turnTo_ = 0;
    double turnStart_ = 0;
    Scheduler::Handle turnHandle_ = 0;
};

}  // namespace gw
