// A script of timed input events for the game program (--input FILE.json): taps on tiles and
// screen points, world map markers, drags, pinches, button presses, screenshots, state dumps and
// steps of the clock the campaign's stamina reads, each at a frame number. The program replays
// them through the same input path as real touches; a resize asks the window for a new size, as
// a person dragging its edge or turning the phone would.
#pragma once

#include <string>
#include <vector>

#include "common/LoadError.h"
#include "common/Math.h"

namespace gw {

struct InputEvent {
    enum class Kind { TapTile, TapScreen, Drag, Pinch, TapButton, Screenshot, Dump, TapLevel, Resize, Clock };
    int frame = 0;
    Kind kind = Kind::TapScreen;
    int tileX = 0, tileY = 0;                // TapTile; Resize: the new width and height in pixels
    int level = 0;                           // TapLevel: the level whose world map marker is tapped
    long long seconds = 0;                   // Clock: how far the clock progression reads moves on
    Vector2 point;                           // TapScreen; Pinch centre
    Vector2 from, to;                        // Drag
    float fromDistance = 0, toDistance = 0;  // Pinch
    int frames = 1;                          // Drag, Pinch: how many frames the gesture takes
    std::string text;                        // TapButton: the control's field name; Screenshot, Dump: the file
};

struct InputScript {
    std::vector<InputEvent> events;  // in frame order (stable for equal frames)
    // The highest frame any event names (-1 for none).
    int lastFrame() const;
};

// Reads a script; any malformed entry rejects the whole file with its index and what is wrong.
Loaded<InputScript> loadInputScript(const std::string& path);
Loaded<InputScript> parseInputScript(const std::string& text, const std::string& fileName);

}  // namespace gw
