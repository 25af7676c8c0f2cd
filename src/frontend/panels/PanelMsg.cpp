/*
 * Builds the widgets of a battle forecast once, then fills and places them on request. The
 * constructor makes three arrow layouts (two-way, rightward, leftward) and leaves them hidden, and
 * updateMsgUI picks the layout from which of the two damages are above zero. Its arguments are
 * ordered by role, attacker first, and isLeft turns each role into a screen side. forecastDeaths
 * works out who falls and showDestroyed draws it; updateMsgUI does not touch those bands, so a
 * refilled panel needs both calls. tick animates the critical labels for as long as updateMsgUI
 * has left an animation name set.
 */
#include "frontend/panels/PanelMsg.h"

#include <algorithm>
#include <cmath>

#include "map/LevelMap.h"
#include "platform/Scheduler.h"

namespace gw {

namespace {
constexpr Color kBody{0.07f, 0.09f, 0.13f, 0.94f};
constexpr Color kInset{0.04f, 0.05f, 0.08f, 0.92f};
constexpr Color kPale{0.80f, 0.86f, 0.95f, 1};
constexpr float kBodyW = 400, kBodyH = 176, kPicture = 96, kEdge = 10;

// An arrow between the pictures: a coloured shaft, a head at one end and a dark box with the
// number in the middle.
struct Arrow {
    ui::Widget* group;
    ui::Image* shaft;
    ui::Image* head;
    ui::Text* number;
};

// Mirrors one design for both directions. Pointing right, the group is 174 wide and the shaft
// covers 6 to 156; the head's centre is 18 in from the right edge, also 156, so it sits exactly on
// the shaft's end. The head is a square turned by 45, so its corner makes the tip. Shaft and head
// get their colours later, from updateMsgUI.
Arrow makeArrow(ui::Widget& parent, float y, bool pointsRight) {
    const float w = 150, h = 30;
    auto& g = parent.add<ui::Widget>();
    g.place({0.5f, 0}, {0.5f, 0}, {0, y}, {w + 24, h + 12});
    auto& shaft = g.add<ui::Image>();
    shaft.place({0.5f, 0.5f}, {0.5f, 0.5f}, {pointsRight ? -6.0f : 6.0f, 0}, {w, h});
    auto& head = g.add<ui::Image>();
    head.place({pointsRight ? 1.0f : 0.0f, 0.5f}, {0.5f, 0.5f}, {pointsRight ? -18.0f : 18.0f, 0}, {26, 26});
    head.rotation = 45;
    auto& box = g.add<ui::Image>(kInset);
    box.place({0.5f, 0.5f}, {0.5f, 0.5f}, {pointsRight ? -8.0f : 8.0f, 0}, {84, h - 6});
    auto& number = box.add<ui::Text>("", 24, Color{1, 1, 1, 1}, ui::Text::Align::Center);
    number.stretch();
    return {&g, &shaft, &head, &number};
}

// Returns the colour a damage number is drawn in.
Color numberColor(const std::array<Color, 3>& colors, float damage) { return damage >= 100 ? colors[1] : colors[2]; }
}  // namespace

// Draws the outline as shifted copies of the same text in the outline colour, then the text itself
// on top. Without a renderer, a text or a usable texture it draws nothing.
void OutlinedText::drawSelf(ui::Painter& painter) {
    refreshText();
    ui::Canvas& canvas = painter.canvas();
    Renderer* ren = canvas.renderer();
    if (!ren || text.empty()) return;
    // The text is rendered at its real pixel size, at least 1, and measured back in UI units
    // below. With fontSize 20 and scale 1.5 the font is 30 pixels, and a 90 by 36 texture becomes
    // a 60 by 24 quad.
    const int px = std::max(1, static_cast<int>(std::lround(fontSize * canvas.scale())));
    TextureId tex = canvas.textTexture(text, px, color);
    TextureId rim = canvas.textTexture(text, px, outline);
    auto size = tex ? ren->textureSize(tex) : std::nullopt;
    if (!size) return;
    const float w = size->first / canvas.scale(), h = size->second / canvas.scale();
    float x = rect_.x;
    if (align == Align::Center) x = rect_.x + (rect_.w - w) * 0.5f;
    if (align == Align::Right) x = rect_.x + rect_.w - w;
    const float y = rect_.y + (rect_.h - h) * 0.5f;
    // The outline's thickness grows with the font but never drops below 1: size 20 gives about
    // 1.43, and sizes up to 14 give 1.
    const float d = std::max(1.0f, fontSize / 14.0f);
    for (Vector2 o : {Vector2{-d, 0}, Vector2{d, 0}, Vector2{0, -d}, Vector2{0, d}, Vector2{d, d}})
        painter.quad(rim, {x + o.x, y + o.y, w, h}, {});
    // Drawn last, or the shifted copies would cover it.
    painter.quad(tex, {x, y, w, h}, {});
}

PanelMsg::PanelMsg() {
    name = "PanelMsg";
    stretch();
    _textColors = {Color{1.0f, 0.66f, 0.18f, 1}, Color{1.0f, 0.30f, 0.26f, 1}, Color{1, 1, 1, 1}};
    _maskColors = {Color{0.86f, 0.22f, 0.20f, 1}, Color{0.20f, 0.42f, 0.90f, 1}};
    _gritColors = {Color{1.0f, 0.90f, 0.30f, 1}, Color{0.55f, 0.85f, 1.0f, 1}};
    _gritOutlineColors = {Color{0.45f, 0.12f, 0.0f, 1}, Color{0.0f, 0.16f, 0.40f, 1}};

    body_ = &add<ui::Image>(kBody);
    body_->name = "body";
    body_->place({0.5f, 0.5f}, {0.5f, 1}, {0, 0}, {kBodyW, kBodyH});

    // The two pictures in frames of their side's colour.
    auto frame = [this](float ax, float px, ui::Image*& mask, ui::Image*& picture) {
        // Three nested layers make the frame: the mask is 104 square, the dark back is inset by 4
        // and the picture by 6. What shows around the back is a 4 wide border in the side's
        // colour, which updateMsgUI sets on the mask.
        mask = &body_->add<ui::Image>();
        mask->place({ax, 0}, {ax, 0}, {px, 12}, {kPicture + 8, kPicture + 8});
        auto& back = mask->add<ui::Image>(Color{0.12f, 0.14f, 0.18f, 1});
        back.stretch(4, 4, 4, 4);
        picture = &mask->add<ui::Image>();
        picture->stretch(6, 6, 6, 6);
    };
    frame(0, 12, _imageMask0, _image0);
    frame(1, -12, _imageMask1, _image1);

    // Terrain defence under each picture.
    auto defence = [this](float ax, float px) {
        auto& row = body_->add<ui::Widget>();
        row.place({ax, 1}, {ax, 1}, {px, -8}, {kPicture + 8, 40});
        auto& shield = row.add<ui::Image>(Color{0.55f, 0.62f, 0.72f, 1});
        shield.place({0, 0.5f}, {0, 0.5f}, {6, 0}, {30, 30});
        shield.add<ui::Text>(ui::K("ui.def"), 11, Color{0.08f, 0.1f, 0.14f, 1}, ui::Text::Align::Center).stretch();
        auto& value = row.add<ui::Text>("0", 28, kPale, ui::Text::Align::Left);
        value.place({0, 0.5f}, {0, 0.5f}, {44, 0}, {60, 40});
        return &value;
    };
    dunText0 = defence(0, 12);
    dunText1 = defence(1, -12);

    // The two-sided layout: the left unit's blow on top (pointing right), the right unit's below.
    _two = &body_->add<ui::Widget>();
    _two->stretch();
    Arrow top = makeArrow(*_two, 22, true), bottom = makeArrow(*_two, 70, false);
    twoTexts = {top.number, bottom.number};
    _imageTwoTopRight0 = top.shaft;
    _imageTwoTopRight1 = top.head;
    _imageTwoBottomLeft0 = bottom.shaft;
    _imageTwoBottomLeft1 = bottom.head;
    // The one-sided layouts: a blow to the right, a blow to the left.
    _right = &body_->add<ui::Widget>();
    _right->stretch();
    // At 46 the single arrow is centred on the same height as the pair: the pair spans 22 to 112
    // and this one 46 to 88, both with their middle at 67.
    Arrow toRight = makeArrow(*_right, 46, true);
    oneRightText = toRight.number;
    _imageRight0 = toRight.shaft;
    _imageRight1 = toRight.head;
    _left = &body_->add<ui::Widget>();
    _left->stretch();
    Arrow toLeft = makeArrow(*_left, 46, false);
    oneLeftText = toLeft.number;
    _imageLeft0 = toLeft.shaft;
    _imageLeft1 = toLeft.head;

    // "Critical" labels over the pictures.
    auto crit = [this](float ax, float px) {
        auto& t = body_->add<OutlinedText>(ui::K("ui.critical"), 20, Color{1, 1, 1, 1}, ui::Text::Align::Center);
        t.shadow = false;
        // The pivot is halfway down the label, so it straddles the body's top edge, from 5 above
        // it to 25 below.
        t.place({ax, 0}, {ax, 0.5f}, {px, 10}, {kPicture + 40, 30});
        t.visible = false;
        return &t;
    };
    _leftGritText = crit(0, -8);
    _rightGritText = crit(1, 8);
    // "Destroyed" across a picture whose unit the blows will finish, on a red band.
    auto destroyed = [this](ui::Image* mask) {
        // The band belongs to the picture's frame and the label to the band. Only the band's
        // visibility is switched, so showDestroyed reaches it through the label's parent. The
        // frames must exist before this runs.
        auto& band = mask->add<ui::Image>(Color{0.55f, 0.04f, 0.04f, 0.88f});
        band.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kPicture + 8, 30});
        auto& t =
            band.add<OutlinedText>(ui::K("ui.destroyed"), 17, Color{1.0f, 0.92f, 0.85f, 1}, ui::Text::Align::Center);
        t.shadow = false;
        t.outline = {0.2f, 0, 0, 1};
        t.stretch();
        band.visible = false;
        return &t;
    };
    _leftDestroyedText = destroyed(_imageMask0);
    _rightDestroyedText = destroyed(_imageMask1);
    _two->visible = _right->visible = _left->visible = false;
}

