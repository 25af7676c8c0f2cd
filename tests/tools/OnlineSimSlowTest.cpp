// Two headless clients play one online battle against each other through a small pairing relay
// run by the test on a free loopback port: both reach the end of the battle with the same state,
// and a client with no relay to talk to gives up with its error status. Through the relay
// program: a client whose connection drops in its own turn comes back and the battle ends in
// step; a client ended abruptly in the middle of the battle and started again rebuilds it from
// the room's log and plays on; two devices whose states part both say so and both write a
// desync report with both dumps. Through two relay nodes sharing one Redis server: the two
// clients of a room on different nodes end the battle in step, and so they do when one node is
// killed in the middle of the battle and its client comes back through the other.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "tests/relay/RedisProcess.h"
#include "tests/relay/RelayProcess.h"
#include "tests/tools/SimRunner.h"

namespace gw::test {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ws = beast::websocket;
using tcp = asio::ip::tcp;

// Pairs the first two clients into room "t1": when both have sent their JoinRoom, both get the
// room's JoinRoom (players in arrival order) and RoundBegin; from then on each message goes to
// the other with "uuid" set to its sender's id and a "seq" number; a client that leaves is
// reported to the other with PeerLeft. Everything runs on the relay's one I/O thread.
class PairingRelay {
public:
    PairingRelay() : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
        port_ = acceptor_.local_endpoint().port();
        accept();
        thread_ = std::thread([this] { io_.run(); });
    }
    ~PairingRelay() {
        asio::post(io_, [this] {
            beast::error_code ignored;
            acceptor_.close(ignored);
            for (auto& m : members_)
                if (m) beast::get_lowest_layer(m->stream).close();
        });
        io_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    struct Member {
        explicit Member(tcp::socket s) : stream(std::move(s)) {}
        ws::stream<tcp::socket> stream;
        beast::flat_buffer buffer;
        std::deque<std::string> writes;
        std::string id;
        bool gone = false;
    };

    void accept() {
        acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (ec) return;
            if (members_.size() < 2) {
                auto m = std::make_shared<Member>(std::move(socket));
                const int slot = static_cast<int>(members_.size());
                members_.push_back(m);
                m->stream.async_accept([this, m, slot](beast::error_code ec2) {
                    if (!ec2) read(m, slot);
                });
            }
            accept();
        });
    }

    void read(const std::shared_ptr<Member>& m, int slot) {
        m->stream.async_read(m->buffer, [this, m, slot](beast::error_code ec, std::size_t) {
            if (ec) return leave(slot);
            auto j = nlohmann::ordered_json::parse(beast::buffers_to_string(m->buffer.data()), nullptr, false);
            m->buffer.consume(m->buffer.size());
            if (j.is_object() && m->id.empty()) {
                m->id = j.value("uuid", "");
                if (members_.size() == 2 && !members_[0]->id.empty() && !members_[1]->id.empty()) start();
            } else if (j.is_object() && members_.size() == 2) {
                j["uuid"] = m->id;
                j["seq"] = ++seq_;
                send(members_[1 - slot], j.dump());
            }
            read(m, slot);
        });
    }

    void start() {
        nlohmann::ordered_json players = nlohmann::ordered_json::array();
        for (int s = 0; s < 2; ++s) players.push_back({{"ownner", s}, {"uuid", members_[s]->id}});
        const nlohmann::ordered_json join = {{"roomId", "t1"}, {"players", players}, {"type", "JoinRoom"}};
        const nlohmann::ordered_json begin = {{"roomId", "t1"}, {"type", "RoundBegin"}};
        for (auto& m : members_) {
            send(m, join.dump());
            send(m, begin.dump());
        }
    }

    void leave(int slot) {
        if (members_[slot]->gone) return;
        members_[slot]->gone = true;
        if (members_.size() == 2 && !members_[1 - slot]->gone) send(members_[1 - slot], R"({"type":"PeerLeft"})");
    }

    void send(const std::shared_ptr<Member>& m, std::string text) {
        if (m->gone) return;
        m->writes.push_back(std::move(text));
        if (m->writes.size() == 1) write(m);
    }

    void write(const std::shared_ptr<Member>& m) {
        m->stream.text(true);
        m->stream.async_write(asio::buffer(m->writes.front()), [this, m](beast::error_code ec, std::size_t) {
            if (ec) return;
            m->writes.pop_front();
            if (!m->writes.empty()) write(m);
        });
    }

    asio::io_context io_;
    tcp::acceptor acceptor_;
    int port_ = 0;
    std::thread thread_;
    std::vector<std::shared_ptr<Member>> members_;
    long long seq_ = 0;
};

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Plays one battle of two computer clients through the relay at server; both must end it in
// the same state.
void playInStep(const std::string& server, int level, int seed) {
    {
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        auto client = [&](const char* id) {
            const std::string dump = simTempPath(std::string("online_") + id + "_" + std::to_string(seed) + ".json");
            return std::async(std::launch::async, [=] {
                SimResult r = runSim("online --server " + server + " --level " + std::to_string(level) +
                                     " --seed " + std::to_string(seed) +
                                     " --check --device-id " + id + " --wait 120 --dump " + dump);
                return std::make_pair(r, dump);
            });
        };
        auto a = client("dev-a");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto b = client("dev-b");
        auto [ra, dumpA] = a.get();
        auto [rb, dumpB] = b.get();
        EXPECT_EQ(ra.status, 0) << ra.out;
        EXPECT_EQ(rb.status, 0) << rb.out;
        EXPECT_EQ(ra.out.find("Out of sync"), std::string::npos) << ra.out;
        EXPECT_EQ(rb.out.find("Out of sync"), std::string::npos) << rb.out;
        const std::string textA = readText(dumpA);
        EXPECT_EQ(textA, readText(dumpB)) << "seed " << seed;
        const auto state = nlohmann::json::parse(textA, nullptr, false);
        ASSERT_TRUE(state.is_object()) << textA;
        EXPECT_TRUE(state["isOver"].get<bool>()) << "seed " << seed;
    }
}

