/*
 * Sells units for one building: a list of what it may produce, with the details of the chosen
 * entry and a buy button beside or below it. setShopType() refills the list from the level map's
 * allowed ids; a tap on an entry reaches PanelShop::setSelect(), which moves the highlight and has
 * updateUI() fill the details. onBuyClick() hands the model to the level map for placement and
 * closes the panel. _levelMap has to be set before setShopType(), or the list stays empty. The
 * arrangement is redone only when the screen's area changes or arranged_ was reset, while tick()
 * keeps the scroll hint current.
 */
#include "frontend/panels/PanelShop.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "battle/GameManager.h"
#include "map/LevelMap.h"
#include "platform/Atlas.h"
#include "platform/I18n.h"
#include "platform/Log.h"
#include "platform/ui/TextFit.h"
#include "units/GameConfigManager.h"
#include "units/WarActorAni.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
constexpr Color kBox{0.08f, 0.1f, 0.15f, 1};
constexpr Color kBand{0.11f, 0.15f, 0.22f, 1};
constexpr Color kWell{0.03f, 0.04f, 0.07f, 0.85f};
constexpr Color kEntry{0.15f, 0.19f, 0.27f, 0.96f};
constexpr Color kEntryChosen{0.5f, 0.62f, 0.86f, 1};  // drawn at half strength while not pressable
constexpr Color kFrame{1.0f, 0.8f, 0.3f, 1};
constexpr Color kGold{1.0f, 0.84f, 0.35f, 1};
constexpr Color kPale{0.72f, 0.78f, 0.9f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kStrong{0.45f, 0.85f, 0.5f, 1};
constexpr Color kWeak{1.0f, 0.5f, 0.42f, 1};
constexpr float kEntryHeight = 96, kEntrySpacing = 8;
constexpr float kHeader = 64, kPad = 16;
constexpr float kInfoHeight = 450;
constexpr float kHintHeight = 30;
constexpr float kTitleSize = 30, kNameSize = 42;
constexpr int kSlots = 4;

// No player gives Color1, an enemy gives Color2 whatever its own colour, and others use their
// colour's number if it lies in 1 to 4: 3 gives Color3, 0 or 7 falls back to Color1.
std::string colourPrefix(const Player* p) {
    if (!p || p->OOwnner() == Ownner::Enemy) return p ? "Color2" : "Color1";
    int k = static_cast<int>(p->PPlayerColor());
    return "Color" + std::to_string(k >= 1 && k <= 4 ? k : 1);
}

const char* kindTitle(BuildingModel::Base b) {
    switch (b) {
        case BuildingModel::Base::dock: return "ui.shop.dock";
        case BuildingModel::Base::airport: return "ui.shop.airport";
        default: return "ui.shop.arsenal";
    }
}

// A unit's name in the game's language.
std::string title(const WarActorModel& m) { return I18n::Instance().dataText("actor." + m._id, m._name); }
}  // namespace

// ---------------------------------------------------------------- entry

ShopItem::ShopItem(ui::ScrollView* scroll) {
    // The width of 400 is provisional; PanelShop::arrange() fits each entry to the list.
    place({0, 0}, {0, 0}, {0, 0}, {400, kEntryHeight});
    frame_ = &add<ui::Image>(kFrame);
    frame_->stretch(-3, -3, -3, -3);
    frame_->visible = false;
    btnSelect = &add<ui::ListButton>(scroll, kEntry);
    btnSelect->stretch();
    btnSelect->onClick = [this] { onSelectClick(); };
    auto& well = btnSelect->add<ui::Image>(kWell);
    well.place({0, 0.5f}, {0, 0.5f}, {8, 0}, {80, 80});
    showImage = &well.add<ui::Image>(kWhite);
    showImage->stretch(4, 4, 4, 4);
    titleText = &btnSelect->add<ui::Text>("", kTitleSize, kWhite);
    titleText->place({0, 0}, {0, 0}, {100, 8}, {290, 42});
    auto& coin = btnSelect->add<ui::Image>(kWhite);
    coin.setPicture("UI", "UI_gold");
    coin.place({0, 0}, {0, 0}, {100, 56}, {28, 28});
    coin.visible = !coin.picturePath.empty();
    priceText = &btnSelect->add<ui::Text>("", 28, _colors[0]);
    priceText->place({0, 0}, {0, 0}, {coin.visible ? 134.0f : 100.0f, 50}, {200, 40});
}

