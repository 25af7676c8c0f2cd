// Relay nodes of one cluster: two relay programs sharing one Redis server, both started by the
// test on free loopback ports. The members of a room may sit on different nodes; messages keep
// one order and one "seq"; a member whose node dies comes back on the other and gets what it
// missed; a node outlives its Redis server going away, and a room outlives a Redis restart when
// Redis kept its data.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/relay/RedisProcess.h"
#include "tests/relay/RelayClient.h"
#include "tests/relay/RelayProcess.h"

namespace gw::test {
namespace {

bool logShows(const RelayProcess& relay, const std::string& text) { return relay.waitForLog(text, 3s); }

class ClusterRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!keepIn_.empty()) redisKeeping_ = std::make_unique<RedisProcess>(0, keepIn_);
        ASSERT_TRUE(redis().up()) << "redis-server did not start";
        for (auto& node : nodes_) {
            node = std::make_unique<RelayProcess>(std::vector<std::string>{"--redis", redis().url()});
            ASSERT_NE(node->port(), 0) << node->log();
        }
    }
    RelayProcess& node(int i) { return *nodes_[i]; }
    RedisProcess& redis() { return redisKeeping_ ? *redisKeeping_ : redis_; }

    // A on node 0 opens the room, B on node 1 completes it; both got JoinRoom and RoundBegin.
    struct Pair {
        std::unique_ptr<TestClient> a, b;
        Json joinA, joinB;
    };
    Pair pairAcrossNodes(const std::string& deviceA, const std::string& deviceB) {
        Pair p{std::make_unique<TestClient>(node(0).port()), std::make_unique<TestClient>(node(1).port()), {}, {}};
        p.a->sendJson(joinRoom(deviceA));
        EXPECT_TRUE(logShows(node(0), "device " + deviceA + ")")) << node(0).log();
        p.b->sendJson(joinRoom(deviceB));
        p.joinA = p.a->read().json();
        p.joinB = p.b->read().json();
        EXPECT_EQ(p.a->read().json().value("type", ""), "RoundBegin");
        EXPECT_EQ(p.b->read().json().value("type", ""), "RoundBegin");
        return p;
    }

    RedisProcess redis_;
    std::string keepIn_;  // a folder: a Redis server that keeps its data there is used instead
    std::unique_ptr<RedisProcess> redisKeeping_;
    std::unique_ptr<RelayProcess> nodes_[2];
};

// The same, with a Redis server that writes every change to disk before it answers.
class KeepingClusterRelayTest : public ClusterRelayTest {
protected:
    KeepingClusterRelayTest() {
        keepIn_ = std::filesystem::temp_directory_path() / ("gridwar-redis-" + std::to_string(::getpid()));
        std::filesystem::create_directories(keepIn_);
    }
    ~KeepingClusterRelayTest() override {
        redisKeeping_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(keepIn_, ignored);
    }
};

