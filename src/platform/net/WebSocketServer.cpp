/*
 * Serves many WebSocket connections from one event loop, driven by the thread that calls run(). An
 * accepted socket does its handshake, is announced through the opened handler and then has a read
 * loop, an idle timer and a write queue of its own. Breaking a limit leads to closeWith(), which
 * records the cause and starts the closing handshake; the read loop goes on until the peer
 * answers, and finish() then removes the connection and reports that cause. Connection state has
 * no locks, so handlers, send() and close() belong on the loop's thread, while stop() posts itself
 * there.
 */
#include "platform/net/WebSocketServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

namespace gw {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// A read buffer that grew for one large message is given back once the message is handled.
constexpr std::size_t kKeptReadBuffer = 8 * 1024;

}  // namespace

struct WebSocketServer::Impl {
    // Shared between the connection map and the pending handlers, so it outlives its removal from
    // the map until the last operation has come back.
    struct Connection : std::enable_shared_from_this<Connection> {
        Connection(Impl& server, ConnectionId id, tcp::socket socket)
            : server(server), id(id), ws(std::move(socket)), idle(ws.get_executor()) {}

        Impl& server;
        ConnectionId id;
        websocket::stream<beast::tcp_stream> ws;
        beast::flat_buffer buffer;
        asio::steady_timer idle;
        std::string peer;

        std::deque<std::string> queue;  // the front one is being written
        // Counts the text being written too, as it stays in the queue until its write ends.
        std::size_t queuedBytes = 0;
        bool writing = false;

        bool open = false;     // the handshake is done and opened() was called
        bool closing = false;  // a close was asked for: no more messages are delivered
        bool closeSent = false;
        bool finished = false;
        CloseInfo closeInfo{Cause::ClosedByServer, 0, {}};

        Clock::time_point lastMessage;
        // Empty when there is no rate limit; otherwise it has one slot for each message allowed
        // per second.
        std::vector<Clock::time_point> recent;  // the times of the last messages (a ring)
        std::size_t recentNext = 0;
    };

    explicit Impl(Limits limits) : limits(limits), acceptor(ioc), signals(ioc) {}

    Limits limits;
    Handlers handlers;
    asio::io_context ioc{1};
    tcp::acceptor acceptor;
    asio::signal_set signals;
    std::unordered_map<ConnectionId, std::shared_ptr<Connection>> connections;
    struct Watch {
        Watch(asio::io_context& io, int fd) : descriptor(io, fd) {}
        asio::posix::stream_descriptor descriptor;
        std::function<void()> fn;
    };
    std::unordered_map<int, std::shared_ptr<Watch>> watches;

    void armWatch(const std::shared_ptr<Watch>& w) {
        // A wait fires once, so it is armed again after fn. The handler holds w, which keeps fn
        // alive even if fn ends its own watch.
        w->descriptor.async_wait(asio::posix::stream_descriptor::wait_read, [this, w](beast::error_code ec) {
            if (ec || stopped) return;
            auto it = watches.find(w->descriptor.native_handle());
            // The descriptor may have been unwatched or given a new watch while this handler was
            // queued; calling the old fn would then be wrong.
            if (it == watches.end() || it->second != w) return;
            w->fn();
            // fn may have ended the watch (the connection behind it broke).
            it = watches.find(w->descriptor.native_handle());
            if (it != watches.end() && it->second == w) armWatch(w);
        });
    }
    ConnectionId nextId = 1;
    bool stopped = false;