TEST(OnlineSimSlowTest, TwoComputerClientsFinishLevelOneInStep) {
    for (int seed : {1, 2, 3}) {
        PairingRelay relay;
        playInStep("ws://127.0.0.1:" + std::to_string(relay.port()), 1, seed);
    }
}

// Level 31 is fogged, and with seed 1141 the Friendly computer marches a tank along a route
// (longer than its budget on the whole) into an Enemy unit it cannot see, which stops the walk
// halfway. The Enemy device sees that unit, so its own marking offers other routes: the command
// must be judged by the part the tank walks, or the two devices part (in most runs before).
TEST(OnlineSimSlowTest, AMarchIntoAnUnseenEnemyIsAppliedAlikeOnBothDevices) {
    for (int run = 0; run < 2; ++run) {
        PairingRelay relay;
        playInStep("ws://127.0.0.1:" + std::to_string(relay.port()), 31, 1141);
    }
}

TEST(OnlineSimSlowTest, TwoComputerClientsFinishThroughTheRelayProgram) {
    RelayProcess relay;
    ASSERT_NE(relay.port(), 0) << relay.log();
    for (int level : {2, 6}) playInStep("ws://127.0.0.1:" + std::to_string(relay.port()), level, 2);
}

// One client of a battle, started now: "online ... --device-id ID --dump DUMP" and extra options.
struct Client {
    std::string id, dump;
    std::future<SimResult> run;
};
Client startClient(const std::string& server, int level, int seed, const std::string& id, const std::string& extra) {
    Client c{id, simTempPath("online_" + id + "_" + std::to_string(seed) + ".json"), {}};
    const std::string args = "online --server " + server + " --level " + std::to_string(level) + " --seed " +
                             std::to_string(seed) + " --check --device-id " + id + " --wait 120 --dump " + c.dump +
                             " " + extra;
    c.run = std::async(std::launch::async, [args] { return runSim(args); });
    return c;
}

// Both ended the battle (status 0, no desync) in the same decided state.
void expectInStep(SimResult& ra, const Client& a, SimResult& rb, const Client& b) {
    EXPECT_EQ(ra.status, 0) << ra.out;
    EXPECT_EQ(rb.status, 0) << rb.out;
    for (const SimResult* r : {&ra, &rb}) EXPECT_EQ(r->out.find("out of sync"), std::string::npos) << r->out;
    const std::string textA = readText(a.dump);
    EXPECT_EQ(textA, readText(b.dump));
    const auto state = nlohmann::json::parse(textA, nullptr, false);
    ASSERT_TRUE(state.is_object()) << textA;
    EXPECT_TRUE(state["isOver"].get<bool>());
}

