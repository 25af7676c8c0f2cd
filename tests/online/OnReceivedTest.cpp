// What the peer's messages do to the battle on this device: the room's player list decides the
// side played here, a remote command goes through the executor when it is the sender's turn and
// legal, and everything else (unknown kinds, malformed text, another side's unit, an illegal
// path, a spoofed sender, a command out of turn) is logged and dropped with nothing changed.
// A round end carrying another state's hash is reported as out of sync.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/GameManager.h"
#include "battle/StateDump.h"
#include "online/WSNetworkManager.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "session/BattleSession.h"
#include "tests/ProcessState.h"
#include "units/WarActor.h"

namespace gw::test {
namespace {

using json = nlohmann::json;

// The actions fixture played online on device "dev-B"; the peer "dev-A" plays Friendly, which
// moves first. Tanks 100013:2 (0,0) and :3 (0,1) are Friendly's; infantry 100004:12 (4,3) and the
// village 110005:5 (2,0) are Enemy's.
struct NetWorld {
    std::unique_ptr<BattleSession> session;
    GameManager& gm() { return GameManager::Instance(); }

    explicit NetWorld(bool join = true) {
        resetProcessState();
        Log::setQuiet(true);
        if (auto err = BattleSession::loadConfiguration()) ADD_FAILURE() << err->message();
        GameManager::Instance()._isOnline = true;
        WSNetworkManager::instance().setDeviceId("dev-B");
        session = std::make_unique<BattleSession>();
        if (auto err = session->open(std::string(GRIDWAR_FIXTURES_DIR) + "/maps/actions.tmx", {}))
            ADD_FAILURE() << err->message();
        gm().gameStartTrigger();
        settle();
        if (join) receive(joinRoom("dev-A", "dev-B"));
    }
    ~NetWorld() {
        session.reset();
        resetProcessState();
    }
    static json joinRoom(const std::string& first, const std::string& second) {
        return {{"roomId", "r1"},
                {"players", json::array({{{"ownner", 0}, {"uuid", first}}, {{"ownner", 1}, {"uuid", second}}})},
                {"type", "JoinRoom"}};
    }
    void settle() {
        for (int i = 0; i < 60 * 60 && !(session->settled() && gm().netPendingCount() == 0); ++i)
            session->frame(1.0f / 60);
    }
    void receive(const std::string& text) {
        gm().onReceived(text);
        settle();
    }
    void receive(const json& j) { receive(j.dump()); }
    void receive(const char* text) { receive(std::string(text)); }
    static json command(const char* type, const char* unit, const char* target, json path, const char* pos,
                        const char* sender = "dev-A") {
        return {{"warActor", unit}, {"target", target}, {"path", std::move(path)},
                {"pos", pos},       {"uuid", sender},   {"type", type}};
    }
    WarActor* unit(const char* uuid) { return static_cast<WarActor*>(gm().getActorByUUID(uuid)); }
};

TEST(OnReceivedTest, ThePlayersListDecidesTheSidePlayedHere) {
    NetWorld w;
    ASSERT_NE(w.gm().getMyPlayer(), nullptr);
    EXPECT_EQ(w.gm().getMyPlayer()->OOwnner(), Ownner::Enemy) << "listed at index 1: the second side";
    EXPECT_EQ(w.gm().getPlayer(0)->_playerId, "dev-A");
    EXPECT_EQ(w.gm().getPlayer(1)->_playerId, "dev-B");
    EXPECT_TRUE(w.gm().getPlayer(0)->isNetPlayer());
    EXPECT_EQ(w.gm().getPlayer(0)->_roomId, "r1");
    // A later list does not move this device to another side.
    w.receive(NetWorld::joinRoom("dev-B", "dev-A"));
    EXPECT_EQ(w.gm().getMyPlayer()->OOwnner(), Ownner::Enemy);
    EXPECT_EQ(w.gm().getPlayer(1)->_playerId, "dev-B");

    std::string label;
    w.gm().showNetWait = [&label](bool show, const std::string& l) {
        EXPECT_FALSE(show);
        label = l;
    };
    w.receive(json{{"roomId", "r1"}, {"type", "RoundBegin"}});
    EXPECT_EQ(label, "r1 Enemy");
}

TEST(OnReceivedTest, TwoDevicesNeverTakeOneSide) {
    for (json list : {NetWorld::joinRoom("dev-B", "dev-B"),
                      json{{"roomId", "r1"},
                           {"players", json::array({{{"ownner", 0}, {"uuid", "dev-A"}}, {{"ownner", 0}, {"uuid", "dev-B"}}})},
                           {"type", "JoinRoom"}},
                      json{{"roomId", "r1"}, {"players", json::array({{{"ownner", 5}, {"uuid", "dev-B"}}})}, {"type", "JoinRoom"}}}) {
        NetWorld w(false);
        Log::startCapture();
        w.receive(list);
        EXPECT_EQ(w.gm().getMyPlayer(), nullptr) << list.dump();
        EXPECT_FALSE(w.gm().getPlayer(0)->isNetPlayer()) << list.dump();
        EXPECT_TRUE(Log::capturedContains("WS message dropped: JoinRoom")) << list.dump();
        (void)Log::stopCapture();
    }
}

TEST(OnReceivedTest, ARemoteCommandOfTheSendersTurnGoesThroughTheExecutor) {
    NetWorld w;
    w.receive(NetWorld::command("Wait", "100013:2", "", {"1,0,0", "0,0,0"}, "1,0,0"));
    WarActor* tank = w.unit("100013:2");
    EXPECT_EQ(tank->TilePos(), (Vector3Int{1, 0, 0})) << "a path of two tiles moves one tile";
    EXPECT_EQ(tank->OperatorCnt(), 0);
    EXPECT_EQ(w.gm()._netLog.size(), 1u);
    EXPECT_FALSE(WSNetworkManager::instance().hasClient());
}

TEST(OnReceivedTest, ARemoteAttackPreparesTheCriticalFlagFromItsOwnRoute) {
    NetWorld w;
    WarActor* tank = w.unit("100013:2");
    tank->_isCrit = true;  // left over from an earlier forecast on this device
    int crits = 0;
    tank->onCritical = [&crits] { ++crits; };
    w.receive(NetWorld::command("Attack", "100013:2", "110005:5", {"1,0,0", "0,0,0"}, "2,0,0"));
    EXPECT_EQ(tank->OperatorCnt(), 0);
    EXPECT_LT(w.gm().getActorByUUID("110005:5")->CurrentHp(), 100.0f) << "the strike landed";
    EXPECT_EQ(crits, 0) << "a tank's short route is no critical blow";
}

struct DropCase {
    const char* name;
    std::string text;
    const char* logged;
};

TEST(OnReceivedTest, WhatIsNotTheSendersToGiveIsLoggedAndDropped) {
    const DropCase cases[] = {
        {"the relay's notice that the peer left", R"({"type":"PeerLeft"})", "the other player has left"},
        {"an unknown kind", R"({"uuid":"dev-A","type":"Teleport"})", "unknown kind"},
        {"text that is not JSON", R"({"type":)", "WS message dropped"},
        {"a message that is not an object", R"(["Wait"])", "not a JSON object"},
        {"a relayed end of battle", R"({"uuid":"dev-A","type":"GameOver"})", "battle has ended"},
        {"a command for the other side's unit",
         NetWorld::command("Wait", "100004:12", "", {"4,2,0", "4,3,0"}, "4,2,0").dump(), "does not belong"},
        {"an illegal path (a jump of three tiles)",
         NetWorld::command("Wait", "100013:2", "", {"3,0,0", "0,0,0"}, "3,0,0").dump(), "WS message dropped"},
        {"a unit that is not on the map",
         NetWorld::command("Wait", "100013:99", "", {"1,0,0", "0,0,0"}, "1,0,0").dump(), "no actor"},
        {"a sender with this device's id",
         NetWorld::command("Wait", "100013:2", "", {"1,0,0", "0,0,0"}, "1,0,0", "dev-B").dump(), "who does not play"},
        {"a sender outside the room",
         NetWorld::command("Wait", "100013:2", "", {"1,0,0", "0,0,0"}, "1,0,0", "dev-X").dump(), "who does not play"},
        {"a command without a sender", R"({"warActor":"100013:2","target":"","path":["1,0,0","0,0,0"],"pos":"1,0,0","type":"Wait"})",
         "who does not play"},
        {"a round end that skips a round", R"({"round":3,"turn":1,"uuid":"dev-A","type":"RoundEnd"})", "does not follow"},
        {"a round end without numbers", R"({"round":"two","turn":1,"uuid":"dev-A","type":"RoundEnd"})", "without whole"},
        {"a purchase with no money behind it",
         R"({"warActor":"110005:5","target":"100004","pos":"2,1,0","uuid":"dev-A","type":"BuildActor"})", "WS message dropped"},
    };
    for (const auto& c : cases) {
        NetWorld w;
        bool left = false;
        w.gm().onOpponentLeft = [&left] { left = true; };
        const std::string before = stateDumpText();
        Log::startCapture();
        w.receive(c.text);
        EXPECT_TRUE(Log::capturedContains(c.logged)) << c.name;
        // What the game said, kept in the test report (--gtest_output=xml) as this case's answer.
        for (const Log::Line& line : Log::captured())
            if (line.text.find(c.logged) != std::string::npos) RecordProperty(c.name, line.text);
        EXPECT_EQ(stateDumpText(), before) << c.name;
        EXPECT_EQ(left, std::string(c.name).find("left") != std::string::npos) << c.name;
        EXPECT_TRUE(w.gm()._netLog.empty()) << c.name;
        (void)Log::stopCapture();
    }
}

TEST(OnReceivedTest, ACommandOutOfTurnIsDroppedAndMessagesWaitForTheTurnChange) {
    NetWorld w;
    // The peer ends its turn: now it is this device's side's turn.
    w.receive(R"({"round":2,"turn":1,"uuid":"dev-A","type":"RoundEnd"})");
    EXPECT_EQ(w.gm()._round, 2);
    EXPECT_EQ(w.gm()._currentTurnIdx, 1);
    const std::string before = stateDumpText();
    Log::startCapture();
    w.receive(NetWorld::command("Wait", "100013:3", "", {"1,1,0", "0,1,0"}, "1,1,0"));
    EXPECT_TRUE(Log::capturedContains("not the other player's"));
    EXPECT_EQ(stateDumpText(), before);
    (void)Log::stopCapture();
}

TEST(OnReceivedTest, ARoundEndWithAnotherStateIsOutOfSyncAndReported) {
    const json walk = NetWorld::command("Wait", "100013:2", "", {"1,0,0", "0,0,0"}, "1,0,0");
    // The hash this device has right after the peer's round change.
    std::string hash;
    {
        NetWorld w;
        w.receive(walk);
        w.gm().onReceived(R"({"round":2,"turn":1,"uuid":"dev-A","type":"RoundEnd"})");
        hash = stateHash();
        EXPECT_EQ(hash.size(), 16u);
    }
    const std::string dir = testing::TempDir() + "gridwar_desync";
    for (const std::string& theirs : {hash, std::string("0123456789abcdef")}) {
        std::filesystem::remove_all(dir);
        NetWorld w;
        ASSERT_TRUE(Settings::Instance().open(dir));
        std::string shown;
        w.gm().onOutOfSync = [&shown](const std::string& ours, const std::string& other) { shown = ours + "/" + other; };
        w.receive(walk);
        w.receive(json{{"round", 2}, {"turn", 1}, {"hash", theirs}, {"uuid", "dev-A"}, {"type", "RoundEnd"}});
        EXPECT_EQ(w.gm()._round, 2);
        if (theirs == hash) {
            EXPECT_EQ(w.gm()._outOfSyncCount, 0);
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(w.gm()._lastDesyncReport.empty());
            continue;
        }
        EXPECT_EQ(w.gm()._outOfSyncCount, 1);
        EXPECT_EQ(shown, hash + "/" + theirs);
        ASSERT_FALSE(w.gm()._lastDesyncReport.empty());
        EXPECT_EQ(std::filesystem::path(w.gm()._lastDesyncReport).parent_path(), std::filesystem::path(dir));
        std::ifstream in(w.gm()._lastDesyncReport);
        const json report = json::parse(in);
        EXPECT_EQ(report["seed"], 1);
        EXPECT_EQ(report["hash"], hash);
        EXPECT_EQ(report["peerHash"], theirs);
        ASSERT_EQ(report["commands"].size(), 2u);
        EXPECT_EQ(report["commands"][0]["type"], "Wait");
        EXPECT_EQ(report["commands"][1]["type"], "RoundEnd");
        EXPECT_TRUE(report["dump"].contains("actors"));
    }
    std::filesystem::remove_all(dir);
}

// The other device found the states apart: this one shows it too and reports with both dumps;
// the same report from a device that plays no side here changes nothing.
TEST(OnReceivedTest, TheOtherDevicesOutOfSyncIsShownAndReportedWithBothDumps) {
    const std::string dir = testing::TempDir() + "gridwar_desync_peer";
    std::filesystem::remove_all(dir);
    NetWorld w;
    ASSERT_TRUE(Settings::Instance().open(dir));
    int shown = 0;
    w.gm().onOutOfSync = [&shown](const std::string&, const std::string&) { ++shown; };
    const json theirDump = {{"round", 2}, {"sides", json::array()}};
    json report = {{"round", 2}, {"hash", "00000000000000aa"}, {"peerHash", "00000000000000bb"},
                   {"dump", theirDump}, {"uuid", "dev-C"}, {"type", "OutOfSync"}};
    Log::startCapture();
    w.receive(report);
    EXPECT_EQ(w.gm()._outOfSyncCount, 0);
    EXPECT_TRUE(Log::capturedContains("OutOfSync from \"dev-C\", who does not play here"));
    report["uuid"] = "dev-A";
    w.receive(report);
    (void)Log::stopCapture();
    EXPECT_EQ(w.gm()._outOfSyncCount, 1);
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(w.gm()._desyncReportHasPeerDump);
    std::ifstream in(w.gm()._lastDesyncReport);
    const json written = json::parse(in);
    EXPECT_EQ(written["hash"], "00000000000000bb");
    EXPECT_EQ(written["peerHash"], "00000000000000aa");
    EXPECT_EQ(written["peerDump"], theirDump);
    EXPECT_TRUE(written["dump"].contains("actors"));
    std::filesystem::remove_all(dir);
}

// A game restarted in the middle of the battle gets its own messages back from the room's log:
// they are applied in its own turn only, and the other player's side cannot be moved with them.
TEST(OnReceivedTest, OwnMessagesFromTheRoomsLogAreAppliedOnlyInThisDevicesTurn) {
    NetWorld w;
    w.receive(R"({"round":2,"turn":1,"uuid":"dev-A","type":"RoundEnd","seq":1})");
    ASSERT_EQ(w.gm().getCurrentPlayer(), w.gm().getMyPlayer());
    const Vector3Int start = w.unit("100004:12")->TilePos();
    Log::startCapture();
    // A Friendly tank is not this device's to move, even from the log.
    w.gm().onReceivedOwn(NetWorld::command("Wait", "100013:2", "", {"1,0,0", "0,0,0"}, "1,0,0", "dev-B").dump());
    w.settle();
    EXPECT_EQ(w.unit("100013:2")->TilePos(), (Vector3Int{0, 0, 0}));
    EXPECT_TRUE(Log::capturedContains("WS message dropped"));
    w.gm().onReceivedOwn(NetWorld::command("Wait", "100004:12", "", {"4,2,0", "4,3,0"}, "4,2,0", "dev-B").dump());
    w.settle();
    (void)Log::stopCapture();
    EXPECT_EQ(start, (Vector3Int{4, 3, 0}));
    EXPECT_EQ(w.unit("100004:12")->TilePos(), (Vector3Int{4, 2, 0}));
    // Its own round end from the log hands the turn back.
    w.gm().onReceivedOwn(R"({"round":3,"turn":0,"uuid":"dev-B","type":"RoundEnd","seq":3})");
    w.settle();
    EXPECT_EQ(w.gm()._round, 3);
}

}  // namespace
}  // namespace gw::test
