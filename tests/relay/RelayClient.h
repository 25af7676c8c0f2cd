// A plain WebSocket client that speaks to the relay program the way the game (or a hostile
// client) does, for the relay's tests; and the messages those tests send.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

namespace gw::test {

namespace relay_client {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;
}  // namespace relay_client

using namespace relay_client;

// What one read brought: a message, the relay's close (with its code), or nothing in time.
struct Received {
    std::string text;
    bool closed = false;
    uint16_t closeCode = 0;
    bool timedOut = false;
    // The message as JSON; an empty object when there was none.
    Json json() const {
        Json j = Json::parse(text, nullptr, false);
        return j.is_object() ? j : Json::object();
    }
};

// A plain WebSocket client. Every wait is bounded by a timeout.
class TestClient {
public:
    explicit TestClient(uint16_t port) : ws_(ioc_) {
        beast::error_code ec;
        beast::get_lowest_layer(ws_).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
        if (!ec) ws_.handshake("127.0.0.1:" + std::to_string(port), "/", ec);
        connected_ = !ec;
        ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::pong) ++pongs_;
        });
    }

    bool connected() const { return connected_; }
    int pongs() const { return pongs_; }

    void send(const std::string& text) { write(text, true); }
    void sendJson(const Json& message) { write(message.dump(), true); }
    void sendBinary(const std::string& bytes) { write(bytes, false); }
    // Sends a ping; the pong is counted by the next read.
    void ping() {
        bool done = false;
        ws_.async_ping({}, [&](beast::error_code) { done = true; });
        ioc_.restart();
        while (!done && ioc_.run_one_for(5s) > 0) {}
    }

    Received read(std::chrono::milliseconds timeout = 5s) {
        Received got;
        bool done = false;
        ws_.async_read(buffer_, [&](beast::error_code ec, std::size_t) {
            done = true;
            if (!ec) {
                got.text = beast::buffers_to_string(buffer_.data());
                buffer_.consume(buffer_.size());
            } else {
                got.closed = true;
                if (ec == websocket::error::closed) got.closeCode = ws_.reason().code;
            }
        });
        ioc_.restart();
        ioc_.run_for(timeout);
        if (!done) {
            got.timedOut = true;
            drop();
        }
        return got;
    }

    // Reads messages until the relay closes the connection (at most 200); the close code, 0 if none.
    uint16_t readUntilClosed() {
        for (int i = 0; i < 200; ++i) {
            const Received got = read();
            if (got.timedOut) return 0;
            if (got.closed) return got.closeCode;
        }
        return 0;
    }

    // Ends the connection with a close frame, as a player who quits.
    void leave() {
        ws_.async_close(websocket::close_code::normal, [](beast::error_code) {});
        runFor(2s);
    }
    // Ends it without a close frame, as a connection that breaks.
    void drop() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
        ioc_.restart();
        ioc_.poll();
    }

private:
    void write(const std::string& bytes, bool text) {
        ws_.text(text);
        bool done = false;
        ws_.async_write(asio::buffer(bytes), [&](beast::error_code, std::size_t) { done = true; });
        ioc_.restart();
        while (!done && ioc_.run_one_for(5s) > 0) {}
    }
    void runFor(std::chrono::milliseconds time) {
        ioc_.restart();
        ioc_.run_for(time);
    }

    asio::io_context ioc_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    bool connected_ = false;
    int pongs_ = 0;
};

inline Json joinRoom(const std::string& device) { return {{"uuid", device}, {"type", "JoinRoom"}}; }

inline Json waitCommand(const std::string& unit, const std::string& device) {
    return {{"warActor", unit}, {"target", ""},   {"path", {"1,0,0", "0,0,0"}},
            {"pos", "0,0,0"},   {"uuid", device}, {"type", "Wait"}};
}

// The JoinRoom a member sends to come back to its room after the last seq it saw.
inline Json rejoinRoom(const Json& join, const std::string& device, uint64_t lastSeq) {
    return {{"roomId", join["roomId"]},
            {"rejoinKey", join["rejoinKey"]},
            {"seq", lastSeq},
            {"uuid", device},
            {"type", "JoinRoom"}};
}

}  // namespace gw::test