TEST(OnlineSimSlowTest, AConnectionThatDropsInTheMiddleOfATurnComesBackAndTheBattleEndsInStep) {
    RelayProcess relay;
    ASSERT_NE(relay.port(), 0) << relay.log();
    const std::string server = "ws://127.0.0.1:" + std::to_string(relay.port());
    for (int seed : {1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Client a = startClient(server, 1, seed, "drop-a" + std::to_string(seed), "");
        // The first client opens the room (and so plays side 0) before the second one starts.
        ASSERT_TRUE(relay.waitForLog("device drop-a" + std::to_string(seed) + ")", std::chrono::seconds(60)))
            << relay.log();
        // The second client (side 1) loses its connection at its first command of round 4.
        Client b = startClient(server, 1, seed, "drop-b" + std::to_string(seed), "--test-drop-at-round 4");
        SimResult ra = a.run.get(), rb = b.run.get();
        expectInStep(ra, a, rb, b);
        EXPECT_NE(rb.out.find("the connection is dropped in round 4"), std::string::npos) << rb.out;
    }
    const std::string log = relay.log();
    EXPECT_NE(log.find("dropped (connection lost"), std::string::npos) << log;
    EXPECT_NE(log.find("is back after seq"), std::string::npos) << log;
}

TEST(OnlineSimSlowTest, AClientEndedInTheMiddleOfTheBattleRebuildsItFromTheRoomsLogAndPlaysOn) {
    RelayProcess relay;
    ASSERT_NE(relay.port(), 0) << relay.log();
    const std::string server = "ws://127.0.0.1:" + std::to_string(relay.port());
    const std::string roomFile = simTempPath("room-b.json");
    Client a = startClient(server, 1, 3, "again-a", "");
    ASSERT_TRUE(relay.waitForLog("device again-a)", std::chrono::seconds(60))) << relay.log();
    // Ends as a crash would at its first command of round 6, in the middle of its turn.
    Client crashed = startClient(server, 1, 3, "again-b", "--room-file " + roomFile + " --test-exit-at-round 6");
    SimResult first = crashed.run.get();
    ASSERT_EQ(first.status, 3) << first.out;
    ASSERT_TRUE(std::filesystem::exists(roomFile)) << first.out;
    // Started again with only the room file: the same room, the same seat, the battle rebuilt.
    Client b = startClient(server, 1, 999, "ignored", "--room-file " + roomFile);
    SimResult ra = a.run.get(), rb = b.run.get();
    expectInStep(ra, a, rb, b);
    EXPECT_FALSE(std::filesystem::exists(roomFile));  // the battle is over: nothing to return to
    // It came back for the whole log (seq 0), and got it.
    const std::string log = relay.log();
    const size_t back = log.find("device again-b) is back after seq 0; ");
    ASSERT_NE(back, std::string::npos) << log;
    EXPECT_GT(std::stoi(log.substr(back + 37)), 10) << log.substr(back);
}

TEST(OnlineSimSlowTest, StatesThatPartAreOutOfSyncOnBothDevicesAndBothWriteAReport) {
    RelayProcess relay;
    ASSERT_NE(relay.port(), 0) << relay.log();
    const std::string server = "ws://127.0.0.1:" + std::to_string(relay.port());
    const std::filesystem::path saveA = simTempPath("save-a"), saveB = simTempPath("save-b");
    Client a = startClient(server, 1, 4, "sync-a", "--save " + saveA.string());
    ASSERT_TRUE(relay.waitForLog("device sync-a)", std::chrono::seconds(60))) << relay.log();
    // The second device's side gains a gold piece the first never hears of.
    Client b = startClient(server, 1, 4, "sync-b", "--save " + saveB.string() + " --test-perturb-at-round 2");
    SimResult ra = a.run.get(), rb = b.run.get();
    for (const auto& [r, save, other] : {std::tuple{&ra, saveA, "sync-b"}, std::tuple{&rb, saveB, "sync-a"}}) {
        SCOPED_TRACE(save.string());
        EXPECT_EQ(r->status, 1) << r->out;
        EXPECT_NE(r->out.find("online: out of sync in round"), std::string::npos) << r->out;
        std::vector<std::filesystem::path> reports;
        for (const auto& e : std::filesystem::directory_iterator(save))
            if (e.path().filename().string().rfind("desync-1-", 0) == 0) reports.push_back(e.path());
        ASSERT_EQ(reports.size(), 1u) << r->out;
        const auto report = nlohmann::json::parse(readText(reports[0].string()), nullptr, false);
        ASSERT_TRUE(report.is_object());
        EXPECT_EQ(report["level"], 1);
        EXPECT_EQ(report["seed"], 4);
        EXPECT_NE(report["hash"], report["peerHash"]);
        EXPECT_FALSE(report["commands"].empty());
        // Both dumps; the second side's gold is one apart.
        ASSERT_TRUE(report["dump"].is_object() && report["peerDump"].is_object()) << report.dump();
        const int goldHere = report["dump"]["sides"][1]["gold"], goldThere = report["peerDump"]["sides"][1]["gold"];
        EXPECT_EQ(std::abs(goldHere - goldThere), 1);
    }
}

// A Redis server and two relay nodes sharing it; each client lists both nodes, its own first.
struct Cluster {
    RedisProcess redis;
    std::unique_ptr<RelayProcess> nodes[2];
    Cluster() {
        for (auto& n : nodes) n = std::make_unique<RelayProcess>(std::vector<std::string>{"--redis", redis.url()});
    }
    bool up() const { return redis.up() && nodes[0]->port() != 0 && nodes[1]->port() != 0; }
    // "ws://first,ws://other".
    std::string servers(int first) const {
        return "ws://127.0.0.1:" + std::to_string(nodes[first]->port()) +
               ",ws://127.0.0.1:" + std::to_string(nodes[1 - first]->port());
    }
    // The length of the (one) room's log in Redis; 0 while there is none.
    long logLength() const {
        const std::string key = redis.cli("--scan --pattern 'gw:room:*:log'");
        if (key.empty() || key.find('\n') != std::string::npos) return 0;
        return std::atol(redis.cli("LLEN " + key).c_str());
    }
};

TEST(OnlineClusterSlowTest, TheClientsOfARoomOnTwoNodesFinishInStep) {
    Cluster cluster;
    ASSERT_TRUE(cluster.up()) << cluster.nodes[0]->log() << cluster.nodes[1]->log();
    for (int seed : {1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string idA = "two-a" + std::to_string(seed), idB = "two-b" + std::to_string(seed);
        Client a = startClient(cluster.servers(0), 1, seed, idA, "");
        ASSERT_TRUE(cluster.nodes[0]->waitForLog("device " + idA + ")", std::chrono::seconds(10)));
        Client b = startClient(cluster.servers(1), 1, seed, idB, "");
        SimResult ra = a.run.get(), rb = b.run.get();
        expectInStep(ra, a, rb, b);
        // The room spanned the nodes: opened on the first, completed on the second.
        EXPECT_NE(cluster.nodes[1]->log().find("device " + idB + ") plays 1"), std::string::npos)
            << cluster.nodes[1]->log();
    }
}

TEST(OnlineClusterSlowTest, ANodeKilledInTheMiddleOfTheBattleAndItsClientFinishesThroughTheOther) {
    Cluster cluster;
    ASSERT_TRUE(cluster.up()) << cluster.nodes[0]->log() << cluster.nodes[1]->log();
    Client a = startClient(cluster.servers(0), 2, 2, "kill-a", "");
    ASSERT_TRUE(cluster.nodes[0]->waitForLog("device kill-a)", std::chrono::seconds(10)));
    Client b = startClient(cluster.servers(1), 2, 2, "kill-b", "");
    // Once the battle is well under way, the first client's node dies.
    long logged = 0;
    for (int i = 0; i < 1200 && logged < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        logged = cluster.logLength();
    }
    ASSERT_GE(logged, 40);
    cluster.nodes[0]->kill();
    SimResult ra = a.run.get(), rb = b.run.get();
    expectInStep(ra, a, rb, b);
    const std::string log = cluster.nodes[1]->log();
    EXPECT_NE(log.find("device kill-a) is back after seq "), std::string::npos) << log;
}

TEST(OnlineSimSlowTest, NoRelayOrABadAddressIsUnusableInput) {
    int port = 0;
    {
        asio::io_context io;
        tcp::acceptor closed(io, {asio::ip::make_address("127.0.0.1"), 0});
        port = closed.local_endpoint().port();
    }
    SimResult none = runSim("online --server ws://127.0.0.1:" + std::to_string(port) + " --level 1");
    EXPECT_EQ(none.status, 2) << none.out;
    EXPECT_NE(none.out.find("no relay answers"), std::string::npos) << none.out;
    SimResult bad = runSim("online --server http://127.0.0.1:1 --level 1");
    EXPECT_EQ(bad.status, 2) << bad.out;
    EXPECT_NE(bad.out.find("is not a ws:// address"), std::string::npos) << bad.out;
}

}  // namespace
}  // namespace gw::test