    void accept() {
        acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (stopped || !acceptor.is_open()) return;
            if (!ec) start(std::move(socket));
            // Waits for the next client whether or not this one succeeded, so a failed accept does
            // not end the listening.
            accept();
        });
    }

    void start(tcp::socket socket) {
        auto c = std::make_shared<Connection>(*this, nextId++, std::move(socket));
        beast::error_code ec;
        const auto remote = beast::get_lowest_layer(c->ws).socket().remote_endpoint(ec);
        // The peer may already be gone, in which case its address can no longer be asked for.
        c->peer = ec ? std::string("?") : remote.address().to_string() + ":" + std::to_string(remote.port());
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = limits.handshakeTimeout;
        // Idleness is judged by armIdle() from complete messages, so the stream's own idle limit
        // stays off.
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        c->ws.set_option(timeouts);
        c->ws.read_message_max(0);  // read() enforces the limit
        c->ws.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& res) { res.set(beast::http::field::server, "gridwar-relay"); }));
        // The minimum time marks a slot not used yet, so the first messages are not taken for a
        // flood.
        if (limits.maxMessagesPerSecond > 0)
            c->recent.assign(static_cast<std::size_t>(limits.maxMessagesPerSecond), Clock::time_point::min());
        connections.emplace(c->id, c);
        c->ws.async_accept([this, c](beast::error_code ec) {
            // stopNow() has already dropped the connection, so there is nothing left to report or
            // erase.
            if (c->finished) return;
            if (ec) {
                // Never opened: nobody was told of it, so nobody is told it ended.
                c->finished = true;
                connections.erase(c->id);
                return;
            }
            c->open = true;
            c->ws.text(true);
            c->lastMessage = Clock::now();
            armIdle(c);
            if (handlers.opened) handlers.opened(c->id, c->peer);
            // Started even if the opened handler asked for a close, since it is the read that
            // receives the peer's answer.
            read(c);
        });
    }

    // One wait per connection: when it ends early (a message came since), it waits again.
    void armIdle(const std::shared_ptr<Connection>& c) {
        c->idle.expires_at(c->lastMessage + limits.idleTimeout);
        c->idle.async_wait([this, c](beast::error_code ec) {
            if (ec || c->finished || c->closing) return;
            // With a limit of 60 s and a message at 50 s, the timer fires at 60 s, finds 10 s of
            // silence and is set to 110 s. This avoids restarting the timer for each message.
            if (Clock::now() - c->lastMessage < limits.idleTimeout) {
                armIdle(c);
                return;
            }
            closeWith(c, Cause::Idle, close_code::Idle, "idle");
        });
    }

    // Reads a message piece by piece, so that one over the size limit is refused with a proper
    // closing handshake as soon as it is seen, however long it claims to be.
    void read(const std::shared_ptr<Connection>& c) {
        // Leaves space for one byte over the limit, which is enough to notice an oversized
        // message. With a limit of 1000, an empty buffer gives 1001 and a buffer of 1000 gives 1;
        // the result is at least 1, so a read can still make progress.
        const std::size_t room = limits.maxMessageBytes + 1 - std::min(c->buffer.size(), limits.maxMessageBytes);
        c->ws.async_read_some(c->buffer, room, [this, c](beast::error_code ec, std::size_t) {
            if (c->finished) return;
            if (ec) {
                finishAfterError(c, ec);
                return;
            }
            if (c->closing) {
                // Data that arrives during the close is thrown away, but reading goes on to reach
                // the peer's closing frame.
                c->buffer.consume(c->buffer.size());
            } else if (c->buffer.size() > limits.maxMessageBytes) {
                c->buffer.consume(c->buffer.size());
                closeWith(c, Cause::TooBig, close_code::TooBig, "message too big");
            } else if (c->ws.is_message_done()) {
                // A message that is neither too big nor complete falls through and stays in the
                // buffer, where the next read adds to it.
                handleMessage(c);
                c->buffer.consume(c->buffer.size());
                if (c->buffer.capacity() > kKeptReadBuffer) c->buffer.shrink_to_fit();
            }
            if (!c->finished) read(c);
        });
    }

    void handleMessage(const std::shared_ptr<Connection>& c) {
        if (!c->ws.got_text()) {
            closeWith(c, Cause::NotText, close_code::NotText, "text messages only");
            return;
        }
        if (!c->recent.empty()) {
            // The slot about to be overwritten holds the time of the message maxMessagesPerSecond back.
            const auto now = Clock::now();
            const auto oldest = c->recent[c->recentNext];
            // With a limit of 3 and messages at 0, 0.3 and 0.6 s, a fourth at 0.9 s is refused,
            // and one at 1.0 s is accepted. The minimum is tested first because subtracting it
            // from now would overflow.
            if (oldest != Clock::time_point::min() && now - oldest < std::chrono::seconds(1)) {
                closeWith(c, Cause::Flood, close_code::Policy, "too many messages");
                return;
            }
            c->recent[c->recentNext] = now;
            c->recentNext = (c->recentNext + 1) % c->recent.size();
        }
        // Set for accepted text messages alone, so pings and partial messages do not put off the
        // idle close.
        c->lastMessage = Clock::now();
        if (handlers.message) handlers.message(c->id, beast::buffers_to_string(c->buffer.data()));
    }

    void finishAfterError(const std::shared_ptr<Connection>& c, beast::error_code ec) {
        // When the server began the close, closeInfo already holds its reason, and the error seen
        // here is just the consequence.
        if (!c->closing) {
            if (ec == websocket::error::closed) {
                c->closeInfo = {Cause::PeerClosed, c->ws.reason().code, std::string(c->ws.reason().reason.c_str())};
            } else if (ec == websocket::error::bad_frame_payload) {
                c->closeInfo = {Cause::BadText, close_code::BadData, "text is not UTF-8"};
            } else {
                c->closeInfo = {Cause::ConnectionLost, 0, ec.message()};
            }
        }
        finish(c);
    }

    void finish(const std::shared_ptr<Connection>& c) {
        if (c->finished) return;
        c->finished = true;
        c->idle.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(c->ws).socket().close(ignored);
        // Erased before the handler is called, so a send() or close() for this id from inside it
        // finds nothing and does nothing.
        connections.erase(c->id);
        // Told of the end only if it was told of the opening, so the two calls come in pairs for
        // the handler.
        if (c->open && handlers.closed) handlers.closed(c->id, c->closeInfo);
    }

    void closeWith(const std::shared_ptr<Connection>& c, Cause cause, uint16_t code, const std::string& reason) {
        // The first cause wins; later ones do not overwrite what the closed handler will be told.
        if (c->finished || c->closing) return;
        c->closing = true;
        c->closeInfo = {cause, code, reason};
        // Unsent texts are dropped, except the front one during a write, because the running
        // operation still reads its memory.
        c->queue.erase(c->writing ? c->queue.begin() + 1 : c->queue.begin(), c->queue.end());
        // During a write the close frame has to wait; the write's handler sends it.
        if (!c->writing) sendClose(c);
    }

    void sendClose(const std::shared_ptr<Connection>& c) {
        if (c->closeSent || c->finished) return;
        c->closeSent = true;
        websocket::close_reason reason(c->closeInfo.code);
        // A close frame has little room for its reason, so a longer one is cut to what fits.
        reason.reason = c->closeInfo.reason.substr(0, reason.reason.max_size());
        c->ws.async_close(reason, [this, c](beast::error_code ec) {
            // The peer's answer ends the pending read; a failed close ends it now.
            if (ec) finish(c);
        });
    }

    void send(const std::shared_ptr<Connection>& c, std::string text) {
        if (c->finished || c->closing || !c->open) return;
        // With a limit of 1000 bytes and 900 waiting, a text of 100 is still queued and one of 101
        // closes the connection. This bounds the memory a slow reader can take up.
        if (c->queuedBytes + text.size() > limits.maxQueuedBytes) {
            closeWith(c, Cause::NotReading, close_code::Policy, "not reading");
            return;
        }
        c->queuedBytes += text.size();
        c->queue.push_back(std::move(text));
        // One write at a time: when one is running, its handler picks up the new text, which also
        // keeps the order.
        if (!c->writing) write(c);
    }

    void write(const std::shared_ptr<Connection>& c) {
        c->writing = true;
        c->ws.async_write(asio::buffer(c->queue.front()), [this, c](beast::error_code ec, std::size_t) {
            c->writing = false;
            c->queuedBytes -= c->queue.front().size();
            c->queue.pop_front();
            if (c->finished) return;
            if (ec) {
                // The pending read reports the broken connection; nothing more is written.
                c->queue.clear();
                c->queuedBytes = 0;
                return;
            }
            if (c->closing) {
                sendClose(c);
                return;
            }
            if (!c->queue.empty()) write(c);
        });
    }

    std::shared_ptr<Connection> find(ConnectionId id) {
        auto it = connections.find(id);
        return it == connections.end() ? nullptr : it->second;
    }

    // Ends everything at once, without closing handshakes and without calling the closed handler.
    void stopNow() {
        if (stopped) return;
        stopped = true;
        beast::error_code ignored;
        acceptor.close(ignored);
        signals.cancel(ignored);
        for (auto& [id, c] : connections) {
            // Makes the handlers of the aborted operations return early. finish() is not used
            // here, as it would erase from the map being walked.
            c->finished = true;
            c->idle.cancel();
            beast::get_lowest_layer(c->ws).socket().close(ignored);
        }
        connections.clear();
        for (auto& [fd, w] : watches) {
            w->descriptor.cancel(ignored);
            // Gives the descriptor back unclosed; destroying the watch would otherwise close what
            // belongs to the caller.
            w->descriptor.release();
        }
        watches.clear();
        ioc.stop();
    }
};