TEST_F(ClusterRelayTest, MembersOnTwoNodesShareOneRoomAndOneOrder) {
    Pair p = pairAcrossNodes("deviceA", "deviceB");
    const std::string room = p.joinA.value("roomId", "");
    for (const Json* join : {&p.joinA, &p.joinB}) {
        EXPECT_EQ((*join)["roomId"], room);
        EXPECT_EQ((*join)["players"].dump(), R"([{"ownner":0,"uuid":"deviceA"},{"ownner":1,"uuid":"deviceB"}])");
        EXPECT_EQ((*join)["rejoinKey"].get<std::string>().size(), 32u);
    }
    EXPECT_NE(p.joinA["rejoinKey"], p.joinB["rejoinKey"]);

    // Relayed as one process alone relays: the sender's id, then the room's seq last.
    p.a->sendJson(waitCommand("100004:3", "deviceB"));
    EXPECT_EQ(p.b->read().text,
              R"({"warActor":"100004:3","target":"","path":["1,0,0","0,0,0"],"pos":"0,0,0","uuid":"deviceA",)"
              R"("type":"Wait","seq":1})");
    p.b->send(R"({"round":2,"turn":1,"seq":77,"type":"RoundEnd"})");
    EXPECT_EQ(p.a->read().text, R"({"round":2,"turn":1,"type":"RoundEnd","uuid":"deviceB","seq":2})");

    // Both send at once: each gets the other's messages in the order sent, every seq once.
    constexpr int kEach = 25;
    for (int i = 0; i < kEach; ++i) {
        p.a->sendJson(waitCommand("a" + std::to_string(i), "deviceA"));
        p.b->sendJson(waitCommand("b" + std::to_string(i), "deviceB"));
    }
    std::set<int> seqs;
    for (auto [client, from] : {std::pair{p.b.get(), "a"}, std::pair{p.a.get(), "b"}}) {
        int last = 2;
        for (int i = 0; i < kEach; ++i) {
            const Json got = client->read().json();
            EXPECT_EQ(got.value("warActor", ""), from + std::to_string(i));
            EXPECT_GT(got.value("seq", 0), last);
            last = got.value("seq", 0);
            EXPECT_TRUE(seqs.insert(last).second) << last;
        }
    }
    EXPECT_EQ(seqs.size(), 2u * kEach);
    EXPECT_EQ(*seqs.begin(), 3);
    EXPECT_EQ(*seqs.rbegin(), 2 + 2 * kEach);

    // The room's registry: who sits where, on which node, and the whole log.
    const std::string key = "gw:room:" + room;
    EXPECT_EQ(redis().cli("HGET " + key + " dev1"), "deviceB");
    EXPECT_NE(redis().cli("HGET " + key + " node0").find(":" + std::to_string(node(0).port()) + "-"),
              std::string::npos);
    EXPECT_NE(redis().cli("HGET " + key + " node1").find(":" + std::to_string(node(1).port()) + "-"),
              std::string::npos);
    EXPECT_EQ(redis().cli("LLEN " + key + ":log"), std::to_string(2 + 2 * kEach));
    // The rejoin keys are secrets of the members: Redis keeps only their digests.
    for (const auto& [seat, join] : {std::pair{"0", &p.joinA}, std::pair{"1", &p.joinB}}) {
        const std::string kept = redis().cli("HGET " + key + " key" + seat);
        EXPECT_EQ(kept.size(), 40u) << kept;
        EXPECT_EQ(kept.find((*join)["rejoinKey"].get<std::string>()), std::string::npos);
    }

    // One who leaves is reported to the other across the nodes; the room is gone with both.
    p.a->leave();
    const Json left = p.b->read().json();
    EXPECT_EQ(left.value("type", ""), "PeerLeft");
    EXPECT_EQ(left.value("uuid", ""), "deviceA");
    p.b->leave();
    EXPECT_TRUE(logShows(node(1), "room " + room + " closed: 52 message(s) relayed")) << node(1).log();
    EXPECT_EQ(redis().cli("EXISTS " + key), "0");
}

TEST_F(ClusterRelayTest, AMemberWhoseNodeDiesComesBackOnTheOtherWithWhatItMissed) {
    Pair p = pairAcrossNodes("deviceA", "deviceB");
    p.a->sendJson(waitCommand("100004:3", "deviceA"));
    EXPECT_EQ(p.b->read().json().value("seq", 0), 1);

    // A third player waits on the same node for a room of its own.
    TestClient waiting(node(0).port());
    waiting.sendJson(joinRoom("deviceC"));
    ASSERT_TRUE(logShows(node(0), "device deviceC)")) << node(0).log();

    node(0).kill();
    // The other plays on meanwhile; its messages wait in the room's log in Redis.
    p.b->sendJson(waitCommand("200001:1", "deviceB"));
    p.b->send(R"({"round":2,"turn":0,"type":"RoundEnd"})");
    std::this_thread::sleep_for(200ms);

    TestClient back(node(1).port());
    back.sendJson(rejoinRoom(p.joinA, "deviceA", 1));
    EXPECT_EQ(back.read().text, p.joinA.dump());
    EXPECT_EQ(back.read().json().value("type", ""), "RoundBegin");
    EXPECT_EQ(back.read().json().value("seq", 0), 2);
    EXPECT_EQ(back.read().text, R"({"round":2,"turn":0,"type":"RoundEnd","uuid":"deviceB","seq":3})");
    const Json resumed = back.read().json();
    EXPECT_EQ(resumed.value("type", ""), "Resumed");
    EXPECT_EQ(resumed.value("logSeq", 0), 3);
    EXPECT_EQ(resumed.value("sent", 0), 1);
    back.sendJson(waitCommand("100004:3", "deviceA"));
    const Json got = p.b->read().json();
    EXPECT_EQ(got.value("seq", 0), 4);
    EXPECT_EQ(got.value("uuid", ""), "deviceA");

    // A wrong key or a room that never was is refused on any node.
    TestClient thief(node(1).port());
    Json stolen = rejoinRoom(p.joinA, "deviceA", 0);
    stolen["rejoinKey"] = std::string(32, '0');
    thief.sendJson(stolen);
    EXPECT_EQ(thief.readUntilClosed(), 4002);
    TestClient lost(node(1).port());
    Json nowhere = rejoinRoom(p.joinA, "deviceA", 0);
    nowhere["roomId"] = "999";
    lost.sendJson(nowhere);
    EXPECT_EQ(lost.readUntilClosed(), 4004);

    // Once the dead node's heartbeat has run out, a new player is not paired with the room
    // waiting there: it opens one of its own.
    std::this_thread::sleep_for(3500ms);
    TestClient next(node(1).port());
    next.sendJson(joinRoom("deviceD"));
    EXPECT_TRUE(logShows(node(1), "opened by client")) << node(1).log();
    EXPECT_EQ(next.read(300ms).timedOut, true);
    EXPECT_EQ(node(1).stop(), 0) << node(1).log();
}

