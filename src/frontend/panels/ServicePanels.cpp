/*
 * Builds the widget trees of three popups and a bottom banner, fills them from the data handed in,
 * and reports how a popup ended through a callback. Constructors create and name the widgets,
 * setData brings the content, and layout places everything again for the current screen shape, so
 * sizes live in layout rather than in the constructors. The store sheet and the house card hold
 * their caller's callback and empty the field before running it; their destructors run one still
 * held, so a popup that is taken away reports back too. Cards and banner share cardFace for
 * picture and headline.
 */
#include "frontend/panels/ServicePanels.h"

#include <algorithm>

#include "battle/GameManager.h"
#include "frontend/panels/DialogBox.h"
#include "platform/Atlas.h"
#include "platform/I18n.h"
#include "services/IAPObserver.h"
#include "units/GameConfigManager.h"

namespace gw {

namespace {
constexpr Color kBox{0.09f, 0.11f, 0.16f, 0.98f};
constexpr Color kWell{0.15f, 0.2f, 0.29f, 1};
constexpr Color kGold{1.0f, 0.84f, 0.35f, 1};
constexpr Color kPale{0.78f, 0.83f, 0.93f, 1};
constexpr Color kCaption{0.62f, 0.68f, 0.8f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGreen{0.18f, 0.55f, 0.3f, 1};
constexpr Color kGrey{0.3f, 0.34f, 0.46f, 1};
// Shared by the dialog style and the layouts, which measure their content's top from it; changing
// it moves both together.
constexpr float kBandHeight = 64;

// The dialogs' box with a narrower band.
constexpr DialogStyle kStyle{kBandHeight, 32, 80, 48, 8};

// Sets title to the band's text. A null closeBtn means a box without a close button in the band,
// so the title's right margin is cut to 24.
ui::Image& boxWithBand(ui::Popup& popup, ui::Text*& title, ui::Button** closeBtn) {
    DialogStyle style = kStyle;
    if (!closeBtn) style.titleRight = 24;
    return dialogBox(popup, title, closeBtn, style);
}

// The key goes through ui::K, so the label is a translated text and not the key itself.
ui::Button& button(ui::Widget& parent, const char* name, Color color, const char* key) {
    auto& b = parent.add<ui::Button>(color);
    b.name = name;
    b.add<ui::Text>(ui::K(key), 30, kWhite, ui::Text::Align::Center).stretch(8, 0, 8, 0);
    return b;
}

// A square area counts as wide.
bool tall(const ui::Rect& r) { return r.h > r.w; }
// Leaves at least 16 free on both sides. A tall area 720 wide gives min(688, 680) = 680, one 640
// wide gives 608; a wide area 1280 across gives the panel's own width, such as 760.
float boxWidth(const ui::Rect& r, float wide) { return tall(r) ? std::min(r.w - 32, 680.0f) : std::min(wide, r.w - 32); }

// A picture inside its well, as large as fits without stretching it out of shape.
void fitPicture(ui::Image& picture, float well) {
    // Leaves 14 free on all sides: a well of 300 holds a picture of 272.
    const float side = well - 28;
    picture.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {side, side});
}
// A card's picture and headline: a tip's own, a unit type's picture and name, a level teaser's
// castle and the level to play next (returned, for the texts that name it).
int cardFace(const HouseCard& card, ui::Image& picture, ui::Text& title) {
    // Read for all kinds of card, since the caller may pass the level to the body text whatever
    // the card shows.
    const int level = GameManager::Instance().CurrentLv();
    switch (card.kind) {
        case HouseCard::Kind::Tip:
            picture.setPicture(card.atlas, card.picture);
            title.setKey(card.heading);
            break;
        case HouseCard::Kind::Level:
            picture.setPicture(card.atlas, card.picture);
            title.setKey("ui.level", {std::to_string(level)});
            break;
        case HouseCard::Kind::Unit: {
            // Null for an id the configuration doesn't have; the card then shows the bare id as
            // its headline and no picture.
            const WarActorModel* m = GameConfigManager::Instance().getModelById(card.unit);
            picture.setPicturePath(m ? Atlas::get("Animation").path("Color1_" + m->_img) : "");
            title.setText(m ? I18n::Instance().dataText("actor." + card.unit, m->_name) : card.unit);
            break;
        }
    }
    // Without art the picture is hidden and the empty well stays. Set both ways, so a widget
    // filled a second time shows again.
    picture.visible = !picture.picturePath.empty();
    return level;
}
}  // namespace

// ---------------------------------------------------------------- sponsor panel

PanelSponsor::PanelSponsor() {
    name = "PanelSponsor";
    box_ = &boxWithBand(*this, _textTitle, &closeBtn);
    _textTitle->setKey("ui.sponsorTitle");
    closeBtn->onClick = [this] { onBtnClose(); };
    // The heroes who thank the sponsor, side by side.
    auto& row = box_->add<ui::Widget>();
    // layout finds the row by this name and uses the result unchecked, so the two must stay the
    // same; "sponsorNote" is bound in the same way.
    row.name = "heroes";
    const char* heroes[] = {"Color0_Hero0", "Color0_Hero1", "Color0_Hero2", "Color0_Hero3"};
    for (int i = 0; i < 4; ++i) {
        auto& well = row.add<ui::Image>(kWell);
        // Wells of 96 at steps of 108 leave gaps of 12.
        well.place({0, 0}, {0, 0}, {static_cast<float>(i) * 108, 0}, {96, 96});
        auto& picture = well.add<ui::Image>(kWhite);
        picture.setPicture("Animation", heroes[i]);
        picture.visible = !picture.picturePath.empty();
        picture.stretch(6, 6, 6, 6);
    }
    _textBody = &box_->add<ui::Paragraph>(ui::K("ui.sponsorBody"), 26, kPale);
    _textBody->name = "sponsorBody";
    auto& note = box_->add<ui::Text>(ui::K("ui.sponsorNote"), 22, kCaption, ui::Text::Align::Left);
    note.name = "sponsorNote";
    _sponsorBtn = &button(*box_, "_sponsorBtn", kGreen, "ui.sponsor");
    _sponsorBtn->onClick = [this] { onBtnSponsor(); };
}

// Starts the purchase and leaves the panel open.
void PanelSponsor::onBtnSponsor() { IAPObserver::Buy(IAPObserver::kSponsor); }

void PanelSponsor::onBtnClose() { close(); }

void PanelSponsor::layout(const ui::Rect& parentRect) {
    const bool t = tall(parentRect);
    const float w = boxWidth(parentRect, 760), h = t ? 580 : 470;
    box_->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {w, h});
    ui::Widget* row = box_->find("heroes");
    // Four steps less the last gap: 420 wide, so the wells stand centred.
    row->place({0.5f, 0}, {0.5f, 0}, {0, kBandHeight + 24}, {4 * 108 - 12, 96});
    const float top = kBandHeight + 24 + 96 + 20;
    _textBody->place({0, 0}, {0, 0}, {32, top}, {w - 64, t ? 200.0f : 150.0f});
    // On a tall screen the note stands above the full-width button, which reaches 104 up from the
    // bottom. On a wide one it shares the button's line: with w = 760 it ends at 452 and the
    // button begins at 476.
    box_->find("sponsorNote")->place({0, 1}, {0, 1}, {32, t ? -130.0f : -38.0f}, {t ? w - 64 : w - 340, 36});
    _sponsorBtn->place({1, 1}, {1, 1}, {-24, -24}, {t ? w - 48 : 260, 80});
    // Comes last, so the children are laid out with the places set above.
    ui::Widget::layout(parentRect);
}

