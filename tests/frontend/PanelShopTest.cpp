#include <gtest/gtest.h>

#include "frontend/panels/BattleUi.h"
#include "frontend/panels/PanelShop.h"
#include "platform/ui/TextFit.h"
#include "tests/units/RulesWorld.h"
#include "units/ActorTemplates.h"

namespace gw::test {
namespace {

using B = BuildingModel::Base;

// A battle on the game's own unit configuration: a Friendly arsenal, dock and village, and
// an interface without a renderer.
struct ShopWorld : RulesWorld {
    WarBuilding* arsenal;
    WarBuilding* village;
    Player* friendly = nullptr;
    std::unique_ptr<BattleUi> ui;
    ShopWorld() : RulesWorld(6, Config::GameData) {
        arsenal = building("110002", B::arsenal, Ownner::Friendly, {0, 0, 0});
        village = building("110005", B::village, Ownner::Friendly, {3, 3, 0});
        map->_arsenalIds = {"100004", "100011", "100013"};
        map->_dockIds = {"300005"};
        GameManager& gm = start();
        gm._computerPlays = false;
        friendly = gm.getPlayer(Ownner::Friendly);
        friendly->setGold(5000);
        ui = std::make_unique<BattleUi>(nullptr, 1280, 720);
        ui->install(gm);
    }
    PanelShop* open(WarBuilding* b) {
        ui->showShop(b, map.get());
        ui->update();
        return dynamic_cast<PanelShop*>(ui->popups().current());
    }
    static std::vector<std::string> ids(const PanelShop& shop) {
        std::vector<std::string> out;
        for (ShopItem* i : shop.items()) out.push_back(i->model()->_id);
        return out;
    }
};

TEST(PanelShop, ListsEveryUnitOfTheLevelInConfigurationOrder) {
    struct Case {
        std::vector<std::string> producible, listed;
    } cases[] = {
        {{"100004", "100011", "100013"}, {"100004", "100011", "100013"}},
        // A level that lists its units in another order loses none of them.
        {{"100011", "100004", "100013"}, {"100004", "100011", "100013"}},
        {{"100013", "100001", "100003", "100004"}, {"100004", "100003", "100013", "100001"}},
        // A type listed twice is offered once; one the arsenal does not make is left out.
        {{"100013", "100013", "300005", "100004"}, {"100004", "100013"}},
        {{}, {}},
    };
    ShopWorld w;
    for (const Case& c : cases) {
        w.map->_arsenalIds = c.producible;
        PanelShop* shop = w.open(w.arsenal);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(w.map->_panelShop, shop);
        EXPECT_EQ(ShopWorld::ids(*shop), c.listed);
        EXPECT_EQ(shop->titleText->text, "Arsenal");
        for (size_t i = 0; i < shop->items().size(); ++i)
            EXPECT_EQ(shop->items()[i]->btnSelect->name, "shopItem" + std::to_string(i));
        EXPECT_FALSE(shop->_info->visible);  // nothing chosen yet
        shop->panelClose();
        EXPECT_EQ(w.map->_panelShop, nullptr);
        w.ui->update();
    }
}

TEST(PanelShop, Hero1SeesTheDiscountButCannotBuyBelowTheFullPrice) {
    ShopWorld w;
    w.friendly->setHHero(Hero::Hero1);
    w.friendly->setGold(950);
    PanelShop* shop = w.open(w.arsenal);
    ASSERT_NE(shop, nullptr);
    ShopItem* infantry = shop->items().at(0);  // 100004, 1000 gold
    EXPECT_EQ(infantry->priceText->text, "900");
    EXPECT_EQ(infantry->priceText->color.g, infantry->_colors[1].g);  // too expensive
    ASSERT_TRUE(w.ui->pressButton("shopItem0"));
    EXPECT_EQ(shop->_currentSelectItem, infantry);
    EXPECT_FALSE(infantry->btnSelect->interactable);  // the chosen entry is marked
    EXPECT_TRUE(shop->_info->visible);
    EXPECT_EQ(shop->priceText->text, "900");
    EXPECT_EQ(shop->goldText->text, "950");
    EXPECT_EQ(shop->moveText->text, "3");
    EXPECT_EQ(shop->rangeText->text, "1-1");
    EXPECT_FALSE(shop->buyBtn->interactable);
    EXPECT_FALSE(w.ui->pressButton("buyBtn"));
    // With the full price the entry and the button change.
    w.friendly->setGold(1000);
    shop->setShopType(w.arsenal);
    EXPECT_EQ(shop->items().at(0)->priceText->color.g, shop->items().at(0)->_colors[0].g);
    shop->setSelect(shop->items().at(1));  // 100011: 3000, range 1
    shop->setSelect(shop->items().at(0));
    EXPECT_TRUE(shop->buyBtn->interactable);
    EXPECT_TRUE(shop->items().at(1)->btnSelect->interactable);  // the earlier choice is pressable again
}

TEST(PanelShop, SecondSkillOfHero1TurnsAVillageIntoAnArsenal) {
    ShopWorld w;
    PanelShop* shop = w.open(w.village);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->items().empty());  // a village offers nothing by itself
    const WarActorModel& infantry = *GameConfigManager::Instance().getModelById("100004");
    EXPECT_TRUE(w.map->purchaseRefusal(w.village, infantry, {4, 3, 0}));
    shop->panelClose();
    w.ui->update();
    w.friendly->setHHero(Hero::Hero1);
    w.friendly->setSkill2(true);
    shop = w.open(w.village);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(PanelShop::shopCategory(*w.village), B::arsenal);
    EXPECT_EQ(ShopWorld::ids(*shop), (std::vector<std::string>{"100004", "100011", "100013"}));
    EXPECT_EQ(shop->items().at(0)->priceText->text, "500");  // half price while a skill runs
    // What the shop offers is what a purchase there may be (a command from a file or the peer).
    EXPECT_EQ(w.map->purchaseRefusal(w.village, infantry, {4, 3, 0}), std::nullopt);
    EXPECT_TRUE(w.map->purchaseRefusal(w.village, *GameConfigManager::Instance().getModelById("300005"), {4, 3, 0}));
}

TEST(PanelShop, ABuildingThatHasProducedCannotBuyAgain) {
    ShopWorld w;
    w.arsenal->setOperatorCnt(0);
    PanelShop* shop = w.open(w.arsenal);
    ASSERT_NE(shop, nullptr);
    shop->setSelect(shop->items().at(0));
    EXPECT_TRUE(shop->buyBtn->visible);
    EXPECT_FALSE(shop->buyBtn->interactable);
}

TEST(PanelShop, BuyingStartsPlacementAndThePlacedUnitIsPaid) {
    ShopWorld w;
    w.open(w.arsenal);
    ASSERT_TRUE(w.ui->pressButton("shopItem0"));
    ASSERT_TRUE(w.ui->pressButton("buyBtn"));
    // The shop is closed and the map waits for a tile; nothing is paid yet.
    EXPECT_EQ(w.map->_panelShop, nullptr);
    EXPECT_EQ(w.ui->popups().current(), nullptr);
    EXPECT_EQ(w.map->MMapState(), LevelMap::MapState::ShowBuildTiles);
    EXPECT_EQ(w.map->_moveTiles.size(), 4u);
    EXPECT_EQ(w.friendly->Gold(), 5000);
    w.ui->update();  // the shop is freed: the model placement uses must outlive it
    ASSERT_NE(w.map->_buildWarActorModel, nullptr);
    EXPECT_EQ(w.map->_buildWarActorModel->_id, "100004");
    // The player taps a marked tile: the unit is made and paid.
    const WarActorModel& model = *w.map->_buildWarActorModel;
    ASSERT_TRUE(w.map->buildWarActorByPos(model, {1, 0, 0}, w.arsenal));
    w.arsenal->setOperatorCnt(0);
    w.friendly->buildActor(model);
    EXPECT_EQ(w.friendly->Gold(), 4000);
    EXPECT_NE(GameManager::Instance()._actorsDict.get({1, 0, 0}), nullptr);
}

TEST(PanelShop, IconRowsShowOneSlotPerListedType) {
    ShopWorld w;
    PanelShop* shop = w.open(w.arsenal);
    ASSERT_NE(shop, nullptr);
    struct Case {
        std::vector<std::string> list;
        std::vector<bool> shown;
    } cases[] = {
        {{"100002", "100004"}, {true, true, false, false}},
        {{}, {false, false, false, false}},
        {{"100004", "200001", "300001", "100005", "100006"}, {true, true, true, true}},  // longer than the row
    };
    for (const Case& c : cases) {
        shop->ev(&c.list, shop->Effectives);
        for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(shop->Effectives[i]->visible, c.shown[i]) << i;
        for (size_t i = 0; i < std::min(c.list.size(), shop->Effectives.size()); ++i) {
            auto* pic = static_cast<ui::Image*>(shop->Effectives[i]->children().front().get());
            EXPECT_EQ(pic->picturePath, shop->spriteOf(c.list[i]));
        }
    }
    shop->ev(nullptr, shop->Effectives);  // no list: the row stays as it was
    EXPECT_TRUE(shop->Effectives[3]->visible);
    // The chosen unit's own lists fill the rows (infantry: strong against three, weak against three).
    shop->setSelect(shop->items().at(0));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shop->Effectives[i]->visible, i < 3);
        EXPECT_EQ(shop->Vulnerables[i]->visible, i < 3);
    }
}