// False means the id has no model, and the caller then drops the entry. On success the entry keeps
// both the configuration's pointer and its own copy of the model; the texts and the details are
// read from the copy.
bool ShopItem::load(PanelShop* panelShop, const pugi::xml_node& xmlElement, const std::string& sprite) {
    _panelShop = panelShop;
    model_ = GameConfigManager::Instance().getModelById(xmlElement.attribute("id").as_string());
    if (!model_) return false;
    _warActorModel = *model_;
    // The fit starts from the full size each time, so a size left by an earlier fit does not carry
    // over.
    titleText->fontSize = kTitleSize;
    Utils::textAdaptiveSize(*titleText, title(_warActorModel), true);
    Player* p = PanelShop::buyer();
    priceText->text = std::to_string(p ? p->priceFor(_warActorModel) : _warActorModel._price);
    priceText->color = p && p->Gold() >= _warActorModel._price ? _colors[0] : _colors[1];
    _icon = sprite;
    showImage->setPicturePath(sprite);
    showImage->color = sprite.empty() ? Color{0.35f, 0.38f, 0.45f, 1} : kWhite;
    return true;
}

void ShopItem::setSelect(bool flag) {
    btnSelect->interactable = !flag;
    btnSelect->color = flag ? kEntryChosen : kEntry;
    frame_->visible = flag;
}

void ShopItem::onSelectClick() {
    if (_panelShop) _panelShop->setSelect(this);
}

// ---------------------------------------------------------------- shop