// ---------------------------------------------------------------- the local store's sheet

PanelStoreConfirm::PanelStoreConfirm() {
    name = "PanelStoreConfirm";
    ui::Text* title;
    // No close button in the band: the player answers with one of the two buttons below.
    box_ = &boxWithBand(*this, title, nullptr);
    title->setKey("ui.storeTitle");
    _textProduct = &box_->add<ui::Text>("", 34, kWhite);
    _textProduct->name = "product";
    auto& body = box_->add<ui::Paragraph>(ui::K("ui.storeBody"), 24, kPale);
    body.name = "storeBody";
    _cancelBtn = &button(*box_, "_cancelBtn", kGrey, "ui.cancel");
    _cancelBtn->onClick = [this] { onBtnCancel(); };
    _confirmBtn = &button(*box_, "_confirmBtn", kGreen, "ui.storeConfirm");
    _confirmBtn->onClick = [this] { onBtnConfirm(); };
}

PanelStoreConfirm::~PanelStoreConfirm() { answer(false); }  // taken away unanswered: no purchase

void PanelStoreConfirm::setData(const std::string& productName, std::function<void(bool)> answer) {
    _textProduct->setText(productName);
    answer_ = std::move(answer);
}

void PanelStoreConfirm::answer(bool approved) {
    // Nothing held means the sheet was already answered or never given a callback, so the
    // destructor's call after a button press does nothing.
    if (!answer_) return;
    auto a = std::move(answer_);
    // A moved-from std::function has no promised state, so it is emptied explicitly. This happens
    // before the call, so a callback that leads back here can't be run twice.
    answer_ = nullptr;
    a(approved);
}

void PanelStoreConfirm::onBtnConfirm() {
    // Must come before close(): once the panel is destroyed, a callback still held would be
    // answered with false.
    answer(true);
    close();
}

