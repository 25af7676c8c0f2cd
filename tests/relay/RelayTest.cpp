// The relay as the game meets it: the real program started on a free loopback port, and plain
// WebSocket clients that speak to it the way the game (or a hostile client) does.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/relay/RelayClient.h"
#include "tests/relay/RelayProcess.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;
using gw::test::RelayProcess;
using gw::test::Received;
using gw::test::TestClient;
using gw::test::joinRoom;
using gw::test::waitCommand;
using gw::test::rejoinRoom;

// Two clients that joined one room, with the JoinRoom each was sent.
struct Pair {
    std::unique_ptr<TestClient> first, second;
    Json firstJoin, secondJoin;
    std::string roomId() const { return firstJoin.value("roomId", ""); }
};

Pair joinPair(const RelayProcess& relay, const std::string& deviceA, const std::string& deviceB) {
    Pair pair{std::make_unique<TestClient>(relay.port()), std::make_unique<TestClient>(relay.port()), {}, {}};
    pair.first->sendJson(joinRoom(deviceA));
    pair.second->sendJson(joinRoom(deviceB));
    pair.firstJoin = pair.first->read().json();
    pair.secondJoin = pair.second->read().json();
    EXPECT_EQ(pair.first->read().json().value("type", ""), "RoundBegin");
    EXPECT_EQ(pair.second->read().json().value("type", ""), "RoundBegin");
    return pair;
}

