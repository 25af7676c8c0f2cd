// The production shop of an arsenal, dock or airport: a scrolling list of the units the
// building can make on this level (name, picture and price, the price in the too-expensive
// colour when the side cannot pay the full price) and the detail area of the chosen one
// (name, movement, vision, range, price, the side's gold, an animated picture and the kinds
// it is strong and weak against). Buying closes the shop and lets the player pick the tile
// next to the building where the new unit appears; the side pays when the unit is placed.
//
// Opened as the popup "Popups/PanelShop" (BattleUi::showShop), which also tells the map that
// its shop is open (LevelMap::_panelShop) until the shop closes. The list's entries are
// pressable by field name: "shopItem0", "shopItem1" ... in list order.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"
#include "units/BuildingModel.h"
#include "units/WarActorModel.h"

namespace gw {

class LevelMap;
class Player;
class WarActorAni;
class WarBuilding;
class PanelShop;

// One entry of the shop's list.
class ShopItem : public ui::Widget {
public:
    explicit ShopItem(ui::ScrollView* scroll = nullptr);
    // Fills the entry from a unit's configuration element and its picture (a file); false
    // when the element has no unit model (nothing to buy).
    bool load(PanelShop* panelShop, const pugi::xml_node& xmlElement, const std::string& sprite);
    // Chosen entries are marked and their button no longer takes a click.
    void setSelect(bool flag);
    // The entry's button: makes it the shop's choice.
    void onSelectClick();
    // The configuration's model (it outlives the shop, so a purchase can keep it).
    const WarActorModel* model() const { return model_; }

    ui::Text* titleText;
    ui::Text* priceText;
    ui::Image* showImage;
    std::array<Color, 2> _colors{Color{1.0f, 0.86f, 0.4f, 1}, Color{1.0f, 0.35f, 0.3f, 1}};  // affordable, too high
    ui::Button* btnSelect;
    PanelShop* _panelShop = nullptr;
    WarActorModel _warActorModel;
    std::string _icon;

private:
    const WarActorModel* model_ = nullptr;
    ui::Image* frame_;
};

class PanelShop : public ui::Popup {
public:
    PanelShop();
    ~PanelShop() override;

    // Fills the list for a building (the map of the battle gives what it can produce).
    void setShopType(WarBuilding* warBuilding);
    // Makes an entry the choice and shows its details.
    void setSelect(ShopItem* shopItem);
    // Refreshes the detail area of the chosen entry.
    void updateUI();
    // Starts placing the chosen unit when the side can pay, and closes the shop.
    void onBuyClick();
    // Forgets the map's link to the shop and closes it.
    void panelClose();
    // Shows the pictures of a list of unit ids in a row of slots (slot i shows while i < count).
    void ev(const std::vector<std::string>* evList, const std::vector<ui::Widget*>& images);
    // Plays the chosen unit's animation set in the detail picture.
    void updateAnimator();

    // The side whose turn it is (the buyer).
    static Player* buyer();
    // The producing kind a building's shop lists for the current side: its own kind, or the
    // arsenal's list at a village while a Hero1 side's second skill runs.
    static BuildingModel::Base shopCategory(const WarBuilding& warBuilding);
    // The entries in list order.
    std::vector<ShopItem*> items() const;

    ui::ScrollView* scrollView;
    ui::Layout* scrollViewContent;
    ui::Text* moveText;
    ui::Text* nameText;
    ui::Text* sightText;
    ui::Text* goldText;
    ui::Text* priceText;
    ui::Text* rangeText;
    ui::Text* titleText;  // the building kind
    ui::Button* buyBtn;
    ui::Button* closeBtn;
    ui::Image* showImage;
    ui::Widget* _info;
    std::unique_ptr<WarActorAni> WarActorAnimator;
    // Unit pictures (files) by their index in _unitDict: land units, ships, aircraft.
    std::vector<std::string> BingSprites, ChuanSprites, FeiJiSprites;
    std::vector<ui::Widget*> Effectives, Vulnerables;
    ui::Text* _effectiveNames;                // the names of the strong-against icons, in their order
    ui::Text* _vulnerableNames;               // the same for the weak-against icons
    ui::Text* _scrollHint;                    // shown while entries lie below the visible part of the list
    std::string m_runtimeAnimatorController;  // the animation set the preview plays
    LevelMap* _levelMap = nullptr;
    ShopItem* _currentSelectItem = nullptr;
    WarBuilding* _warBuilding = nullptr;
    std::map<std::string, int> _unitDict;

    // The picture of a unit type for the current side's colour ("" without art).
    std::string spriteOf(const std::string& id) const;

    // The names of a row of unit types, as the icon rows' labels read ("" for none).
    static std::string unitNames(const std::vector<std::string>* ids, size_t most);

protected:
    void layout(const ui::Rect& parentRect) override;
    void tick() override;

private:
    void arrange(bool tall);
    std::vector<ui::Widget*> slotRow(ui::Widget& parent, float y, const std::string& label, Color tint);
    ui::Image* box_;
    ui::Widget* header_;
    ui::Text* hint_;
    ui::Text* buyLabel_;
    std::vector<ui::Text*> statLabels_;
    int arranged_ = -1;  // 0 wide, 1 tall
    ui::Rect area_;      // the safe area the panel was arranged for
};

}  // namespace gw