TEST(TextAdaptiveSize, ShrinksOnlyWhatDoesNotFit) {
    ui::TextMetrics::setMeasure(ui::TextMetrics::estimate);  // half the size per narrow character
    struct Case {
        std::string text;
        bool isHuanHang;
        float size;
    } cases[] = {
        {"Tank", true, 24},               // fits
        {"Reconnaissance", true, 14},     // one long word
        {"Anti Air Missile", false, 24},  // has spaces and may wrap: left as is
        {"Anti Air Missile", true, 12},
        {"反坦克导弹部队", true, 14},  // wide characters
        {"", true, 24},
    };
    for (const Case& c : cases) {
        ui::Text label("", 24);
        label.place({0, 0}, {0, 0}, {0, 0}, {100, 40});
        Utils::textAdaptiveSize(label, c.text, c.isHuanHang);
        EXPECT_EQ(label.text, c.text);
        EXPECT_FLOAT_EQ(label.fontSize, c.size) << c.text;
        if (c.size < 24) {
            EXPECT_LE(ui::TextMetrics::width(c.text, label.fontSize), 100.0f) << c.text;
        }
    }
    ui::TextMetrics::setMeasure({});
}

TEST(TextMetrics, WrapsAtSpacesAndCutsWordsLongerThanALine) {
    ui::TextMetrics::setMeasure(ui::TextMetrics::estimate);
    // 10 units a character at size 20: a line of 100 takes ten characters.
    EXPECT_EQ(ui::TextMetrics::wrap("one two three four", 20, 100),
              (std::vector<std::string>{"one two", "three four"}));
    EXPECT_EQ(ui::TextMetrics::wrap("abcdefghijklmnop", 20, 100), (std::vector<std::string>{"abcdefghij", "klmnop"}));
    EXPECT_EQ(ui::TextMetrics::wrap("", 20, 100), std::vector<std::string>{});
    // Chinese breaks between any two characters, but a comma or a full stop never begins a line.
    EXPECT_EQ(ui::TextMetrics::wrap("一二三四五，六七", 20, 100), (std::vector<std::string>{"一二三四", "五，六七"}));
    EXPECT_EQ(ui::TextMetrics::wrap("一二三四五六七八", 20, 100), (std::vector<std::string>{"一二三四五", "六七八"}));
    ui::TextMetrics::setMeasure({});
}

}  // namespace
}  // namespace gw::test

