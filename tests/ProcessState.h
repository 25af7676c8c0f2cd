// The one reset of everything the game keeps for the whole process, so that a test starts as a
// fresh program does, whatever the tests before it did in the same test program. Every fixture
// (the worlds and builders under tests/, the SetUp of a fixture class) calls it first, then sets
// up only what it needs: loads the configuration, points the data folder at a fixture, and so on.
//
// It puts back, as at start-up:
//   - the battle manager and the level-scripting manager (new empty instances; the scripting
//     manager reads its task files again at its next use, from the data folder then set);
//   - the configuration managers (unit and building models, CO table, actor templates), empty,
//     and the session's "configuration loaded" mark, so that BattleSession::loadConfiguration
//     reads the files again;
//   - the event bus (no handlers) and the actor-identity counter (0);
//   - the game clock (no pending calls, time 0, time scale 1), the tweens, the input state,
//     the random source (seed 1), the stored settings (no values, no folder; no file is touched),
//     the main camera, the data folder (the build's data/), the art folder (the one the program
//     finds, atlases read again), the animation-controller cache, the log (no capture, not
//     quiet, not verbose) and the text measure;
//   - the pinch-zoom state of the battle map, the computer side's camera and command hooks;
//   - the main scene and the battle interface's layout;
//   - the ads, purchase and analytics wrappers and the local services behind them;
//   - the online connection (closed, no client, no send list) and the main-thread call queue.
// It leaves alone what is owned by a live object (a battle view's fog pictures go with their
// view, a canvas unregisters its text measure when it goes) and what is read once from the
// shipped data and never changed (the hero list of the hero panel, the one "no art" warning).
// Fixtures call it before they build anything: objects made before the reset may point into
// the instances it replaces.
#pragma once

#include "ai/AIPlayer.h"
#include "battle/GameManager.h"
#include "common/EventManager.h"
#include "common/MainThreadCall.h"
#include "common/Utils.h"
#include "frontend/MainScene.h"
#include "frontend/panels/HudConfig.h"
#include "map/LevelMap.h"
#include "online/WSNetworkManager.h"
#include "platform/AnimationController.h"
#include "platform/Atlas.h"
#include "platform/Camera.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "platform/I18n.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "platform/ui/TextFit.h"
#include "scripting/TaskManager.h"
#include "services/AnalyticsManager.h"
#include "services/IAPObserver.h"
#include "services/ISAdsManager.h"
#include "platform/PlatformServices.h"
#include "session/BattleSession.h"
#include "units/ActorTemplates.h"
#include "units/GameConfigManager.h"

namespace gw::test {

inline void resetProcessState() {
    // The online connection first (its thread hands work to the main-thread queue), then the
    // battle and its scripting: they hold handlers and pointers into what follows.
    WSNetworkManager::resetInstance();
    WSNetworkManager::TestNetwork = false;
    MainThreadCall::Instance().clear();
    GameManager::Instance().endGame();
    GameManager::resetInstance();
    TaskManager::resetInstance();
    MainScene::resetInstance();
    AIPlayer::cameraLookAt = nullptr;
    AIPlayer::onCommandDone = nullptr;
    LevelMap::scaleByTwoFinger() = LevelMap::ScaleByTwoFinger{};
    HudConfig::Instance() = HudConfig{};
    // The outside services: the game's wrappers first, then fresh local implementations.
    ISAdsManager::resetInstance();
    IAPObserver::resetState();
    AnalyticsManager::resetInstance();
    PlatformServices::reset();

    // The configuration.
    ActorTemplates::Instance().clear();
    GameConfigManager::reset();
    BattleSession::forgetConfiguration();

    // Shared helpers of the rules.
    EventManager::dispathcer().clear();
    Utils::resetUUID();
    Utils::resetClock();

    // The engine.
    Scheduler::Instance().reset();  // also the tweens and the time scale
    Tweens::Instance().reset();
    Input::Instance().reset();
    Random::Instance().setSeed(1);
    Settings::Instance().reset();
    I18n::Instance().reset();
    Camera::main() = Camera{};
    Resources::setDataDir(GRIDWAR_DATA_DIR);
    Atlas::setArtDir(Atlas::locateArtDir("", ""));
    clearAnimationControllerCache();
    (void)Log::stopCapture();
    Log::setQuiet(false);
    Log::setVerbose(false);
    ui::TextMetrics::useCanvas(nullptr);
    ui::TextMetrics::setMeasure({});
}

}  // namespace gw::test
