// The terrain card names the terrain and gives its defence and what a step onto it costs the
// unit last shown in a card; the panel says what its gauges and its wheel are.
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

}  // namespace
}  // namespace gw::test
