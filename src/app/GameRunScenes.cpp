// The game around its battles: the loading screen, the world map with the level select, the
// start and "again" dialogs, and the ways into a battle (behind the black overlay) and out of
// it (the result panel's back button returns to the world map). A scene change asked for in
// the middle of a frame (an overlay's midpoint, a button) is done once the frame's updates are
// over, so nothing is taken away while it is still running.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/GameRun.h"
#include "ai/AIPlayer.h"
#include "battle/GameManager.h"
#include "battle/StateDump.h"
#include "common/Utils.h"
#include "frontend/panels/HudConfig.h"
#include "frontend/panels/LevelPopups.h"
#include "frontend/panels/PanelHero.h"
#include "frontend/panels/PanelSelectLv.h"
#include "frontend/panels/PanelSettings.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "session/BattleReplay.h"
#include "platform/ui/Controls.h"
#include "scripting/TaskManager.h"
#include "units/UnitSounds.h"

namespace gw {

namespace {

constexpr Color kLoadingBackdrop{0.05f, 0.07f, 0.11f, 1};
// Choosing a level on the world map: won, it pays 1 stamina and 1 gold; it costs 2 stamina.
constexpr int kRewardTiLi = 1, kRewardGold = 1, kStartCost = 2;
// The loading screen's steps: the world map, its pictures, a battle left behind, then the world.
constexpr int kLoadingSteps = 4;

}  // namespace

std::optional<int> GameRun::openGame() {
    game_ = true;
    scene_ = Scene::Loading;
    camera_ = &Camera::main();
    {
        auto hud = HudConfig::loadIfPresent(Resources::dataDir() + "/ui/hud.json");
        if (!hud) return failRun(hud.error().message());
        HudConfig::Instance() = hud.value();
    }
    auto transitions = SwitchBlack::Timing::loadIfPresent(Resources::dataDir() + "/ui/transitions.json");
    if (!transitions) return failRun(transitions.error().message());
    session_.emplace();
    LevelStart& levelStart = levelStart_.emplace();
    SwitchBlack& switchBlack = switchBlack_.emplace(&levelStart);
    switchBlack.timing = transitions.value();
    switchBlack.onGameStartPass = [] { startComputerTurnIfDue(); };
    switchBlack.clearMap = [this] {
        deferred_.push_back([this] {
            dropBattleScreen();
            session_->close();
        });
    };
    // The outside services start with the loading screen.
    startServices();
    // Development: open the world with more levels, without storing it.
    if (o_.currentLevel > 0) GameManager::Instance()._currentLv = o_.currentLevel;

    // The loading screen: the game's name, a line and a bar that fills as the steps are done.
    Renderer& renderer = display_->renderer();
    ui::Canvas& canvas = loadingCanvas_.emplace(&renderer, renderer.width(), renderer.height(),
                                                HudConfig::Instance().reference);
    canvas.setSafeArea(HudConfig::Instance().safeArea(renderer.width(), renderer.height()));
    auto& backdrop = canvas.safeRoot().add<ui::Image>(kLoadingBackdrop);
    backdrop.stretch();
    backdrop.add<ui::Text>("GRIDWAR", 72, Color{1, 0.84f, 0.35f, 1}, ui::Text::Align::Center)
        .place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -90}, {700, 100});
    backdrop.add<ui::Text>(ui::K("ui.loading"), 30, Color{0.85f, 0.88f, 0.95f, 1}, ui::Text::Align::Center)
        .place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {700, 44});
    auto& track = backdrop.add<ui::Image>(Color{0.16f, 0.19f, 0.26f, 1});
    track.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {560, 26});
    auto& bar = track.add<ui::Image>(Color{0.35f, 0.75f, 0.4f, 1});
    bar.name = "loadingBar";
    bar.stretch(3, 3, 3, 3);
    bar.fillAmount = 0;
    return setUpRun();
}

