/*
 * Runs the two screens that can come before a battle: a menu with the hero panel over it, and the
 * world map. Both work through their own frame loop, which takes scripted events and the real
 * pointer, moves the Scheduler on by a fixed step, draws, saves the screenshots due and presents.
 * The hero screen either ends the run with an exit status or returns nothing, after cutting the
 * caller's frame limit and script down to what the battle has left. The world map returns a status
 * in every case and leaves limit and script as they were. Both work on the shared Input and
 * Scheduler instances.
 */
#include "app/FrontScreen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "frontend/panels/HudConfig.h"
#include "frontend/WorldMapView.h"
#include "frontend/panels/PanelHero.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"
#include "session/BattleSession.h"

namespace gw {

namespace {
// Frames advance by this much whatever the real clock says, so a scripted frame number falls at
// the same scheduler time in each run.
constexpr float kFixedStep = 1.0f / 60.0f;
// The same id goes with the press and the release, which ties the two into one touch.
constexpr long long kFingerTap = 1;
constexpr Color kBackdrop{0.05f, 0.07f, 0.11f, 1};

// Presses a control by field name, in the open popups first, then on the screen itself;
// false when none is there to press.
bool pressButton(ui::Canvas& canvas, const std::string& fieldName) {
    // The cast gives null for a missing name and for a widget that is not a button, and both fall
    // through to the screen's own controls.
    auto* button = dynamic_cast<ui::Button*>(canvas.popupLayer().find(fieldName));
    if (!button) button = dynamic_cast<ui::Button*>(canvas.root().find(fieldName));
    // A hidden or disabled popup button ends the search here; a button of the same name on the
    // screen is not tried instead.
    if (!button || !button->activeInHierarchy() || !button->interactable) return false;
    // A button without a handler still counts as pressed.
    if (button->onClick) button->onClick();
    return true;
}

// The parent owns the new button, so the reference holds as long as the parent keeps it. Callers
// pass y 120 apart for a height of 88, which leaves a gap of 32.
ui::Button& screenButton(ui::Widget& parent, const char* fieldName, const char* label, Color color, float y) {
    auto& button = parent.add<ui::Button>(color);
    button.name = fieldName;
    button.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {360, 88});
    button.add<ui::Text>(label, 34, Color{1, 1, 1, 1}, ui::Text::Align::Center).stretch();
    return button;
}
}  // namespace

