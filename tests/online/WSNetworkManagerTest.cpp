// The online connection: the message encoder (member order, "x,y,z" tiles, kinds by name, "uuid"
// and "type" last) and the client against a small WebSocket server run by the test on a free
// loopback port: messages built while the connection opens are kept and sent in order, and a
// connection that drops comes back, asks for its room again and sends what waited.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "common/MainThreadCall.h"
#include "online/WSNetworkManager.h"
#include "platform/Log.h"
#include "platform/net/WebSocketClient.h"
#include "tests/ProcessState.h"

namespace gw::test {
namespace {

using MT = MessageType;

struct EncoderCase {
    const char* name;
    MT type;
    NetMap params;
    const char* expected;
};

TEST(WSNetworkManagerTest, EncodesMessagesCompactlyInOrderWithUuidAndTypeLast) {
    resetProcessState();
    auto& net = WSNetworkManager::instance();
    net.setDeviceId("dev-1");
    const EncoderCase cases[] = {
        {"a room request has no members of its own", MT::JoinRoom, {}, R"({"uuid":"dev-1","type":"JoinRoom"})"},
        {"the first round end of two sides", MT::RoundEnd, {{"round", 2}, {"turn", 1}},
         R"({"round":2,"turn":1,"uuid":"dev-1","type":"RoundEnd"})"},
        {"an attack without a target actor",
         MT::Attack,
         {{"warActor", "100013:2"},
          {"target", ""},
          {"path", NetList{Vector3Int{1, 0, 0}, Vector3Int{0, 0, 0}}},
          {"pos", Vector3Int{1, -2, 0}}},
         R"({"warActor":"100013:2","target":"","path":["1,0,0","0,0,0"],"pos":"1,-2,0","uuid":"dev-1","type":"Attack"})"},
        {"a purchase", MT::BuildActor, {{"warActor", "110002:6"}, {"target", "100004"}, {"pos", Vector3Int{-3, -2, 0}}},
         R"({"warActor":"110002:6","target":"100004","pos":"-3,-2,0","uuid":"dev-1","type":"BuildActor"})"},
        {"numbers, floats, bools, texts, lists and maps",
         MT::GameOver,
         {{"i", -7}, {"f", 0.5f}, {"d", 0.25}, {"b", true}, {"s", "a\"b\\c"}, {"m", NetMap{{"x", NetList{1, false}}}}},
         R"({"i":-7,"f":0.5,"d":0.25,"b":true,"s":"a\"b\\c","m":{"x":[1,false]},"uuid":"dev-1","type":"GameOver"})"},
        {"a single float is widened to double", MT::Wait, {{"f", 0.1f}},
         R"({"f":0.10000000149011612,"uuid":"dev-1","type":"Wait"})"},
        {"given uuid and type members are replaced and moved last", MT::Skill,
         {{"type", "Wait"}, {"a", 1}, {"uuid", "someone-else"}}, R"({"a":1,"uuid":"dev-1","type":"Skill"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(net.getJsonStr(c.type, c.params), c.expected) << c.name;
}

TEST(WSNetworkManagerTest, WithoutAClientNothingIsSentOrKept) {
    resetProcessState();
    auto& net = WSNetworkManager::instance();
    net.send(MT::RoundEnd, {{"round", 2}, {"turn", 1}});
    EXPECT_FALSE(net.hasClient());
    EXPECT_TRUE(net.sendList().empty());
    EXPECT_EQ(net.state(), WSNetworkManager::ConnState::None);
}

TEST(WSNetworkManagerTest, TheEndpointIsASettingUnlessGiven) {
    resetProcessState();
    auto& net = WSNetworkManager::instance();
    EXPECT_EQ(net.endpoint(), WSNetworkManager::kDefaultEndpoint);
    Settings::Instance().setString("online_server", "ws://10.0.0.5:1357");
    EXPECT_EQ(net.endpoint(), "ws://10.0.0.5:1357");
    net.setEndpoint("ws://127.0.0.1:4000");
    EXPECT_EQ(net.endpoint(), "ws://127.0.0.1:4000");
    WebSocketClient::Endpoint e;
    std::string why;
    for (const char* bad : {"http://a:1", "ws://:1357", "ws://host:", "ws://host:99999", "ws://host:12a"})
        EXPECT_FALSE(WebSocketClient::parseUrl(bad, e, why)) << bad;
    ASSERT_TRUE(WebSocketClient::parseUrl("ws://relay.local:1357/play", e, why));
    EXPECT_EQ(e.host, "relay.local");
    EXPECT_EQ(e.port, "1357");
    EXPECT_EQ(e.target, "/play");
    // Several relays of one cluster, separated by commas; every one of them must be usable.
    std::vector<WebSocketClient::Endpoint> list;
    ASSERT_TRUE(WebSocketClient::parseUrls("ws://a:1,ws://b:2/x", list, why));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].host, "b");
    EXPECT_EQ(list[1].target, "/x");
    for (const char* bad : {"ws://a:1,", "ws://a:1,http://b:2", ",ws://a:1"})
        EXPECT_FALSE(WebSocketClient::parseUrls(bad, list, why)) << bad;
}

// A WebSocket server on a free loopback port, one connection at a time. It answers a room
// request with {"roomId":"room7"} (a returning member also gets message 1 again), and sends
// back every other text with a "seq" number as the relay does. It keeps every text it received, by connection.
class TestServer {
public:
    TestServer() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { run(); });
    }
    ~TestServer() {
        stop_ = true;
        boost::system::error_code ignored;
        {
            std::lock_guard<std::mutex> g(lock_);
            if (current_) current_->shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        }
        // A waiting accept wakes only for a connection.
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket knock(io);
        knock.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)}, ignored);
        thread_.join();
        acceptor_.close(ignored);
    }
    int port() const { return port_; }
    std::vector<std::vector<std::string>> received() {
        std::lock_guard<std::mutex> g(lock_);
        return received_;
    }

