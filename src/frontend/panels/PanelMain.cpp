/*
 * Builds and drives the battle HUD: a mirrored set of values for each side, the end-round button
 * with its question, and the cards of a tapped tile. The constructor creates the widgets and then
 * subscribes to three battle UI events, whose handlers copy the state of GameManager and the
 * current player into the set of the side to move. What changes without an event, such as hit
 * points, fight-fed CO points and the wheel's angle, is picked up by tick. A weather update starts
 * a timed wheel turn, and the scheduler's callback finishes it, so the destructor has to undo both
 * the subscriptions and that timer.
 */
#include "frontend/panels/PanelMain.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "battle/GameManager.h"
#include "common/EventManager.h"
#include "frontend/BattleView.h"
#include "frontend/panels/HudConfig.h"
#include "map/LevelMap.h"
#include "map/MoveCost.h"
#include "platform/Atlas.h"
#include "platform/Resources.h"
#include "platform/Tween.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
constexpr Color kPlate{0.06f, 0.08f, 0.12f, 0.78f};
constexpr Color kGold{1.0f, 0.84f, 0.35f, 1};
constexpr Color kPale{0.85f, 0.9f, 1.0f, 1};
constexpr Color kFriendly{1.0f, 0.55f, 0.45f, 1};
constexpr Color kEnemy{0.55f, 0.75f, 1.0f, 1};
// Six weather slots at 60 degrees fill the circle, so six turns bring the wheel back to its
// starting position.
constexpr float kSlotDegrees = 60;
constexpr float kWheelSize = 116, kWheelIcon = 34, kWheelRadius = 40;
// Shared by the name's width in the constructor and the card's width in updateMapData, so that the
// name keeps a margin of 4 on both sides.
constexpr float kTerrainCardW = 132;
// Handler numbers on the event bus. With the panel's pointer they identify a subscription, so the
// destructor must pass the same pairs as the constructor.
enum Method { OnUpdate = 1, OnCO = 2, OnWeather = 3 };

// An empty name stays empty; joined to the data folder it would give the folder's own path instead
// of no picture.
std::string dataPicture(const std::string& rel) {
    return rel.empty() ? "" : (std::filesystem::path(Resources::dataDir()) / rel).string();
}
}  // namespace

// ---------------------------------------------------------------- tile card

PanelMapData::PanelMapData() {
    // Both faces of the card, terrain and actor, are built here once, and updateMapData then
    // switches their visibility. A size given here is just a start: the terrain face and a boss's
    // card set their own.
    place({0, 0}, {0, 0}, {0, 0}, {100, 130});
    background_ = &add<ui::Image>(kPlate);
    background_->stretch();
    _imageMap = &add<ui::Image>();
    _imageMap->place({0.5f, 0}, {0.5f, 0}, {0, 8}, {84, 84});
    _imageWar = &add<ui::Image>(Color{0.6f, 0.6f, 0.65f, 1});
    _imageWar->place({0.5f, 0}, {0.5f, 0}, {0, 8}, {84, 84});
    label_ = &_imageWar->add<ui::Text>("", 30, Color{0.1f, 0.1f, 0.12f, 1}, ui::Text::Align::Center);
    label_->shadow = false;
    label_->stretch();
    hpBadge_ = &_imageWar->add<ui::Image>(Color{1, 1, 1, 0.85f});
    hpBadge_->place({1, 1}, {1, 1}, {4, 0}, {36, 30});
    auto& badge = hpBadge_->add<ui::Image>(Color{0.08f, 0.09f, 0.12f, 0.92f});
    // The dark plate is inset by 1.5 on each side of the pale one, which leaves a thin light
    // border: 33 by 27 inside 36 by 30.
    badge.stretch(1.5f, 1.5f, 1.5f, 1.5f);
    _hpDigit = &badge.add<ui::Text>("", 22, Color{1, 1, 1, 1}, ui::Text::Align::Center);
    _hpDigit->stretch();
    hpBadge_->visible = false;
    imageSize = _imageMap->size();
    _mapData = &add<ui::Widget>();
    _mapData->stretch();
    const Color caption{0.7f, 0.75f, 0.85f, 1};
    _terrainName = &_mapData->add<ui::Text>("", 19, kPale, ui::Text::Align::Center);
    _terrainName->place({0.5f, 0}, {0.5f, 0}, {0, 2}, {kTerrainCardW - 8, 26});
    _mapData->add<ui::Text>(ui::K("ui.def"), 19, caption).place({0, 1}, {0, 1}, {10, -30}, {60, 28});
    _textMap2 = &_mapData->add<ui::Text>("", 22, kPale, ui::Text::Align::Right);
    _textMap2->place({1, 1}, {1, 1}, {-10, -30}, {50, 28});
    _mapData->add<ui::Text>(ui::K("ui.move"), 19, caption).place({0, 1}, {0, 1}, {10, -3}, {70, 28});
    _textMove = &_mapData->add<ui::Text>("", 22, kPale, ui::Text::Align::Right);
    _textMove->place({1, 1}, {1, 1}, {-10, -3}, {50, 28});
    _textMap = &add<ui::Text>("", 24, kPale, ui::Text::Align::Center);
    _textMap->place({0.5f, 1}, {0.5f, 1}, {0, -4}, {96, 30});
    _textCO = &add<ui::Text>("", 20, kGold, ui::Text::Align::Center);
    _textCO->place({0.5f, 1}, {0.5f, 1}, {0, -32}, {110, 24});
    _textCO->visible = false;
}