void GameRun::loadingFrame() {
    ++loadingStep_;
    if (loadingStep_ == 1) {
        WorldScreen& world = world_.emplace(display_->renderer(), *camera_);
        if (auto err = world.load(Resources::dataDir() + "/maps/world.tmx")) {
            std::fprintf(stderr, "gridwar: %s\n", err->message().c_str());
            status_ = 2;
            world_.reset();
            return;
        }
        world.world().levelExists = [](int level) {
            std::error_code ec;
            return std::filesystem::is_regular_file(BattleSession::levelPath(level), ec);
        };
        world.world().onLevelChosen = [this](int level) { chooseLevel(level); };
        PanelSelectLv& panel = *world.panel();
        panel.onChooseLevel = [this](int level) { chooseLevel(level); };
        // An entry of the level list starts its level at once, without the start panel's cost.
        panel.onLevelItemClicked = [this](int level) {
            if (level == levelStart_->_currentPlayIdx) {
                showAgain(level);
                return;
            }
            switchBlack_->playGameIn(
                [this, level] { deferred_.push_back([this, level] { startLevel(level); }); }, true);
        };
        panel.onRefreshMap = [this] { world_->refreshMarkers(); };
        panel.onSettings = [this] { showSettings(world_->popups()); };
        panel.onNetworkToggled = [this](bool on) { viaNetwork_ = on; };
        panel.onSponsor = [this] { showSponsor(); };
        // The main scene's purchase listener: the store starts with the world map.
        iap_.emplace();
        world.world().onLockedTapped = [](int level) { Log::info("world map: level " + std::to_string(level) + " is locked"); };
    } else if (loadingStep_ == 2 && world_) {
        // The world's pictures are made once, behind the loading screen.
        world_->show(GameManager::Instance().CurrentLv(), levelStart_->_currentPlayIdx);
        world_->draw(0);
    } else if (loadingStep_ == 3 && world_) {
        resumeLoggedBattle();
    }
    const float progress = std::min(1.0f, static_cast<float>(loadingStep_) / kLoadingSteps);
    Log::info("loading: " + std::to_string(static_cast<int>(progress * 100)) + "%");
    if (auto* bar = dynamic_cast<ui::Image*>(loadingCanvas_->root().find("loadingBar"))) bar->fillAmount = progress;
    // The world opens once the load is all but done.
    if (progress >= 0.9f && world_) {
        loadingCanvas_.reset();
        showWorld(false);
        // A battle left behind when the game was closed: resume it or play it again.
        if (replayedBattle_) showAgain(levelStart_->_currentPlayIdx);
    }
}

void GameRun::drawLoading() {
    Renderer& renderer = display_->renderer();
    renderer.clear(kLoadingBackdrop);
    if (loadingCanvas_) {
        loadingCanvas_->update();
        loadingCanvas_->draw();
    }
}

void GameRun::showWorld(bool reset) {
    if (reset) levelStart_->_currentPlayIdx = 0;
    if (scene_ == Scene::Battle && session_->map()) levelStart_->saveCamera(*camera_);
    scene_ = Scene::World;
    world_->show(GameManager::Instance().CurrentLv(), levelStart_->_currentPlayIdx);
    playWorldMusic();
}

void GameRun::worldFrame(float dt) {
    Scheduler::Instance().update(dt);
    world_->frame(Input::Instance(), dt, switchBlack_->active());
}

void GameRun::playWorldEvents(int frame) {
    if (!script_) return;
    for (const InputEvent& e : script_->events) {
        if (e.frame != frame) continue;
        const std::string where = "input script: frame " + std::to_string(frame) + ": ";
        const float h = static_cast<float>(display_->renderer().height());
        auto flip = [h](Vector2 p) { return Vector2{p.x, h - p.y}; };
        switch (e.kind) {
            case InputEvent::Kind::TapLevel:
                if (!world_->tapLevel(e.level)) Log::warning(where + "no marker of level " + std::to_string(e.level));
                break;
            case InputEvent::Kind::TapScreen: world_->tapAt(flip(e.point)); break;
            case InputEvent::Kind::Drag: world_->dragAt(flip(e.from), flip(e.to), e.frames); break;
            case InputEvent::Kind::TapButton:
                if (!world_->pressButton(e.text)) Log::warning(where + "no active button \"" + e.text + "\"");
                break;
            case InputEvent::Kind::TapTile:
            case InputEvent::Kind::Pinch: Log::warning(where + "this gesture needs a battle on screen"); break;
            case InputEvent::Kind::Dump:
            case InputEvent::Kind::Screenshot:
            case InputEvent::Kind::Resize:
            case InputEvent::Kind::Clock: break;
        }
    }
    if (player_ && !player_->dumps(frame)) status_ = 1;
}