PanelShop::PanelShop() {
    name = "PanelShop";
    // The index counts within a category, told by the id's first digit, so 100004, 200006 and
    // 300005 can all have 0. Two ids of one category must not share an index, or one would
    // overwrite the other's picture.
    _unitDict = {{"100004", 0}, {"100011", 1}, {"100006", 2}, {"100002", 3}, {"100001", 4}, {"100003", 5},
                 {"100013", 6}, {"100008", 7}, {"100012", 8}, {"100005", 9}, {"200006", 0}, {"200001", 1},
                 {"200004", 2}, {"200003", 3}, {"300005", 0}, {"300006", 1}, {"300004", 2}, {"300001", 3}};
    // The pictures of each category by dictionary index, in the buyer's colour.
    for (const auto& [id, idx] : _unitDict) {
        auto& list = id[0] == '2' ? FeiJiSprites : id[0] == '3' ? ChuanSprites : BingSprites;
        // The indexes need not arrive in order: an id with index 4 makes the list at least 5 long,
        // and the gaps are filled by later turns.
        if (list.size() <= static_cast<size_t>(idx)) list.resize(static_cast<size_t>(idx) + 1);
        const WarActorModel* m = GameConfigManager::Instance().getModelById(id);
        // The colour is the buyer's when the panel is built. An id without a model leaves an empty
        // path, which spriteOf() treats as not cached.
        list[static_cast<size_t>(idx)] = m ? Atlas::get("Animation").path(colourPrefix(buyer()) + "_" + m->_img) : "";
    }

    box_ = &add<ui::Image>(kBox);
    box_->raycastTarget = true;

    scrollView = &box_->add<ui::ScrollView>();
    scrollView->name = "scrollView";
    auto& listWell = scrollView->content();
    scrollViewContent = &listWell.add<ui::Layout>(ui::Layout::Direction::Vertical, kEntrySpacing);
    scrollViewContent->name = "scrollViewContent";
    scrollViewContent->stretch();
    scrollViewContent->padding = 4;
    auto& hintBand = box_->add<ui::Image>(Color{0.05f, 0.06f, 0.09f, 0.85f});
    hintBand.name = "scrollHint";
    _scrollHint = &hintBand.add<ui::Text>("", 19, Color{1.0f, 0.84f, 0.35f, 1}, ui::Text::Align::Center);
    _scrollHint->stretch();
    hintBand.visible = false;

    header_ = &box_->add<ui::Image>(kBand);
    titleText = &header_->add<ui::Text>(ui::K("ui.shop.arsenal"), 36, kGold);
    titleText->place({0, 0.5f}, {0, 0.5f}, {20, 0}, {300, 56});
    closeBtn = &header_->add<ui::Button>(Color{0.62f, 0.2f, 0.18f, 1});
    closeBtn->name = "closeBtn";
    closeBtn->place({1, 0.5f}, {1, 0.5f}, {-8, 0}, {52, 52});
    closeBtn->add<ui::Text>("X", 32, kWhite, ui::Text::Align::Center).stretch();
    closeBtn->onClick = [this] { panelClose(); };
    auto& coin = header_->add<ui::Image>(kWhite);
    coin.setPicture("UI", "UI_gold");
    coin.place({1, 0.5f}, {1, 0.5f}, {-236, 0}, {34, 34});
    goldText = &header_->add<ui::Text>("", 32, kGold);
    goldText->place({1, 0.5f}, {1, 0.5f}, {-76, 0}, {150, 48});

    hint_ = &box_->add<ui::Text>(ui::K("ui.chooseUnit"), 30, kPale, ui::Text::Align::Center);

    _info = &box_->add<ui::Widget>();
    _info->name = "_info";
    _info->visible = false;
    auto& well = _info->add<ui::Image>(kWell);
    well.place({0, 0}, {0, 0}, {0, 0}, {176, 176});
    showImage = &well.add<ui::Image>(kWhite);
    showImage->name = "showImage";
    showImage->stretch(8, 8, 8, 8);
    nameText = &_info->add<ui::Text>("", kNameSize, kWhite);
    nameText->place({0, 0}, {0, 0}, {196, 0}, {440, 56});
    struct Stat {
        const char* label;
        ui::Text** value;
    };
    const Stat stats[] = {{"ui.stat.move", &moveText},
                          {"ui.stat.vision", &sightText},
                          {"ui.stat.range", &rangeText},
                          {"ui.stat.price", &priceText}};
    for (int i = 0; i < 4; ++i) {
        const int column = i % 2, row = i / 2;  // two cells a row
        // i = 3 is column 1, row 1: x = 386, y = 122.
        float x = 196 + static_cast<float>(column) * 190, y = 64 + static_cast<float>(row) * 58;
        auto& cell = _info->add<ui::Image>(Color{0.1f, 0.13f, 0.19f, 1});
        cell.place({0, 0}, {0, 0}, {x, y}, {180, 52});
        auto& label = cell.add<ui::Text>(ui::K(stats[i].label), 20, kPale);
        label.shadow = false;
        label.place({0, 0.5f}, {0, 0.5f}, {10, 0}, {90, 40});
        statLabels_.push_back(&label);
        *stats[i].value = &cell.add<ui::Text>("", 30, i == 3 ? kGold : kWhite, ui::Text::Align::Right);
        (*stats[i].value)->place({1, 0.5f}, {1, 0.5f}, {-10, 0}, {90, 44});
    }
    // The first row's caption starts at 196, its pictures fill 232 to 300 and the names below them
    // 302 to 326, where the second row begins.
    Effectives = slotRow(*_info, 196, "ui.strongAgainst", kStrong);
    Vulnerables = slotRow(*_info, 326, "ui.weakAgainst", kWeak);
    for (auto [label, y] : {std::pair{&_effectiveNames, 196.0f}, std::pair{&_vulnerableNames, 326.0f}}) {
        *label = &_info->add<ui::Text>("", 18, Color{0.78f, 0.83f, 0.93f, 1});
        (*label)->place({0, 0}, {0, 0}, {0, y + 106}, {kSlots * 76.0f + 60, 24});
    }

    buyBtn = &_info->add<ui::Button>(Color{0.18f, 0.55f, 0.3f, 1});
    buyBtn->name = "buyBtn";
    buyBtn->place({1, 1}, {1, 1}, {0, 0}, {230, 76});
    buyLabel_ = &buyBtn->add<ui::Text>(ui::K("ui.buy"), 36, kWhite, ui::Text::Align::Center);
    buyLabel_->stretch();
    buyBtn->onClick = [this] { onBuyClick(); };
    buyBtn->visible = false;
}