// Negative hit points are raised to 0 before the cut, and a remainder below 1 counts as 1, so a
// living actor never reads as empty: 0.4 gives "1%", 99.9 gives "99%", -5 gives "0%".
std::string PanelMapData::hpText(float hp) {
    // Whole hit points, cut like the map's number, the forecast and the damage numbers, so the
    // map's number is always the tens of this one.
    const long shown = hp > 0 && hp < 1 ? 1 : static_cast<long>(std::max(0.0f, hp));
    return std::to_string(shown) + "%";
}

// A unit wins over a building, and either one returns early, so the terrain part runs when both
// are null. Set mover before the call, because the step cost is worked out here and not refreshed
// later.
void PanelMapData::updateMapData(Vector3Int tilePos, Ownner ownner, WarActor* warActor, WarBuilding* warBuilding) {
    _mapData->visible = false;
    _textCO->visible = false;
    // Cleared on each fill, so that refreshCO leaves the card alone unless the hero test below
    // sets it again.
    heroOwner_ = Ownner::None;
    if (warActor || warBuilding) {
        _textMap->visible = true;
        _imageWar->visible = true;
        _imageMap->visible = false;
        // The cast gives both branches of the conditional a common type; WarActor* and
        // WarBuilding* do not convert to each other.
        Actor* actor = warActor ? static_cast<Actor*>(warActor) : warBuilding;
        if (warActor) {
            if (warActor->isBoss()) {
                setSize({114.3f, 150});
                _textCO->visible = true;
                _textCO->setKey("ui.coPercent", {std::to_string(warActor->CO())});
                // A boss's gauge is followed later when that boss is its side's current hero.
                // Another boss keeps the percentage written at the fill, since refreshCO reads the
                // points of the side's hero.
                if (Player* side = GameManager::Instance().getPlayer(warActor->OOwnner());
                    side && side->getHero() == warActor)
                    heroOwner_ = warActor->OOwnner();
            }
            _imageWar->setPicture("Animation", BattleView::unitPicture(*warActor));
        } else {
            _imageWar->setPicture("build", BattleView::buildingPicture(*warBuilding));
        }
        // Without the art, the picture's plate carries the actor's short label.
        _imageWar->color = _imageWar->picturePath.empty() ? Color{0.6f, 0.6f, 0.65f, 1} : Color{1, 1, 1, 1};
        label_->text = _imageWar->picturePath.empty() ? BattleView::shortLabel(actor->actorName()) : "";
        shown_ = actor;
        showHp(*actor);
        return;
    }
    // With no actor noted, refreshHp skips a terrain card.
    shown_ = nullptr;
    _textMap->visible = false;
    _imageWar->visible = false;
    hpBadge_->visible = false;
    _mapData->visible = true;
    _imageMap->visible = true;
    // The terrain card: its name over the picture, the defence and the selected unit's step cost.
    setSize({kTerrainCardW, 150});
    _imageMap->place({0.5f, 0}, {0.5f, 0}, {0, 30}, {62, 62});
    LevelMap* map = GameManager::Instance()._levelMap;
    if (!map) return;
    auto t = map->getTileType(tilePos);
    const auto& sprites = HudConfig::Instance().terrainPictures;
    // A tile type without a picture entry ends the fill here, so the name, defence and cost are
    // not written either.
    if (static_cast<size_t>(t) >= sprites.size()) return;
    _imageMap->setPicturePath(dataPicture(sprites[static_cast<size_t>(t)]));
    const auto& names = HudConfig::Instance().terrainNames;
    // The names are checked apart from the pictures, as the two lists may differ in length. The
    // text key carries the type's number: type 3 asks for "terrain.3".
    if (static_cast<size_t>(t) < names.size())
        _terrainName->setKey(
            ui::K("terrain." + std::to_string(static_cast<int>(t)), {}, names[static_cast<size_t>(t)]));
    else
        _terrainName->setText("");
    int defence = LevelMap::terrainDefence(t);
    // The bonus lifts the defence to 3 and never lowers it: 1 becomes 3, while 4 stays 4.
    if (defence < 3 && map->isHero2BaoShi(tilePos, ownner)) defence = 3;
    _textMap2->text = std::to_string(defence);
    int cost = 1;
    // The text is blank without a mover and "-" where the mover cannot enter. The condition is
    // evaluated before the number is turned into text, so moveAble has run by the time cost is
    // read.
    _textMove->text = !mover ? "" : moveAble(tilePos, cost, *map, mover->ActorModel()) ? std::to_string(cost) : "-";
}

