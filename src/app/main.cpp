// gridwar: the game program. Opens a battle (a level by number or a map file), then runs the
// main loop: input -> battle frame (object updates, scheduler, tweens) -> drawing. In a window
// the clock follows real frame time; headless it advances by fixed 1/60 s steps, so a headless
// run with the same level, seed and input makes the same decisions every time.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/AIPlayer.h"
#include "app/FrontScreen.h"
#include "app/InputScript.h"
#include "app/PerfLog.h"
#include "battle/GameManager.h"
#include "battle/StateDump.h"
#include "session/BattleSession.h"
#include "frontend/BattleView.h"
#include "frontend/LevelStart.h"
#include "frontend/MarkerView.h"
#include "frontend/SwitchBlack.h"
#include "frontend/panels/BattleUi.h"
#include "frontend/panels/HudConfig.h"
#include "interaction/TapPlayer.h"
#include "interaction/TouchDriver.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/sdl/SdlDisplay.h"
#include "units/WarActor.h"

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
constexpr float kLongestStep = 0.1f;  // a stalled window does not jump the game ahead
// Playing by taps: the longest run (an hour of play), and the frames the result shows before the end.
constexpr int kMostTapFrames = 60 * 60 * 60, kResultFrames = 180;

int fail(const std::string& message, int status = 2) {
    std::fprintf(stderr, "gridwar: %s\n", message.c_str());
    return status;
}

// Reads "WxH" (digits, 'x', digits).
bool parseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size() || x > 5 || text.size() - x - 1 > 5) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    w = std::stoi(text.substr(0, x));
    h = std::stoi(text.substr(x + 1));
    return true;
}

// Replays a script's events: gestures go to the touch harness, which feeds them into Input
// frame by frame as touches would arrive; button presses and state dumps happen at once.
class ScriptPlayer {
public:
    ScriptPlayer(const gw::InputScript& script, int screenHeight) : script_(script), height_(screenHeight) {}

    // Starts the events of frame `frame`; false when a dump could not be written.
    bool start(int frame, gw::TouchDriver& driver, gw::BattleUi& ui) {
        bool ok = true;
        for (const auto& e : script_.events) {
            if (e.frame != frame) continue;
            switch (e.kind) {
                case gw::InputEvent::Kind::TapTile: driver.queueTap(driver.tileToScreen({e.tileX, e.tileY, 0})); break;
                case gw::InputEvent::Kind::TapScreen: driver.queueTap(screen(e.point)); break;
                case gw::InputEvent::Kind::Drag: driver.queueDrag(screen(e.from), screen(e.to), e.frames); break;
                case gw::InputEvent::Kind::Pinch:
                    driver.queuePinch(screen(e.point), e.fromDistance, e.toDistance, e.frames);
                    break;
                case gw::InputEvent::Kind::TapButton:
                    if (!ui.pressButton(e.text))
                        gw::Log::warning("input script: frame " + std::to_string(e.frame) + ": no active button \"" +
                                         e.text + "\"");
                    break;
                case gw::InputEvent::Kind::Dump: {
                    std::ofstream out(e.text, std::ios::binary);
                    out << gw::stateDumpText();
                    if (!out) {
                        std::fprintf(stderr, "gridwar: %s: cannot be written\n", e.text.c_str());
                        ok = false;
                    }
                    break;
                }
                case gw::InputEvent::Kind::Screenshot: break;
            }
        }
        return ok;
    }

    // Files to write once frame `frame` is drawn.
    std::vector<std::string> screenshots(int frame) const {
        std::vector<std::string> out;
        for (const auto& e : script_.events)
            if (e.kind == gw::InputEvent::Kind::Screenshot && e.frame == frame) out.push_back(e.text);
        return out;
    }

private:
    // Script points count from the upper left, as in a screenshot; game points from the lower left.
    gw::Vector2 screen(gw::Vector2 p) const { return {p.x, static_cast<float>(height_) - p.y}; }

    const gw::InputScript& script_;
    int height_;
};

}  // namespace

