#include "tools/sim/Online.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "ai/AIPlayer.h"
#include "battle/GameManager.h"
#include "battle/StateDump.h"
#include "common/MainThreadCall.h"
#include "frontend/panels/BattleUi.h"
#include "online/RoomFile.h"
#include "online/WSNetworkManager.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/net/WebSocketClient.h"
#include "scripting/TaskManager.h"
#include "session/BattleSession.h"
#include "tools/sim/Battle.h"
#include "tools/sim/Invariants.h"

namespace gw {

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr double kOpenSeconds = 5.0;  // real seconds the relay has to answer

constexpr double kPeerDumpSeconds = 5.0;  // how long a desync waits for the other device's dump

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "gridwar-sim: %s\n", message.c_str());
    return code;
}

}  // namespace

int runOnline(const OnlineOptions& o) {
    std::vector<WebSocketClient::Endpoint> endpoints;
    std::string why;
    if (!WebSocketClient::parseUrls(o.server, endpoints, why)) return fail(2, "online: --server " + why);
    const std::string path = BattleSession::levelPath(o.level);
    if (!std::filesystem::exists(path)) return fail(2, path + ": no such level (" + std::to_string(o.level) + ")");
    // A room file left by this client's last run: it was stopped in the middle of the battle.
    std::optional<RoomRecord> back;
    if (!o.roomFile.empty() && std::filesystem::exists(o.roomFile)) {
        std::string why;
        back = RoomRecord::read(o.roomFile, why);
        if (!back) return fail(2, "online: --room-file " + why);
        if (back->level != o.level)
            return fail(2, "online: --room-file " + o.roomFile + " is a battle of level " +
                               std::to_string(back->level) + ", not " + std::to_string(o.level));
    }
    if (!o.saveDir.empty() && !Settings::Instance().open(o.saveDir))
        return fail(2, "online: --save " + o.saveDir + " cannot be used");

    auto& gm = GameManager::Instance();
    auto& net = WSNetworkManager::instance();
    gm._isOnline = true;
    BattleSession session;
    BattleSession::Options opts;
    opts.personPlaysFriendly = false;
    opts.seed = back ? back->seed : o.seed;
    opts.level = o.level;
    if (auto err = session.open(path, opts)) return fail(2, err->message());
    auto ui = headlessInterface();

    net.setEndpoint(o.server);
    net.setDeviceId(back ? back->deviceId : o.deviceId.empty() ? gm.DeviceUuid() : o.deviceId);
    net.onReceived = [&gm](const std::string& text) { gm.onReceived(text); };
    net.onReceivedOwn = [&gm](const std::string& text) { gm.onReceivedOwn(text); };
    // A remote command waits until everything of the one before has played out.
    gm.netReadyForCommand = [&session] { return session.settled(); };
    // As in the game, the computer does not play on behind an open dialogue: otherwise it would
    // go on giving orders under a level's closing lines, which the other device, whose battle
    // ends when those lines have been read, never applies.
    AIPlayer::holdTurn = [] { return !TaskManager::Instance().dialogues().empty(); };
    bool begun = false, peerLeft = false;
    gm.showNetWait = [&begun](bool show, const std::string&) { begun = begun || !show; };
    gm.onOpponentLeft = [&peerLeft] { peerLeft = true; };
    // This device's side is played by the computer, each of its turns as it starts.
    const int targetRound = gm._round + o.maxRounds;
    // While the room's log is still being replayed (a restarted client), the turn is only
    // started once everything of it has been applied.
    bool startWhenCaughtUp = false;
    auto catchingUp = [&gm, &net] { return net.rebuilding() || gm.netPendingCount() > 0; };
    auto playIfMine = [&gm, &o, targetRound, &catchingUp, &startWhenCaughtUp](Player* p) {
        if (o.maxRounds > 0 && gm._round >= targetRound) return;  // the last turn change only settles
        if (catchingUp()) {
            startWhenCaughtUp = true;
            return;
        }
        if (p && p == gm.getMyPlayer() && p->isAI() && !gm._isOver) static_cast<AIPlayer*>(p)->startAi();
    };
    gm.onTurnStarted = playIfMine;
    // The computer's finishing steps that no command carries go to the peer too.
    gm.onComputerStep = [&gm](const CommandMessage& c) { gm.sendComputerStepToNet(c); };
    gm.gameStartTrigger();

    if (back) {
        Log::info("gridwar-sim online: back to room " + back->roomId + "; the battle is rebuilt from its log");
        net.resumeRoom(back->roomId, back->rejoinKey);
        net.connect();
    } else {
        net.connect();
        net.send(MessageType::JoinRoom);
    }
    bool roomKept = false;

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
    // The test hooks fire at this client's first command of its own in their round.
    size_t sentAtRoundStart = 0;
    int sentRound = gm._round;
    bool dropped = false, perturbed = false;
    double outOfSyncAt = -1;
    for (;;) {
        session.frame(kStep);
        if (net.state() == WSNetworkManager::ConnState::Open) wasOpen = true;
        if (!o.roomFile.empty() && !roomKept && !net.roomId().empty() && !net.rejoinKey().empty()) {
            roomKept = true;
            const RoomRecord kept{o.server,   net.roomId(), net.rejoinKey(), net.deviceId(),
                                  o.level,    back ? back->seed : o.seed};
            if (!kept.write(o.roomFile))
                Log::warning("online: the room cannot be kept in " + o.roomFile);
        }
        if (gm._round != sentRound) {
            sentRound = gm._round;
            sentAtRoundStart = net.sentInRoom().size();
        }
        const bool ownCommand = gm.getMyPlayer() && gm.getCurrentPlayer() == gm.getMyPlayer() &&
                                net.sentInRoom().size() > sentAtRoundStart && !catchingUp();
        if (ownCommand && o.exitAtRound > 0 && gm._round >= o.exitAtRound) {
            std::fprintf(stderr, "gridwar-sim: online: ending abruptly in round %d (test)\n", gm._round);
            std::fflush(nullptr);
            std::_Exit(3);
        }
        if (ownCommand && o.dropAtRound > 0 && gm._round >= o.dropAtRound && !dropped) {
            dropped = true;
            Log::warning("online: the connection is dropped in round " + std::to_string(gm._round) + " (test)");
            net.dropForTest();
        }
        if (ownCommand && o.perturbAtRound > 0 && gm._round >= o.perturbAtRound && !perturbed) {
            perturbed = true;
            Log::warning("online: this side gains 1 gold in round " + std::to_string(gm._round) + " (test)");
            gm.getMyPlayer()->setGold(gm.getMyPlayer()->Gold() + 1);
        }
        if (startWhenCaughtUp && !catchingUp() && session.settled() && !gm.turnChanging()) {
            startWhenCaughtUp = false;
            playIfMine(gm.getCurrentPlayer());
        }
        if (!wasOpen && seconds() > kOpenSeconds) {
            rc = fail(2, "online: no relay answers at " + o.server);
            break;
        }
        if (begun && !firstTurnStarted && gm.getMyPlayer() && !gm.turnChanging()) {
            firstTurnStarted = true;
            if (gm._round == 1 || back) playIfMine(gm.getCurrentPlayer());
        }
        if (gm._outOfSyncCount > 0) {
            // Both devices report it; the report waits a moment for the other device's dump.
            if (outOfSyncAt < 0) outOfSyncAt = seconds();
            if (gm._desyncReportHasPeerDump || seconds() - outOfSyncAt > kPeerDumpSeconds) {
                rc = fail(1, "online: out of sync in round " + std::to_string(gm._round) +
                                 (gm._lastDesyncReport.empty() ? "" : "; report " + gm._lastDesyncReport));
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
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
    auto closeAndWait = [&net] {
        net.close();
        for (int i = 0; i < 400 && net.state() != WSNetworkManager::ConnState::Closed; ++i) {
            MainThreadCall::Instance().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    closeAndWait();
    // A battle that ended here must reach the other device whole. When the relay did not answer
    // the close (it died meanwhile), the last messages may not have reached it: the room is
    // joined again, on whichever relay answers, the relay's "Resumed" says what it lacks, that
    // is sent again, and the connection is closed once more.
    for (int attempt = 0; attempt < 5 && rc == 0 && !net.roomId().empty() && !net.closedCleanly(); ++attempt) {
        Log::warning("online: the relay did not answer the close; back to the room to make sure it has everything");
        net.connect();
        for (int i = 0; i < 2000 && net.state() != WSNetworkManager::ConnState::Closed &&
                        !(net.state() == WSNetworkManager::ConnState::Open && !net.awaitingResume());
             ++i) {
            MainThreadCall::Instance().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        closeAndWait();
    }
    if (rc == 2) return rc;
    // The battle is over for this client: nothing to come back to.
    if (!o.roomFile.empty() && (gm._isOver || rc == 0)) RoomRecord::remove(o.roomFile);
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
