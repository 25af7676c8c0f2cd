/*
 * Puts level scripting's current dialogue line and objective on screen as two popups.
 * ScriptPanelViews::sync compares TaskManager's lists with the two views it points to and opens,
 * rebinds or closes them; registerPopups supplies the factories those opens ask for by path. Each
 * view shares its scripting panel through a shared_ptr and rereads it on every tick, so typing
 * progress shows without any notification, while taps on the dialogue go back to the panel. The
 * popups own the views, so onGone tells the holder when one is destroyed.
 */
#include "frontend/panels/DialogueView.h"

#include <algorithm>
#include <cmath>

#include "frontend/panels/PanelHero.h"
#include "platform/Atlas.h"
#include "platform/I18n.h"
#include "platform/Scheduler.h"
#include "scripting/Panels.h"
#include "scripting/TaskData.h"
#include "scripting/TaskManager.h"

namespace gw {

namespace {
constexpr Color kBox{0.08f, 0.1f, 0.15f, 1};
constexpr Color kRim{1.0f, 0.8f, 0.32f, 1};
constexpr Color kWell{0.12f, 0.15f, 0.22f, 1};
constexpr Color kGold{1.0f, 0.84f, 0.35f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kPale{0.75f, 0.8f, 0.9f, 1};
constexpr float kSlideSeconds = 0.35f, kFadeSeconds = 0.4f;

// Cubic ease for k in 0..1, quick at first and slowing to rest: k = 0.5 already gives 0.875. The
// caller clamps k.
float easeOut(float k) { return 1 - (1 - k) * (1 - k) * (1 - k); }

// A speaker's group: the framed portrait and the name plate over the box's top edge.
ui::Widget& speaker(ui::Widget& parent, const char* groupName, Color plateColor, ui::Image*& image,
                    ui::Text*& nameText) {
    // The frame and plate get no position here; arrange() finds them by the names "portrait" and
    // "plate" and places them, so those names must stay in step.
    auto& group = parent.add<ui::Widget>();
    group.name = groupName;
    group.stretch();
    auto& frame = group.add<ui::Image>(kRim);
    frame.name = "portrait";
    auto& well = frame.add<ui::Image>(kWell);
    well.stretch(4, 4, 4, 4);
    image = &well.add<ui::Image>(kWhite);
    image->stretch(6, 6, 6, 6);
    auto& plate = group.add<ui::Image>(plateColor);
    plate.name = "plate";
    nameText = &plate.add<ui::Text>("", 28, kWhite, ui::Text::Align::Center);
    nameText->stretch(10, 0, 10, 0);
    return group;
}
}  // namespace

// ---------------------------------------------------------------- dialogue

DialogueView::DialogueView() {
    name = "PanelDialogue";
    // The button stretches over the whole view, so a tap need not hit the box to move the dialogue
    // on.
    _btnNext = &add<ui::Button>(Color{0, 0, 0, 0.18f});
    _btnNext->name = "_btnNext";
    _btnNext->stretch();
    _btnNext->onClick = [this] { onBtnClick(); };
    box_ = &_btnNext->add<ui::Image>(kBox);
    box_->name = "box";
    auto& rim = box_->add<ui::Image>(kRim);  // a thin gold line along the top edge
    rim.anchorMin = {0, 0};
    rim.anchorMax = {1, 0};
    rim.offsetMin = {0, 0};
    rim.offsetMax = {0, 3};
    _text = &box_->add<ui::Paragraph>("", 30, kWhite);
    _text->name = "text";
    _continue = &box_->add<ui::Text>(ui::K("ui.tapToContinue"), 22, kGold, ui::Text::Align::Right);
    _continue->visible = false;
    _left = &speaker(*_btnNext, "_left", Color{0.62f, 0.16f, 0.13f, 1}, _leftImage, _leftName);
    _right = &speaker(*_btnNext, "_right", Color{0.14f, 0.3f, 0.66f, 1}, _rightImage, _rightName);
    _right->visible = false;
}

DialogueView::~DialogueView() {
    // Lets the holder drop its raw pointer before the view is gone.
    if (onGone) onGone();
}

void DialogueView::setPanel(std::shared_ptr<PanelDialogue> panel) {
    panel_ = std::move(panel);
    refresh();
}

// The local copy of the shared pointer keeps the panel alive while its own click handler runs,
// even if that handler makes the script let go of it.
void DialogueView::onBtnClick() {
    // A tap on a line still being typed shows it whole; the next tap goes on.
    if (auto p = panel_) {
        if (p->fullyShown())
            p->onBtnClick();
        else
            p->showWholeLine();
    }
    refresh();
}

// Reads the "Hero" entry of the line's node. Id 0, a missing line, a node that is no object and a
// "Hero" that is no string give "", which refresh() takes as a line without a name plate.
std::string DialogueView::speakerName(int textId) {
    if (textId == 0) return "";
    const nlohmann::json* line = taskdata::slot(TaskManager::Instance()._dialogueJsonNode, "text", textId);
    if (!line || !line->is_object()) return "";
    auto it = line->find("Hero");
    return it != line->end() && it->is_string() ? it->get<std::string>() : "";
}

// Swaps in the chosen hero when the line belongs to the placed one; with either id empty the
// speaker stays as written. A chosen hero without an entry changes the name but leaves the
// portrait.
DialogueView::Speaker DialogueView::speakerOf(int textId, const std::string& portrait) {
    Speaker s{speakerName(textId), portrait};
    const auto& [placed, chosen] = TaskManager::Instance()._heroStandIn;
    if (placed.empty() || chosen.empty()) return s;
    const HeroEntry* from = PanelHero::heroById(placed);
    // The portrait test catches lines that name no hero. It asks for a portrait that is not empty,
    // or a line without a picture would match a placed hero without one.
    const bool placedSpeaks = (!s.name.empty() && s.name == PanelHero::heroName(placed)) ||
                              (from && !from->portrait.empty() && portrait == from->portrait);
    if (!placedSpeaks) return s;
    s.name = PanelHero::heroName(chosen);
    if (const HeroEntry* to = PanelHero::heroById(chosen)) s.portrait = to->portrait;
    return s;
}

std::string DialogueView::displayName(const std::string& name) {
    if (name.empty()) return name;
    I18n& i18n = I18n::Instance();
    // A campaign translation of the name wins; the hero list is searched when there is none, and a
    // name found in neither is shown as written.
    if (i18n.has(I18n::campaignKey(name))) return i18n.campaign(name);
    // A hero standing in for the briefed one may never speak in the campaign's own lines.
    for (const HeroEntry& h : PanelHero::heroes())
        if (PanelHero::heroName(h.id) == name) return PanelHero::heroTitle(h.id);
    return name;
}

void DialogueView::refresh() {
    if (!panel_) return;
    const PanelDialogue& p = *panel_;
    _left->visible = p._left;
    _right->visible = p._right;
    const Speaker who = speakerOf(p._textId, p._left ? p._leftImage : p._rightImage);
    _leftName->text = _rightName->text = displayName(who.name);
    // The parent of each name text is its plate, so a line without a speaker hides the plate
    // instead of showing an empty bar.
    _leftName->parent()->visible = _rightName->parent()->visible = !who.name.empty();
    _leftImage->setPicture("Animation", p._left ? who.portrait : p._leftImage);
    _rightImage->setPicture("Animation", p._left ? p._rightImage : who.portrait);
    // An image without a picture takes the colour of the well behind it, so the frame looks empty
    // rather than holding a white square.
    for (ui::Image* img : {_leftImage, _rightImage}) img->color = img->picturePath.empty() ? kWell : kWhite;
    // The whole line is laid out at once and revealed character by character, so a word
    // never jumps to the next line while it is typed.
    // The line in the game's language, revealed in step with the typing of the line as written.
    _text->text = I18n::Instance().campaign(p._taskText);
    const size_t written = ui::TextMetrics::characters(p._taskText).size();
    const size_t shown = ui::TextMetrics::characters(p.shownText()).size();
    const size_t total = ui::TextMetrics::characters(_text->text).size();
    // Scales progress to the translated length: 10 of 40 written characters shown with a
    // translation of 60 gives 60 * 10 / 40 = 15. The first test avoids dividing by zero for an
    // empty line and shows the full translation once typing is done.
    _text->visibleChars = written == 0 || shown >= written ? total : total * shown / written;
    _continue->visible = p.fullyShown();
    if (_continue->visible) {
        // Alpha swings between 0.1 and 1.0, about once every 1.26 seconds (2 pi / 5).
        float pulse = 0.55f + 0.45f * std::sin(static_cast<float>(Scheduler::Instance().now()) * 5.0f);
        _continue->color = {kGold.r, kGold.g, kGold.b, pulse};
    }
    // The speaking side may have changed while the area has not, and layout() would not notice
    // that. Before the first layout there is no area to arrange in.
    if (area_.w > 0) arrange(area_);
}

void DialogueView::tick() { refresh(); }

// The children are placed before the base class lays them out, so a new size takes effect in the
// same pass.
void DialogueView::layout(const ui::Rect& parentRect) {
    if (!(parentRect.w == area_.w && parentRect.h == area_.h && parentRect.x == area_.x && parentRect.y == area_.y)) {
        area_ = parentRect;
        arrange(area_);
    }
    ui::Popup::layout(parentRect);
}

// Works in y-down units of the area. For 1280 x 720 the box is 1180 x 200 at (50, 500); the left
// portrait stands at (66, 474), 26 above the box's top, and its plate at (292, 476), centred on
// that edge.
void DialogueView::arrange(const ui::Rect& area) {
    const bool tall = area.h > area.w;
    const float boxW = std::min(area.w - 32, 1180.0f), boxH = tall ? 310.0f : 200.0f;
    const float portrait = tall ? 220.0f : 210.0f;
    const float bottom = tall ? 40.0f : 20.0f;
    box_->place({0.5f, 1}, {0.5f, 1}, {0, -bottom}, {boxW, boxH});
    const bool leftSide = !panel_ || panel_->_left;
    const float boxX = (area.w - boxW) * 0.5f, boxY = area.h - bottom - boxH;
    // The portrait stands in the box's corner and rises above it; the plate sits beside it.
    for (ui::Widget* group : {_left, _right}) {
        const bool left = group == _left;
        auto* frame = group->find("portrait");
        auto* plate = group->find("plate");
        float px = left ? boxX + 16 : boxX + boxW - 16 - portrait;
        frame->place({0, 0}, {0, 0}, {px, boxY + boxH - 16 - portrait}, {portrait, portrait});
        float plateW = std::min(340.0f, boxW - portrait - 64);
        float nx = left ? px + portrait + 16 : px - 16 - plateW;
        plate->place({0, 0}, {0, 0}, {nx, boxY - 24}, {plateW, 48});
    }
    // The text keeps clear of the speaker's portrait: 210 + 40 = 250 on that side, where the
    // portrait ends 226 in, and 28 on the other.
    const float textLeft = leftSide ? portrait + 40 : 28, textRight = leftSide ? 28 : portrait + 40;
    _text->anchorMin = {0, 0};
    _text->anchorMax = {1, 1};
    _text->offsetMin = {textLeft, 36};
    // The 40 left at the bottom hold the continue hint, 32 high and 8 above the box's edge.
    _text->offsetMax = {-textRight, -40};
    _text->fontSize = 30.0f;
    _continue->place({1, 1}, {1, 1}, {-textRight, -8}, {300, 32});
}

// ---------------------------------------------------------------- objective

namespace {
// The band's half height for up to two lines, and the objective's margins inside it.
constexpr float kTaskHalfHeight = 80, kTaskTextSide = 40, kTaskTextTop = 52, kTaskTextBottom = 8;
}  // namespace

TaskView::TaskView() {
    name = "PanelTask";
    band_ = &add<ui::Image>(kBox);
    band_->name = "band";
    // Equal top and bottom anchors pin the band's centre at 28% of the height, so the offsets
    // alone set how tall it is; refresh() relies on this to grow it evenly both ways.
    band_->anchorMin = {0, 0.28f};
    band_->anchorMax = {1, 0.28f};
    band_->offsetMin = {0, -kTaskHalfHeight};
    band_->offsetMax = {0, kTaskHalfHeight};
    stripe_ = &band_->add<ui::Image>(kRim);
    stripe_->anchorMin = {0, 0};
    stripe_->anchorMax = {1, 0};
    stripe_->offsetMax = {0, 4};
    auto& lower = band_->add<ui::Image>(kRim);
    lower.name = "lower";
    lower.anchorMin = {0, 1};
    lower.anchorMax = {1, 1};
    lower.offsetMin = {0, -4};
    _textLv = &band_->add<ui::Text>("", 24, kGold, ui::Text::Align::Center);
    _textLv->anchorMin = {0, 0};
    _textLv->anchorMax = {1, 0};
    _textLv->offsetMin = {0, 10};
    _textLv->offsetMax = {0, 44};
    _miaoShu = &band_->add<ui::Paragraph>("", 32, kWhite);
    _miaoShu->name = "_miaoShu";
    _miaoShu->align = ui::Text::Align::Center;
    _miaoShu->stretch(kTaskTextSide, kTaskTextTop, kTaskTextSide, kTaskTextBottom);
}

TaskView::~TaskView() {
    if (onGone) onGone();
}

void TaskView::setPanel(std::shared_ptr<PanelTask> panel) {
    panel_ = std::move(panel);
    // Restarts the animation clock, and must come before refresh(), which measures the slide from
    // it.
    openedAt_ = Scheduler::Instance().now();
    refresh();
}

void TaskView::tick() { refresh(); }

void TaskView::refresh() {
    if (!panel_) return;
    _miaoShu->text = I18n::Instance().campaign(panel_->_miaoShu);
    _textLv->setKey("ui.objectiveLevel", {panel_->_textLv});
    // The band grows to hold every line of a long objective (a narrow screen wraps it more).
    const float across = (rect_.w > 0 ? rect_.w : 1280) - 2 * kTaskTextSide;
    // Wraps the translated text set above, at the width the paragraph gets inside the band; 1280
    // stands in until the first layout gives a width.
    const size_t lines = ui::TextMetrics::wrap(_miaoShu->text, _miaoShu->fontSize, across).size();
    const float textHeight = static_cast<float>(lines) * _miaoShu->fontSize * _miaoShu->lineSpacing;
    // The margins take 60, so text up to 100 high fits the usual half height of 80; a height of
    // 140 gives (60 + 140) / 2 = 100.
    const float half = std::max(kTaskHalfHeight, (kTaskTextTop + kTaskTextBottom + textHeight) / 2);
    band_->offsetMin.y = -half;
    band_->offsetMax.y = half;
    // "UI_Task": slides in from the left, holds, and fades out at the end of the panel's time.
    const float t = static_cast<float>(Scheduler::Instance().now() - openedAt_);
    // At least 0.75 seconds, so the fade cannot start before the slide has ended. With an _aniTime
    // of 3 the fade runs from 2.6 to 3.0.
    const float len = std::max(panel_->_aniTime, kSlideSeconds + kFadeSeconds);
    const float slide = easeOut(std::clamp(t / kSlideSeconds, 0.0f, 1.0f));
    const float alpha = std::clamp((len - t) / kFadeSeconds, 0.0f, 1.0f);
    const float width = rect_.w > 0 ? rect_.w : 1280;
    // Both offsets move by the same amount, so the band keeps its width. On a width of 1280 it
    // starts 1280 to the left, and halfway through the slide it is 160 away.
    band_->offsetMin.x = -(1 - slide) * width;
    band_->offsetMax.x = -(1 - slide) * width;
    band_->color = {kBox.r, kBox.g, kBox.b, kBox.a * alpha};
    // The band's alpha does not reach its children here, so each gets it by type. It replaces
    // their own alpha, which fits because their colours are opaque.
    for (auto& c : band_->children()) {
        if (auto* img = dynamic_cast<ui::Image*>(c.get())) img->color.a = alpha;
        if (auto* txt = dynamic_cast<ui::Text*>(c.get())) txt->color.a = alpha;
        if (auto* par = dynamic_cast<ui::Paragraph*>(c.get())) par->color.a = alpha;
    }
}

// ---------------------------------------------------------------- keeping them in step

ScriptPanelViews::~ScriptPanelViews() {
    // The hooks capture this object, and popups that outlive it would otherwise write into it when
    // they are destroyed.
    if (dialogue_) dialogue_->onGone = nullptr;
    if (task_) task_->onGone = nullptr;
}

void ScriptPanelViews::registerPopups(ui::Popups& popups) {
    popups.registerPopup("Popups/PanelDialogue", [] { return std::make_unique<DialogueView>(); });
    popups.registerPopup("Popups/PanelTask", [] { return std::make_unique<TaskView>(); });
}

// Each kind has one view, showing the last panel in TaskManager's list. A freshly opened view has
// no panel yet, so it differs from the wanted one and is bound further down in the same call. If
// open() gives null, the next call tries again.
void ScriptPanelViews::sync(ui::Popups& popups) {
    TaskManager& tm = TaskManager::Instance();
    std::shared_ptr<PanelDialogue> dialogue = tm.dialogues().empty() ? nullptr : tm.dialogues().back();
    if (dialogue && !dialogue_) {
        if (auto* p = popups.open("Popups/PanelDialogue")) {
            dialogue_ = static_cast<DialogueView*>(p);
            dialogue_->onGone = [this] { dialogue_ = nullptr; };
        }
    }
    if (dialogue_) {
        if (!dialogue) {
            // The hook goes before the pointer is dropped: a closed popup that is freed later
            // would otherwise clear the pointer to a view opened in the meantime.
            dialogue_->onGone = nullptr;
            dialogue_->close();
            dialogue_ = nullptr;
        } else if (dialogue_->panel() != dialogue) {
            dialogue_->setPanel(dialogue);
        }
    }
    std::shared_ptr<PanelTask> task = tm.tasks().empty() ? nullptr : tm.tasks().back();
    if (task && !task_) {
        if (auto* p = popups.open("Popups/PanelTask")) {
            task_ = static_cast<TaskView*>(p);
            // The banner does not hold the pointer: the map and a dialogue under it stay tappable.
            if (ui::Widget* host = p->parent()) host->raycastTarget = false;
            task_->onGone = [this] { task_ = nullptr; };
        }
    }
    if (task_) {
        if (!task) {
            task_->onGone = nullptr;
            task_->close();
            task_ = nullptr;
        } else if (task_->panel() != task) {
            // Runs just when the panel changes, because setPanel() restarts the clock; calling it
            // on every sync would hold the band at the start of its slide.
            task_->setPanel(task);
        }
    }
}

}  // namespace gw