int main(int argc, char** argv) {
    gw::PerfLog perf;
    CLI::App app{"gridwar: a turn-based tactical war game"};
    int level = 0;
    std::string mapFile, sizeText = "1280x720", dataDir, saveDir, screenshotFile, inputFile, perfFile;
    unsigned long long seed = 1;
    bool aiVsAi = false, headless = false;
    int frames = 0;
    auto* levelOpt = app.add_option("--level", level, "level number to play")->check(CLI::NonNegativeNumber);
    auto* mapOpt = app.add_option("--map", mapFile, "map file (TMX) to play, without level scripting");
    levelOpt->excludes(mapOpt);
    app.add_flag("--ai-vs-ai", aiVsAi, "the computer plays both sides");
    app.add_option("--seed", seed, "seed of the random source");
    app.add_option("--size", sizeText, "screen size WxH (default 1280x720)");
    app.add_option("--data", dataDir, "data folder");
    app.add_option("--save", saveDir, "folder of the stored settings");
    app.add_flag("--headless", headless, "draw off-screen; no display needed");
    app.add_option("--frames", frames, "quit after K frames")->check(CLI::Range(1, 1000000000));
    app.add_option("--screenshot", screenshotFile, "write the last frame as a PNG file");
    app.add_option("--input", inputFile, "script of timed input events (JSON)");
    std::string tapsFile;
    app.add_option("--play-by-taps", tapsFile,
                   "the local side is played by plain taps on tiles and buttons, as a new player would; "
                   "the taps are written to this file as an input script that replays the run");
    app.add_option("--perf", perfFile, "write frame times and memory of the run to this JSON file");
    std::string watchSide, momentsFile;
    app.add_option("--moments", momentsFile,
                   "write one JSON line per frame: units walking and striking, the open popup, the round");
    app.add_option("--watch", watchSide, "with --ai-vs-ai: show the battle as this side sees it (its fog)")
        ->check(CLI::IsMember({"Friendly", "Enemy"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return fail(e.what());
    }

    int width = 0, height = 0;
    if (!parseSize(sizeText, width, height))
        return fail("--size: expected WxH, e.g. 1280x720, not \"" + sizeText + "\"");
    if (width < 16 || height < 16 || width > 16384 || height > 16384)
        return fail("--size: each side must lie between 16 and 16384 pixels");

    gw::Resources::setDataDir(gw::Resources::locateDataDir(dataDir, argv[0]));
    gw::Random::Instance().setSeed(seed);
    if (!gw::Settings::Instance().open(saveDir.empty() ? gw::Settings::defaultDirectory() : saveDir) &&
        !saveDir.empty())
        return fail(saveDir + ": cannot use this folder for the stored settings");

    std::optional<gw::InputScript> script;
    if (!inputFile.empty()) {
        auto loaded = gw::loadInputScript(inputFile);
        if (!loaded) return fail(loaded.error().message());
        script = std::move(loaded.value());
    }

    if (auto err = gw::BattleSession::loadConfiguration()) return fail(err->message());
    // The front screen (world map) does not exist yet: without --level or --map, the hero panel
    // of level 1 comes first and level 1 opens with the chosen hero.
    gw::DisplayOptions displayOptions;
    displayOptions.width = width;
    displayOptions.height = height;
    displayOptions.headless = headless;
    std::string displayError;
    auto display = gw::createSdlDisplay(displayOptions, &displayError);
    if (!display) return fail("cannot open the display: " + displayError, 1);
    if (!*levelOpt && mapFile.empty())
        if (auto quit = gw::showFrontScreen(1, {width, height, headless, &frames, screenshotFile, &script, display.get()}))
            return *quit;
    const std::string path = !mapFile.empty() ? mapFile : gw::BattleSession::levelPath(*levelOpt ? level : 1);
    gw::BattleSession session;
    gw::BattleSession::Options options;
    options.personPlaysFriendly = !aiVsAi;
    options.seed = seed;
    options.level = -1;
    options.autoAdvance = aiVsAi;  // a person clicks through dialogues; the computer does not wait
    gw::Camera& camera = gw::Camera::main();
    gw::LevelStart levelStart;
    if (mapFile.empty()) {
        const int idx = *levelOpt ? level : 1;
        if (auto err = levelStart.startGame(idx, session, options, camera)) return fail(err->message());
        if (!session.map()) return fail(path + ": there is no map for level " + std::to_string(idx));
    } else {
        if (auto err = session.open(path, options)) return fail(err->message());
        levelStart.isStarRound = true;
    }
    if (!session.map()) return fail(path + ": no battle map was built");
    if (!watchSide.empty()) {
        // Both sides stay computer-played; the screen takes the watched side's sight.
        if (!aiVsAi) return fail("--watch: needs --ai-vs-ai");
        auto& gm = gw::GameManager::Instance();
        gm._myPlayer = gm.getPlayer(watchSide == "Friendly" ? gw::Ownner::Friendly : gw::Ownner::Enemy);
        session.map()->initFogMap();
    }
    auto transitions = gw::SwitchBlack::Timing::loadIfPresent(gw::Resources::dataDir() + "/ui/transitions.json");
    if (!transitions) return fail(transitions.error().message());

    // The level opened behind the black overlay; when the fade ends, the game-start pass runs
    // and a computer side that moves first starts by itself.
    gw::SwitchBlack switchBlack(&levelStart);
    switchBlack.timing = transitions.value();
    switchBlack.onGameStartPass = [] { gw::startComputerTurnIfDue(); };
    switchBlack.playGameInFromBlack();

    gw::BattleView view(display->renderer(), camera);
    // The battle lens and a height that shows the map's ground (the fog layer reaches past it);
    // then the map's own camera rules take over: the view size as the camera box sees it, the
    // start over the map centre, the box.
    gw::BattleView::setBattleLens(camera);
    camera.setScreenSize(display->renderer().width(), display->renderer().height());
    if (gw::Vector2 lo, hi; session.map()->_tilemapBase && gw::BattleView::tileBounds(*session.map()->_tilemapBase, lo, hi))
    {
        gw::BattleView::frameBounds(camera, lo, hi);
        gw::BattleView::fitInside(camera, lo, hi);
    }
    gw::LevelMap::matchOrthographicSize(camera);
    // The battle interface over the map: the panel of the side to move and the popups (the
    // round banner keeps its time on the scheduler; the result shows when the battle ends).
    {
        auto hud = gw::HudConfig::loadIfPresent(gw::Resources::dataDir() + "/ui/hud.json");
        if (!hud) return fail(hud.error().message());
        gw::HudConfig::Instance() = hud.value();
    }
    gw::BattleUi ui(&display->renderer(), display->renderer().width(), display->renderer().height());
    ui.install(gw::GameManager::Instance());
    session.map()->_cameraBoxFromView = true;
    session.map()->cameraMoveSize();
    session.map()->updateCameraSize();
    auto& pinch = gw::LevelMap::scaleByTwoFinger();
    pinch.updateCameraScale(false);
    // The computer's turn keeps the unit or building that acts in view.
    gw::AIPlayer::cameraLookAt = [&session](gw::Vector3Int tile) {
        if (gw::LevelMap* map = session.map())
            map->cameraLookAt(map->getWorldPosByTile(tile), gw::GameManager::Instance().getActorByTile(tile), {});
    };

    // Headless runs end by themselves: after --frames, else after the script's last event.
    int frameLimit = frames;
    // Playing by taps goes on until the battle is over (and its result shows a while).
    if (!tapsFile.empty() && frameLimit == 0) frameLimit = kMostTapFrames;
    if (frameLimit == 0 && headless) frameLimit = std::max(1, script ? script->lastFrame() + 1 : 1);
    if (script && frameLimit > 0 && script->lastFrame() >= frameLimit)
        gw::Log::warning("input script: events after frame " + std::to_string(frameLimit - 1) + " are not played");

    // What happens in each frame, for picking the frames of screenshots.
    std::ofstream moments;
    if (!momentsFile.empty()) {
        moments.open(momentsFile);
        if (!moments) return fail(momentsFile + ": cannot write the file");
    }
    std::optional<ScriptPlayer> player;
    if (script) player.emplace(*script, height);
    gw::TouchDriver driver(session, ui, camera);
    gw::MarkerView markers(display->renderer(), camera);
    view.overTiles = [&markers](gw::LevelMap& map) { markers.draw(map); };
    std::optional<gw::TapPlayer> tapper;
    nlohmann::json taps = nlohmann::json::array();
    int overFrame = -1;
    if (!tapsFile.empty()) {
        if (aiVsAi) return fail("--play-by-taps: the computer plays both sides with --ai-vs-ai");
        tapper.emplace(session, ui);
    }
    gw::Input& input = gw::Input::Instance();
    double last = display->realSeconds();
    int status = 0;
    // A person only ever gets legal commands offered: a refused one fails a run played by taps.
    if (tapper) gw::LevelMap::onCommandRefused = [&status](const std::string&) { status = 1; };
    for (int frame = 0; frameLimit == 0 || frame < frameLimit; ++frame) {
        const double cpu0 = gw::PerfLog::threadCpuMs(), work0 = gw::PerfLog::nowMs();
        input.beginFrame();
        if (!display->pumpEvents(input)) break;
        if (player && !player->start(frame, driver, ui)) status = 1;
        if (tapper && !switchBlack.active()) {
            for (const auto& tap : tapper->decide(frame)) {
                if (tap.kind == gw::TapPlayer::Tap::Kind::Tile) {
                    driver.queueTap(driver.tileToScreen(tap.tile));
                    taps.push_back({{"frame", frame}, {"tapTile", {tap.tile.x, tap.tile.y}}});
                } else {
                    ui.pressButton(tap.button);
                    taps.push_back({{"frame", frame}, {"tapButton", tap.button}});
                }
            }
            if (overFrame < 0 && gw::GameManager::Instance().IsOver()) overFrame = frame;
            if (overFrame >= 0 && frame >= overFrame + kResultFrames) break;
        }
        driver.feed(input);
        // The black overlay takes every press while it shows.
        if (switchBlack.active()) input.reset();
        // The wheel zooms at the pointer unless the pointer is over the interface.
        if (input.wheelSteps() != 0 && !ui.canvas().isPointerOverControl(input.wheelPosition()))
            pinch.wheelAt(input.wheelSteps(), input.wheelPosition(), camera);
        // The right or middle button drags the view, the ground following the pointer.
        if (const gw::Vector2 d = input.panDelta(); (d.x != 0 || d.y != 0) && session.map())
            session.map()->cameraMoveWithPointer(input.panPosition() - d, input.panPosition(), camera);
        // The interface takes a press over it; else two fingers zoom and the map reads the
        // press, drag or release.
        gw::TouchDriver::routeFrame(input, ui, session.map(), camera);
        // A replayed or recorded run keeps the fixed steps in a window too, so it plays the same.
        float dt = kFixedStep;
        if (!headless && !script && !tapper) {
            double now = display->realSeconds();
            dt = frame == 0 ? kFixedStep : static_cast<float>(std::clamp(now - last, 0.0, double{kLongestStep}));
            last = now;
        }
        session.frame(dt);
        // The battle camera keeps only its pitch.
        camera.eulerAngles.y = camera.eulerAngles.z = 0;
        if (gw::LevelMap* map = session.map()) view.draw(*map);
        ui.update();
        // A watched battle is the computer's on both sides: no end-round button.
        if (!watchSide.empty() && ui.panelMain()._buttonEnd) ui.panelMain()._buttonEnd->visible = false;
        ui.draw();
        switchBlack.draw(display->renderer());
        if (player)
            for (const auto& file : player->screenshots(frame))
                if (!display->renderer().savePNG(file)) status = 1;
        if (moments) {
            int walking = 0, striking = 0;
            std::vector<gw::WarActor*> units;
            session.root().collect(units);
            for (gw::WarActor* u : units) {
                if (u->isDestroyed() || !u->_bodyVisible) continue;
                if (u->_stateName == "go" || u->_stateName == "up") ++walking;
                if (u->_stateName.rfind("attack", 0) == 0) ++striking;
            }
            moments << nlohmann::json{{"frame", frame}, {"walking", walking}, {"striking", striking},
                                      {"popup", ui.popups().currentPath()}, {"fade", switchBlack.alpha()},
                                      {"round", gw::GameManager::Instance()._round}}
                           .dump()
                    << "\n";
        }
        const double work = gw::PerfLog::nowMs() - work0;
        display->renderer().present();
        if (!perfFile.empty()) perf.frame(gw::PerfLog::threadCpuMs() - cpu0, work);
    }
    if (!screenshotFile.empty()) {
        // Drawn once more (no time passes): a window's frame is gone once it is shown.
        if (gw::LevelMap* map = session.map()) view.draw(*map);
        ui.draw();
        switchBlack.draw(display->renderer());
        if (!display->renderer().savePNG(screenshotFile)) status = 1;
    }
    if (tapper) {
        std::ofstream out(tapsFile, std::ios::binary);
        out << "[\n";
        for (size_t i = 0; i < taps.size(); ++i) out << "  " << taps[i].dump() << (i + 1 < taps.size() ? ",\n" : "\n");
        out << "]\n";
        if (!out) return fail(tapsFile + ": cannot write the taps", 1);
        gw::Log::info(tapsFile + ": " + std::to_string(taps.size()) + " taps, the battle " +
                      (overFrame >= 0 ? "over at frame " + std::to_string(overFrame) : std::string("not over")));
    }
    if (!perfFile.empty()) {
        nlohmann::json about{{"map", path}, {"size", sizeText}, {"headless", headless}, {"aiVsAi", aiVsAi},
                             {"seed", seed}};
        if (!perf.write(perfFile, about)) return fail(perfFile + ": cannot write the figures", 1);
    }
    return status;
}