void PanelStoreConfirm::onBtnCancel() {
    answer(false);
    close();
}

void PanelStoreConfirm::layout(const ui::Rect& parentRect) {
    const bool t = tall(parentRect);
    const float w = boxWidth(parentRect, 620), h = t ? 440 : 360;
    box_->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {w, h});
    _textProduct->place({0, 0}, {0, 0}, {32, kBandHeight + 20}, {w - 64, 48});
    box_->find("storeBody")->place({0, 0}, {0, 0}, {32, kBandHeight + 80}, {w - 64, t ? 200.0f : 120.0f});
    // Two equal buttons with three gaps of 24: w = 620 gives 274 each.
    const float bw = (w - 24 * 3) / 2;
    _cancelBtn->place({0, 1}, {0, 1}, {24, -24}, {bw, 76});
    _confirmBtn->place({1, 1}, {1, 1}, {-24, -24}, {bw, 76});
    ui::Widget::layout(parentRect);
}

// ---------------------------------------------------------------- house card

PanelHouseAd::PanelHouseAd() {
    name = "PanelHouseAd";
    box_ = &boxWithBand(*this, _textKind, nullptr);
    // Goes into the box's first child, expected to be the band, so this depends on the order in
    // which dialogBox adds its children.
    auto& by = box_->children().front()->add<ui::Text>(ui::K("ui.houseCaption"), 20, kCaption, ui::Text::Align::Right);
    by.name = "houseCaption";
    by.stretch(24, 0, 24, 0);
    well_ = &box_->add<ui::Image>(kWell);
    well_->name = "pictureWell";
    _picture = &well_->add<ui::Image>(kWhite);
    _picture->name = "picture";
    _textTitle = &box_->add<ui::Text>("", 40, kWhite);
    _textTitle->name = "title";
    _textBody = &box_->add<ui::Paragraph>("", 26, kPale);
    _textBody->name = "body";
    _textStats = &box_->add<ui::Text>("", 24, kGold);
    _textStats->name = "stats";
    _textReward = &box_->add<ui::Text>("", 24, kCaption);
    _textReward->name = "reward";
    _textReward->visible = false;
    closeBtn = &button(*box_, "closeBtn", kGrey, "ui.close");
    closeBtn->onClick = [this] { onBtnClose(); };
}

PanelHouseAd::~PanelHouseAd() {
    // The pending tick captures this, so it must not outlive the panel.
    Scheduler::Instance().cancel(tick_);
    // Still held when the card goes without its button; the caller then learns here whether the
    // count had finished.
    if (closed_) {
        auto c = std::move(closed_);
        closed_ = nullptr;
        c(completed);
    }
}

void PanelHouseAd::setData(const HouseCard& card, bool rewarded, float rewardSeconds,
                           std::function<void(bool completed)> closed) {
    closed_ = std::move(closed);
    I18n& i18n = I18n::Instance();
    _textKind->setKey(card.title);
    _textStats->setText("");
    // The level returned fills the placeholder of the body text below.
    const int level = cardFace(card, *_picture, *_textTitle);
    _textBody->setKey(ui::K(card.body, {std::to_string(level)}));
    // The stats line stays empty for tips, level teasers and units without a model.
    if (const WarActorModel* m = card.kind == HouseCard::Kind::Unit ? GameConfigManager::Instance().getModelById(card.unit)
                                                                     : nullptr) {
        const MyRangeInt r = m->Range();
        // A single distance is shown as one number, a span as "2-5".
        const std::string range =
            r.start == r.end ? std::to_string(r.start) : std::to_string(r.start) + "-" + std::to_string(r.end);
        _textStats->setText(i18n.tr("ui.stat.move") + " " + std::to_string(m->Mp()) + "    " + i18n.tr("ui.stat.range") +
                            " " + range + "    " + i18n.tr("ui.stat.price") + " " + std::to_string(m->Price()));
    }
    _picture->visible = !_picture->picturePath.empty();
    if (rewarded) {
        // The card can be closed at any time; its reward comes only at the end of the count.
        _textReward->visible = true;
        // Rounds to the nearest second and counts at least one: 4.6 becomes 5, 0.2 becomes 1. A
        // rewarded card is therefore never complete at once.
        countDown(std::max(1, static_cast<int>(rewardSeconds + 0.5f)));
    }
}

// Shows the seconds left and schedules itself again one second later with one less. From 3 it
// shows 3, 2 and 1, then at 0 sets completed, which the closing callback passes on, and schedules
// nothing more.
void PanelHouseAd::countDown(int left) {
    if (left <= 0) {
        completed = true;
        _textReward->setKey("ui.houseRewardReady");
        _textReward->color = Color{0.6f, 1.0f, 0.6f, 1};
        return;
    }
    _textReward->setKey("ui.houseRewardIn", {std::to_string(left)});
    tick_ = Scheduler::Instance().delayCall(1, [this, left] {
        // This handle has fired, so it is cleared before countDown may store the next one.
        tick_ = 0;
        countDown(left - 1);
    });
}