PanelShop::~PanelShop() {
    // Clears the map's pointer only if it still names this panel, so a shop opened since keeps its
    // own.
    if (_levelMap && _levelMap->_panelShop == this) _levelMap->_panelShop = nullptr;
}

// Builds a caption and kSlots hidden slots, 68 wide and 76 apart. The picture must stay the first
// child of its slot, because ev() takes children().front() and casts it to an Image.
std::vector<ui::Widget*> PanelShop::slotRow(ui::Widget& parent, float y, const std::string& label, Color tint) {
    parent.add<ui::Text>(ui::K(label), 24, tint).place({0, 0}, {0, 0}, {0, y}, {300, 32});
    std::vector<ui::Widget*> out;
    for (int k = 0; k < kSlots; ++k) {
        auto& slot = parent.add<ui::Image>(Color{tint.r * 0.35f, tint.g * 0.35f, tint.b * 0.35f, 0.9f});
        slot.name = "slot" + std::to_string(k);
        slot.place({0, 0}, {0, 0}, {static_cast<float>(k) * 76, y + 36}, {68, 68});
        slot.add<ui::Image>(kWhite).stretch(4, 4, 4, 4);
        slot.visible = false;
        out.push_back(&slot);
    }
    return out;
}

// Prices, picture colours and the purchase go by this player; the gold shown in the header is that
// of getMyPlayer() when there is one, and this player's otherwise.
Player* PanelShop::buyer() { return GameManager::Instance().getCurrentPlayer(); }

BuildingModel::Base PanelShop::shopCategory(const WarBuilding& warBuilding) { return LevelMap::shopKind(warBuilding); }

// Takes the cached path by the id's index, 200001 being entry 1 of FeiJiSprites. Ids not in
// _unitDict, and cached paths that are empty, are looked up anew in the buyer's present colour;
// with no model the result is empty. The first digit must pick the list by the same rule as in the
// constructor.
std::string PanelShop::spriteOf(const std::string& id) const {
    auto it = _unitDict.find(id);
    if (it != _unitDict.end()) {
        const auto& list = id[0] == '2' ? FeiJiSprites : id[0] == '3' ? ChuanSprites : BingSprites;
        if (static_cast<size_t>(it->second) < list.size() && !list[static_cast<size_t>(it->second)].empty())
            return list[static_cast<size_t>(it->second)];
    }
    const WarActorModel* m = GameConfigManager::Instance().getModelById(id);
    return m ? Atlas::get("Animation").path(colourPrefix(buyer()) + "_" + m->_img) : "";
}

// The cast holds because setShopType() puts only ShopItems into this container; adding another
// kind of widget there would break it.
std::vector<ShopItem*> PanelShop::items() const {
    std::vector<ShopItem*> out;
    for (auto& c : scrollViewContent->children()) out.push_back(static_cast<ShopItem*>(c.get()));
    return out;
}

