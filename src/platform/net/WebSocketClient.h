// A WebSocket client for online play. It runs on an I/O thread of its own: opening, sending,
// receiving and closing happen there, and its four events (opened, error, closed, message)
// are raised there too, so whoever listens must hand them to the main thread before touching
// game state. Texts given to send() while the connection is open are written in order.
// A connection that drops (or fails to open) is tried again after a growing pause when
// reconnecting is on, until close() is called; a close the server sends is final unless it
// says it is going away or busy. Texts are written at most maxPerSecond a second.
// The address may list several relays of one cluster ("ws://A:1,ws://B:2"): each try after a
// connection ended or failed goes to the next one, so a client whose relay died finds another.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace gw {

class WebSocketClient {
public:
    enum class State { Connecting, Open, Closing, Closed };
    // Raised on the client's I/O thread. closed tells whether another try will follow.
    struct Events {
        std::function<void()> opened;
        std::function<void(const std::string&)> error;
        std::function<void(const std::string&, bool retrying)> closed;
        std::function<void(const std::string&)> message;
    };
    struct Endpoint {
        std::string host;
        std::string port;
        std::string target = "/";
    };
    struct Backoff {
        bool reconnect = false;
        double firstSeconds = 0.25;  // the first pause; doubles after every failed try
        double maxSeconds = 8.0;
        double maxPerSecond = 0;  // messages written a second at most; 0: no limit
    };

    // The closed event's text after close() when the server answered the close: every text
    // written before it reached the server.
    static constexpr const char* kAnsweredClose = "closed";

    WebSocketClient(std::string url, Events events, Backoff backoff);
    // Stops the I/O thread; no event is raised after it returns.
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Reads "ws://HOST:PORT[/PATH]" (the port may be left out: 80); the reason when it is not one.
    static bool parseUrl(const std::string& url, Endpoint& out, std::string& why);
    // Reads one address or several separated by commas.
    static bool parseUrls(const std::string& urls, std::vector<Endpoint>& out, std::string& why);

    // Opens the connection (resolve, connect, handshake) unless it is open or opening.
    void open();
    // Writes a text message once the I/O thread gets to it; dropped unless the connection is open.
    void send(std::string text);
    // Closes the connection and stops reconnecting.
    void close();
    // Ends the connection abruptly as a network fault would (tests of reconnecting).
    void dropForTest();
    State state() const { return _state.load(); }
    const std::string& url() const { return _url; }

private:
    struct Impl;
    std::string _url;
    std::atomic<State> _state{State::Closed};
    std::unique_ptr<Impl> _impl;
    std::thread _thread;
};

const char* toString(WebSocketClient::State s);

}  // namespace gw
