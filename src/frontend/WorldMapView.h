// Draws the world map: its landscape through the battle's tile drawing, then the level markers
// standing on their cells, far ones first. An open level shows its picture (a town of the
// "build" atlas or a tree) with its number on a plate; the current level is lit, with a
// pulsing ring at its foot; the next level stands greyed with a lock; a level without a battle
// map yet stands greyed with "coming soon".
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "frontend/BattleView.h"
#include "frontend/WorldMap.h"

namespace gw {

class WorldMapView {
public:
    WorldMapView(Renderer& renderer, Camera& camera);
    ~WorldMapView();
    WorldMapView(const WorldMapView&) = delete;
    WorldMapView& operator=(const WorldMapView&) = delete;

    // A whole frame; `clock` (seconds) drives the current marker's pulse.
    void draw(WorldLevel& world, float clock);

private:
    TextureId text(const std::string& s, int size, Color color);
    TextureId buildingTexture(int look);
    TextureId treeTexture(int look);
    void drawMarker(WorldLevel& world, const WorldLevel::WorldLevelItem& item, float clock);
    void drawLabel(const std::string& s, Vector2 centre, int size, Color textColor, Color boxColor);

    Renderer* renderer_;
    Camera* camera_;
    BattleView battle_;
    TextureId whiteTex_ = 0, ringTex_ = 0, boxTex_ = 0;
    std::map<int, TextureId> buildings_, trees_;
    std::map<std::tuple<std::string, int, std::uint32_t>, TextureId> texts_;
};

}  // namespace gw
