#include "tools/sim/Online.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "ai/AIPlayer.h"
#include "battle/GameManager.h"
#include "battle/StateDump.h"
#include "common/MainThreadCall.h"
#include "frontend/panels/BattleUi.h"
#include "online/WSNetworkManager.h"
#include "platform/Log.h"
#include "platform/net/WebSocketClient.h"
#include "session/BattleSession.h"
#include "tools/sim/Battle.h"
#include "tools/sim/Invariants.h"

namespace gw {

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr double kOpenSeconds = 5.0;  // real seconds the relay has to answer

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "gridwar-sim: %s\n", message.c_str());
    return code;
}

}  // namespace

int runOnline(const OnlineOptions& o) {
    WebSocketClient::Endpoint endpoint;
    std::string why;
    if (!WebSocketClient::parseUrl(o.server, endpoint, why)) return fail(2, "online: --server " + why);
    const std::string path = BattleSession::levelPath(o.level);
    if (!std::filesystem::exists(path)) return fail(2, path + ": no such level (" + std::to_string(o.level) + ")");

    auto& gm = GameManager::Instance();
    auto& net = WSNetworkManager::instance();
    gm._isOnline = true;
    BattleSession session;
    BattleSession::Options opts;
    opts.personPlaysFriendly = false;
    opts.seed = o.seed;
    opts.level = o.level;
    if (auto err = session.open(path, opts)) return fail(2, err->message());
    auto ui = headlessInterface();

    net.setEndpoint(o.server);
    net.setDeviceId(o.deviceId.empty() ? gm.DeviceUuid() : o.deviceId);
    net.onReceived = [&gm](const std::string& text) { gm.onReceived(text); };
    // A remote command waits until everything of the one before has played out.
    gm.netReadyForCommand = [&session] { return session.settled(); };
    bool begun = false, peerLeft = false;
    gm.showNetWait = [&begun](bool show, const std::string&) { begun = begun || !show; };
    gm.onOpponentLeft = [&peerLeft] { peerLeft = true; };
    // This device's side is played by the computer, each of its turns as it starts.
    const int targetRound = gm._round + o.maxRounds;
    auto playIfMine = [&gm, &o, targetRound](Player* p) {
        if (o.maxRounds > 0 && gm._round >= targetRound) return;  // the last turn change only settles
        if (p && p == gm.getMyPlayer() && p->isAI() && !gm._isOver) static_cast<AIPlayer*>(p)->startAi();
    };
    gm.onTurnStarted = playIfMine;
    // The computer's finishing steps that no command carries go to the peer too.
    gm.onComputerStep = [&gm](const CommandMessage& c) { gm.sendComputerStepToNet(c); };
    gm.gameStartTrigger();

    net.connect();
    net.send(MessageType::JoinRoom);

    InvariantChecker invariants;
    std::optional<std::string> broken;
    struct HookReset {
        ~HookReset() { LevelMap::onCommandRefused = nullptr; }
    } hookReset;
    if (o.check)
        LevelMap::onCommandRefused = [&broken](const std::string& line) {
            if (!broken) broken = "a refused command: " + line;
        };

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto seconds = [&started] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    bool wasOpen = false, firstTurnStarted = false;
    int lastRound = gm._round;
    int rc = 0;
    std::string outcome;
    for (;;) {
        session.frame(kStep);
        if (net.state() == WSNetworkManager::ConnState::Open) wasOpen = true;
        if (!wasOpen && seconds() > kOpenSeconds) {
            rc = fail(2, "online: no relay answers at " + o.server);
            break;
        }
        if (begun && !firstTurnStarted && gm.getMyPlayer() && !gm.turnChanging()) {
            firstTurnStarted = true;
            if (gm._round == 1) playIfMine(gm.getCurrentPlayer());
        }
        if (gm._outOfSyncCount > 0) {
            rc = fail(1, "online: out of sync in round " + std::to_string(gm._round));
            break;
        }
        if (o.check && !broken && gm._round != lastRound && !gm.turnChanging()) {
            lastRound = gm._round;
            broken = invariants.check();
        }
        if (broken) {
            rc = fail(1, "check failed in round " + std::to_string(gm._round) + ": " + *broken);
            break;
        }
        if (gm._isOver && session.settled()) {
            outcome = "decided";
            break;
        }
        if (o.maxRounds > 0 && gm._round >= targetRound && !gm.turnChanging() && session.settled()) {
            outcome = "round limit";
            break;
        }
        if (wasOpen && net.state() == WSNetworkManager::ConnState::Closed && !gm._isOver) {
            rc = fail(1, "online: the relay closed the connection in round " + std::to_string(gm._round));
            break;
        }
        if (peerLeft && gm.netPendingCount() == 0 && session.settled()) {
            rc = fail(1, "online: the other player left in round " + std::to_string(gm._round));
            break;
        }
        if (seconds() > o.waitSeconds) {
            rc = fail(1, "online: the battle took longer than " + std::to_string(static_cast<int>(o.waitSeconds)) +
                             " seconds");
            break;
        }
        // Waiting on the other client: let the network work instead of spinning.
        const bool myTurn = gm.getMyPlayer() && gm.getCurrentPlayer() == gm.getMyPlayer();
        if ((!begun || !myTurn) && session.settled() && gm.netPendingCount() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }

    // What is still being written goes out before the connection closes.
    net.close();
    for (int i = 0; i < 400 && net.state() != WSNetworkManager::ConnState::Closed; ++i) {
        MainThreadCall::Instance().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (rc == 2) return rc;
    Log::info("gridwar-sim online: " + (outcome.empty() ? std::string("stopped") : outcome) + " in round " +
              std::to_string(gm._round));
    const std::string text = stateDumpText();
    if (!o.dump.empty()) {
        std::ofstream out(o.dump, std::ios::binary);
        out << text;
        if (!out) return fail(2, o.dump + ": cannot be written");
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return rc;
}

}  // namespace gw