WebSocketServer::WebSocketServer() : WebSocketServer(Limits{}) {}

WebSocketServer::WebSocketServer(Limits limits) : impl_(std::make_unique<Impl>(limits)) {}

WebSocketServer::~WebSocketServer() {
    impl_->stopNow();
    // A stopped context runs no handlers until it is restarted, and poll() would return at once.
    impl_->ioc.restart();
    impl_->ioc.poll();  // lets the cancelled operations let go of their connections
}

void WebSocketServer::setHandlers(Handlers handlers) { impl_->handlers = std::move(handlers); }

std::string WebSocketServer::listen(const std::string& address, uint16_t port) {
    beast::error_code ec;
    tcp::resolver resolver(impl_->ioc);
    const auto found = resolver.resolve(address, std::to_string(port), tcp::resolver::passive, ec);
    if (ec || found.empty()) return "cannot resolve " + address + ": " + ec.message();
    // The first address found is the one used; the others are not tried if binding to it fails.
    const tcp::endpoint endpoint = found.begin()->endpoint();
    auto& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    // Lets a restarted server bind its port while connections of the previous run are still
    // lingering in the system.
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        acceptor.close();
        return "cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message();
    }
    // Queues the first accept; clients are taken once run() is driving the loop.
    impl_->accept();
    return {};
}

