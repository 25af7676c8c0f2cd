// A WebSocket server: it accepts connections on one address and port, reads their text
// messages, writes text back and closes them, on one I/O thread. It knows nothing of what the
// messages mean; it only enforces the limits every connection lives under (the size of one
// message, how many messages a second, how long a connection may stay silent, how much may wait
// to be written to a peer that does not read) and tells its user what happened through three
// handlers. Every handler, and every call made with after(), runs on the thread that called run(),
// so the user needs no locks; send(), close() and after() are to be called from that thread too.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace gw {

// Close codes the server itself uses: the protocol's standard ones, and one of the application range.
namespace close_code {
constexpr uint16_t Normal = 1000;
constexpr uint16_t GoingAway = 1001;
constexpr uint16_t NotText = 1003;
constexpr uint16_t BadData = 1007;  // text that is not UTF-8
constexpr uint16_t Policy = 1008;
constexpr uint16_t TooBig = 1009;
constexpr uint16_t TryAgainLater = 1013;
constexpr uint16_t Idle = 4008;  // no message within the idle timeout
}  // namespace close_code

class WebSocketServer {
public:
    using ConnectionId = uint64_t;

    struct Limits {
        std::size_t maxMessageBytes = 64 * 1024;  // a longer message is refused (close 1009)
        int maxMessagesPerSecond = 50;            // more within any one second: close 1008; 0 = no limit
        std::chrono::milliseconds idleTimeout{std::chrono::minutes(10)};  // no message for so long
        std::chrono::milliseconds handshakeTimeout{std::chrono::seconds(10)};
        std::size_t maxQueuedBytes = 16u << 20;  // written to a peer that does not read (close 1008)
    };

    // Why a connection ended.
    enum class Cause {
        PeerClosed,      // the peer sent a close frame
        ConnectionLost,  // the connection broke without a close frame
        Idle,            // no message within the idle timeout
        TooBig,          // a message over the size limit
        NotText,         // a binary message
        BadText,         // text that is not UTF-8
        Flood,           // too many messages a second
        NotReading,      // too much waiting to be written
        ClosedByServer,  // the user called close()
    };
    struct CloseInfo {
        Cause cause;
        uint16_t code;       // the close code sent or received (0 when none was)
        std::string reason;  // the close reason sent or received
    };

    struct Handlers {
        std::function<void(ConnectionId, const std::string& peer)> opened;
        std::function<void(ConnectionId, std::string&& text)> message;
        std::function<void(ConnectionId, const CloseInfo&)> closed;  // once per opened connection
    };

    WebSocketServer();
    explicit WebSocketServer(Limits limits);
    ~WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    void setHandlers(Handlers handlers);
    // Binds and listens (port 0 picks a free port). Empty text on success, else what went wrong.
    std::string listen(const std::string& address, uint16_t port);
    // The port listened on, once listen() succeeded.
    uint16_t port() const;

    // Serves until stop(), on the calling thread.
    void run();
    // Stops serving and drops every connection without calling its handlers; any thread.
    void stop();
    // stop() on SIGINT or SIGTERM.
    void stopOnSignals();

    // Queues a text message to the connection; nothing when it is gone or closing.
    void send(ConnectionId id, std::string text);
    // Closes the connection with a close code and reason (after what is being written now);
    // its messages are no longer delivered, and closed() reports Cause::ClosedByServer.
    void close(ConnectionId id, uint16_t code, const std::string& reason);
    // Calls fn on the server's thread after the delay (unless the server stops first).
    void after(std::chrono::milliseconds delay, std::function<void()> fn);
    // Calls fn on the server's thread each time the file descriptor (owned by the caller, e.g. a
    // database connection's socket) has something to read, until unwatch(fd) or the server stops.
    void watchReadable(int fd, std::function<void()> fn);
    // Stops watching the descriptor; it stays open (its owner closes it).
    void unwatch(int fd);

    static const char* toString(Cause cause);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gw
