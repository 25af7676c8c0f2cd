// The world map screen of the game program: the landscape with the level markers, the level
// select over it, and the popups opened from it (the start and "again" dialogs, the hero panel).
// It takes the frame's pointer (the interface first, then the map: drags past the threshold move
// the camera, a tap chooses a marker) and the input script's gestures and button presses, and
// draws itself under the black overlay. What a choice leads to (the start panel, a battle) is
// the program's: the screen calls its hooks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/LoadError.h"
#include "frontend/WorldMap.h"
#include "frontend/WorldMapView.h"
#include "platform/Camera.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popups.h"

namespace gw {

class PanelSelectLv;

class WorldScreen {
public:
    WorldScreen(Renderer& renderer, Camera& camera);
    ~WorldScreen();
    WorldScreen(const WorldScreen&) = delete;
    WorldScreen& operator=(const WorldScreen&) = delete;

    // Reads the world map; the error names the file and line.
    LoadStatus load(const std::string& tmxPath);

    WorldLevel& world() { return *world_; }
    ui::Canvas& canvas() { return canvas_; }
    ui::Popups& popups() { return popups_; }
    PanelSelectLv* panel() { return panel_; }

    // The camera on the world: its lens, its box, the focus of updateLevel.
    void show(int currentLv, int currentPlayIdx);
    // The level select stops its clocks while the battle shows.
    void hide();
    bool shown() const { return shown_; }
    // The markers follow the progress and the test switch (show every level).
    void refreshMarkers();
    void resize(int width, int height);

    // A scripted tap on a level's marker (brought into view first, as a player would); false
    // when the level has no marker.
    bool tapLevel(int level);
    // Where level's marker shows on the screen (pixels from the lower left), none without one.
    std::optional<Vector2> markerPoint(int level) const;
    // The control of that field name (the popups first, then the panel), active or not.
    ui::Widget* findControl(const std::string& fieldName);
    // Scripted gestures in screen pixels (from the lower left).
    void tapAt(Vector2 screen);
    void dragAt(Vector2 from, Vector2 to, int frames);
    // Presses a control by field name (the popups first, newest on top, then the panel); false
    // when none is active and interactable.
    bool pressButton(const std::string& fieldName);

    // Puts this frame's step of a scripted gesture into the input, as a finger.
    void feedScript(Input& input);
    // One frame: the pointer (unless blocked: the black overlay shows), the glide, the panels.
    void frame(const Input& input, float dt, bool pointerBlocked);
    void draw(float clock);

private:
    void touchBegan(Vector2 p);
    void touchMoved(Vector2 p);
    void touchEnded(Vector2 p);

    Renderer& renderer_;
    Camera& camera_;
    std::unique_ptr<WorldLevel> world_;
    WorldMapView view_;
    ui::Canvas canvas_;
    ui::Popups popups_;
    PanelSelectLv* panel_ = nullptr;
    bool shown_ = false;
    bool panelStarted_ = false;
    // A scripted finger: screen points by frame step, the last one lifts it.
    std::vector<Vector2> gesture_;
    size_t gestureStep_ = 0;
    bool mouseOnMap_ = false;  // the press that is down began on the map, not on the interface
};

}  // namespace gw