void PanelShop::setShopType(WarBuilding* warBuilding) {
    _warBuilding = warBuilding;
    // Dropped before clearChildren() destroys the entry it points to.
    _currentSelectItem = nullptr;
    scrollViewContent->clearChildren();
    _info->visible = false;
    buyBtn->visible = false;
    hint_->visible = true;
    // A null building leaves an empty shop with the hint showing.
    if (!warBuilding) return;
    const BuildingModel::Base category = shopCategory(*warBuilding);
    titleText->setKey(kindTitle(category));
    const std::vector<std::string> ids = _levelMap ? _levelMap->shopList(*warBuilding) : std::vector<std::string>{};
    // The entries follow the configuration's order whatever order the level lists them in, and
    // every listed type the configuration has is offered: the shop sells exactly what the
    // building may produce.
    std::set<std::string> shown;
    for (const pugi::xml_node& entry : GameConfigManager::Instance().getConfigByTag(toString(category))) {
        const std::string id = entry.attribute("id").as_string();
        // insert() runs only for ids the level lists, so shown ends up with the listed ids that
        // the configuration has. Its second value is false for a repeated configuration entry,
        // which keeps doubles out: ids {B, A, A} against entries A, B, C give A, B.
        if (std::find(ids.begin(), ids.end(), id) == ids.end() || !shown.insert(id).second) continue;
        auto item = std::make_unique<ShopItem>(scrollView);
        if (item->load(this, entry, spriteOf(id))) {
            // The number is the count before adding, so names run from shopItem0 without gaps even
            // when load() refuses an entry.
            item->btnSelect->name = "shopItem" + std::to_string(scrollViewContent->children().size());
            scrollViewContent->addChild(std::move(item));
        }
    }
    // Reports only ids absent from this category's configuration; one whose load() failed is
    // already in shown.
    for (const std::string& id : ids)
        if (!shown.count(id))
            Log::warning("shop: \"" + id + "\" is not a unit of the " + toString(category) +
                         " configuration; left out");
    Player* me = GameManager::Instance().getMyPlayer();
    if (!me) me = buyer();
    goldText->text = me ? std::to_string(me->Gold()) : "";
    arranged_ = -1;  // the entries take the list's width at the next layout
}

// shopItem has to be an entry of the present list, as the pointer is kept until the next choice or
// refill.
void PanelShop::setSelect(ShopItem* shopItem) {
    if (!shopItem) return;
    _info->visible = true;
    buyBtn->visible = true;
    hint_->visible = false;
    // Choosing the same entry again keeps the running animation and the details as they are.
    if (_currentSelectItem == shopItem) return;
    if (_currentSelectItem) _currentSelectItem->setSelect(false);
    _currentSelectItem = shopItem;
    shopItem->setSelect(true);
    updateUI();
}

void PanelShop::updateAnimator() {
    if (!_currentSelectItem) return;
    const std::string& ctl = _currentSelectItem->_warActorModel._animaionCtl;
    // Dropped first, also for a unit with no animation, or the previous unit's frames could go on
    // replacing the picture.
    WarActorAnimator.reset();
    m_runtimeAnimatorController.clear();
    if (ctl.empty()) return;
    auto ani = std::make_unique<WarActorAni>(nullptr);
    ani->hasPicture = [](const std::string& pic) { return Atlas::get("Animation").has(pic); };
    // Holds a bare this: the animator must not outlive the panel, which keeps it in
    // WarActorAnimator.
    ani->onShopImage = [this](const std::string& pic) { showImage->setPicture("Animation", pic); };
    // A true result means failure here; ani is freed on return and WarActorAnimator stays empty.
    if (ani->loadAnimationSet(ctl)) return;  // no set: the entry's picture stays
    m_runtimeAnimatorController = GameConfigManager::getAniPrefix(Ownner::Friendly) + ctl;
    ani->playIdle();
    WarActorAnimator = std::move(ani);
}

void PanelShop::updateUI() {
    if (!_currentSelectItem) return;
    const WarActorModel& m = _currentSelectItem->_warActorModel;
    // The still picture goes in first, as updateAnimator() may replace it with the animation's;
    // the other way round, the still one would overwrite a frame already shown.
    showImage->setPicturePath(_currentSelectItem->_icon);
    showImage->color = _currentSelectItem->_icon.empty() ? Color{0.35f, 0.38f, 0.45f, 1} : kWhite;
    updateAnimator();
    nameText->fontSize = kNameSize;
    Utils::textAdaptiveSize(*nameText, title(m), true);
    moveText->text = std::to_string(m.Mp());
    sightText->text = std::to_string(m.Vision());
    MyRangeInt r = m.Range();
    rangeText->text = std::to_string(r.start) + "-" + std::to_string(r.end);
    Player* p = buyer();
    priceText->text = std::to_string(p ? p->priceFor(m) : m._price);
    Player* me = GameManager::Instance().getMyPlayer();
    if (!me) me = p;
    goldText->text = me ? std::to_string(me->Gold()) : "";
    buyBtn->interactable = _warBuilding && _warBuilding->OperatorCnt() > 0 && p && p->Gold() >= m._price;
    buyLabel_->color = buyBtn->interactable ? kWhite : Color{0.7f, 0.7f, 0.7f, 1};
    const GameConfigManager& config = GameConfigManager::Instance();
    ev(config.getEffectives(m._id), Effectives);
    ev(config.getVulnerables(m._id), Vulnerables);
    // The names are capped at the number of slots, so texts and pictures cover the same units.
    _effectiveNames->text = unitNames(config.getEffectives(m._id), Effectives.size());
    _vulnerableNames->text = unitNames(config.getVulnerables(m._id), Vulnerables.size());
}