namespace gw::test {
namespace {

TEST(PanelShop, HintsAtEntriesBelowTheListAndNamesTheStrongAndWeakIcons) {
    ShopWorld w;
    w.map->_arsenalIds = GameConfigManager::Instance().getIdsByTag("arsenal");
    PanelShop* shop = w.open(w.arsenal);
    ASSERT_NE(shop, nullptr);
    ASSERT_GT(shop->items().size(), 5u);
    w.ui->update();
    ui::Widget* hint = shop->_scrollHint->parent();
    EXPECT_TRUE(hint->visible);
    EXPECT_NE(shop->_scrollHint->text.find("more below"), std::string::npos) << shop->_scrollHint->text;
    shop->scrollView->setScrollY(1e6f);  // at the end of the list
    w.ui->update();
    EXPECT_FALSE(hint->visible);
    // The icon rows carry the names of the types they show.
    ASSERT_TRUE(w.ui->pressButton("shopItem0"));
    const std::string id = shop->items().at(0)->model()->_id;
    const auto* strong = GameConfigManager::Instance().getEffectives(id);
    ASSERT_TRUE(strong && !strong->empty());
    const WarActorModel* first = GameConfigManager::Instance().getModelById(strong->front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shop->_effectiveNames->text.rfind(first->_name, 0), 0u) << shop->_effectiveNames->text;
    EXPECT_EQ(shop->_vulnerableNames->text,
              PanelShop::unitNames(GameConfigManager::Instance().getVulnerables(id), shop->Vulnerables.size()));
}

}  // namespace
}  // namespace gw::test