// Gives 2 for an unreadable HUD file, 1 when the display cannot be opened or a picture cannot be
// saved, and 0 for a plain end.
std::optional<int> showFrontScreen(int level, const FrontScreenRun& run) {
    {
        auto hud = HudConfig::loadIfPresent(Resources::dataDir() + "/ui/hud.json");
        if (!hud) {
            std::fprintf(stderr, "gridwar: %s\n", hud.error().message().c_str());
            return 2;
        }
        // Must be stored before the canvas is made, which takes its reference size and safe area
        // from this instance.
        HudConfig::Instance() = hud.value();
    }
    // Filled when the caller passes no display, and closed again on return; a display from the
    // caller is merely borrowed.
    std::unique_ptr<Display> own;
    Display* display = run.display;
    if (!display) {
        DisplayOptions options;
        options.width = run.width;
        options.height = run.height;
        options.headless = run.headless;
        std::string error;
        own = createSdlDisplay(options, &error);
        if (!own) {
            std::fprintf(stderr, "gridwar: cannot open the display: %s\n", error.c_str());
            return 1;
        }
        display = own.get();
    }
    Renderer& renderer = display->renderer();
    const int w = renderer.width(), h = renderer.height();
    std::optional<int> result;
    {
        // The popups are built on the canvas and the canvas on the renderer, so they are declared
        // in this order and end in the reverse one.
        ui::Canvas canvas(&renderer, w, h, HudConfig::Instance().reference);
        canvas.setSafeArea(HudConfig::Instance().safeArea(w, h));
        ui::Popups popups(canvas);
        auto& backdrop = canvas.root().add<ui::Image>(kBackdrop);
        backdrop.stretch();
        auto& title = backdrop.add<ui::Text>("GRIDWAR", 44, Color{1, 0.84f, 0.35f, 0.9f}, ui::Text::Align::Center);
        title.place({0.5f, 0}, {0.5f, 0}, {0, 6}, {600, 60});
        popups.registerPopup("Popups/PanelHero", [] { return std::make_unique<PanelHero>(); });

        // Cancel on the hero panel comes back here; Play opens it again, Quit ends the run.
        bool chosen = false, quit = false;
        // A separate layer for the two buttons, so hiding it behind the hero panel leaves the
        // backdrop and title showing.
        auto& menu = backdrop.add<ui::Widget>();
        menu.name = "menu";
        menu.stretch();
        // Captures the locals of this block by reference, so the handlers made from it must not
        // run after the block ends.
        auto showHeroPanel = [&] {
            menu.visible = false;
            popups.open("Popups/PanelHero", [&](ui::Popup& p) {
                // The cast holds because the factory registered under this path makes a PanelHero.
                auto& hero = static_cast<PanelHero&>(p);
                hero.setMapIdx(level);
                // Just sets a flag: the frame in progress is finished and drawn before the loop
                // sees it, so the panel is not torn down inside its own handler.
                hero.startGame = [&chosen](int) { chosen = true; };
                hero.onCancel = [&menu] { menu.visible = true; };
            });
        };
        screenButton(menu, "_buttonPlay", "Play", Color{0.18f, 0.55f, 0.3f, 1}, -60).onClick = showHeroPanel;
        screenButton(menu, "_buttonQuit", "Quit", Color{0.32f, 0.35f, 0.42f, 1}, 60).onClick = [&quit] { quit = true; };
        showHeroPanel();

        const InputScript* script = run.script && *run.script ? &**run.script : nullptr;
        int limit = run.frames ? *run.frames : 0;
        // A headless run without a limit ends after the script: a last frame of 41 gives 42, so
        // frames 0 to 41 are played. Without a script one frame is drawn.
        if (limit == 0 && run.headless) limit = std::max(1, script ? script->lastFrame() + 1 : 1);
        Input& input = Input::Instance();
        int frame = 0;
        bool open = true;
        // On leaving, frame is the number of frames played: a hero confirmed in frame 9 leaves it
        // at 10, which the hand-over below relies on.
        for (; (limit == 0 || frame < limit) && open && !chosen && !quit; ++frame) {
            input.beginFrame();
            // Closing the window still lets this frame run to its end.
            if (!display->pumpEvents(input)) open = false;
            std::vector<std::string> shots;
            if (script)
                for (const InputEvent& e : script->events) {
                    // Script points count y from the opposite edge: with a height of 720, y 100
                    // becomes 620.
                    Vector2 at{e.point.x, static_cast<float>(h) - e.point.y};
                    if (e.kind == InputEvent::Kind::TapScreen && e.frame == frame) input.touchDown(kFingerTap, at);
                    if (e.kind == InputEvent::Kind::TapScreen && e.frame + 1 == frame) input.touchUp(kFingerTap, at);
                    // Calls the button's handler directly, without a touch, so its position on the
                    // screen does not matter.
                    if (e.kind == InputEvent::Kind::TapButton && e.frame == frame && !pressButton(canvas, e.text))
                        Log::warning("input script: frame " + std::to_string(frame) + ": no button \"" + e.text +
                                     "\" to press");
                    // Kept until the frame is drawn, so the picture includes what this frame's
                    // input changed.
                    if (e.kind == InputEvent::Kind::Screenshot && e.frame == frame) shots.push_back(e.text);
                }
            canvas.handleInput(input);
            Scheduler::Instance().update(kFixedStep);
            popups.update();
            canvas.update();
            renderer.clear(kBackdrop);
            canvas.draw();
            for (const std::string& file : shots)
                if (!renderer.savePNG(file)) result = 1;
            renderer.present();
        }
        // With a limit of 100 and 10 frames used, the battle gets 90. The result is kept at 1 or
        // more because 0 would mean no limit at all.
        if (chosen) {
            // The rest of the run belongs to the battle.
            if (run.frames && *run.frames > 0) *run.frames = std::max(1, *run.frames - frame);
            if (script) {
                // Built aside because the script being read is the one replaced. After 10 frames,
                // an event of frame 25 moves to 15 and one of frame 9 is dropped.
                InputScript rest;
                for (InputEvent e : script->events)
                    if (e.frame >= frame) {
                        e.frame -= frame;
                        rest.events.push_back(e);
                    }
                **run.script = std::move(rest);
            }
            return std::nullopt;
        }
        // Drawn again first, since the last frame has already been presented.
        if (!run.screenshotFile.empty()) {
            renderer.clear(kBackdrop);
            canvas.draw();
            if (!renderer.savePNG(run.screenshotFile)) result = 1;
        }
    }
    return result.value_or(0);
}