void GameRun::chooseLevel(int idx) {
    Audio::Instance().playEffect(sounds::kPanel);
    if (idx == levelStart_->_currentPlayIdx)
        showAgain(idx);
    else
        showStart(idx, kRewardTiLi, kRewardGold, kStartCost);
}

void GameRun::showStart(int idx, int rewardTiLiNum, int rewardGoldNum, int tili) {
    rewardTiLiNum_ = rewardTiLiNum;
    rewardGoldNum_ = rewardGoldNum;
    world_->popups().open("Popups/PanelStart", [this, idx, rewardTiLiNum, rewardGoldNum, tili](ui::Popup& p) {
        auto& panel = static_cast<PanelStart&>(p);
        panel.setMapIdx(idx);
        panel.setData(rewardTiLiNum, rewardGoldNum, tili, HardType::General);
        // The hero button opens the hero panel over the start panel; OK sets the side's hero and
        // comes back here, Cancel only closes it.
        auto heroText = [] {
            GameManager& gm = GameManager::Instance();
            if (gm._heroes.empty()) return std::string();
            return PanelHero::heroTitle("40000" + std::to_string(static_cast<int>(gm.getHero(0)) + 1));
        };
        panel.setHeroName(heroText());
        panel.onHero = [this, heroText](int mapIdx) {
            world_->popups().open("Popups/PanelHero", [this, mapIdx, heroText](ui::Popup& p) {
                auto& hero = static_cast<PanelHero&>(p);
                hero.setMapIdx(mapIdx);
                hero.startGame = [this, heroText](int) {
                    if (auto* start = dynamic_cast<PanelStart*>(world_->popups().current()))
                        start->setHeroName(heroText());
                };
            });
        };
        // Into the battle behind the black: the level starts at the midpoint, then the stamina goes.
        panel.onStart = [this](int mapIdx, int cost) {
            switchBlack_->playGameIn(
                [this, mapIdx, cost] {
                    deferred_.push_back([this, mapIdx, cost] {
                        if (!startLevel(mapIdx)) return;
                        GameManager& gm = GameManager::Instance();
                        gm.setTiLiNum(gm.TiLiNum() - cost);
                    });
                },
                true);
        };
    });
}

void GameRun::showAgain(int idx) {
    world_->popups().open("Popups/PanelAgain", [this, idx](ui::Popup& p) {
        auto& panel = static_cast<PanelAgain&>(p);
        panel.setMapIdx(idx);
        // Again: the loaded battle is forgotten and the level starts afresh, through the start panel.
        panel.onAgain = [this](int mapIdx) {
            levelStart_->_currentPlayIdx = -1;
            showStart(mapIdx, kRewardTiLi, kRewardGold, kStartCost);
        };
        // No: back into the loaded battle, for free.
        panel.onNo = [this](int mapIdx) {
            switchBlack_->playGameIn([this, mapIdx] { deferred_.push_back([this, mapIdx] { startLevel(mapIdx); }); },
                                     false);
        };
    });
}