void PanelShop::ev(const std::vector<std::string>* evList, const std::vector<ui::Widget*>& images) {
    if (!evList) return;
    // With 2 ids and 4 slots, shown is 2 and the last two slots are hidden; with 6 ids it is 4 and
    // the last two ids are left out.
    const size_t shown = std::min(evList->size(), images.size());
    for (size_t k = 0; k < shown; ++k) {
        const auto& slot = images[k]->children();
        if (slot.empty()) continue;
        auto* pic = static_cast<ui::Image*>(slot.front().get());
        pic->setPicturePath(spriteOf((*evList)[k]));
        pic->color = pic->picturePath.empty() ? Color{0.35f, 0.38f, 0.45f, 1} : kWhite;
    }
    for (size_t i = 0; i < images.size(); ++i) images[i]->visible = i < shown;
}

// Joins up to most names with commas. A null list gives an empty text, and an id without a model
// appears as the id itself.
std::string PanelShop::unitNames(const std::vector<std::string>* ids, size_t most) {
    std::string out;
    if (!ids) return out;
    for (size_t k = 0; k < ids->size() && k < most; ++k) {
        const WarActorModel* m = GameConfigManager::Instance().getModelById((*ids)[k]);
        if (!out.empty()) out += ", ";
        out += m ? title(*m) : (*ids)[k];
    }
    return out;
}

void PanelShop::tick() {
    // The hint stays while entries lie below what the list shows; it tells how many.
    const float viewH = scrollView->size().y, contentH = scrollView->content().size().y;
    // One entry takes 104 with its spacing. Seven entries make 736 of content, and a view of 528
    // at the top leaves 208 below, so 208 / 104 - 0.05 = 1.95 rounds up to 2. The 0.05 keeps a
    // remainder of up to about 5 units from counting as an entry; at the very end the result is 0.
    const float below = contentH - viewH - scrollView->scrollY();
    const int hidden = static_cast<int>(std::ceil(below / (kEntryHeight + kEntrySpacing) - 0.05f));
    _scrollHint->parent()->visible = hidden > 0;
    if (hidden > 0) _scrollHint->setKey("ui.moreBelow", {std::to_string(hidden)});
}

void PanelShop::onBuyClick() {
    if (_currentSelectItem && _levelMap && _warBuilding) {
        Player* p = buyer();
        const WarActorModel* model = _currentSelectItem->model();
        if (p && model && p->Gold() >= p->priceFor(*model)) {
            // Placement starts from the building the shop is for.
            _levelMap->_currentSelectActor = _warBuilding;
            _levelMap->buildWarActor(*model);
        }
    }
    // Runs whether or not placement was started, so a refused purchase also closes the shop.
    panelClose();
}

// The map's pointer and the animator are let go before close(); the destructor repeats the pointer
// check for a panel that goes without passing here.
void PanelShop::panelClose() {
    if (_levelMap && _levelMap->_panelShop == this) _levelMap->_panelShop = nullptr;
    WarActorAnimator.reset();
    close();
}

// ---------------------------------------------------------------- layout