// ---------------------------------------------------------------- main panel

PanelMain::PanelMain() {
    stretch();
    name = "PanelMain";
    // Both sets exist from the start, and updateUI shows one of them. This lets updateWeather
    // write to both wheels without asking whose turn it is.
    _player0 = buildSet(true);
    _player1 = buildSet(false);
    _buttonEnd = &add<ui::Button>(Color{0.16f, 0.45f, 0.28f, 0.95f});
    _buttonEnd->name = "_buttonEnd";
    _buttonEnd->place({1, 1}, {1, 1}, {-16, -28}, {220, 76});
    auto& icon = _buttonEnd->add<ui::Image>();
    icon.place({0, 0.5f}, {0, 0.5f}, {12, 0}, {48, 48});
    icon.setPicture("UI", "UI_end");
    icon.color = {1, 1, 1, 1};
    _buttonEnd->add<ui::Text>(ui::K("ui.endRound"), 28, Color{1, 1, 1, 1}).place({0, 0}, {0, 0}, {66, 0}, {150, 76});
    _buttonEnd->onClick = [this] { onEndRoundClick(); };
    // Must come before the subscriptions below, because updateUI hides this question through
    // _endConfirm.
    buildEndConfirm();
    _mapDataParent = &add<ui::Layout>(ui::Layout::Direction::Horizontal, 8);
    _mapDataParent->name = "mapData";
    _mapDataParent->place({0, 1}, {0, 1}, {16, -16}, {400, 150});

    // The handlers capture this, so they may not outlive the panel; the destructor removes them.
    auto& bus = EventManager::dispathcer();
    bus.addEvent(EventManager::EventType::main_ui_update,
                 {this, OnUpdate, [this](const std::any&, const void*) { updateUI(); }});
    bus.addEvent(EventManager::EventType::main_ui_updateCO,
                 {this, OnCO, [this](const std::any&, const void*) { updateCO(); }});
    bus.addEvent(EventManager::EventType::main_ui_updateWeather,
                 {this, OnWeather, [this](const std::any&, const void*) { updateWeather(); }});
}