bool GameRun::startLevel(int idx) {
    const bool loaded = idx == levelStart_->_currentPlayIdx && session_->map();
    const bool resume = loaded && ui_;
    if (!loaded) {
        dropBattleScreen();
        // The level select's Online switch: this level is played against another device.
        if (viaNetwork_)
            prepareOnline();
        else
            endOnline();
    }
    BattleSession::Options options;
    options.personPlaysFriendly = !o_.aiVsAi;
    options.seed = o_.seed;
    options.autoAdvance = o_.aiVsAi;
    if (!loaded && online_) checkRoomFile(idx, options.seed);
    if (auto err = levelStart_->startGame(idx, *session_, options, *camera_)) {
        std::fprintf(stderr, "gridwar: %s\n", err->message().c_str());
        status_ = 1;
        return false;
    }
    if (!session_->map()) {
        Log::warning("level " + std::to_string(idx) + " has no battle map");
        return false;
    }
    world_->hide();
    scene_ = Scene::Battle;
    playBattleMusic(idx);
    if (resume) {
        ui_->resize(display_->renderer().width(), display_->renderer().height());
        return true;
    }
    path_ = BattleSession::levelPath(idx);
    overFrame_ = -1;
    backPressed_ = false;
    if (setUpScreen() || setUpPlayers()) {
        status_ = 1;
        return false;
    }
    if (loaded) {
        // The battle replayed from its log goes on: the computer plays its side again, a person
        // reads the dialogues, and a computer turn that was cut off carries on.
        replayedBattle_ = false;
        GameManager::Instance()._computerPlays = true;
        TaskManager::Instance().autoAdvance = o_.aiVsAi;
        startComputerTurnIfDue();
    } else if (online_) {
        joinOnline();
    } else {
        startBattleLog();
    }
    addWorldButton();
    // The result pays the level's rewards when won; its Back returns to the world map.
    ui_->resultRewards = {rewardTiLiNum_, rewardGoldNum_};
    ui_->onResultBack = [this] {
        switchBlack_->playGameOverIn([this] {
            deferred_.push_back([this] {
                levelStart_->_currentPlayIdx = -1;
                dropBattleScreen();
                session_->close();
                showWorld(false);
            });
        });
    };
    // The battle is over: choosing its level again starts it afresh.
    GameManager& gm = GameManager::Instance();
    gm.onGameOver = [this, shown = gm.onGameOver](bool win) {
        levelStart_->_currentPlayIdx = 0;
        endBattleLog();
        if (shown) shown(win);
    };
    return true;
}

void GameRun::startBattleLog() {
    if (!battleLog_) battleLog_.emplace();
    const std::string path = BattleLog::pathIn(Settings::Instance().directory());
    if (auto err = battleLog_->create(path, BattleLogHeader::of(*session_))) {
        Log::warning(err->message() + " (this battle cannot be resumed after closing the game)");
        return;
    }
    battleLog_->record(*session_);
}

void GameRun::endBattleLog() {
    if (battleLog_) battleLog_->discard();
}

void GameRun::resumeLoggedBattle() {
    const std::string path = BattleLog::pathIn(Settings::Instance().directory());
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    auto loaded = BattleLog::load(path);
    // A log that cannot be replayed is kept aside and the game goes on without it.
    auto setAside = [&path](const std::string& why) {
        std::error_code renameError;
        std::filesystem::rename(path, path + ".bad", renameError);
        Log::warning(why + " (the battle cannot be resumed; the log is kept as " + path + ".bad)");
    };
    if (!loaded) return setAside(loaded.error().message());
    const BattleLogData& data = loaded.value();
    if (data.header.level <= 0) return setAside(path + ": the battle is not a level of the campaign");
    Log::info("resuming level " + std::to_string(data.header.level) + ": replaying " +
              std::to_string(data.entries.size()) + " commands");
    std::optional<ReplayFault> fault;
    {
        AudioSilence silence;  // the battle replayed out of sight is not heard
        fault = replayBattleLog(*session_, data, path);
    }
    if (fault) {
        session_->close();
        return setAside(fault->message);
    }
    levelStart_->_currentPlayIdx = data.header.level;
    levelStart_->isStarRound = false;
    replayedBattle_ = true;
    // The log goes on where it stopped.
    battleLog_.emplace();
    if (auto err = battleLog_->reopen(path, data)) {
        Log::warning(err->message());
        return;
    }
    battleLog_->record(*session_);
}

// The battle screen's way back to the world map: the battle stays loaded, and choosing its
// level again offers to resume it. It shows only on the local side's turn while nothing moves,
// so the battle is left between commands.
void GameRun::addWorldButton() {
    auto& button = ui_->canvas().safeRoot().add<ui::Button>(Color{0.2f, 0.3f, 0.45f, 0.92f});
    button.name = "worldBtn";
    button.place({1, 0}, {1, 0}, {-16, 16}, {150, 60});
    button.add<ui::Text>(ui::K("ui.world"), 28, Color{1, 1, 1, 1}, ui::Text::Align::Center).stretch();
    button.onClick = [this] {
        if (switchBlack_->active()) return;
        switchBlack_->playGameIn([this] { deferred_.push_back([this] { showWorld(false); }); }, false);
    };
    worldButton_ = &button;
}

