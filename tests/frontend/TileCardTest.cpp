// The terrain card names the terrain and gives its defence and what a step onto it costs the
// unit last shown in a card; a unit's card shows the hit-point number the map shows on the unit
// beside its percentage.
#include <gtest/gtest.h>

#include "map/MoveCost.h"
#include "tests/interaction/TouchWorld.h"

namespace gw::test {
namespace {

TEST(TileCard, NamesTheTerrainWithItsDefenceAndTheSelectedUnitsMoveCost) {
    TouchWorld w(fixtureMap("touch.tmx"));
    HudConfig::Instance() = HudConfig::load(std::string(GRIDWAR_DATA_DIR) + "/ui/hud.json").value();
    PanelMain& panel = w.ui->panelMain();
    const Vector3Int tile{1, 1, 0};
    panel.addPanelMapData(tile, nullptr, nullptr);
    ASSERT_EQ(panel.cards().size(), 1u);
    PanelMapData* card = panel.cards()[0];
    const auto t = w.map->getTileType(tile);
    EXPECT_EQ(card->_terrainName->text, HudConfig::Instance().terrainNames.at(static_cast<size_t>(t)));
    EXPECT_EQ(card->_textMap2->text, std::to_string(LevelMap::terrainDefence(t)));
    EXPECT_EQ(card->_textMove->text, "");  // no unit chosen yet
    // A unit shown, then the tile alone: the card counts the step for that unit.
    WarActor* infantry = w.unitAt({-2, 0, 0});
    ASSERT_NE(infantry, nullptr);
    panel.addPanelMapData(infantry->TilePos(), infantry, nullptr);
    EXPECT_EQ(panel.cards().size(), 2u);
    panel.addPanelMapData(tile, nullptr, nullptr);
    int cost = 1;
    const bool enters = moveAble(tile, cost, *w.map, infantry->ActorModel());
    EXPECT_EQ(panel.cards()[0]->_textMove->text, enters ? std::to_string(cost) : "-");
}

TEST(TileCard, AUnitsCardShowsTheNumberTheMapShowsOnItBesideThePercentage) {
    TouchWorld w(fixtureMap("touch.tmx"));
    PanelMain& panel = w.ui->panelMain();
    WarActor* infantry = w.unitAt({-2, 0, 0});
    ASSERT_NE(infantry, nullptr);
    struct Case {
        float hp;
        const char* percent;
        const char* number;  // on the map and on the card
    } cases[] = {{57.75f, "57%", "5"}, {99.6f, "99%", "9"}, {30, "30%", "3"}, {9.6f, "9%", "1"}, {0.4f, "1%", "1"}};
    w.driver->runFrames(2);  // the units have started
    for (const Case& c : cases) {
        infantry->setCurrentHp(c.hp);
        infantry->showHp();
        ASSERT_TRUE(w.driver->runUntil([&] { return !infantry->isUpdateHp; }, 10)) << c.hp;
        EXPECT_TRUE(infantry->_textHpVisible) << c.hp;
        EXPECT_EQ(infantry->_textHp, c.number) << c.hp;
        panel.addPanelMapData(infantry->TilePos(), infantry, nullptr);
        ASSERT_EQ(panel.cards().size(), 2u);
        const PanelMapData* card = panel.cards()[1];
        EXPECT_EQ(card->_textMap->text, c.percent) << c.hp;
        EXPECT_EQ(card->_hpDigit->text, infantry->_textHp) << c.hp;
        EXPECT_TRUE(card->_hpDigit->activeInHierarchy()) << c.hp;
        // The map's number is the tens of the percentage (or 1 below ten).
        const std::string p = card->_textMap->text;
        if (c.hp >= 10) EXPECT_EQ(p.substr(0, p.size() - 2), card->_hpDigit->text) << c.hp;
    }
    // A blow after the tap: the card follows the unit.
    infantry->setCurrentHp(64);
    infantry->showHp();
    ASSERT_TRUE(w.driver->runUntil([&] { return !infantry->isUpdateHp; }, 10));
    w.driver->runFrames(1);
    EXPECT_EQ(panel.cards()[1]->_textMap->text, "64%");
    EXPECT_EQ(panel.cards()[1]->_hpDigit->text, "6");
}

}  // namespace
}  // namespace gw::test