PanelMain::~PanelMain() {
    auto& bus = EventManager::dispathcer();
    bus.removeEvent(EventManager::EventType::main_ui_update, this, OnUpdate);
    bus.removeEvent(EventManager::EventType::main_ui_updateCO, this, OnCO);
    bus.removeEvent(EventManager::EventType::main_ui_updateWeather, this, OnWeather);
    // The pending end of a wheel turn also captures this and would otherwise run on a destroyed
    // panel.
    Scheduler::Instance().cancel(turnHandle_);
}

// Lays out one side's set, 432 wide, with the wheel towards the screen's middle. Friendly's info
// column starts at 14 and its wheel at 308; the other side's wheel starts at 8 and its column at
// 138. The column is 290 wide, so it ends at 304 or 428 and clears the wheel or the edge.
PanelMain::SideSet PanelMain::buildSet(bool friendly) {
    SideSet s;
    const float w = 300 + kWheelSize + 16, h = 150;
    s.root = &add<ui::Image>(kPlate);
    s.root->name = friendly ? "player0" : "player1";
    if (friendly)
        s.root->place({0, 0}, {0, 0}, {16, 16}, {w, h});
    else
        s.root->place({1, 0}, {1, 0}, {-16, 16}, {w, h});
    float x0 = friendly ? 14 : kWheelSize + 22;  // the info column; the wheel takes the other side
    Color side = friendly ? kFriendly : kEnemy;
    s.textName = &s.root->add<ui::Text>("", 30, side);
    s.textName->place({0, 0}, {0, 0}, {x0, 6}, {180, 38});
    s.textRound = &s.root->add<ui::Text>("", 24, kPale, ui::Text::Align::Right);
    s.textRound->place({0, 0}, {0, 0}, {x0 + 170, 8}, {120, 34});
    auto& coin = s.root->add<ui::Image>();
    coin.setPicture("UI", "UI_gold");
    coin.place({0, 0}, {0, 0}, {x0, 48}, {32, 32});
    s.textGold = &s.root->add<ui::Text>("", 28, kGold);
    s.textGold->place({0, 0}, {0, 0}, {x0 + 38, 46}, {130, 36});
    s.textIncome = &s.root->add<ui::Text>("", 24, Color{0.6f, 1.0f, 0.6f, 1});
    s.textIncome->place({0, 0}, {0, 0}, {x0 + 170, 48}, {120, 34});
    auto& co = s.root->add<ui::Image>();
    co.setPicture("UI", "UI_co");
    co.place({0, 0}, {0, 0}, {x0, 90}, {30, 30});
    s.scrollbarCO1 = &s.root->add<ui::Scrollbar>();
    s.scrollbarCO1->place({0, 0}, {0, 0}, {x0 + 38, 96}, {118, 18});
    s.scrollbarCO2 = &s.root->add<ui::Scrollbar>(Color{0.1f, 0.1f, 0.12f, 0.8f}, Color{1.0f, 0.45f, 0.2f, 1});
    s.scrollbarCO2->place({0, 0}, {0, 0}, {x0 + 164, 96}, {118, 18});
    // What the gauges and the wheel are: the hero's power toward each skill, the weather to come.
    const Color caption{0.7f, 0.75f, 0.85f, 1};
    s.coCaption1 = &s.root->add<ui::Text>(ui::K("ui.coSkill1"), 17, caption);
    s.coCaption1->place({0, 0}, {0, 0}, {x0 + 38, 116}, {118, 24});
    s.coCaption2 = &s.root->add<ui::Text>(ui::K("ui.coSkill2"), 17, caption);
    s.coCaption2->place({0, 0}, {0, 0}, {x0 + 164, 116}, {118, 24});

    float wx = friendly ? w - kWheelSize - 8 : 8;
    auto& dial = s.root->add<ui::Image>(Color{0.02f, 0.03f, 0.05f, 0.6f});
    dial.place({0, 0}, {0, 0}, {wx, 8}, {kWheelSize, kWheelSize});
    s.roulette = &dial.add<ui::Widget>();
    s.roulette->stretch();
    for (int i = 0; i < 6; ++i) {
        // Friendly's wheel turns clockwise on screen, the other one the other way; each brings
        // the next current weather (one entry lower) under the marker at the top.
        float deg = (friendly ? (i - 1) : (1 - i)) * kSlotDegrees * 3.14159265f / 180.0f;
        auto& icon = s.roulette->add<ui::Image>(Color{1, 1, 1, 1});
        // Sine gives x and minus cosine gives y, since y grows downward on screen. Entry 1 sits at
        // the top at (0, -40); on Friendly's wheel entry 2 is 60 degrees clockwise of it, at about
        // (34.6, -20), and entry 0 the same distance to the left.
        icon.place({0.5f, 0.5f}, {0.5f, 0.5f}, {kWheelRadius * std::sin(deg), -kWheelRadius * std::cos(deg)},
                   {kWheelIcon, kWheelIcon});
        // The order matters: updateWeather uses the position here as the index into the weather
        // list, and expects six icons.
        s.weatherIcons.push_back(&icon);
    }
    auto& marker = dial.add<ui::Image>(Color{1, 0.85f, 0.3f, 1});
    marker.place({0.5f, 0}, {0.5f, 0}, {0, -4}, {10, 8});
    s.root->add<ui::Text>(ui::K("ui.weather"), 17, caption, ui::Text::Align::Center)
        .place({0, 0}, {0, 0}, {wx, 8 + kWheelSize + 1}, {kWheelSize, 24});
    return s;
}

