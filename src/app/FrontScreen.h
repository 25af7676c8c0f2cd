// The game's front screen while the world map does not exist yet: the hero panel of the
// first level over the game's backdrop. It plays the same kinds of input as the battle
// (mouse or finger taps, and an input script's screen taps, button taps and screenshots),
// and hands what is left of the run to the battle once the player confirms a hero. Cancel on
// the hero panel comes back to the front screen itself, whose Play button ("_buttonPlay")
// opens the panel again and whose Quit button ("_buttonQuit") ends the run.
#pragma once

#include <optional>
#include <string>

#include "app/InputScript.h"
#include "platform/Display.h"

namespace gw {

struct FrontScreenRun {
    int width = 1280, height = 720;
    bool headless = false;
    // The run's frame limit (0: none); the frames this screen used are taken off it.
    int* frames = nullptr;
    // Written when the run ends on this screen.
    std::string screenshotFile;
    // The events of this screen are played and taken out; the rest then count from the
    // battle's first frame.
    std::optional<InputScript>* script = nullptr;
    // The window (or off-screen surface) to show the screen in; the battle goes on in it.
    Display* display = nullptr;
};

// Shows the hero panel of level until the player confirms a hero (none: the battle opens,
// the battle manager holds the chosen heroes) or the run ends here (the exit status): Quit,
// the window closing, or the frame limit.
std::optional<int> showFrontScreen(int level, const FrontScreenRun& run);

}  // namespace gw
