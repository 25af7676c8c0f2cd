// Replays an input script's events in the game program: gestures go to the touch harness,
// which feeds them into Input frame by frame as touches would arrive; button presses and state
// dumps happen at once; screenshots are taken once their frame is drawn. The world map's events
// (marker taps) are the program's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/InputScript.h"
#include "common/Math.h"

namespace gw {

class BattleUi;
class TouchDriver;

class ScriptPlayer {
public:
    ScriptPlayer(const InputScript& script, int screenHeight) : script_(script), height_(screenHeight) {}

    // Starts the events of frame `frame`; false when a dump could not be written.
    bool start(int frame, TouchDriver& driver, BattleUi& ui);
    // The window size the script asks for in that frame (none: no resize).
    std::optional<std::pair<int, int>> resize(int frame) const;
    // The screen's height changed (script points count from its upper left).
    void setScreenHeight(int height) { height_ = height; }
    // Files to write once frame `frame` is drawn.
    std::vector<std::string> screenshots(int frame) const;
    // Writes the frame's state dumps; false when one could not be written.
    bool dumps(int frame) const;
    // The text of a state dump (the battle's, unless the program adds to it).
    std::function<std::string()> dumpText;

private:
    bool writeDump(const std::string& file) const;
    // Script points count from the upper left, as in a screenshot; game points from the lower left.
    Vector2 screen(Vector2 p) const { return {p.x, static_cast<float>(height_) - p.y}; }

    const InputScript& script_;
    int height_;
};

}  // namespace gw