// The first 50 points fill the first gauge, which then stays full: 25 gives 0.5, 80 gives 1.
float PanelMain::firstGauge(int co) { return std::min(static_cast<float>(co) / 50.0f, 1.0f); }
// Starts where the first gauge is full: 50 gives 0, 80 gives 0.6, 100 gives 1.
float PanelMain::secondGauge(int co) { return co >= 50 ? static_cast<float>(co - 50) / 50.0f : 0.0f; }

// Meant for the first showing. Called again it is no plain redraw, because updateWeather would
// then start a wheel turn and step the weather.
void PanelMain::refresh() {
    updateUI();
    updateCO();
    updateWeather();
}

void PanelMain::updateUI() {
    GameManager& gm = GameManager::Instance();
    Player* p = gm.getCurrentPlayer();
    if (!p) return;
    bool friendly = p->OOwnner() == Ownner::Friendly;
    // Any side other than Friendly uses the second set, here and in updateCO.
    SideSet& s = friendly ? _player0 : _player1;
    s.textName->setKey(std::string("side.") + toString(p->OOwnner()));
    s.textGold->text = std::to_string(p->Gold());
    s.textRound->setKey("ui.round", {std::to_string(gm._round)});
    s.textIncome->text = "+" + std::to_string(gm.buildingGold(p));
    _player0.root->visible = friendly;
    _player1.root->visible = !friendly;
    _buttonEnd->visible = gm.isMyTurn() && !gm.IsOver();
    // The question closes with the button, so it cannot stay open into the other side's turn or
    // past the end of the battle.
    if (!_buttonEnd->visible) _endConfirm->visible = false;
}

void PanelMapData::refreshHp() {
    // The order of the tests is essential: the lookup compares the pointer, and shown_ is followed
    // just when the map still holds it. A removed actor's card keeps its last numbers.
    if (shown_ && GameManager::Instance()._actorsDict.keyOf(shown_)) showHp(*shown_);
}