void PanelShop::layout(const ui::Rect& parentRect) {
    int tall = parentRect.h > parentRect.w ? 1 : 0;
    // arranged_ at -1 matches neither 0 nor 1, which is how setShopType() forces a new arrangement
    // at an unchanged size.
    if (tall != arranged_ || !(parentRect.w == area_.w && parentRect.h == area_.h)) {
        area_ = parentRect;
        arrange(tall == 1);
    }
    ui::Popup::layout(parentRect);
}

void PanelShop::arrange(bool tall) {
    arranged_ = tall ? 1 : 0;
    const ui::Rect area = area_.w > 0 ? area_ : ui::Rect{0, 0, 1280, 720};
    float boxW, boxH, listW, listH;
    Vector2 listAt, infoAt;
    if (tall) {
        boxW = std::min(area.w - 24, 720.0f);
        listW = boxW - 2 * kPad;
        // As many entries as the screen's height leaves room for above the details, 3 to 7 at
        // a time, so a tall phone shows most of an arsenal's list without scrolling.
        const float room = area.h - 32 - kHeader - 3 * kPad - kHintHeight - kInfoHeight;
        // On 720 x 1280, room is 656 and (656 - 8) / 104 gives 6 rows; the list is then 632 high
        // and the box 1224.
        const int rows = std::clamp(static_cast<int>((room - 8) / (kEntryHeight + kEntrySpacing)), 3, 7);
        listH = static_cast<float>(rows) * (kEntryHeight + kEntrySpacing) + 8;
        boxH = kHeader + kPad + listH + kHintHeight + kPad + kInfoHeight + kPad;
        listAt = {kPad, kHeader + kPad};
        infoAt = {kPad, kHeader + kPad + listH + kHintHeight + kPad};
    } else {
        boxW = std::min(area.w - 40, 1120.0f);
        boxH = std::min(area.h - 32, 640.0f);
        // On 1280 x 720 the box is 1120 x 640 and the list 425.6 x 514, so the details start at x
        // 457.6 and are 646.4 wide.
        listW = std::clamp(boxW * 0.38f, 300.0f, 430.0f);
        listH = boxH - kHeader - 2 * kPad - kHintHeight;
        listAt = {kPad, kHeader + kPad};
        infoAt = {kPad * 2 + listW, kHeader + kPad};
    }
    const float infoW = tall ? boxW - 2 * kPad : boxW - listW - 3 * kPad;
    const float infoH = tall ? kInfoHeight : boxH - kHeader - 2 * kPad;
    box_->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {boxW, boxH});
    header_->place({0, 0}, {0, 0}, {0, 0}, {boxW, kHeader});
    scrollView->place({0, 0}, {0, 0}, listAt, {listW, listH});
    // The hint's line lies under the list, so that it covers no entry.
    _scrollHint->parent()->place({0, 0}, {0, 0}, {listAt.x, listAt.y + listH}, {listW, kHintHeight});
    _info->place({0, 0}, {0, 0}, infoAt, {infoW, infoH});
    hint_->place({0, 0}, {0, 0}, infoAt, {infoW, infoH});
    // 196 is where the name starts, right of the picture; the floor of 100 keeps a narrow box from
    // giving a width of zero or less.
    nameText->setSize({std::max(100.0f, infoW - 196), 56});
    if (_currentSelectItem) {
        nameText->fontSize = kNameSize;
        Utils::textAdaptiveSize(*nameText, title(_currentSelectItem->_warActorModel), true);
    }
    const std::vector<ShopItem*> entries = items();
    for (ShopItem* e : entries) {
        e->setSize({listW - 8, kEntryHeight});
        // The title starts at 100 inside the entry, so taking off 110 leaves 10 free at its right.
        e->titleText->setSize({listW - 8 - 110, 42});
        e->titleText->fontSize = kTitleSize;
        Utils::textAdaptiveSize(*e->titleText, title(e->_warActorModel), true);
    }
    // tick() reads this height to count the hidden entries. The 8 is the padding of 4 above and
    // below: five entries give 5 * 104 + 8 = 528.
    const float contentH = static_cast<float>(entries.size()) * (kEntryHeight + kEntrySpacing) + 8;
    scrollView->content().setSize({listW, contentH});
}

}  // namespace gw
