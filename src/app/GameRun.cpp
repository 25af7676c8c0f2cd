#include "app/GameRun.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "ai/AIPlayer.h"
#include "battle/GameManager.h"
#include "frontend/panels/HudConfig.h"
#include "platform/GameFont.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebDisplay.h"
#else
#include "platform/sdl/SdlDisplay.h"
#endif
#include "scripting/TaskManager.h"

namespace gw {

namespace {

// Playing by taps: the longest run (an hour of play).
constexpr int kMostTapFrames = 60 * 60 * 60;

}  // namespace

GameRun::GameRun(Options options, PerfLog& perf) : o_(std::move(options)), perf_(perf) {}

std::optional<int> GameRun::open(const char* programPath) {
    if (auto quit = openSettings(programPath)) return quit;
    if (auto quit = openDisplay()) return quit;
    openSound(programPath);
    if (!o_.replayFile.empty()) return openReplay();
    // Without --level or --map the run is the whole game: the loading screen, then the world map.
    if (o_.wantsGame()) return openGame();
    if (auto quit = openBattle()) return quit;
    if (auto quit = setUpScreen()) return quit;
    if (auto quit = setUpRun()) return quit;
    if (auto quit = setUpPlayers()) return quit;
    if (o_.online) joinOnline();
    return std::nullopt;
}

// The data folder, the font, the random source, the stored settings, the input script and the
// game's configuration.
std::optional<int> GameRun::openSettings(const char* programPath) {
    Resources::setDataDir(Resources::locateDataDir(o_.dataDir, programPath));
    GameFont::setFile(GameFont::locate(o_.fontFile, programPath));
    Random::Instance().setSeed(o_.seed);
    if (!Settings::Instance().open(o_.saveDir.empty() ? Settings::defaultDirectory() : o_.saveDir) &&
        !o_.saveDir.empty())
        return failRun(o_.saveDir + ": cannot use this folder for the stored settings");

    if (!o_.inputFile.empty()) {
        auto loaded = loadInputScript(o_.inputFile);
        if (!loaded) return failRun(loaded.error().message());
        script_ = std::move(loaded.value());
    }

    // The player's settings: the language and the volumes at once. A run played by an input
    // script or by taps keeps its frames' timeline: it starts at speed x1 and, unless stored
    // otherwise, without the question before End Round (its taps of "_buttonEnd" end the round).
    const bool scripted = script_.has_value() || !o_.tapsFile.empty();
    settings_ = GameSettings::load(!scripted);
    if (scripted) settings_.battleSpeed = 1;
    settings_.apply();

    if (auto err = BattleSession::loadConfiguration()) return failRun(err->message());
    return openServices();
}

// The window, or the off-screen surface of a headless run.
std::optional<int> GameRun::openDisplay() {
    DisplayOptions displayOptions;
    displayOptions.width = o_.width;
    displayOptions.height = o_.height;
    displayOptions.headless = o_.headless;
    std::string displayError;
#ifdef __EMSCRIPTEN__
    display_ = createWebDisplay(displayOptions, &displayError);
#else
    display_ = createSdlDisplay(displayOptions, &displayError);
#endif
    if (!display_) return failRun("cannot open the display: " + displayError, 1);
    return std::nullopt;
}

// The level (with its scripting) or the map file, the watched side's sight, and the fade in
// from black.
std::optional<int> GameRun::openBattle() {
    path_ = !o_.mapFile.empty() ? o_.mapFile : BattleSession::levelPath(o_.levelNumber());
    BattleSession& session = session_.emplace();
    BattleSession::Options options;
    options.personPlaysFriendly = !o_.aiVsAi;
    options.seed = o_.seed;
    options.level = -1;
    options.autoAdvance = o_.aiVsAi;  // a person clicks through dialogues; the computer does not wait
    camera_ = &Camera::main();
    LevelStart& levelStart = levelStart_.emplace();
    if (o_.online) prepareOnline();
    if (o_.mapFile.empty()) {
        const int idx = o_.levelNumber();
        // A level the campaign does not have yet is not played as another level's map.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path_, ec))
            return failRun(path_ + ": no such level (" + std::to_string(idx) + ")");
        if (o_.online) checkRoomFile(idx, options.seed);
        if (auto err = levelStart.startGame(idx, session, options, *camera_)) return failRun(err->message());
        if (!session.map()) return failRun(path_ + ": there is no map for level " + std::to_string(idx));
        playBattleMusic(idx);
    } else {
        if (auto err = session.open(path_, options)) return failRun(err->message());
        levelStart.isStarRound = true;
    }
    if (!session.map()) return failRun(path_ + ": no battle map was built");
    if (!o_.watchSide.empty()) {
        // Both sides stay computer-played; the screen takes the watched side's sight.
        if (!o_.aiVsAi) return failRun("--watch: needs --ai-vs-ai");
        auto& gm = GameManager::Instance();
        gm._myPlayer = gm.getPlayer(o_.watchSide == "Friendly" ? Ownner::Friendly : Ownner::Enemy);
        session.map()->initFogMap();
    }
    auto transitions = SwitchBlack::Timing::loadIfPresent(Resources::dataDir() + "/ui/transitions.json");
    if (!transitions) return failRun(transitions.error().message());

    // The level opened behind the black overlay; when the fade ends, the game-start pass runs
    // and a computer side that moves first starts by itself.
    SwitchBlack& switchBlack = switchBlack_.emplace(&levelStart);
    switchBlack.timing = transitions.value();
    switchBlack.onGameStartPass = [] { startComputerTurnIfDue(); };
    switchBlack.playGameInFromBlack();
    return std::nullopt;
}

// The battle view and its camera, the battle interface, and the camera rules of the map.
std::optional<int> GameRun::setUpScreen() {
    Camera& camera = *camera_;
    LevelMap& map = *session_->map();
    view_.emplace(display_->renderer(), camera);
    BattleView::setBattleLens(camera);
    camera.setScreenSize(display_->renderer().width(), display_->renderer().height());
    // The battle interface over the map: the panel of the side to move and the popups (the
    // round banner keeps its time on the scheduler; the result shows when the battle ends).
    {
        auto hud = HudConfig::loadIfPresent(Resources::dataDir() + "/ui/hud.json");
        if (!hud) return failRun(hud.error().message());
        HudConfig::Instance() = hud.value();
    }
    BattleUi& ui = ui_.emplace(&display_->renderer(), display_->renderer().width(), display_->renderer().height());
    ui.install(GameManager::Instance());
    // End Round asks first while units can still act, as the settings say.
    ui.panelMain().askBeforeEndRound = settings_.confirmEndRound;
    addPauseButton();
    ui.bannerWaitsForDialogue = true;
    // The map's camera rules with the box from the view, in the part of the screen the panels
    // leave free: the local side's units and as much of the map as fits at a readable size.
    map._cameraBoxFromView = true;
    map.cameraMoveSize();
    fitScreen();
    pinch_ = &LevelMap::scaleByTwoFinger();
    pinch_->updateCameraScale(false);
    // The computer does not play on behind an open dialogue: its turn waits for the reader.
    AIPlayer::holdTurn = [] { return !TaskManager::Instance().dialogues().empty(); };
    // The map's camera controller comes with the screen, and a house card if one is ready.
    cameraController_.emplace(camera);
    // The computer's turn keeps the unit or building that acts in view.
    AIPlayer::cameraLookAt = [this](Vector3Int tile) {
        if (LevelMap* m = session_->map())
            m->cameraLookAt(m->getWorldPosByTile(tile), GameManager::Instance().getActorByTile(tile), {});
    };
    return std::nullopt;
}

// The frame limit, the moments file and the input script's player.
std::optional<int> GameRun::setUpRun() {
    // Headless runs end by themselves: after --frames, else after the script's last event.
    frameLimit_ = o_.frames;
    // Playing by taps goes on until the battle is over (and its result shows a while).
    if (!o_.tapsFile.empty() && frameLimit_ == 0) frameLimit_ = kMostTapFrames;
    if (frameLimit_ == 0 && o_.headless) frameLimit_ = std::max(1, script_ ? script_->lastFrame() + 1 : 1);
    if (script_ && frameLimit_ > 0 && script_->lastFrame() >= frameLimit_)
        Log::warning("input script: events after frame " + std::to_string(frameLimit_ - 1) + " are not played");
    if (!o_.tapsFile.empty() && o_.aiVsAi)
        return failRun("--play-by-taps: the computer plays both sides with --ai-vs-ai");

    // What happens in each frame, for picking the frames of screenshots.
    if (!o_.momentsFile.empty()) {
        moments_.open(o_.momentsFile);
        if (!moments_) return failRun(o_.momentsFile + ": cannot write the file");
    }
    if (script_) {
        player_.emplace(*script_, o_.height);
        player_->dumpText = [this] { return dumpText(); };
    }
    return std::nullopt;
}

// Who plays the battle on screen: the input script's gestures through the touch harness, plain
// taps, or a person; and the markers over the tiles.
std::optional<int> GameRun::setUpPlayers() {
    driver_.emplace(*session_, *ui_, *camera_);
    MarkerView& markers = markers_.emplace(display_->renderer(), *camera_);
    markers.showGrid = settings_.showGrid;
    view_->overTiles = [&markers](LevelMap& map) { markers.draw(map); };
    if (!o_.tapsFile.empty()) tapper_.emplace(*session_, *ui_);
    return std::nullopt;
}

}  // namespace gw