// The percentage jumps to the real hit points at once, while the badge copies the map's number as
// it counts down, so the two can differ briefly after a blow.
void PanelMapData::showHp(const Actor& actor) {
    const float hp = actor.CurrentHp();
    _textMap->text = hpText(hp);
    // The number the map shows now (it counts down to the new hit points after a blow).
    std::string number = WarActor::hpNumber(hp);
    if (actor.isWarActor()) {
        const auto* unit = static_cast<const WarActor*>(&actor);
        // A hidden or empty map number is ignored, and the badge keeps the figure computed from
        // the hit points.
        if (unit->_textHpVisible && !unit->_textHp.empty()) number = unit->_textHp;
    } else if (actor.isWarBuilding()) {
        const auto* building = static_cast<const WarBuilding*>(&actor);
        if (building->_hpTextVisible && !building->_hpText.empty()) number = building->_hpText;
    }
    _hpDigit->text = number;
    // At zero the badge disappears, though the text below still reads "0%".
    hpBadge_->visible = hp > 0;
}

void PanelMapData::refreshCO() {
    if (heroOwner_ == Ownner::None) return;
    Player* side = GameManager::Instance().getPlayer(heroOwner_);
    // The hero is fetched from its side each time rather than stored, so no old pointer is
    // followed. A side that has lost its hero leaves the last percentage standing.
    if (WarActor* hero = side ? side->getHero() : nullptr)
        _textCO->setKey("ui.coPercent", {std::to_string(hero->CO())});
}

void PanelMain::updateCO() {
    // The tapped hero's card was filled at the tap; the gauge may have moved since.
    for (PanelMapData* card : cards()) card->refreshCO();
    Player* p = GameManager::Instance().getCurrentPlayer();
    if (!p) return;
    SideSet& s = p->OOwnner() == Ownner::Friendly ? _player0 : _player1;
    WarActor* hero = p->getHero();
    // Without a hero the gauges and their captions go together, and the bars keep their old sizes
    // unseen.
    s.scrollbarCO1->visible = s.scrollbarCO2->visible = hero != nullptr;
    s.coCaption1->visible = s.coCaption2->visible = hero != nullptr;
    if (!hero) return;
    s.scrollbarCO1->setSize(firstGauge(hero->CO()));
    s.scrollbarCO2->setSize(secondGauge(hero->CO()));
}

// Each call refills the icons, and each call after the first also starts a turn by one slot. The
// current weather index drops by one right away, but the battle's own updateWeather waits until
// the wheel has stopped.
void PanelMain::updateWeather() {
    GameManager& gm = GameManager::Instance();
    const auto& list = gm.WeatherList();
    for (size_t i = 0; i < 6; ++i) {
        // A list shorter than six leaves the remaining slots with an empty picture name.
        std::string pic = i < list.size() ? std::string("UI_weather_") + GameManager::toString(list[i]) : "";
        _player0.weatherIcons[i]->setPicture("UI", pic);
        _player1.weatherIcons[i]->setPicture("UI", pic);
    }
    // Zero marks a wheel that has not been shown yet. From then on _rIdx is the number of the next
    // turn, counted from 1.
    if (_rIdx == 0) {
        _rIdx = 1;
        return;
    }
    Scheduler& clock = Scheduler::Instance();
    // A turn still running is dropped together with its end step, and the new one starts from the
    // angle reached so far.
    clock.cancel(turnHandle_);
    turnFrom_ = angle_;
    // The target is counted from the wheel's zero, not from the present angle, so an interrupted
    // turn adds no drift: turn 1 ends at -60, turn 2 at -120, turn 6 at -360.
    turnTo_ = -kSlotDegrees * static_cast<float>(_rIdx);
    turnStart_ = clock.now();
    _rIdx += 1;
    gm.setCurrentWeather(gm.CurrentWeather() - 1);
    turnHandle_ = clock.delayCall(HudConfig::Instance().weatherTurnSeconds, [this] {
        // Cleared first, so that wheelTurning is false from here on and tick leaves the final
        // angle alone.
        turnHandle_ = 0;
        // Frames rarely fall exactly on the end of the turn, so the last one may have stopped a
        // little short of the slot.
        setWheelAngle(turnTo_);
        // After the sixth turn _rIdx is 7. The wheel stands at -360, which looks the same as 0, so
        // the reset is invisible and keeps the angle from growing.
        if (_rIdx > 6) {
            _rIdx = 1;
            setWheelAngle(0);
        }
        GameManager::Instance().updateWeather();
    });
}

