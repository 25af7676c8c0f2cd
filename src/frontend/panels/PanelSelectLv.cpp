/*
 * Runs the level selection screen: a bar with level, stamina and gold, a row of switches, a
 * foldable level list and a start button. The figures live in GameManager; updateUI copies them
 * into the widgets, so it has to follow each change to them. User choices leave through callbacks,
 * and those that are not set are skipped. start settles the stamina for time away, and update then
 * keeps the countdown and the last-seen time going while the panel is active. layout arranges
 * everything for a tall or wide area and also carries out scrolling, which other methods can only
 * request.
 */
#include "frontend/panels/PanelSelectLv.h"

#include <algorithm>
#include <cmath>

#include "battle/GameManager.h"
#include "common/Utils.h"

namespace gw {

namespace {
constexpr Color kPlate{0.06f, 0.08f, 0.12f, 0.82f};
constexpr Color kGold{1.0f, 0.84f, 0.35f, 1};
constexpr Color kPale{0.85f, 0.9f, 1.0f, 1};
constexpr Color kCaption{0.62f, 0.68f, 0.8f, 1};
constexpr Color kStamina{0.5f, 0.85f, 1.0f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kEntryOpen{0.16f, 0.22f, 0.32f, 1};
constexpr Color kEntryCurrent{0.66f, 0.48f, 0.12f, 1};
constexpr Color kEntryLater{0.11f, 0.12f, 0.15f, 1};
constexpr Color kSwitchOff{0.24f, 0.27f, 0.33f, 1};
constexpr Color kSwitchOn{0.2f, 0.62f, 0.35f, 1};
constexpr float kMargin = 16, kGap = 12;
constexpr float kWideBottom = 28;  // the art's credit line stays readable under the buttons
constexpr float kBarHeight = 84;
constexpr float kNarrowestBar = 460;  // the top bar's three numbers need this much width
constexpr float kEntryWidth = 104, kEntryHeight = 60, kEntryGap = 8;
constexpr float kListTitle = 46, kListInset = 8;

// One cell of the top bar: a caption over an icon and a value.
ui::Text* statCell(ui::Widget& bar, int index, const char* caption, const char* icon, Color valueColor,
                   float valueSize) {
    auto& cell = bar.add<ui::Widget>();
    // Each cell is anchored to a third of the bar, so it follows the bar's width: index 1 runs
    // from 1/3 to 2/3.
    cell.anchorMin = {index / 3.0f, 0};
    cell.anchorMax = {(index + 1) / 3.0f, 1};
    auto& label = cell.add<ui::Text>(ui::K(caption), 20, kCaption);
    label.anchorMin = {0, 0};
    label.anchorMax = {1, 0};
    label.offsetMin = {14, 6};
    label.offsetMax = {-8, 32};
    auto& picture = cell.add<ui::Image>(Color{1, 1, 1, 1});
    picture.setPicture("UI", icon);
    picture.visible = !picture.picturePath.empty();
    picture.place({0, 0}, {0, 0}, {14, 38}, {34, 34});
    auto& value = cell.add<ui::Text>("", valueSize, valueColor);
    value.anchorMin = {0, 0};
    value.anchorMax = {1, 0};
    // Without an icon the value moves left into its place. This reads picture.visible, so it must
    // come after the icon has been looked up.
    value.offsetMin = {picture.visible ? 54.0f : 14.0f, 34};
    value.offsetMax = {-8, 78};
    return &value;
}

// The label has to stay the button's first child, because setListOpen finds it there to change its
// wording.
ui::Button& labelledButton(ui::Widget& parent, const char* fieldName, Color color, const std::string& label,
                           float size) {
    auto& button = parent.add<ui::Button>(color);
    button.name = fieldName;
    button.add<ui::Text>(ui::K(label), size, kWhite, ui::Text::Align::Center).stretch(6, 0, 6, 0);
    return button;
}
}  // namespace

// ---------------------------------------------------------------- list entry

LevelItem::LevelItem(ui::ScrollView* scroll) : ui::ListButton(scroll, kEntryOpen) {
    // Only a starting size; arrangeList gives the entry its real place and width.
    place({0, 0}, {0, 0}, {0, 0}, {kEntryWidth, kEntryHeight});
    _textTitle = &add<ui::Text>("", 28, kWhite, ui::Text::Align::Center);
    _textTitle->stretch();
}

// n is the level number, counted from 1, and updateUI compares it with the current level.
void LevelItem::init(int n) {
    _idx = n;
    name = "levelItem" + std::to_string(n);
    _textTitle->setKey("ui.lv", {std::to_string(n)});
}

// ---------------------------------------------------------------- panel

PanelSelectLv::PanelSelectLv() {
    name = "PanelSelectLv";
    stretch();

    topBar_ = &add<ui::Image>(kPlate);
    topBar_->name = "topBar";
    topBar_->raycastTarget = true;
    _startLvText = statCell(*topBar_, 0, "ui.levelCaption", "UI_end", kWhite, 32);
    _tiLiText = statCell(*topBar_, 1, "ui.stamina", "UI_tili", kStamina, 32);
    _goldText = statCell(*topBar_, 2, "ui.gold", "UI_gold", kGold, 30);
    // The time to the next stamina point, at the right of the stamina cell.
    _tiLiTimeText = &_tiLiText->parent()->add<ui::Text>("", 24, kPale, ui::Text::Align::Right);
    _tiLiTimeText->name = "tiLiTime";
    _tiLiTimeText->anchorMin = {0, 0};
    _tiLiTimeText->anchorMax = {1, 0};
    // The countdown shares the stamina cell with the value: one is aligned right and the other
    // left.
    _tiLiTimeText->offsetMin = {54, 36};
    _tiLiTimeText->offsetMax = {-12, 78};
    _tiLiTimeText->visible = false;

    auto& tools = add<ui::Layout>(ui::Layout::Direction::Horizontal, 10);
    tools.name = "tools";
    tools_ = &tools;
    auto& net = tools.add<ui::Image>(kPlate);
    net.name = "netPlate";
    net.place({0, 0}, {0, 0}, {0, 0}, {170, 60});
    net.raycastTarget = true;
    _toggle = &net.add<ui::Toggle>();
    _toggle->name = "netToggle";
    _toggle->color = kSwitchOff;
    _toggle->place({0, 0.5f}, {0, 0.5f}, {10, 0}, {40, 40});
    _toggle->onValueChanged = [this](bool on) { toggleValueChanged(on); };
    // The caption beside the box switches too.
    auto& caption = net.add<ui::Button>(Color{0, 0, 0, 0});
    caption.name = "netCaption";
    caption.place({0, 0}, {0, 0}, {56, 0}, {110, 60});
    caption.add<ui::Text>(ui::K("ui.online"), 26, kPale).stretch();
    caption.onClick = [this] { _toggle->onClick(); };

    _ceShiBtn = &tools.add<ui::Button>(Color{0.3f, 0.26f, 0.42f, 0.95f});
    _ceShiBtn->name = "ceShiBtn";
    _ceShiBtn->place({0, 0}, {0, 0}, {0, 0}, {160, 60});
    _ceShiBtn->add<ui::Text>(ui::K("ui.test"), 20, kCaption).place({0, 0.5f}, {0, 0.5f}, {12, 0}, {60, 40});
    _ceShiText = &_ceShiBtn->add<ui::Text>("", 26, kWhite, ui::Text::Align::Right);
    _ceShiText->place({1, 0.5f}, {1, 0.5f}, {-12, 0}, {80, 44});
    _ceShiBtn->onClick = [this] { onBtnCeShi(); };
    // The sponsor panel.
    _sponsorBtn = &labelledButton(tools, "sponsorBtn", Color{0.2f, 0.5f, 0.35f, 0.95f}, "ui.sponsor", 24);
    _sponsorBtn->place({0, 0}, {0, 0}, {0, 0}, {130, 60});
    _sponsorBtn->onClick = [this] { onBtnSponsor(); };
    _rateBtn = &labelledButton(tools, "rateBtn", Color{0.2f, 0.5f, 0.35f, 0.95f}, "ui.rate", 24);
    _rateBtn->place({0, 0}, {0, 0}, {0, 0}, {100, 60});
    _rateBtn->onClick = [this] { OnRateTo(); };
    _rateBtn->visible = false;
    _settingsBtn = &labelledButton(tools, "settingsBtn", Color{0.3f, 0.34f, 0.46f, 0.95f}, "ui.settingsBtn", 24);
    _settingsBtn->place({0, 0}, {0, 0}, {0, 0}, {130, 60});
    _settingsBtn->onClick = [this] {
        if (onSettings) onSettings();
    };

    listBox_ = &add<ui::Image>(kPlate);
    listBox_->name = "levelList";
    listBox_->raycastTarget = true;
    auto& title = listBox_->add<ui::Text>(ui::K("ui.levels"), 24, kGold);
    title.anchorMin = {0, 0};
    title.anchorMax = {1, 0};
    title.offsetMin = {14, 4};
    title.offsetMax = {-14, kListTitle};
    _scrollView = &listBox_->add<ui::ScrollView>();
    _scrollView->name = "levelScroll";
    _scrollView->stretch(kListInset, kListTitle, kListInset, kListInset);
    _scrolContent = &_scrollView->content();
    _scrolContent->clearChildren();
    for (int n = 1; n <= _totalLevel; ++n) {
        auto& item = _scrolContent->add<LevelItem>(_scrollView);
        item.init(n);
        // n is captured by value, so each entry keeps its own number after the loop has moved on.
        item.onClick = [this, n] {
            if (onLevelItemClicked) onLevelItemClicked(n);
        };
        // Kept in level order, so index i holds level i + 1; arrangeList and scrollToCurrent both
        // count on it.
        _items.push_back(&item);
    }

    startLvBtn = &add<ui::Button>(Color{0.18f, 0.55f, 0.3f, 0.97f});
    startLvBtn->name = "startLvBtn";
    _startLvBtnText = &startLvBtn->add<ui::Text>(ui::K("ui.start"), 36, kWhite, ui::Text::Align::Center);
    _startLvBtnText->stretch(8, 0, 8, 0);
    startLvBtn->onClick = [this] { onBtnStartLv(); };
    _listBtn = &labelledButton(*this, "levelsBtn", Color{0.22f, 0.27f, 0.36f, 0.95f}, "ui.levels", 28);
    _listBtn->onClick = [this] { setListOpen(!listOpen()); };
    // Comes last because it writes to the texts and list entries created above.
    updateUI();
}

// Stamina for the time away is settled before the countdown and the texts are refreshed, so the
// first picture already includes it. Scrolling is only requested, since the column count and the
// list's size are known during layout.
void PanelSelectLv::start() {
    lastSeen_ = 0;
    _ceShiText->setKey(GameManager::Instance().isShow ? "ui.testHide" : "ui.testShow");
    tiliTempTime = static_cast<int>(GameManager::Instance().getTiLiTime());
    payAwayTime();
    refreshTiLiTimer();
    updateUI();
    scrollPending_ = true;
}

void PanelSelectLv::update(float dt) {
    if (!activeInHierarchy()) return;  // the clocks stop while the panel is hidden
    lastSeen_ += dt;
    if (lastSeen_ >= kLastSeenSeconds) {
        // Keeps the remainder instead of zero, so the saves stay on their rhythm. If the interval
        // were 10, a total of 23 would save once and carry on from 3.
        lastSeen_ = std::fmod(lastSeen_, static_cast<float>(kLastSeenSeconds));
        GameManager::Instance().setLiXianTime(Utils::getTime());
    }
    refreshTiLiTimer();
}

// Hiding only switches visibility. As update does nothing while the panel is inactive, showing it
// again pays for that time before the numbers are redrawn.
void PanelSelectLv::setActive(bool isActive) {
    visible = isActive;
    if (!isActive) return;
    payAwayTime();
    updateUI();
}

void PanelSelectLv::payAwayTime() {
    GameManager& gm = GameManager::Instance();
    gm.applyAwayTiLi(tiliMax);
    gm.setLiXianTime(Utils::getTime());
    // The time has just been saved, so the interval until the next save starts afresh.
    lastSeen_ = 0;
}

void PanelSelectLv::refreshTiLiTimer() {
    GameManager& gm = GameManager::Instance();
    // updateTiLiTimer can change the stamina as well as report the countdown. The count from
    // before shows whether it did, and the whole screen is refreshed only then.
    const int before = gm.TiLiNum();
    GameManager::TiLiTimer t = gm.updateTiLiTimer(tiliMax);
    _tiLiTimeText->visible = t.shown;
    // When no countdown is running the text is hidden and keeps its last wording.
    if (t.shown) {
        tiliTempTime = static_cast<int>(t.remaining);
        _tiLiTimeText->text = t.text;
    }
    if (gm.TiLiNum() != before) updateUI();
}

void PanelSelectLv::updateUI() {
    GameManager& gm = GameManager::Instance();
    const int level = gm.CurrentLv();
    _startLvText->text = std::to_string(level);
    _tiLiText->text = std::to_string(gm.TiLiNum());
    _goldText->text = std::to_string(gm.GoldNum());
    _startLvBtnText->setKey("ui.startLv", {std::to_string(level)});
    for (LevelItem* item : _items) {
        // Without a levelExists callback every level counts as existing.
        const bool exists = !levelExists || levelExists(item->_idx);
        item->interactable = exists;
        // The colour shows progress and nothing else: with level 5 current, entry 3 is open, 5 is
        // highlighted and 7 is dim. Whether an entry can be pressed depends on the level existing,
        // so entry 7 still reports its click if it does.
        item->color = item->_idx == level ? kEntryCurrent : item->_idx < level ? kEntryOpen : kEntryLater;
        item->_textTitle->color = !exists ? Color{0.45f, 0.47f, 0.52f, 1} : item->_idx > level ? kCaption : kWhite;
    }
}

void PanelSelectLv::onBtnStartLv() {
    // The level is read at the moment of the click and not from the button's text.
    if (onChooseLevel) onChooseLevel(GameManager::Instance().CurrentLv());
}

void PanelSelectLv::toggleValueChanged(bool isOn) {
    // Stored before the callback runs, so whoever is told can already read the new value.
    viaNetwork = isOn;
    _toggle->color = isOn ? kSwitchOn : kSwitchOff;
    if (onNetworkToggled) onNetworkToggled(isOn);
}

void PanelSelectLv::onBtnCeShi() {
    GameManager& gm = GameManager::Instance();
    gm.isShow = !gm.isShow;
    // The caption names what the next press will do: once the flag is on, it offers to hide.
    _ceShiText->setKey(gm.isShow ? "ui.testHide" : "ui.testShow");
    if (onRefreshMap) onRefreshMap();
}

void PanelSelectLv::onBtnSponsor() {
    if (onSponsor) onSponsor();
}

void PanelSelectLv::OnRateTo() {
    if (onRate) onRate();
}

void PanelSelectLv::setListOpen(bool open) {
    listBox_->visible = open;
    // The label is found as the first child, as labelledButton made it.
    if (auto* label = dynamic_cast<ui::Text*>(_listBtn->children().front().get()))
        label->setKey(open ? "ui.hideList" : "ui.levels");
    // The scroll waits for the next layout, when the opened list has a size.
    if (open) scrollPending_ = true;
}

bool PanelSelectLv::listOpen() const { return listBox_->visible; }

void PanelSelectLv::arrangeList(float width) {
    // One gap is added to the width because n columns need only n - 1 gaps. A width of 672 gives
    // 680 / 112, so 6 columns, and 224 gives 2. The minimum of 1 keeps the divisions below valid.
    const int columns = std::max(1, static_cast<int>((width + kEntryGap) / (kEntryWidth + kEntryGap)));
    // The leftover width is shared out, so the columns fill the row: 672 in 6 columns makes each
    // about 105.3 wide.
    const float w = (width - kEntryGap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    // Skips the work when neither the columns nor the width changed; half a unit of difference is
    // treated as rounding.
    if (columns == columns_ && !_items.empty() && std::abs(_items.front()->size().x - w) < 0.5f) return;
    columns_ = columns;
    for (size_t i = 0; i < _items.size(); ++i) {
        // Filled row by row: with 6 columns, index 7 lands in column 1 of row 1.
        const float col = static_cast<float>(static_cast<int>(i) % columns);
        const float row = static_cast<float>(static_cast<int>(i) / columns);
        _items[i]->place({0, 0}, {0, 0}, {col * (w + kEntryGap), row * (kEntryHeight + kEntryGap)}, {w, kEntryHeight});
    }
    // Rounds up so that a part-filled last row counts: 20 entries in 6 columns make 4 rows, 264
    // high without the gap after the last.
    const int rows = (static_cast<int>(_items.size()) + columns - 1) / columns;
    _scrolContent->place({0, 0}, {0, 0}, {0, 0},
                         {width, static_cast<float>(rows) * (kEntryHeight + kEntryGap) - kEntryGap});
}

void PanelSelectLv::scrollToCurrent() {
    // No columns means the list has not been arranged yet, and the division below would fail.
    if (columns_ <= 0) return;
    // Levels count from 1 and rows from 0. Level 20 in 6 columns is in row 3, and the list scrolls
    // to row 2, at 136, leaving one row above it.
    const int row = (GameManager::Instance().CurrentLv() - 1) / columns_;
    // The current level's row a little below the top of the list.
    _scrollView->setScrollY(static_cast<float>(std::max(0, row - 1)) * (kEntryHeight + kEntryGap));
}

void PanelSelectLv::layout(const ui::Rect& parentRect) {
    const float W = parentRect.w, H = parentRect.h;
    // A square area counts as wide.
    const int tall = H > W ? 1 : 0;
    if (tall != arranged_) {
        arranged_ = tall;
        setListOpen(false);  // folded: the map comes first, the list opens from its button
    }
    // The four visible tools and three gaps come to 620. The rate button starts hidden and is not
    // included, so showing it would need its 100 and one more gap here.
    const float toolsW = 170 + 10 + 160 + 10 + 130 + 10 + 130;
    float listW;
    if (tall) {
        // A bar of numbers at the top, the switches under its right end, the buttons at the
        // bottom and the list as a sheet over them.
        topBar_->place({0, 0}, {0, 0}, {kMargin, kMargin}, {W - 2 * kMargin, kBarHeight});
        tools_->place({1, 0}, {1, 0}, {-kMargin, kMargin + kBarHeight + kGap}, {toolsW, 60});
        // The width left after margins and gap is split 40 to 60: at 720 wide, 676 becomes about
        // 270 and 406.
        const float buttonH = 100, row = W - 2 * kMargin - kGap;
        _listBtn->place({0, 1}, {0, 1}, {kMargin, -kMargin}, {row * 0.4f, buttonH});
        startLvBtn->place({1, 1}, {1, 1}, {-kMargin, -kMargin}, {row * 0.6f, buttonH});
        // The sheet takes 45 percent of the height but no more than 700: 576 at 1280 high, 700 at
        // 1600.
        const float sheetH = std::min(H * 0.45f, 700.0f);
        listBox_->place({0, 1}, {0, 1}, {kMargin, -kMargin - buttonH - kGap}, {W - 2 * kMargin, sheetH});
        listW = W - 2 * kMargin - 2 * kListInset;
    } else {
        // The numbers at the upper left, the switches at the upper right, the list down the
        // left edge and the start button at the lower right.
        // The switches beside the numbers, or under their right end when the two do not fit
        // side by side (a narrow wide screen).
        const bool besideBar = W - 2 * kMargin - toolsW - kGap >= kNarrowestBar;
        // At 1280 wide, 616 remains beside the tools, so both share a line and the bar is capped
        // at 540. At 1100 only 436 would remain, below the minimum, so the tools drop under the
        // bar.
        const float barW = std::min(540.0f, besideBar ? W - 2 * kMargin - toolsW - kGap : W - 2 * kMargin);
        topBar_->place({0, 0}, {0, 0}, {kMargin, kMargin}, {barW, kBarHeight});
        tools_->place({1, 0}, {1, 0}, {-kMargin, besideBar ? kMargin : kMargin + kBarHeight + kGap}, {toolsW, 60});
        const float buttonH = 84, listBtnH = 64, boxW = 240;
        startLvBtn->place({1, 1}, {1, 1}, {-kMargin, -kWideBottom}, {300, buttonH});
        _listBtn->place({0, 1}, {0, 1}, {kMargin, -kWideBottom}, {boxW, listBtnH});
        // Anchored to the top and bottom edges, the list takes the height between the bar and its
        // own button: 112 above and 104 below leave 504 of 720.
        const float top = kMargin + kBarHeight + kGap, bottom = kWideBottom + listBtnH + kGap;
        listBox_->anchorMin = {0, 0};
        listBox_->anchorMax = {0, 1};
        listBox_->offsetMin = {kMargin, top};
        listBox_->offsetMax = {kMargin + boxW, -bottom};
        listW = boxW - 2 * kListInset;
    }
    // Runs before the base layout so that the new entry places count in this same pass, and before
    // scrollToCurrent, which needs the column count.
    arrangeList(listW);
    ui::Widget::layout(parentRect);
    // A request made while the list is folded stays pending until it is open and has a height.
    if (scrollPending_ && listBox_->visible && _scrollView->rect().h > 0) {
        scrollPending_ = false;
        scrollToCurrent();
        // The scroll changed after the children were placed, so a second pass puts them at the new
        // offset at once.
        ui::Widget::layout(parentRect);
    }
}

}  // namespace gw