// The port really bound, which matters after listen() with port 0, where the system picks one.
// Gives 0 when the acceptor is not open.
uint16_t WebSocketServer::port() const {
    beast::error_code ec;
    const auto endpoint = impl_->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void WebSocketServer::run() { impl_->ioc.run(); }

void WebSocketServer::stop() {
    // Goes through the loop's queue, so the connections are torn down between handlers and not in
    // the middle of one.
    asio::post(impl_->ioc, [impl = impl_.get()] { impl->stopNow(); });
}

void WebSocketServer::stopOnSignals() {
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    // The wait completes as an ordinary handler inside run(), not in the signal's own context, so
    // stopNow() can be called directly.
    impl_->signals.async_wait([impl = impl_.get()](beast::error_code ec, int) {
        if (!ec) impl->stopNow();
    });
}

void WebSocketServer::send(ConnectionId id, std::string text) {
    // Ids are counted up and not reused, so a late send to an ended connection is dropped and
    // cannot reach another client.
    if (auto c = impl_->find(id)) impl_->send(c, std::move(text));
}

void WebSocketServer::close(ConnectionId id, uint16_t code, const std::string& reason) {
    if (auto c = impl_->find(id)) impl_->closeWith(c, Cause::ClosedByServer, code, reason);
}

void WebSocketServer::after(std::chrono::milliseconds delay, std::function<void()> fn) {
    auto timer = std::make_shared<asio::steady_timer>(impl_->ioc, delay);
    // The handler holds the timer, which would otherwise be destroyed, and so cancelled, as soon
    // as this method returns.
    timer->async_wait([impl = impl_.get(), timer, fn = std::move(fn)](beast::error_code ec) {
        if (!ec && !impl->stopped) fn();
    });
}

void WebSocketServer::watchReadable(int fd, std::function<void()> fn) {
    // Ends an earlier watch first, because the same descriptor cannot be registered twice with the
    // loop.
    unwatch(fd);
    auto w = std::make_shared<Impl::Watch>(impl_->ioc, fd);
    w->fn = std::move(fn);
    impl_->watches[fd] = w;
    impl_->armWatch(w);
}

void WebSocketServer::unwatch(int fd) {
    auto it = impl_->watches.find(fd);
    if (it == impl_->watches.end()) return;
    // Keeps the watch alive past the erase, so that its descriptor can still be cancelled and
    // released.
    auto w = it->second;
    impl_->watches.erase(it);
    beast::error_code ignored;
    w->descriptor.cancel(ignored);
    w->descriptor.release();  // the descriptor belongs to the caller
}

const char* WebSocketServer::toString(Cause cause) {
    switch (cause) {
        case Cause::PeerClosed: return "closed by the peer";
        case Cause::ConnectionLost: return "connection lost";
        case Cause::Idle: return "idle";
        case Cause::TooBig: return "message too big";
        case Cause::NotText: return "binary message";
        case Cause::BadText: return "text not UTF-8";
        case Cause::Flood: return "too many messages";
        case Cause::NotReading: return "not reading";
        case Cause::ClosedByServer: return "closed by the server";
    }
    return "?";
}

}  // namespace gw
