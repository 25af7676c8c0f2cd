/*
 * Runs one WebSocket connection at a time on a single I/O thread. The public calls post their work
 * to that thread, where the connection state is handled without locks; the atomic state is what
 * other threads read. A try goes through lookup, connect and handshake, then a read loop and a
 * write queue work side by side until an error or a close leads to end(), which raises the closed
 * event and may set the timer for the next try. Handlers hold the connection they were started
 * for, so a late one can tell that it is no longer current.
 */
#include "platform/net/WebSocketClient.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "common/InputLimits.h"

namespace gw {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// One connection: its stream, the read buffer and the texts waiting to be written.
struct Connection {
    explicit Connection(asio::io_context& io) : ws(io) {}
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::deque<std::string> writes;
    bool open = false;
    bool ended = false;
    bool closeWhenWritten = false;  // close() came while texts were still being written
    bool pacing = false;            // the next write waits for its turn
};

struct WebSocketClient::Impl {
    Impl(WebSocketClient& owner, Events events, Backoff backoff)
        : owner(owner), events(std::move(events)), backoff(backoff), work(asio::make_work_guard(io)), resolver(io),
          retry(io), pace(io) {}

    WebSocketClient& owner;
    Events events;
    Backoff backoff;
    std::vector<Endpoint> endpoints;
    size_t current = 0;  // the address of this try
    Endpoint endpoint;
    std::string badUrl;  // why the address is unusable ("" when it is usable)
    // Declared before the guard, resolver, timers and connection that are built on it, so it is
    // constructed first and destroyed after them.
    asio::io_context io;
    // Keeps run() from returning while nothing is pending, for example before open() or after a
    // final close.
    asio::executor_work_guard<asio::io_context::executor_type> work;
    tcp::resolver resolver;
    asio::steady_timer retry;
    asio::steady_timer pace;
    // Kept here and not in the connection, so the write limit also holds across a reconnect.
    std::chrono::steady_clock::time_point lastWrite{};
    std::shared_ptr<Connection> conn;
    bool wanted = false;  // open() was called and close() was not
    double pause = 0;

    void setState(State s) { owner._state.store(s); }

    void start() {
        if (conn && !conn->ended) return;  // open or opening
        wanted = true;
        // An open() during the pause replaces the waiting try. Should the timer's handler be
        // queued already, its start() finds a connection under way and returns.
        retry.cancel();
        // A bad address is reported at open(), not at construction, and is not tried again.
        if (!badUrl.empty()) {
            if (events.error) events.error(badUrl);
            if (events.closed) events.closed(badUrl, false);
            wanted = false;
            return;
        }
        auto c = std::make_shared<Connection>(io);
        conn = c;
        endpoint = endpoints[current];
        setState(State::Connecting);
        resolver.async_resolve(endpoint.host, endpoint.port,
                               [this, c](beast::error_code ec, tcp::resolver::results_type results) {
                                   if (ec) return fail(c, "resolve: " + ec.message());
                                   // Set after the lookup, so the five seconds cover connecting
                                   // alone.
                                   beast::get_lowest_layer(c->ws).expires_after(std::chrono::seconds(5));
                                   beast::get_lowest_layer(c->ws).async_connect(
                                       results, [this, c](beast::error_code ec2, const tcp::endpoint&) {
                                           if (ec2) return fail(c, "connect: " + ec2.message());
                                           handshake(c);
                                       });
                               });
    }

    void handshake(const std::shared_ptr<Connection>& c) {
        // Lifts the connect deadline, which would otherwise still be running on the stream; from
        // here the WebSocket timeouts take over.
        beast::get_lowest_layer(c->ws).expires_never();
        websocket::stream_base::timeout t = websocket::stream_base::timeout::suggested(beast::role_type::client);
        t.handshake_timeout = std::chrono::seconds(5);
        t.idle_timeout = std::chrono::seconds(60);
        // Pings get answers on a quiet link, so the idle limit ends a connection whose peer has
        // gone silent, not one with nothing to say.
        t.keep_alive_pings = true;
        c->ws.set_option(t);
        c->ws.read_message_max(limits::kMessageBytes);
        c->ws.async_handshake(endpoint.host + ":" + endpoint.port, endpoint.target, [this, c](beast::error_code ec) {
            if (ec) return fail(c, "handshake: " + ec.message());
            // close() may have ended this connection while a successful handshake was already
            // queued; going on would report a dead connection as open.
            if (c != conn || c->ended) return;
            c->open = true;
            // A completed handshake resets the pause, so the next fault starts again from
            // firstSeconds.
            pause = 0;
            setState(State::Open);
            if (events.opened) events.opened();
            read(c);
            writeNext(c);
        });
    }