void GameRun::addPauseButton() {
    auto& button = ui_->canvas().safeRoot().add<ui::Button>(Color{0.2f, 0.3f, 0.45f, 0.92f});
    button.name = "pauseBtn";
    button.add<ui::Text>(ui::K("ui.pause"), 28, Color{1, 1, 1, 1}, ui::Text::Align::Center).stretch();
    button.onClick = [this] {
        if (ui_ && !settingsOpen_) showSettings(ui_->popups());
    };
    pauseButton_ = &button;
}

void GameRun::showSettings(ui::Popups& popups) {
    ui::Popup* opened = popups.open(
        "Popups/PanelSettings",
        [this](ui::Popup& p) {
            auto& panel = static_cast<PanelSettings&>(p);
            panel.setData(settings_);
            panel.onChanged = [this](const GameSettings& s) {
                settings_ = s;
                applySettingsToBattle();
            };
            panel.onGone = [this] { settingsOpen_ = false; };
        },
        true);
    settingsOpen_ = opened != nullptr;
}

void GameRun::applySettingsToBattle() {
    if (ui_) ui_->panelMain().askBeforeEndRound = settings_.confirmEndRound;
    if (markers_) markers_->showGrid = settings_.showGrid;
}

float GameRun::battleTimeScale() const {
    // Online, the other device goes on: the battle does not stand still for the panel.
    if (settingsOpen_ && !online_) return 0;
    // A house card covers the screen as a platform's ad would, and once the black overlay has
    // faded in over it the game waits behind it (showing one never waits: a card is shown only
    // when it is ready).
    if (houseCardShowing() && !online_ && !(switchBlack_ && switchBlack_->active())) return 0;
    return static_cast<float>(settings_.battleSpeed);
}

void GameRun::updateWorldButton() {
    // The pause button sits between the two sides' panels at the top of a wide screen; a tall
    // screen has no room there, and it goes under the panel at the upper left.
    if (pauseButton_) {
        const ui::Rect r = ui_->canvas().safeRoot().rect();
        if (r.h > r.w)
            pauseButton_->place({0, 0}, {0, 0}, {16, 16 + 150 + 10}, {76, 60});
        else
            pauseButton_->place({0.5f, 0}, {0.5f, 0}, {0, 16}, {76, 60});
    }
    if (!worldButton_) return;
    GameManager& gm = GameManager::Instance();
    worldButton_->visible = !online_ && gm.isMyTurn() && !gm.IsOver() && session_->settled() &&
                            TaskManager::Instance().dialogues().empty() && ui_->popups().openCount() == 0;
}

void GameRun::dropBattleScreen() {
    worldButton_ = nullptr;
    pauseButton_ = nullptr;
    netInfo_ = nullptr;
    netWait_ = nullptr;
    if (battleLog_ && battleLog_->recording()) battleLog_->stopRecording();
    tapper_.reset();
    markers_.reset();
    driver_.reset();
    cameraController_.reset();
    ui_.reset();
    view_.reset();
}

std::string GameRun::dumpText() const {
    GameManager& gm = GameManager::Instance();
    nlohmann::ordered_json dump = stateDump();
    dump["scene"] = scene_ == Scene::Battle ? "battle" : scene_ == Scene::World ? "world" : "loading";
    dump["currentPlayIdx"] = levelStart_ ? levelStart_->_currentPlayIdx : gm._currentPlayIdx;
    dump["progress"] = {{"currentLv", gm.CurrentLv()},   {"goldNum", gm.GoldNum()},
                        {"tiLiNum", gm.TiLiNum()},       {"tiliTime", gm._tiliTime},
                        {"liXianTime", gm._liXianTime}, {"deviceUuid", gm.DeviceUuid()}};
    return dump.dump(2) + "\n";
}

void GameRun::stepClock(float dt) {
    clockCarry_ += dt;
    while (clockCarry_ >= 1.0) {
        Utils::advanceClock(1);
        clockCarry_ -= 1.0;
    }
}

}  // namespace gw