PanelMsg::~PanelMsg() {
    // Whoever keeps the list of open forecasts forgets one that goes away without being closed by it.
    if (onGone) onGone(this);
}

// A null text is ignored, and a text that is not an OutlinedText takes only the face colour.
void PanelMsg::updateTextColor(ui::Text* text, Color textColor, Color outLingColor) {
    if (!text) return;
    text->color = textColor;
    if (auto* outlined = dynamic_cast<OutlinedText*>(text)) outlined->outline = outLingColor;
}

// damage0 is the attacker's blow and damage1 the answer; a value of zero or less means that blow
// does not happen. Layouts and labels are chosen by screen side, so with isLeft false the
// attacker's number goes to the lower arrow, which points left.
void PanelMsg::updateMsgUI(bool isLeft, float damage0, float damage1, int dixing0, int dixing1,
                           const std::string& loopSprite0, const std::string& loopSprite1, bool isCrit0, bool isCrit1) {
    // Cleared first because the branches below only switch labels on. Without it a refill would
    // keep the last forecast's labels and pulse.
    _leftGritText->visible = _rightGritText->visible = false;
    _msgAnimator.clear();
    OutlinedText* attackerLabel = isLeft ? _leftGritText : _rightGritText;
    OutlinedText* otherLabel = isLeft ? _rightGritText : _leftGritText;
    auto showLabel = [this](OutlinedText* label, int colour) {
        label->visible = true;
        updateTextColor(label, _gritColors[static_cast<size_t>(colour)],
                        _gritOutlineColors[static_cast<size_t>(colour)]);
    };
    if (damage0 > 0 && damage1 > 0) {
        _two->visible = true;
        _right->visible = _left->visible = false;
        ui::Text* mine = twoTexts[isLeft ? 0 : 1];
        ui::Text* answer = twoTexts[isLeft ? 1 : 0];
        mine->text = LevelMap::damageText(damage0);
        // A number of 100 or more takes the second text colour and a smaller one the third, so 99
        // and 100 look different.
        mine->color = numberColor(_textColors, damage0);
        answer->text = LevelMap::damageText(damage1);
        answer->color = numberColor(_textColors, damage1);
        // The arrows stay where they are and the colours follow the roles: the top arrow has the
        // attacker's colour when the attacker is on the left, otherwise the answer's.
        _imageTwoTopRight0->color = _imageTwoTopRight1->color = _textColors[isLeft ? 0 : 1];
        _imageTwoBottomLeft0->color = _imageTwoBottomLeft1->color = _textColors[isLeft ? 1 : 0];
        if (isCrit0 && isCrit1) {
            showLabel(attackerLabel, 0);
            showLabel(otherLabel, 1);
            play("UI_Msg_Crit_two2");
        } else if (isCrit0) {
            showLabel(attackerLabel, 0);
            // The suffix names the screen side whose blow is critical: 0 for left, 1 for right, 2
            // for both. An attacker on the right therefore plays the state ending in 1.
            play(isLeft ? "UI_Msg_Crit_two0" : "UI_Msg_Crit_two1");
        } else if (isCrit1) {
            showLabel(otherLabel, 1);
            play(isLeft ? "UI_Msg_Crit_two1" : "UI_Msg_Crit_two0");
        }
    } else if (damage0 > 0) {
        _two->visible = false;
        _right->visible = isLeft;
        _left->visible = !isLeft;
        ui::Text* number = isLeft ? oneRightText : oneLeftText;
        number->text = LevelMap::damageText(damage0);
        number->color = _textColors[1];
        ui::Image* a = isLeft ? _imageRight0 : _imageLeft0;
        ui::Image* b = isLeft ? _imageRight1 : _imageLeft1;
        a->color = b->color = _textColors[0];
        if (isCrit0) {
            showLabel(isLeft ? _leftGritText : _rightGritText, 0);
            play(isLeft ? "UI_Msg_Crit_right" : "UI_Msg_Crit_left");
        }
    } else if (damage1 > 0) {
        _two->visible = false;
        // Only the answer lands here, so the arrow starts at the other unit: with the attacker on
        // the left it points left, the reverse of the branch above.
        _left->visible = isLeft;
        _right->visible = !isLeft;
        ui::Text* number = isLeft ? oneLeftText : oneRightText;
        number->text = LevelMap::damageText(damage1);
        number->color = _textColors[1];
        ui::Image* a = isLeft ? _imageLeft0 : _imageRight0;
        ui::Image* b = isLeft ? _imageLeft1 : _imageRight1;
        a->color = b->color = _textColors[1];
        if (isCrit1) {
            showLabel(isLeft ? _rightGritText : _leftGritText, 0);
            play(isLeft ? "UI_Msg_Crit_left" : "UI_Msg_Crit_right");
        }
    } else {
        // With no blow at all the arrows go, but the pictures, defence values and frame colours
        // below are still filled.
        _two->visible = _right->visible = _left->visible = false;
    }
    _image0->setPicturePath(isLeft ? loopSprite0 : loopSprite1);
    _image1->setPicturePath(isLeft ? loopSprite1 : loopSprite0);
    dunText0->text = std::to_string(isLeft ? dixing0 : dixing1);
    dunText1->text = std::to_string(isLeft ? dixing1 : dixing0);
    _imageMask0->color = _maskColors[isLeft ? 0 : 1];
    _imageMask1->color = _maskColors[isLeft ? 1 : 0];
}

