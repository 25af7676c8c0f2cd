// Online play in the game program: a person plays this device's side of a level against
// another device through the relay (--online --level N, or a level started from the world map
// with the level select's Online switch on). The relay decides which side is whose; until it
// has paired the two devices the wait panel covers the battle, and its Quit leaves online play.
// The other side's commands arrive through the network manager and are applied by the battle
// manager, each checked as the person's own are. When the other player leaves, the screen says
// so and goes back to the world map a moment later; a battle whose two copies part says "Out of
// sync" (the battle manager writes the report).
#include "app/GameRun.h"
#include "battle/GameManager.h"
#include "common/MainThreadCall.h"
#include "frontend/panels/NetPanels.h"
#include "online/WSNetworkManager.h"
#include "platform/I18n.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

#include <chrono>
#include <thread>

namespace gw {

namespace {
// Seconds "Opponent left" shows before the world map comes back.
constexpr float kLeftNoticeSeconds = 3.0f;
}  // namespace

void GameRun::prepareOnline() {
    GameManager& gm = GameManager::Instance();
    WSNetworkManager& net = WSNetworkManager::instance();
    online_ = true;
    gm._isOnline = true;
    // A person plays this device's side; the other side's commands come from the relay.
    gm._computerPlays = false;
    if (!o_.server.empty()) net.setEndpoint(o_.server);
    net.setDeviceId(o_.deviceId.empty() ? gm.DeviceUuid() : o_.deviceId);
    net.onReceived = [](const std::string& text) { GameManager::Instance().onReceived(text); };
    gm.netReadyForCommand = [this] { return session_->settled(); };
    gm.showNetWait = [this](bool show, const std::string& label) { showNetWait(show, label); };
    gm.onOpponentLeft = [this] {
        if (ui_) ui_->showTips(tr("ui.opponentLeft"));
        Scheduler::Instance().delayCall(kLeftNoticeSeconds, [this] { deferred_.push_back([this] { leaveOnline(); }); });
    };
    gm.onOutOfSync = [this](const std::string& ours, const std::string& theirs) {
        Log::warning("online: out of sync (ours " + ours + ", theirs " + theirs + ")");
        if (ui_) ui_->showTips(tr("ui.outOfSync"));
    };
}

void GameRun::joinOnline() {
    WSNetworkManager& net = WSNetworkManager::instance();
    Log::info("online: joining a room at " + net.endpoint());
    showNetWait(true, "");
    net.connect();
    net.send(MessageType::JoinRoom);
}

void GameRun::showNetWait(bool show, const std::string& roomLabel) {
    if (!ui_) return;
    if (show) {
        if (netWait_) return;
        ui_->popups().open("Popups/PanelNetWait", [this](ui::Popup& p) {
            auto& panel = static_cast<PanelNetWait&>(p);
            netWait_ = &panel;
            panel.onQuit = [this] {
                netWait_ = nullptr;
                deferred_.push_back([this] { leaveOnline(); });
            };
        });
        return;
    }
    if (netWait_) {
        netWait_->close();
        netWait_ = nullptr;
    }
    // The room label stays over the battle.
    if (!netInfo_) {
        netInfo_ = &ui_->canvas().safeRoot().add<PanelNetInfo>();
        netInfo_->place({0.5f, 0}, {0.5f, 0}, {0, 16}, {320, 44});
    }
    netInfo_->setInfo(roomLabel);
}

void GameRun::endOnline() {
    GameManager& gm = GameManager::Instance();
    if (!online_) return;
    online_ = false;
    WSNetworkManager& net = WSNetworkManager::instance();
    net.close();
    // What is still being written goes out before the connection is gone.
    for (int i = 0; i < 200 && net.state() != WSNetworkManager::ConnState::Closed &&
                    net.state() != WSNetworkManager::ConnState::None;
         ++i) {
        MainThreadCall::Instance().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    net.onReceived = nullptr;
    gm._isOnline = false;
    gm._computerPlays = true;
    gm.showNetWait = nullptr;
    gm.onOpponentLeft = nullptr;
    gm.onOutOfSync = nullptr;
    gm.netReadyForCommand = nullptr;
}

void GameRun::leaveOnline() {
    endOnline();
    if (!game_) {
        runOver_ = true;
        return;
    }
    // Online play drops the battle (it cannot go on without the other player).
    levelStart_->_currentPlayIdx = 0;
    dropBattleScreen();
    session_->close();
    showWorld(true);
}

}  // namespace gw