void PanelHouseAd::onBtnClose() {
    // Stops the count first, so completed can no longer change; closing early reports false. The
    // callback is emptied before it runs, so the destructor doesn't report a second time.
    Scheduler::Instance().cancel(tick_);
    tick_ = 0;
    if (closed_) {
        auto c = std::move(closed_);
        closed_ = nullptr;
        c(completed);
    }
    close();
}

void PanelHouseAd::layout(const ui::Rect& parentRect) {
    const bool t = tall(parentRect);
    const float w = boxWidth(parentRect, 860);
    // Tall: picture, texts and button stand below one another. Otherwise the picture is on the
    // left with the texts beside it.
    if (t) {
        const float h = 840, wellSide = 300;
        box_->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {w, h});
        well_->place({0.5f, 0}, {0.5f, 0}, {0, kBandHeight + 28}, {wellSide, wellSide});
        fitPicture(*_picture, wellSide);
        const float top = kBandHeight + 28 + wellSide + 24;
        _textTitle->place({0, 0}, {0, 0}, {32, top}, {w - 64, 56});
        _textBody->place({0, 0}, {0, 0}, {32, top + 70}, {w - 64, 180});
        _textStats->place({0, 0}, {0, 0}, {32, top + 250}, {w - 64, 40});
        _textReward->place({0, 1}, {0, 1}, {32, -124}, {w - 64, 36});
        closeBtn->place({0.5f, 1}, {0.5f, 1}, {0, -24}, {w - 48, 80});
    } else {
        const float h = 480, wellSide = 300;
        box_->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {w, h});
        well_->place({0, 0}, {0, 0}, {32, kBandHeight + 32}, {wellSide, wellSide});
        fitPicture(*_picture, wellSide);
        // The text column begins 32 right of the well: x = 364, and with w = 860 it is 464 wide.
        const float x = 32 + wellSide + 32, tw = w - x - 32;
        _textTitle->place({0, 0}, {0, 0}, {x, kBandHeight + 32}, {tw, 56});
        _textBody->place({0, 0}, {0, 0}, {x, kBandHeight + 100}, {tw, 170});
        _textStats->place({0, 0}, {0, 0}, {x, kBandHeight + 280}, {tw, 40});
        // Runs below the well, whose bottom is at 396, and stops short of the button: with w = 860
        // it ends at 592 and the button begins at 616.
        _textReward->place({0, 1}, {0, 1}, {32, -44}, {w - 300, 36});
        closeBtn->place({1, 1}, {1, 1}, {-24, -24}, {220, 72});
    }
    ui::Widget::layout(parentRect);
}

// ---------------------------------------------------------------- banner

HouseBanner::HouseBanner() : ui::Image(kBox) {
    name = kName;
    // Makes the strip itself take taps, so they don't reach what lies under it.
    raycastTarget = true;
    auto& well = add<ui::Image>(kWell);
    well.place({0, 0.5f}, {0, 0.5f}, {8, 0}, {64, 64});
    _picture = &well.add<ui::Image>(kWhite);
    _picture->stretch(4, 4, 4, 4);
    _textTitle = &add<ui::Text>("", 26, kWhite);
    // Starts 16 right of the well, which ends at 72; the caption below uses the same left edge.
    _textTitle->stretch(88, 6, 16, 34);
    auto& by = add<ui::Text>(ui::K("ui.houseCaption"), 18, kCaption);
    by.stretch(88, 44, 16, 4);
}

// The level cardFace returns is dropped, as the banner has no body text.
void HouseBanner::setData(const HouseCard& card) { cardFace(card, *_picture, *_textTitle); }

void HouseBanner::layout(const ui::Rect& parentRect) {
    const float w = std::min(parentRect.w - 32, 640.0f);
    // Centred, 8 above the bottom edge, and at most 640 wide.
    place({0.5f, 1}, {0.5f, 1}, {0, -8}, {w, 80});
    ui::Image::layout(parentRect);
}

// Panels are opened by these names. Each factory call builds a new panel, so a callback or a
// finished count never carries over from an earlier one.
void registerServicePopups(ui::Popups& popups) {
    popups.registerPopup("Popups/PanelSponsor", [] { return std::make_unique<PanelSponsor>(); });
    popups.registerPopup("Popups/PanelStoreConfirm", [] { return std::make_unique<PanelStoreConfirm>(); });
    popups.registerPopup("Popups/PanelHouseAd", [] { return std::make_unique<PanelHouseAd>(); });
}

}  // namespace gw
