#include "app/FrontScreen.h"

#include <algorithm>
#include <cstdio>

#include "frontend/panels/HudConfig.h"
#include "frontend/panels/PanelHero.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"

namespace gw {

namespace {
constexpr float kFixedStep = 1.0f / 60.0f;
constexpr long long kFingerTap = 1;
constexpr Color kBackdrop{0.05f, 0.07f, 0.11f, 1};

// Presses a control by field name, in the open popups first, then on the screen itself;
// false when none is there to press.
bool pressButton(ui::Canvas& canvas, const std::string& fieldName) {
    auto* button = dynamic_cast<ui::Button*>(canvas.popupLayer().find(fieldName));
    if (!button) button = dynamic_cast<ui::Button*>(canvas.root().find(fieldName));
    if (!button || !button->activeInHierarchy() || !button->interactable) return false;
    if (button->onClick) button->onClick();
    return true;
}

ui::Button& screenButton(ui::Widget& parent, const char* fieldName, const char* label, Color color, float y) {
    auto& button = parent.add<ui::Button>(color);
    button.name = fieldName;
    button.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {360, 88});
    button.add<ui::Text>(label, 34, Color{1, 1, 1, 1}, ui::Text::Align::Center).stretch();
    return button;
}
}  // namespace

std::optional<int> showFrontScreen(int level, const FrontScreenRun& run) {
    {
        auto hud = HudConfig::loadIfPresent(Resources::dataDir() + "/ui/hud.json");
        if (!hud) {
            std::fprintf(stderr, "gridwar: %s\n", hud.error().message().c_str());
            return 2;
        }
        HudConfig::Instance() = hud.value();
    }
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
        auto& menu = backdrop.add<ui::Widget>();
        menu.name = "menu";
        menu.stretch();
        auto showHeroPanel = [&] {
            menu.visible = false;
            popups.open("Popups/PanelHero", [&](ui::Popup& p) {
                auto& hero = static_cast<PanelHero&>(p);
                hero.setMapIdx(level);
                hero.startGame = [&chosen](int) { chosen = true; };
                hero.onCancel = [&menu] { menu.visible = true; };
            });
        };
        screenButton(menu, "_buttonPlay", "Play", Color{0.18f, 0.55f, 0.3f, 1}, -60).onClick = showHeroPanel;
        screenButton(menu, "_buttonQuit", "Quit", Color{0.32f, 0.35f, 0.42f, 1}, 60).onClick = [&quit] { quit = true; };
        showHeroPanel();

        const InputScript* script = run.script && *run.script ? &**run.script : nullptr;
        int limit = run.frames ? *run.frames : 0;
        if (limit == 0 && run.headless) limit = std::max(1, script ? script->lastFrame() + 1 : 1);
        Input& input = Input::Instance();
        int frame = 0;
        bool open = true;
        for (; (limit == 0 || frame < limit) && open && !chosen && !quit; ++frame) {
            input.beginFrame();
            if (!display->pumpEvents(input)) open = false;
            std::vector<std::string> shots;
            if (script)
                for (const InputEvent& e : script->events) {
                    Vector2 at{e.point.x, static_cast<float>(h) - e.point.y};
                    if (e.kind == InputEvent::Kind::TapScreen && e.frame == frame) input.touchDown(kFingerTap, at);
                    if (e.kind == InputEvent::Kind::TapScreen && e.frame + 1 == frame) input.touchUp(kFingerTap, at);
                    if (e.kind == InputEvent::Kind::TapButton && e.frame == frame && !pressButton(canvas, e.text))
                        Log::warning("input script: frame " + std::to_string(frame) + ": no button \"" + e.text + "\" to press");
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
        if (chosen) {
            // The rest of the run belongs to the battle.
            if (run.frames && *run.frames > 0) *run.frames = std::max(1, *run.frames - frame);
            if (script) {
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
        if (!run.screenshotFile.empty()) {
            renderer.clear(kBackdrop);
            canvas.draw();
            if (!renderer.savePNG(run.screenshotFile)) result = 1;
        }
    }
    return result.value_or(0);
}

}  // namespace gw
