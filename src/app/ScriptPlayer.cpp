/*
 * Turns the events of an input script into actions for a given frame. start() queues gestures on
 * the touch driver and carries out button presses and dumps at once, while resize(), screenshots()
 * and dumps() answer for their own kinds without touching the driver. No position in the script is
 * kept: every call scans the whole list.
 */
#include "app/ScriptPlayer.h"

#include <cstdio>
#include <fstream>

#include "battle/StateDump.h"
#include "frontend/panels/BattleUi.h"
#include "interaction/TouchDriver.h"
#include "platform/Log.h"

namespace gw {

bool ScriptPlayer::start(int frame, TouchDriver& driver, BattleUi& ui) {
    bool ok = true;
    for (const auto& e : script_.events) {
        // Events need no sorting by frame; those of the same frame run in list order.
        if (e.frame != frame) continue;
        switch (e.kind) {
            case InputEvent::Kind::TapTile: driver.queueTap(driver.tapPointOf({e.tileX, e.tileY, 0})); break;
            case InputEvent::Kind::TapScreen: driver.queueTap(screen(e.point)); break;
            case InputEvent::Kind::Drag: driver.queueDrag(screen(e.from), screen(e.to), e.frames); break;
            case InputEvent::Kind::Pinch:
                driver.queuePinch(screen(e.point), e.fromDistance, e.toDistance, e.frames);
                break;
            case InputEvent::Kind::TapButton:
                if (!ui.pressButton(e.text))
                    Log::warning("input script: frame " + std::to_string(e.frame) + ": no active button \"" + e.text +
                                 "\"");
                break;
            case InputEvent::Kind::Dump:
                // A failed dump is remembered but the remaining events still run.
                if (!writeDump(e.text)) ok = false;
                break;
            case InputEvent::Kind::TapLevel:
                Log::warning("input script: frame " + std::to_string(e.frame) + ": tapLevel needs the world map");
                break;
            // The first two kinds are picked up by screenshots() and resize(); Clock does nothing
            // in this class.
            case InputEvent::Kind::Screenshot:
            case InputEvent::Kind::Resize:
            case InputEvent::Kind::Clock: break;
        }
    }
    return ok;
}

// Writes the same dumps as start() but none of the gestures or presses, so calling both for one
// frame writes each file twice.
bool ScriptPlayer::dumps(int frame) const {
    bool ok = true;
    for (const auto& e : script_.events)
        if (e.kind == InputEvent::Kind::Dump && e.frame == frame && !writeDump(e.text)) ok = false;
    return ok;
}

bool ScriptPlayer::writeDump(const std::string& file) const {
    std::ofstream out(file, std::ios::binary);
    out << (dumpText ? dumpText() : stateDumpText());
    if (out) return true;
    std::fprintf(stderr, "gridwar: %s: cannot be written\n", file.c_str());
    return false;
}

// The event's tile fields carry width and height here. With two resizes in one frame the later one
// wins.
std::optional<std::pair<int, int>> ScriptPlayer::resize(int frame) const {
    std::optional<std::pair<int, int>> size;
    for (const auto& e : script_.events)
        if (e.kind == InputEvent::Kind::Resize && e.frame == frame) size = {e.tileX, e.tileY};
    return size;
}

std::vector<std::string> ScriptPlayer::screenshots(int frame) const {
    std::vector<std::string> out;
    for (const auto& e : script_.events)
        if (e.kind == InputEvent::Kind::Screenshot && e.frame == frame) out.push_back(e.text);
    return out;
}

}  // namespace gw