// Whether the relay's log gets the text within two seconds (its lines come as it handles events).
bool logShows(const RelayProcess& relay, const std::string& text) {
    for (int i = 0; i < 100; ++i) {
        if (relay.log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

class RelayTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The relay survived everything the test did and stops cleanly.
        if (relay_) EXPECT_EQ(relay_->stop(), 0) << relay_->log();
    }
    RelayProcess& start(std::vector<std::string> options = {}) {
        relay_ = std::make_unique<RelayProcess>(std::move(options));
        EXPECT_NE(relay_->port(), 0) << relay_->log();
        return *relay_;
    }
    std::unique_ptr<RelayProcess> relay_;
};

TEST_F(RelayTest, PairsTwoClientsInArrivalOrderAndRelaysWithTheSendersIdAndSeq) {
    RelayProcess& relay = start();
    Pair pair = joinPair(relay, "deviceA", "deviceB");

    for (const Json* join : {&pair.firstJoin, &pair.secondJoin}) {
        EXPECT_EQ((*join)["type"], "JoinRoom");
        EXPECT_EQ((*join)["roomId"], pair.roomId());
        EXPECT_EQ((*join)["players"].dump(), R"([{"ownner":0,"uuid":"deviceA"},{"ownner":1,"uuid":"deviceB"}])");
        EXPECT_EQ((*join)["rejoinKey"].get<std::string>().size(), 32u);
    }
    EXPECT_NE(pair.firstJoin["rejoinKey"], pair.secondJoin["rejoinKey"]);

    // A spoofed "uuid" is replaced by the sender's; nothing else changes but the added "seq".
    pair.first->sendJson(waitCommand("100004:3", "deviceB"));
    EXPECT_EQ(pair.second->read().text,
              R"({"warActor":"100004:3","target":"","path":["1,0,0","0,0,0"],"pos":"0,0,0","uuid":"deviceA",)"
              R"("type":"Wait","seq":1})");
    pair.second->send(R"({"round":2,"turn":1,"hash":"9f3a","type":"RoundEnd"})");
    EXPECT_EQ(pair.first->read().text,
              R"({"round":2,"turn":1,"hash":"9f3a","type":"RoundEnd","uuid":"deviceB","seq":2})");

    // A message just under the size limit is relayed whole.
    Json big = waitCommand("100004:3", "deviceA");
    big["target"] = std::string(60 * 1024, 'x');
    pair.first->sendJson(big);
    const Json relayed = pair.second->read().json();
    EXPECT_EQ(relayed["target"].get<std::string>().size(), 60u * 1024);
    EXPECT_EQ(relayed["seq"], 3);

    // A third client opens the next room; the first room keeps its two.
    TestClient third(relay.port());
    third.sendJson(joinRoom("deviceC"));
    pair.second->sendJson(waitCommand("200001:7", "deviceB"));
    EXPECT_EQ(pair.first->read().json()["seq"], 4);
    EXPECT_TRUE(logShows(relay, "room 2 opened by client")) << relay.log();
}

TEST_F(RelayTest, AThirdClientForAFullRoomIsRefused) {
    RelayProcess& relay = start();
    Pair pair = joinPair(relay, "deviceA", "deviceB");
    struct Case {
        const char* what;
        Json join;
        uint16_t code;
    };
    const Case cases[] = {
        {"names the room", {{"roomId", pair.roomId()}, {"uuid", "deviceC"}, {"type", "JoinRoom"}}, 4002},
        {"claims a member's device",
         {{"roomId", pair.roomId()}, {"seq", 0}, {"uuid", "deviceA"}, {"type", "JoinRoom"}},
         4002},
        {"guesses a member's rejoin key",
         {{"roomId", pair.roomId()}, {"rejoinKey", std::string(32, '0')}, {"uuid", "deviceA"}, {"type", "JoinRoom"}},
         4002},
        {"uses the other member's key",
         {{"roomId", pair.roomId()},
          {"rejoinKey", pair.secondJoin["rejoinKey"]},
          {"uuid", "deviceA"},
          {"type", "JoinRoom"}},
         4002},
        {"names a room that does not exist", {{"roomId", "77"}, {"uuid", "deviceC"}, {"type", "JoinRoom"}}, 4004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestClient third(relay.port());
        third.sendJson(c.join);
        EXPECT_EQ(third.readUntilClosed(), c.code);
    }
    pair.first->sendJson(waitCommand("100004:3", "deviceA"));
    EXPECT_EQ(pair.second->read().json()["seq"], 1);
    EXPECT_TRUE(logShows(relay, "is full (close 4002)")) << relay.log();
}

TEST_F(RelayTest, RoomsAndTheirLogsStayWithinTheirLimits) {
    RelayProcess& relay = start({"--max-rooms", "1", "--max-log-bytes", "1000"});
    Pair pair = joinPair(relay, "deviceA", "deviceB");
    TestClient late(relay.port());
    late.sendJson(joinRoom("deviceC"));
    EXPECT_EQ(late.readUntilClosed(), 1013);

    // Each relayed command is some 120 bytes: the ninth would take the log over 1000.
    for (int i = 0; i < 9; ++i) pair.first->sendJson(waitCommand("100004:3", "deviceA"));
    EXPECT_EQ(pair.first->readUntilClosed(), 4009);
    Json got = Json::object();
    int relayed = 0;
    for (int i = 0; i < 20 && got.value("type", "") != "PeerLeft"; ++i) {
        got = pair.second->read().json();
        relayed += got.value("type", "") == "Wait";
    }
    EXPECT_EQ(relayed, 8);
    EXPECT_EQ(got.value("type", ""), "PeerLeft");
}

TEST_F(RelayTest, HostileClientsAreRefusedWhileAnotherRoomPlaysOn) {
    RelayProcess& relay = start();
    Pair other = joinPair(relay, "deviceX", "deviceY");
    const std::string wait = waitCommand("100004:3", "h1").dump();
    struct Case {
        const char* what;
        bool inRoom;  // sent by a member of a full room (else by a client that has not joined)
        std::function<void(TestClient&)> send;
        uint16_t code;
    };
    const Case cases[] = {
        {"text that is not JSON", false, [](TestClient& c) { c.send(R"({"type":"Wait",)"); }, 4000},
        {"JSON that is not an object", false, [](TestClient& c) { c.send(R"(["JoinRoom"])"); }, 4000},
        {"a number for type", false, [](TestClient& c) { c.send(R"({"uuid":"h1","type":0})"); }, 4000},
        {"no type", true, [](TestClient& c) { c.send(R"({"warActor":"100004:3"})"); }, 4000},
        {"arrays nested 30000 deep", true,
         [](TestClient& c) {
             c.send(R"({"type":"Wait","path":)" + std::string(30000, '[') + std::string(30000, ']') + "}");
         },
         4000},
        {"a binary frame", true, [&](TestClient& c) { c.sendBinary(wait); }, 1003},
        {"text that is not UTF-8", true, [](TestClient& c) { c.send("{\"type\":\"Wait\",\"pos\":\"\xff\xfe\"}"); },
         1007},
        {"a 70 KiB frame", true,
         [](TestClient& c) { c.send(R"({"type":"Wait","pos":")" + std::string(70 * 1024, '0') + "\"}"); }, 1009},
        {"60 messages in a burst", true,
         [&](TestClient& c) {
             for (int i = 0; i < 60; ++i) c.send(wait);
         },
         1008},
        {"a command before JoinRoom", false, [&](TestClient& c) { c.send(wait); }, 4001},
        {"JoinRoom without a device id", false, [](TestClient& c) { c.send(R"({"type":"JoinRoom"})"); }, 4000},
        {"JoinRoom with a number for uuid", false, [](TestClient& c) { c.send(R"({"uuid":7,"type":"JoinRoom"})"); },
         4000},
        {"JoinRoom with a text for seq", false,
         [&](TestClient& c) {
             c.sendJson(Json{{"roomId", other.roomId()}, {"seq", "3"}, {"uuid", "deviceX"}, {"type", "JoinRoom"}});
         },
         4000},
    };
    int otherSeq = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t logBefore = relay.log().size();
        if (c.inRoom) {
            Pair hostile = joinPair(relay, "hostile", "victim");
            c.send(*hostile.first);
            EXPECT_EQ(hostile.first->readUntilClosed(), c.code) << relay.log();
            // Its room-mate is told it left (after whatever of the flood was relayed).
            Json got = Json::object();
            for (int i = 0; i < 100 && got.value("type", "") != "PeerLeft"; ++i) got = hostile.second->read().json();
            EXPECT_EQ(got.value("uuid", ""), "hostile");
        } else {
            TestClient hostile(relay.port());
            c.send(hostile);
            EXPECT_EQ(hostile.readUntilClosed(), c.code);
        }
        other.first->sendJson(waitCommand("100004:3", "deviceX"));
        const Json got = other.second->read().json();
        EXPECT_EQ(got.value("seq", 0), ++otherSeq);
        // The relay's line about the hostile client, kept in the test report (--gtest_output=xml).
        std::istringstream lines(relay.log().substr(logBefore));
        for (std::string line; std::getline(lines, line);)
            if (line.find("refused") != std::string::npos || line.find(" left (") != std::string::npos)
                RecordProperty(c.what, line.substr(line.find(' ') + 1));
        EXPECT_EQ(got.value("uuid", ""), "deviceX");
    }
    for (const char* line :
         {"refused: bad message: not JSON (close 4000)", "refused: a message before JoinRoom (close 4001)",
          "left (too many messages, code 1008)", "left (message too big, code 1009)"})
        EXPECT_TRUE(logShows(relay, line)) << line << "\n" << relay.log();
}