// Both wheels share one angle and mirror it: at -60 Friendly's is rotated by 60 and the other by
// -60. Change the angle through here, or angle_ and the wheels drift apart.
void PanelMain::setWheelAngle(float a) {
    angle_ = a;
    _player0.roulette->rotation = -a;  // screen rotation is clockwise
    _player1.roulette->rotation = a;
}

void PanelMain::tick() {
    for (PanelMapData* card : cards()) card->refreshHp();
    // The gauge also grows in fights, which send no gauge event: follow the hero's points.
    if (Player* p = GameManager::Instance().getCurrentPlayer()) {
        WarActor* hero = p->getHero();
        // -1 stands for no hero. The field starts at -2, which differs from that too, so the first
        // tick with a current player fills the gauges even for a side without one.
        const int shown = hero ? hero->CO() : -1;
        if (shown != shownCO_) {
            shownCO_ = shown;
            updateCO();
        }
    }
    if (!wheelTurning()) return;
    // The floor avoids a division by zero when the configured turn time is 0.
    float len = std::max(1e-3f, HudConfig::Instance().weatherTurnSeconds);
    // Clamped because a frame can come after the planned end but before the scheduler's callback.
    float k = std::clamp(static_cast<float>(Scheduler::Instance().now() - turnStart_) / len, 0.0f, 1.0f);
    // Halfway in time is halfway in angle with this easing: a turn from -60 to -120 stands at -90
    // when k is 0.5.
    setWheelAngle(turnFrom_ + (turnTo_ - turnFrom_) * easeValue(Ease::InOutSine, k));
}

// Builds the question once and hidden; onEndRoundClick fills in its text and shows it.
void PanelMain::buildEndConfirm() {
    // Over the whole panel, so that the map under it takes no tap while it asks.
    _endConfirm = &add<ui::Image>(Color{0, 0, 0, 0.45f});
    _endConfirm->name = "endConfirm";
    _endConfirm->stretch();
    _endConfirm->raycastTarget = true;
    _endConfirm->visible = false;
    auto& box = _endConfirm->add<ui::Image>(Color{0.09f, 0.11f, 0.16f, 0.97f});
    box.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {620, 250});
    box.raycastTarget = true;
    _endConfirmText = &box.add<ui::Text>("", 30, kPale, ui::Text::Align::Center);
    _endConfirmText->place({0.5f, 0}, {0.5f, 0}, {0, 30}, {580, 50});
    box.add<ui::Text>(ui::K("ui.endAnyway"), 30, kGold, ui::Text::Align::Center)
        .place({0.5f, 0}, {0.5f, 0}, {0, 82}, {580, 50});
    // Makes one button of the pair at the box's lower edge. The offset x is measured from the
    // middle: at -140 and 140 with a width of 250 they leave a gap of 30. It holds box by
    // reference, so it must stay inside this function.
    auto button = [&box](const char* fieldName, const char* label, Color c, float x) -> ui::Button& {
        auto& b = box.add<ui::Button>(c);
        b.name = fieldName;
        b.place({0.5f, 1}, {0.5f, 1}, {x, -24}, {250, 76});
        b.add<ui::Text>(ui::K(label), 30, Color{1, 1, 1, 1}, ui::Text::Align::Center).stretch();
        return b;
    };
    button("_buttonEndCancel", "ui.keepPlaying", Color{0.32f, 0.35f, 0.42f, 1}, -140).onClick = [this] {
        cancelEndRound();
    };
    button("_buttonEndConfirm", "ui.endRound", Color{0.16f, 0.45f, 0.28f, 1}, 140).onClick = [this] {
        confirmEndRound();
    };
}