    void read(const std::shared_ptr<Connection>& c) {
        c->ws.async_read(c->buffer, [this, c](beast::error_code ec, std::size_t) {
            if (ec) {
                if (ec == websocket::error::closed) {
                    const auto& reason = c->ws.reason();
                    // The server going away or busy may take the client back later; any other
                    // close it sends (done, refused, a broken rule) is its last word.
                    const auto code = static_cast<uint16_t>(reason.code);
                    const bool mayRetry = code == websocket::close_code::going_away ||
                                       code == websocket::close_code::internal_error ||
                                       code == websocket::close_code::service_restart ||
                                       code == websocket::close_code::try_again_later;
                    return end(c,
                               "closed by the server (" + std::to_string(code) +
                                   (reason.reason.empty()
                                        ? std::string()
                                        : " " + std::string(reason.reason.data(), reason.reason.size())) +
                                   ")",
                               mayRetry);
                }
                return fail(c, "read: " + ec.message());
            }
            std::string text = beast::buffers_to_string(c->buffer.data());
            // The buffer must be emptied, or the next message would be appended to this one.
            c->buffer.consume(c->buffer.size());
            if (c == conn && !c->ended && events.message) events.message(text);
            read(c);
        });
    }

    void writeNext(const std::shared_ptr<Connection>& c) {
        if (c->ended) return;
        if (c->writes.empty()) {
            if (c->closeWhenWritten) closeNow(c);
            return;
        }
        // At most backoff.maxPerSecond messages a second: the relay refuses a flood.
        if (backoff.maxPerSecond > 0) {
            // The least time between two writes: maxPerSecond = 20 gives 50000 microseconds, so
            // texts are spread evenly and not sent in bursts.
            const auto gap = std::chrono::microseconds(static_cast<long>(1e6 / backoff.maxPerSecond));
            const auto now = std::chrono::steady_clock::now();
            if (now < lastWrite + gap) {
                // A wait is already running and will call back here; a second one would cancel it
                // by moving the shared timer.
                if (c->pacing) return;
                c->pacing = true;
                pace.expires_at(lastWrite + gap);
                pace.async_wait([this, c](beast::error_code ec) {
                    c->pacing = false;
                    if (!ec) writeNext(c);
                });
                return;
            }
            lastWrite = now;
        }
        c->ws.text(true);
        // The buffer refers to the queued string without copying it, so the text stays at the
        // front until the write has finished.
        c->ws.async_write(asio::buffer(c->writes.front()), [this, c](beast::error_code ec, std::size_t) {
            if (ec) return fail(c, "write: " + ec.message());
            c->writes.pop_front();
            writeNext(c);
        });
    }

    void write(std::string text) {
        if (!conn || !conn->open || conn->ended) return;
        // A queue that was not empty has a write or a paced wait under way, and its handler takes
        // the next text. Starting another here would overlap two writes on one stream.
        const bool idle = conn->writes.empty();
        conn->writes.push_back(std::move(text));
        if (idle) writeNext(conn);
    }

    // A fault: the error event, then the connection ends.
    void fail(const std::shared_ptr<Connection>& c, const std::string& what) {
        // Checked here as well as in end(), so that a stale handler raises no error event either.
        if (c->ended || c != conn) return;
        if (events.error) events.error(what);
        end(c, what);
    }