// The answer counts only if the target survives, so at most one of the two is marked. With target
// 50, damage0 60, attacker 20 and damage1 30, only the target falls. With damage0 40 the target
// keeps 10, answers, and the attacker falls. Reaching exactly 0 counts as destroyed.
PanelMsg::Deaths PanelMsg::forecastDeaths(float targetHp, float damage0, float attackerHp, float damage1) {
    Deaths d;
    d.target = damage0 > 0 && targetHp - damage0 <= 0;
    d.attacker = !d.target && damage1 > 0 && attackerHp - damage1 <= 0;
    return d;
}

void PanelMsg::showDestroyed(bool isLeft, Deaths deaths) {
    // The attacker's picture is on the left when isLeft.
    const bool leftDies = isLeft ? deaths.attacker : deaths.target;
    const bool rightDies = isLeft ? deaths.target : deaths.attacker;
    // Both bands are set on each call, so passing a default Deaths hides them.
    _leftDestroyedText->parent()->visible = leftDies;
    _rightDestroyedText->parent()->visible = rightDies;
}

void PanelMsg::setBodyPosition(Vector3 uiPos, Vector2 area) {
    // Bottom centre at the point, the whole body inside the area.
    const float halfW = kBodyW / 2;
    // The point is measured from the area's centre. In an area 1280 wide, x stays within -430 and
    // 430. The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; in an area narrower than 420 the left margin wins.
    const float x = std::clamp(uiPos.x, -area.x / 2 + halfW + kEdge,
                               std::max(-area.x / 2 + halfW + kEdge, area.x / 2 - halfW - kEdge));
    // Here the point is the body's bottom, so the upper bound also takes off the body's height: an
    // area 720 high allows -350 to 174.
    const float y =
        std::clamp(uiPos.y, -area.y / 2 + kEdge, std::max(-area.y / 2 + kEdge, area.y / 2 - kBodyH - kEdge));
    // y is negated because the point counts upward and place counts downward.
    body_->place({0.5f, 0.5f}, {0.5f, 1}, {x, -y}, {kBodyW, kBodyH});
}

void PanelMsg::tick() {
    // The critical labels pulse while their animation plays.
    if (_msgAnimator.empty()) return;
    // The alpha swings between 0.4 and 1.0. Only the face fades, since the outline has a colour of
    // its own, and showLabel brings the full alpha back at the next refill.
    const float a = 0.7f + 0.3f * std::sin(static_cast<float>(Scheduler::Instance().now()) * 9.0f);
    for (OutlinedText* t : {_leftGritText, _rightGritText})
        if (t->visible) t->color.a = a;
}

}  // namespace gw