TEST_F(RelayTest, AMemberWhoLeavesIsReportedToTheOtherWithPeerLeft) {
    RelayProcess& relay = start();
    Pair pair = joinPair(relay, "deviceA", "deviceB");
    pair.second->leave();
    const Json got = pair.first->read().json();
    EXPECT_EQ(got.dump(), Json({{"roomId", pair.roomId()}, {"uuid", "deviceB"}, {"type", "PeerLeft"}}).dump());
    // Its seat is gone: it cannot come back.
    TestClient back(relay.port());
    back.sendJson(rejoinRoom(pair.secondJoin, "deviceB", 0));
    EXPECT_EQ(back.readUntilClosed(), 4002);
    pair.first->leave();
    // The room is closed once nobody is left in it.
    EXPECT_TRUE(logShows(relay, "room 1 closed")) << relay.log();
}

TEST_F(RelayTest, ADroppedMemberComesBackAndGetsEverythingAfterItsLastSeq) {
    RelayProcess& relay = start();
    Pair pair = joinPair(relay, "deviceA", "deviceB");
    pair.first->sendJson(waitCommand("100004:3", "deviceA"));
    EXPECT_EQ(pair.second->read().json()["seq"], 1);
    pair.first->drop();

    // While it is away, the other plays on; the messages wait in the room's log.
    pair.second->sendJson(waitCommand("200001:1", "deviceB"));
    pair.second->send(R"({"round":2,"turn":0,"type":"RoundEnd"})");
    auto back = std::make_unique<TestClient>(relay.port());
    back->sendJson(rejoinRoom(pair.firstJoin, "deviceA", 1));
    EXPECT_EQ(back->read().text, pair.firstJoin.dump());
    EXPECT_EQ(back->read().json().value("type", ""), "RoundBegin");
    // What came meanwhile, then how far the log went and how many of its own messages it holds
    // (the round end may be relayed live, after that, when it reaches the relay later).
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) texts.push_back(back->read().text);
    std::erase_if(texts, [](const std::string& t) { return t.find("Resumed") != std::string::npos; });
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(Json::parse(texts[0])["seq"], 2);
    EXPECT_EQ(texts[1], R"({"round":2,"turn":0,"type":"RoundEnd","uuid":"deviceB","seq":3})");
    EXPECT_TRUE(logShows(relay, "sent again")) << relay.log();
    back->sendJson(waitCommand("100004:3", "deviceA"));
    const Json got = pair.second->read().json();
    EXPECT_EQ(got.value("seq", 0), 4);
    EXPECT_EQ(got.value("uuid", ""), "deviceA");

    // A game restarted on the same device takes the seat over from the connection it left behind
    // and gets the whole log, its own messages too, to rebuild the battle from.
    TestClient restarted(relay.port());
    restarted.sendJson(rejoinRoom(pair.firstJoin, "deviceA", 0));
    EXPECT_EQ(back->readUntilClosed(), 4005);
    EXPECT_EQ(restarted.read().json().value("type", ""), "JoinRoom");
    EXPECT_EQ(restarted.read().json().value("type", ""), "RoundBegin");
    for (int seq = 1; seq <= 4; ++seq) EXPECT_EQ(restarted.read().json().value("seq", 0), seq);
    const Json resumed = restarted.read().json();
    EXPECT_EQ(resumed.value("type", ""), "Resumed");
    EXPECT_EQ(resumed.value("logSeq", 0), 4);
    EXPECT_EQ(resumed.value("sent", 0), 2);
    pair.second->sendJson(waitCommand("200001:1", "deviceB"));
    EXPECT_EQ(restarted.read().json().value("seq", 0), 5);
}

TEST_F(RelayTest, SilentClientsAreClosedAndAnUnreturnedSeatEndsTheGame) {
    RelayProcess& relay = start({"--idle-timeout", "1.5", "--room-keep", "0.3"});
    {
        // Pings are answered, but only messages count: the client is closed as idle.
        TestClient quiet(relay.port());
        quiet.sendJson(joinRoom("deviceQ"));
        quiet.ping();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(quiet.readUntilClosed(), 4008);
        EXPECT_EQ(quiet.pongs(), 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    }
    Pair pair = joinPair(relay, "deviceA", "deviceB");
    pair.first->drop();
    const Received got = pair.second->read(3s);
    EXPECT_EQ(got.json().value("type", ""), "PeerLeft") << relay.log();
    EXPECT_EQ(got.json().value("uuid", ""), "deviceA");
    TestClient late(relay.port());
    late.sendJson(rejoinRoom(pair.firstJoin, "deviceA", 0));
    EXPECT_EQ(late.readUntilClosed(), 4002);
    EXPECT_TRUE(logShows(relay, "did not come back in time")) << relay.log();
}

}  // namespace