    // The connection is over: the closed event, and another try later when reconnecting.
    void end(const std::shared_ptr<Connection>& c, const std::string& what, bool mayRetry = true) {
        if (c->ended || c != conn) return;
        // Set before the socket is closed: the operations this aborts come back with errors, and
        // fail() and end() then ignore them. That gives one closed event per connection.
        c->ended = true;
        c->open = false;
        beast::error_code ignored;
        beast::get_lowest_layer(c->ws).socket().close(ignored);
        setState(State::Closed);
        if (!mayRetry) wanted = false;
        const bool again = wanted && backoff.reconnect;
        if (events.closed) events.closed(what, again);
        if (!again) return;
        current = (current + 1) % endpoints.size();
        // With the default settings the pauses run 0.25, 0.5, 1, 2, 4, 8 and then stay at 8
        // seconds. The address moves on at each of these tries, wrapping from the last to the
        // first.
        pause = pause <= 0 ? backoff.firstSeconds : std::min(pause * 2, backoff.maxSeconds);
        retry.expires_after(std::chrono::milliseconds(static_cast<long>(pause * 1000)));
        retry.async_wait([this](beast::error_code ec) {
            // The closed handler or a later close() may have withdrawn the wish to reconnect, so
            // it is looked at again when the timer fires.
            if (!ec && wanted) start();
        });
    }

    void stop() {
        // Cleared first, so that end() below does not plan another try.
        wanted = false;
        retry.cancel();
        auto c = conn;
        if (!c || c->ended) return;
        if (!c->open) return end(c, "closed before it opened");
        setState(State::Closing);
        // write() refuses texts from now on, while those already queued are still sent.
        c->open = false;
        // Texts already given go out first: a close never overtakes them.
        if (!c->writes.empty()) {
            c->closeWhenWritten = true;
            return;
        }
        closeNow(c);
    }

    void closeNow(const std::shared_ptr<Connection>& c) {
        c->closeWhenWritten = false;
        c->ws.async_close(websocket::close_code::normal, [this, c](beast::error_code ec) {
            end(c, ec ? "close not answered: " + ec.message() : std::string(kAnsweredClose));
        });
    }

    // Leaves ended unset on purpose: the pending operation fails and takes the ordinary fault
    // path, including the retry.
    void drop() {
        auto c = conn;
        if (!c || c->ended) return;
        beast::error_code ignored;
        beast::get_lowest_layer(c->ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(c->ws).socket().close(ignored);
    }
};

WebSocketClient::WebSocketClient(std::string url, Events events, Backoff backoff)
    : _url(std::move(url)), _impl(std::make_unique<Impl>(*this, std::move(events), backoff)) {
    std::string why;
    if (!parseUrls(_url, _impl->endpoints, why)) _impl->badUrl = why;
    // Started last, because the I/O thread reads the endpoints and badUrl filled in above.
    _thread = std::thread([this] { _impl->io.run(); });
}

// The cleanup is posted so that it does not race with running handlers, then the thread is joined.
// Must not be called from an event: that runs on the I/O thread, which cannot join itself.
WebSocketClient::~WebSocketClient() {
    // No event after this: the handlers are forgotten before the I/O thread winds down.
    asio::post(_impl->io, [this] {
        _impl->events = {};
        _impl->wanted = false;
        _impl->retry.cancel();
        _impl->resolver.cancel();
        if (_impl->conn && !_impl->conn->ended) {
            beast::error_code ignored;
            beast::get_lowest_layer(_impl->conn->ws).socket().close(ignored);
            _impl->conn->ended = true;
        }
        _impl->work.reset();
        _impl->io.stop();
    });
    if (_thread.joinable()) _thread.join();
}

void WebSocketClient::open() {
    asio::post(_impl->io, [this] { _impl->start(); });
}

void WebSocketClient::send(std::string text) {
    asio::post(_impl->io, [this, t = std::move(text)]() mutable { _impl->write(std::move(t)); });
}

void WebSocketClient::close() {
    asio::post(_impl->io, [this] { _impl->stop(); });
}

void WebSocketClient::dropForTest() {
    asio::post(_impl->io, [this] { _impl->drop(); });
}

}  // namespace gw
