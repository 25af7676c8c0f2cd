// Draws the markers the map places on tiles: the move area, the attack fringe, targets, the
// chosen tile, tiles that cannot be stopped on, skill tiles and areas, and the pieces of the
// path arrow (pictures of the "player0" atlas). Each marker lies flat on its tile, seen through
// the camera like the tiles are, with a tint by its kind (and its own tint when it has one).
#pragma once

#include <map>
#include <string>

#include "platform/Camera.h"
#include "platform/Renderer.h"

namespace gw {

class LevelMap;

class MarkerView {
public:
    MarkerView(Renderer& renderer, Camera& camera = Camera::main());
    ~MarkerView();
    MarkerView(const MarkerView&) = delete;
    MarkerView& operator=(const MarkerView&) = delete;

    // Draws every marker under the map, the move area first and the arrow last; with showGrid,
    // the lines between the playable tiles under them all.
    void draw(LevelMap& map);
    bool showGrid = false;

    // Frames a target marker cycles through, and how many it shows a second.
    static constexpr int kTargetFrames = 4;
    static constexpr float kTargetFps = 8;
    // The "UI" picture a target marker shows at a clock time: "jiantou" + frame for a marker of
    // the Friendly side, "texiao_Ui_attack__" + frame otherwise.
    static std::string targetFrame(bool friendly, double clock);

private:
    TextureId picture(const std::string& atlas, const std::string& name);
    Renderer* renderer_;
    Camera* camera_;
    void drawGrid(LevelMap& map);
    TextureId fillTex_ = 0, frameTex_ = 0, gridTex_ = 0;
    std::map<std::string, TextureId> pictures_;
};

}  // namespace gw