// Needs run.display to be set, as it opens none itself. Gives 2 when the map cannot be loaded and
// 1 when a picture cannot be saved.
int showWorldScreen(int currentLevel, const FrontScreenRun& run) {
    auto loaded = WorldLevel::load(Resources::dataDir() + "/maps/world.tmx");
    if (!loaded) {
        std::fprintf(stderr, "gridwar: %s\n", loaded.error().message().c_str());
        return 2;
    }
    // Refers into loaded, which has to outlive the loop and the view.
    WorldLevel& world = *loaded.value();
    world.currentLv = currentLevel;
    world.levelExists = [](int level) { return std::filesystem::exists(BattleSession::levelPath(level)); };
    // What a tap chose, on the program's output, until the level select opens on it.
    world.onLevelChosen = [](int level) { std::printf("world map: level %d chosen\n", level); };
    world.onLockedTapped = [](int level) { std::printf("world map: level %d is locked\n", level); };
    Display* display = run.display;
    Renderer& renderer = display->renderer();
    const int h = renderer.height();
    Camera& camera = Camera::main();
    camera.setScreenSize(renderer.width(), h);
    world.initCamera(camera);
    world.updateLevel(false);
    WorldMapView view(renderer, camera);

    const InputScript* script = run.script && *run.script ? &**run.script : nullptr;
    int limit = run.frames ? *run.frames : 0;
    // One frame more than on the hero screen: a last frame of 10 gives 12, so a finger put down in
    // frame 10 can still lift in frame 11.
    if (limit == 0 && run.headless) limit = std::max(1, script ? script->lastFrame() + 2 : 1);
    Input& input = Input::Instance();
    int status = 0;
    // A scripted gesture: screen points per frame (game coordinates), the last one lifts the finger.
    std::vector<std::pair<int, Vector2>> gesture;
    auto flip = [h](Vector2 p) { return Vector2{p.x, static_cast<float>(h) - p.y}; };
    bool open = true;
    for (int frame = 0; (limit == 0 || frame < limit) && open; ++frame) {
        input.beginFrame();
        if (!display->pumpEvents(input)) open = false;
        std::vector<std::string> shots;
        if (script)
            for (const InputEvent& e : script->events) {
                // Events are turned into a gesture in their own frame; a later one replaces
                // whatever is left of the gesture before it.
                if (e.frame != frame) continue;
                if (e.kind == InputEvent::Kind::TapLevel) {
                    if (const auto* item = world.item(e.level)) {
                        // A marker off the screen is brought into view first, as a player would.
                        Vector3 at = world.markerScreenPoint(*item);
                        if (at.z <= 0 || at.x < 0 || at.y < 0 || at.x > renderer.width() || at.y > h) {
                            world.calCameraOffset(item->position, false);
                            // The camera has moved, so the earlier screen point no longer lies on
                            // the marker.
                            at = world.markerScreenPoint(*item);
                        }
                        gesture = {{frame, {at.x, at.y}}, {frame + 1, {at.x, at.y}}};
                    } else {
                        Log::warning("input script: frame " + std::to_string(frame) + ": no marker of level " +
                                     std::to_string(e.level));
                    }
                } else if (e.kind == InputEvent::Kind::TapScreen) {
                    gesture = {{frame, flip(e.point)}, {frame + 1, flip(e.point)}};
                } else if (e.kind == InputEvent::Kind::Drag) {
                    // A drag over 4 frames from frame 20 gives points at 0, 1/4, 1/2, 3/4 and 1 of
                    // the way in frames 20 to 24, then the lift in frame 25.
                    gesture.clear();
                    for (int i = 0; i <= e.frames; ++i) {
                        const float t = static_cast<float>(i) / static_cast<float>(e.frames);
                        gesture.push_back({frame + i, flip(e.from + (e.to - e.from) * t)});
                    }
                    gesture.push_back({frame + e.frames + 1, flip(e.to)});
                } else if (e.kind == InputEvent::Kind::Screenshot) {
                    shots.push_back(e.text);
                }
            }
        // The scripted finger, else the real pointer.
        for (size_t i = 0; i < gesture.size(); ++i) {
            if (gesture[i].first != frame) continue;
            // The place in the list decides the phase: first begins, last ends, the others move. A
            // tap has two entries, so it never moves.
            if (i == 0)
                world.touchBegan(gesture[i].second);
            else if (i + 1 == gesture.size())
                world.touchEnded(gesture[i].second);
            else
                world.touchMoved(gesture[i].second);
        }
        // Two or more fingers reach neither branch, and the mouse is read when no finger is down.
        if (input.touchCount() == 1) {
            const TouchPoint& t = input.touch(0);
            if (t.phase == TouchPoint::Phase::Began)
                world.touchBegan(t.position);
            else if (t.phase == TouchPoint::Phase::Moved)
                world.touchMoved(t.position);
            else if (t.phase == TouchPoint::Phase::Ended)
                world.touchEnded(t.position);
        } else if (input.touchCount() == 0) {
            if (input.mouseButtonDownThisFrame())
                world.touchBegan(input.mousePosition());
            else if (input.mouseButton())
                world.touchMoved(input.mousePosition());
            // Not part of the chain above, so a press and release within one frame still give both
            // a begin and an end.
            if (input.mouseButtonUpThisFrame()) world.touchEnded(input.mousePosition());
        }
        Scheduler::Instance().update(kFixedStep);
        world.update(kFixedStep);
        // The view's time comes from the frame number: frame 90 is 1.5 seconds.
        view.draw(world, static_cast<float>(frame) * kFixedStep);
        for (const std::string& file : shots)
            if (!renderer.savePNG(file)) status = 1;
        renderer.present();
    }
    if (!run.screenshotFile.empty() && !renderer.savePNG(run.screenshotFile)) status = 1;
    return status;
}

}  // namespace gw