// Counts living local units with operations left. Without a local player the answer is 0, which
// means there is nothing to ask about.
int PanelMain::unitsThatCanAct() {
    GameManager& gm = GameManager::Instance();
    Player* me = gm.getMyPlayer();
    if (!me) return 0;
    int n = 0;
    for (Actor* a : gm._actorsDict.actors())
        if (a->isWarActor() && a->OOwnner() == me->OOwnner() && a->CurrentHp() > 0 && a->OperatorCnt() > 0) ++n;
    return n;
}

void PanelMain::onEndRoundClick() {
    GameManager& gm = GameManager::Instance();
    if (!gm.isMyTurn() || gm.turnChanging() || gm.IsOver()) return;
    if (askBeforeEndRound) {
        // With no unit left to act there is no question, and the round ends at once.
        if (int n = unitsThatCanAct(); n > 0) {
            if (n == 1)
                _endConfirmText->setKey("ui.oneCanAct");
            else
                _endConfirmText->setKey("ui.manyCanAct", {std::to_string(n)});
            // The round goes on while the question is open; confirmEndRound or cancelEndRound
            // settles it.
            _endConfirm->visible = true;
            return;
        }
    }
    endRound();
}

// The state may have changed since the question appeared, so endRound checks the turn again
// instead of relying on the test made at the click.
void PanelMain::confirmEndRound() {
    _endConfirm->visible = false;
    endRound();
}

void PanelMain::cancelEndRound() { _endConfirm->visible = false; }

void PanelMain::endRound() {
    GameManager& gm = GameManager::Instance();
    // A late second click (the banner already showing, the computer moving) does nothing.
    if (!gm.isMyTurn() || gm.turnChanging() || gm.IsOver()) return;
    gm.endCurrentRound();
    // Online play sends RoundEnd with the new round and turn here; single play has no connection.
}

// Looks the unit up by its identity rather than keeping a pointer, so a unit that has left the map
// gives null. One with no hit points left counts as gone too.
WarActor* PanelMain::selectedUnit() const {
    if (lastUnit_.empty()) return nullptr;
    Actor* a = GameManager::Instance().getActorByUUID(lastUnit_);
    return a && a->isWarActor() && a->CurrentHp() > 0 ? static_cast<WarActor*>(a) : nullptr;
}

// Replaces the cards with those of the tapped tile: a building alone, or else the terrain, the
// unit on it and the unit that one carries, in this order.
void PanelMain::addPanelMapData(Vector3Int tilePos, WarActor* warActor, WarBuilding* warBuilding) {
    clearMapData();
    // Stored before selectedUnit is asked, so a tapped unit becomes the mover of its own tile's
    // card. A tap without a unit keeps the earlier one, which is how an empty tile shows what that
    // unit would pay to enter.
    if (warActor) lastUnit_ = warActor->_uuidKey;
    WarActor* mover = selectedUnit();
    auto card = [this, mover](Vector3Int pos, Ownner o, WarActor* a, WarBuilding* b) {
        auto& c = _mapDataParent->add<PanelMapData>();
        // Has to precede updateMapData, which reads it while filling the card.
        c.mover = mover;
        c.updateMapData(pos, o, a, b);
    };
    // A building's card stands alone, even if a unit was passed as well; that unit has still been
    // remembered above.
    if (warBuilding) {
        card(tilePos, Ownner::None, nullptr, warBuilding);
        return;
    }
    card(tilePos, Ownner::None, nullptr, nullptr);
    if (!warActor) return;
    card(tilePos, warActor->OOwnner(), warActor, nullptr);
    if (WarActor* cargo = warActor->_loadWarActor) card(tilePos, cargo->OOwnner(), cargo, nullptr);
}

// The cards belong to the layout, so do not keep pointers from cards() across this call.
void PanelMain::clearMapData() { _mapDataParent->clearChildren(); }

std::vector<PanelMapData*> PanelMain::cards() const {
    std::vector<PanelMapData*> out;
    // The cast is unchecked and holds because addPanelMapData puts nothing but PanelMapData into
    // this layout. Another kind of child there would break tick and updateCO.
    for (auto& c : _mapDataParent->children()) out.push_back(static_cast<PanelMapData*>(c.get()));
    return out;
}

}  // namespace gw