private:
    void run() {
        namespace ws = boost::beast::websocket;
        int seq = 0;
        while (!stop_) {
            boost::asio::ip::tcp::socket socket(io_);
            boost::system::error_code ec;
            acceptor_.accept(socket, ec);
            if (ec || stop_) return;
            ws::stream<boost::asio::ip::tcp::socket> stream(std::move(socket));
            {
                std::lock_guard<std::mutex> g(lock_);
                current_ = &boost::beast::get_lowest_layer(stream);
                received_.emplace_back();
            }
            stream.accept(ec);
            while (!ec && !stop_) {
                boost::beast::flat_buffer buffer;
                stream.read(buffer, ec);
                if (ec) break;
                std::string text = boost::beast::buffers_to_string(buffer.data());
                {
                    std::lock_guard<std::mutex> g(lock_);
                    received_.back().push_back(text);
                }
                auto j = nlohmann::json::parse(text, nullptr, false);
                nlohmann::json reply;
                stream.text(true);
                if (j.is_object() && j.value("type", "") == "JoinRoom") {
                    reply = {{"roomId", "room7"}, {"rejoinKey", "k7"}, {"type", "JoinRoom"}};
                    if (j.contains("roomId")) {
                        // A returning member: the room again, and (as a careless relay might)
                        // a message it has already seen.
                        stream.write(boost::asio::buffer(reply.dump()), ec);
                        reply = {{"round", 2}, {"turn", 1}, {"seq", 1}, {"uuid", "dev-2"}, {"type", "RoundEnd"}};
                        stream.write(boost::asio::buffer(reply.dump()), ec);
                        // None of the member's messages is in the room's log (its round end
                        // came before the room was complete).
                        reply = {{"roomId", "room7"}, {"logSeq", seq}, {"sent", 0}, {"type", "Resumed"}};
                    }
                } else if (j.is_object()) {
                    // Handed back as the other member's, as a relay would pass it on.
                    reply = j;
                    reply["uuid"] = "dev-2";
                    reply["seq"] = ++seq;
                }
                stream.write(boost::asio::buffer(reply.dump()), ec);
            }
            std::lock_guard<std::mutex> g(lock_);
            current_ = nullptr;
        }
    }

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex lock_;
    boost::asio::ip::tcp::socket* current_ = nullptr;
    std::vector<std::vector<std::string>> received_;
};

