// Online play in the game program: a person plays this device's side of a level against
// another device through the relay (--online --level N, or a level started from the world map
// with the level select's Online switch on). The relay decides which side is whose; until it
// has paired the two devices the wait panel covers the battle, and its Quit leaves online play.
// The other side's commands arrive through the network manager and are applied by the battle
// manager, each checked as the person's own are. When the other player leaves, the screen says
// so and goes back to the world map a moment later; a battle whose two copies part says "Out of
// sync" (the battle manager writes the report). The room is kept in the save folder while the
// battle lasts: a game closed in the middle of it and started again on that level goes back to
// its seat and rebuilds the battle from the room's log before the person plays on.
#include "app/GameRun.h"
#include "battle/GameManager.h"
#include "common/MainThreadCall.h"
#include "frontend/panels/NetPanels.h"
#include "online/WSNetworkManager.h"
#include "platform/I18n.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"

#include <filesystem>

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
    net.onReceivedOwn = [](const std::string& text) { GameManager::Instance().onReceivedOwn(text); };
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

std::string GameRun::roomFilePath() {
    const std::string dir = Settings::Instance().directory();
    return (std::filesystem::path(dir.empty() ? "." : dir) / "online-room.json").string();
}

void GameRun::checkRoomFile(int idx, unsigned long long& seed) {
    backToRoom_.reset();
    roomKept_ = false;
    std::string why;
    auto record = RoomRecord::read(roomFilePath(), why);
    if (!record) {
        if (!why.empty()) {
            Log::warning(why + " (removed)");
            RoomRecord::remove(roomFilePath());
        }
        return;
    }
    if (record->level != idx) {
        // That battle was given up: another level is played now.
        Log::info("online: the room of level " + std::to_string(record->level) + " is given up");
        RoomRecord::remove(roomFilePath());
        return;
    }
    seed = record->seed;
    WSNetworkManager::instance().setDeviceId(record->deviceId);
    if (o_.server.empty() && !record->server.empty()) WSNetworkManager::instance().setEndpoint(record->server);
    backToRoom_ = std::move(record);
}

void GameRun::joinOnline() {
    WSNetworkManager& net = WSNetworkManager::instance();
    showNetWait(true, "");
    if (backToRoom_) {
        Log::info("online: back to room " + backToRoom_->roomId + " at " + net.endpoint() +
                  "; the battle is rebuilt from its log");
        net.resumeRoom(backToRoom_->roomId, backToRoom_->rejoinKey);
        roomKept_ = true;
        net.connect();
        return;
    }
    Log::info("online: joining a room at " + net.endpoint());
    net.connect();
    net.send(MessageType::JoinRoom);
}

void GameRun::onlineFrame() {
    if (!online_) return;
    GameManager& gm = GameManager::Instance();
    WSNetworkManager& net = WSNetworkManager::instance();
    if (!roomKept_ && !net.roomId().empty() && !net.rejoinKey().empty()) {
        roomKept_ = true;
        const RoomRecord kept{net.endpoint(), net.roomId(), net.rejoinKey(), net.deviceId(), gm._currentPlayIdx,
                              Random::Instance().seed()};
        if (!kept.write(roomFilePath())) Log::warning("online: the room cannot be kept in " + roomFilePath());
    }
    if (roomKept_ && gm.IsOver()) {
        RoomRecord::remove(roomFilePath());
        roomKept_ = false;
    }
    // A rebuilt battle is shown once everything of the room's log has been applied.
    if (roomLabelWhenCaughtUp_ && !net.rebuilding() && gm.netPendingCount() == 0 && session_ &&
        session_->settled() && !gm.turnChanging()) {
        const std::string label = *roomLabelWhenCaughtUp_;
        roomLabelWhenCaughtUp_.reset();
        showNetWait(false, label);
    }
}

void GameRun::showNetWait(bool show, const std::string& roomLabel) {
    if (!ui_) return;
    if (!show && (WSNetworkManager::instance().rebuilding() || GameManager::Instance().netPendingCount() > 0)) {
        // The battle is still being rebuilt from the room's log (the whole log may have come
        // in, but its commands are applied one at a time): the person waits for it.
        roomLabelWhenCaughtUp_ = roomLabel;
        return;
    }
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
    net.onReceivedOwn = nullptr;
    // A battle cut off by closing the game keeps its room file (leaveOnline removes it).
    roomKept_ = false;
    backToRoom_.reset();
    roomLabelWhenCaughtUp_.reset();
    gm._isOnline = false;
    gm._computerPlays = true;
    gm.showNetWait = nullptr;
    gm.onOpponentLeft = nullptr;
    gm.onOutOfSync = nullptr;
    gm.netReadyForCommand = nullptr;
}

void GameRun::leaveOnline() {
    // The battle is given up: there is no room to return to.
    if (roomKept_) RoomRecord::remove(roomFilePath());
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