TEST_F(ClusterRelayTest, AFirstPlayerWhoseNodeDiedBeforeItHeardOfItsRoomGetsItsSeatBack) {
    Pair p = pairAcrossNodes("deviceA", "deviceB");
    node(0).kill();
    // As if the room's JoinRoom had died with the node: the first player asks for a room again.
    TestClient again(node(1).port());
    again.sendJson(joinRoom("deviceA"));
    const Json join = again.read().json();
    EXPECT_EQ(join["roomId"], p.joinA["roomId"]);
    EXPECT_EQ(join["players"], p.joinA["players"]);
    EXPECT_NE(join["rejoinKey"], p.joinA["rejoinKey"]);  // a new key: the old one may have been lost
    EXPECT_EQ(again.read().json().value("type", ""), "RoundBegin");
    again.sendJson(waitCommand("100004:3", "deviceA"));
    EXPECT_EQ(p.b->read().json().value("seq", 0), 1);
    // Once the room has been played in, asking again opens a room of its own.
    TestClient late(node(1).port());
    late.sendJson(joinRoom("deviceA"));
    EXPECT_TRUE(logShows(node(1), "opened by client")) << node(1).log();
    EXPECT_TRUE(late.read(300ms).timedOut);
    EXPECT_EQ(node(1).stop(), 0) << node(1).log();
}

TEST_F(ClusterRelayTest, NodesComeBackWhenRedisRestarts) {
    Pair p = pairAcrossNodes("deviceA", "deviceB");
    p.a->sendJson(waitCommand("100004:3", "deviceA"));
    EXPECT_EQ(p.b->read().json().value("seq", 0), 1);

    // The test's Redis keeps nothing on disk: restarted, it has forgotten the room.
    redis().restart();
    ASSERT_TRUE(redis().up());
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(node(i).waitForLog("is back", 5s)) << node(i).log();
    p.a->sendJson(waitCommand("100004:3", "deviceA"));
    EXPECT_EQ(p.a->readUntilClosed(), 4004);

    // New rooms play across the nodes again.
    Pair again = pairAcrossNodes("deviceC", "deviceD");
    again.b->sendJson(waitCommand("200001:1", "deviceD"));
    const Json got = again.a->read().json();
    EXPECT_EQ(got.value("uuid", ""), "deviceD");
    EXPECT_EQ(got.value("seq", 0), 1);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(node(i).stop(), 0) << node(i).log();
}

TEST_F(KeepingClusterRelayTest, ARoomOutlivesARedisRestartThatKeptItsData) {
    Pair p = pairAcrossNodes("deviceA", "deviceB");
    p.a->sendJson(waitCommand("100004:3", "deviceA"));
    EXPECT_EQ(p.b->read().json().value("seq", 0), 1);
    redis().restart();
    ASSERT_TRUE(redis().up());
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(node(i).waitForLog("is back", 5s)) << node(i).log();
    // The room, its log and both members' places are still there: play goes on across the nodes.
    p.b->sendJson(waitCommand("200001:1", "deviceB"));
    const Json got = p.a->read().json();
    EXPECT_EQ(got.value("uuid", ""), "deviceB");
    EXPECT_EQ(got.value("seq", 0), 2);
    p.a->sendJson(waitCommand("100004:3", "deviceA"));
    EXPECT_EQ(p.b->read().json().value("seq", 0), 3);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(node(i).stop(), 0) << node(i).log();
}

TEST(ClusterRelayStart, AnUnusableRedisAddressStopsTheNode) {
    RedisProcess gone;
    const std::string url = gone.url();
    gone.stop();
    RelayProcess noRedis({"--redis", url});
    EXPECT_EQ(noRedis.port(), 0);
    EXPECT_EQ(noRedis.stop(), 1);
    EXPECT_NE(noRedis.log().find("gridwar-relay: --redis no Redis answers at 127.0.0.1:"), std::string::npos)
        << noRedis.log();
    RelayProcess badUrl({"--redis", "http://127.0.0.1:6379"});
    EXPECT_EQ(badUrl.stop(), 2);
    EXPECT_NE(badUrl.log().find("is not a redis:// address"), std::string::npos) << badUrl.log();
}

}  // namespace
}  // namespace gw::test