// Runs the main-thread queue until done() holds, at most about five seconds.
bool pumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
        MainThreadCall::Instance().runPending();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(WSNetworkManagerTest, MessagesBuiltWhileOpeningAreSentOnceOpenAndAfterADropTheRoomIsAskedForAgain) {
    resetProcessState();
    Log::setQuiet(true);
    TestServer server;
    auto& net = WSNetworkManager::instance();
    net.setDeviceId("dev-1");
    net.setEndpoint("ws://127.0.0.1:" + std::to_string(server.port()));
    std::vector<std::string> got;
    net.onReceived = [&got](const std::string& text) { got.push_back(text); };
    Log::startCapture();

    net.connect();
    // Still opening: both wait in the send list instead of being dropped.
    net.send(MT::JoinRoom);
    net.send(MT::RoundEnd, {{"round", 2}, {"turn", 1}});
    EXPECT_EQ(net.state(), WSNetworkManager::ConnState::Opening);
    EXPECT_EQ(net.sendList().size(), 2u);
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(net.state(), WSNetworkManager::ConnState::Open);
    EXPECT_TRUE(net.sendList().empty());
    EXPECT_EQ(net.roomId(), "room7");
    EXPECT_EQ(net.lastSeq(), 1);
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0],
              (std::vector<std::string>{R"({"uuid":"dev-1","type":"JoinRoom"})",
                                        R"({"round":2,"turn":1,"uuid":"dev-1","type":"RoundEnd"})"}));
    EXPECT_TRUE(Log::capturedContains("WS Opened!!"));
    EXPECT_TRUE(Log::capturedContains(R"(WS Send:{"uuid":"dev-1","type":"JoinRoom"})"));

    // The connection drops: a message built meanwhile waits; the connection comes back by
    // itself, asks for the room after the last message seen, and sends what the relay says it
    // lacks. The repeated message 1 is not handed on again, nor is the relay's "Resumed".
    net.dropForTest();
    ASSERT_TRUE(pumpUntil([&] { return net.state() != WSNetworkManager::ConnState::Open; }));
    EXPECT_TRUE(Log::capturedContains("WS Closed!!"));
    net.send(MT::Wait, {{"warActor", "100013:2"}});
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 4; }));
    ASSERT_EQ(server.received().size(), 2u);
    EXPECT_EQ(server.received()[1],
              (std::vector<std::string>{R"({"roomId":"room7","rejoinKey":"k7","seq":1,"uuid":"dev-1","type":"JoinRoom"})",
                                        R"({"warActor":"100013:2","uuid":"dev-1","type":"Wait"})"}));
    EXPECT_EQ(net.lastSeq(), 2);
    EXPECT_EQ(got.back(), R"({"seq":2,"type":"Wait","uuid":"dev-2","warActor":"100013:2"})");
    EXPECT_TRUE(Log::capturedContains("WS sending again 1 message(s) the relay did not get"));
    // The rejoin key is the device's secret with the relay: the log never shows it.
    for (const Log::Line& line : Log::captured()) EXPECT_EQ(line.text.find("k7"), std::string::npos) << line.text;
    EXPECT_TRUE(Log::capturedContains(R"x("rejoinKey":"(hidden)")x"));

    // Closed by the player: it stays closed, and nothing is kept to send.
    net.close();
    ASSERT_TRUE(pumpUntil([&] { return net.state() == WSNetworkManager::ConnState::Closed; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    MainThreadCall::Instance().runPending();
    EXPECT_EQ(net.state(), WSNetworkManager::ConnState::Closed);
    EXPECT_EQ(server.received().size(), 2u);
    (void)Log::stopCapture();
    WSNetworkManager::resetInstance();
}

TEST(WSNetworkManagerTest, AListOfRelaysIsTriedInTurnUntilOneAnswers) {
    resetProcessState();
    Log::setQuiet(true);
    int deadPort = 0;
    {
        boost::asio::io_context io;
        boost::asio::ip::tcp::acceptor closed(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        deadPort = closed.local_endpoint().port();
    }
    TestServer server;
    auto& net = WSNetworkManager::instance();
    net.setDeviceId("dev-1");
    net.setEndpoint("ws://127.0.0.1:" + std::to_string(deadPort) + ",ws://127.0.0.1:" + std::to_string(server.port()));
    std::vector<std::string> got;
    net.onReceived = [&got](const std::string& text) { got.push_back(text); };
    net.connect();
    net.send(MT::JoinRoom);
    // The first relay does not answer; the room request waits and goes to the second.
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(net.roomId(), "room7");
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0], (std::vector<std::string>{R"({"uuid":"dev-1","type":"JoinRoom"})"}));
    net.close();
    ASSERT_TRUE(pumpUntil([&] { return net.state() == WSNetworkManager::ConnState::Closed; }));
    // The relay answered the close: everything sent before it reached the relay.
    EXPECT_TRUE(net.closedCleanly());
    WSNetworkManager::resetInstance();
}

TEST(WSNetworkManagerTest, ANoLongerWantedClientRaisesNothingAfterItIsGone) {
    resetProcessState();
    // Nobody listens on this port for long: the client keeps trying, and is then destroyed.
    std::atomic<int> events{0};
    int port = 0;
    {
        boost::asio::io_context io;
        boost::asio::ip::tcp::acceptor a(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        port = a.local_endpoint().port();
    }
    {
        WebSocketClient::Events ev;
        ev.error = [&events](const std::string&) { ++events; };
        ev.closed = [&events](const std::string&, bool) { ++events; };
        WebSocketClient::Backoff backoff;
        backoff.reconnect = true;
        backoff.firstSeconds = 0.01;
        WebSocketClient client("ws://127.0.0.1:" + std::to_string(port), ev, backoff);
        client.open();
        for (int i = 0; i < 300 && events.load() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(events.load(), 4) << "a refused connection is tried again";
    }
    const int after = events.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(events.load(), after);
}

}  // namespace
}  // namespace gw::test
