// The WebSocket client in a browser, on the page's own WebSocket (Emscripten's WebSocket API):
// the same class, events and rules as the desktop's client (platform/net/WebSocketClient.cpp),
// except that there is no I/O thread: the browser raises the events between frames, on the
// game's one thread.
#include "platform/net/WebSocketClient.h"

#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "common/InputLimits.h"

namespace gw {

namespace {
// Close codes after which the server may take the client back later (going away, internal
// error, service restart, try again later); any other close it sends is its last word.
bool closeMayRetry(unsigned short code) { return code == 1001 || code == 1011 || code == 1012 || code == 1013; }
}  // namespace

// Holds one connection at a time. start() creates the socket, the static callbacks receive its
// events, and end() is where a lost or closed connection is cleaned up, reported and perhaps
// retried. The callbacks and timers carry a raw pointer to this object.
struct WebSocketClient::Impl {
    Impl(WebSocketClient& owner, Events events, Backoff backoff)
        : owner(owner), events(std::move(events)), backoff(backoff) {}
    ~Impl() {
        // Dropped first, so that closing the socket below cannot call a handler while the client
        // is being destroyed.
        events = {};
        cancelTimers();
        if (socket > 0) {
            emscripten_websocket_close(socket, 1000, "");
            emscripten_websocket_delete(socket);
        }
    }

    WebSocketClient& owner;
    Events events;
    Backoff backoff;
    std::string badUrl;
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    bool open = false;
    // True from start() until close() or a final ending; a retry happens only while it holds.
    bool wanted = false;
    // close() was asked for with texts still queued; writeNext() closes once the queue is empty.
    bool closeWhenWritten = false;
    std::deque<std::string> writes;
    // Seconds waited before the latest retry, 0 after a successful open.
    double pause = 0;
    // Milliseconds on the emscripten_get_now() clock, far enough back that the first text goes out
    // without waiting. It is kept across reconnects, so the pace is too.
    double lastWrite = -1e9;
    long retryTimer = 0, paceTimer = 0;

    void setState(State s) { owner._state.store(s); }
    void cancelTimers() {
        if (retryTimer) emscripten_clear_timeout(retryTimer);
        if (paceTimer) emscripten_clear_timeout(paceTimer);
        retryTimer = paceTimer = 0;
    }

    void start() {
        if (socket > 0) return;  // open or opening
        wanted = true;
        // An open() during the pause connects now; the pending retry would only repeat it.
        if (retryTimer) emscripten_clear_timeout(retryTimer);
        retryTimer = 0;
        if (!badUrl.empty()) {
            if (events.error) events.error(badUrl);
            if (events.closed) events.closed(badUrl, false);
            wanted = false;
            return;
        }
        EmscriptenWebSocketCreateAttributes a;
        emscripten_websocket_init_create_attributes(&a);
        a.url = owner._url.c_str();
        a.protocols = nullptr;
        socket = emscripten_websocket_new(&a);
        if (socket <= 0) {
            // Zeroed so that end() does not close or delete an invalid handle.
            socket = 0;
            if (events.error) events.error("connect: the browser refused the address");
            return end("connect: the browser refused the address", true);
        }
        setState(State::Connecting);
        emscripten_websocket_set_onopen_callback(socket, this, &Impl::onOpen);
        emscripten_websocket_set_onmessage_callback(socket, this, &Impl::onMessage);
        emscripten_websocket_set_onerror_callback(socket, this, &Impl::onError);
        emscripten_websocket_set_onclose_callback(socket, this, &Impl::onClose);
    }

    static EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent* e, void* self) {
        auto* i = static_cast<Impl*>(self);
        // end() zeroes the socket and a retry stores a new handle, so a late event of an earlier
        // socket does not match and is ignored.
        if (e->socket != i->socket) return EM_TRUE;
        i->open = true;
        i->pause = 0;
        i->setState(State::Open);
        if (i->events.opened) i->events.opened();
        i->writeNext();
        return EM_TRUE;
    }

    static EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
        auto* i = static_cast<Impl*>(self);
        if (e->socket != i->socket || !i->open) return EM_TRUE;
        if (e->numBytes > limits::kMessageBytes) {
            i->fail("read: message too big");
            return EM_TRUE;
        }
        // A text message's bytes end with a terminating zero.
        size_t n = e->numBytes;
        // Checked rather than assumed, so the last real character stays if the zero is absent.
        if (e->isText && n > 0 && e->data[n - 1] == 0) --n;
        std::string text(reinterpret_cast<const char*>(e->data), n);
        if (i->events.message) i->events.message(text);
        return EM_TRUE;
    }

    static EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent* e, void* self) {
        auto* i = static_cast<Impl*>(self);
        // Only reports. The browser follows an error with a close event, and onClose() does the
        // cleanup and the retry.
        if (e->socket == i->socket && i->events.error)
            i->events.error(i->open ? "read: connection lost" : "connect: refused");
        return EM_TRUE;
    }

    static EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* e, void* self) {
        auto* i = static_cast<Impl*>(self);
        if (e->socket != i->socket) return EM_TRUE;
        // 1005 and 1006 are never sent over the wire: the browser reports them when no code came.
        // They count as a lost connection and may be retried. After closeNow() open is already
        // false, so this side's own close is not taken for the server's.
        const bool fromServer = i->open && e->code != 1005 && e->code != 1006;
        if (fromServer)
            i->end("closed by the server (" + std::to_string(e->code) +
                       (e->reason[0] ? std::string(" ") + e->reason : "") + ")",
                   closeMayRetry(e->code));
        else
            i->end(i->owner._state.load() == State::Closing ? "closed" : "connection lost", true);
        return EM_TRUE;
    }

    void writeNext() {
        if (!open) return;
        while (!writes.empty()) {
            if (backoff.maxPerSecond > 0) {
                // At 20 per second the gap is 50 ms: with the last write at 1000 and now at 1020,
                // the timer waits 30 ms.
                const double gap = 1000.0 / backoff.maxPerSecond, now = emscripten_get_now();
                if (now < lastWrite + gap) {
                    // One timer serves the whole queue; texts added meanwhile just wait behind it.
                    if (!paceTimer)
                        paceTimer = emscripten_set_timeout(
                            [](void* self) {
                                auto* i = static_cast<Impl*>(self);
                                // Cleared first, so that writeNext() can set the next timer if
                                // more texts remain.
                                i->paceTimer = 0;
                                i->writeNext();
                            },
                            lastWrite + gap - now, this);
                    return;
                }
                lastWrite = now;
            }
            emscripten_websocket_send_utf8_text(socket, writes.front().c_str());
            writes.pop_front();
        }
        if (closeWhenWritten) closeNow();
    }

    void write(std::string text) {
        // Texts given while not connected are dropped, not kept for the next connection.
        if (!open) return;
        writes.push_back(std::move(text));
        writeNext();
    }

    void fail(const std::string& what) {
        if (events.error) events.error(what);
        end(what, true);
    }

    // Everything is reset before the closed event, so its handler sees a client in state Closed
    // with no socket. Unsent texts are discarded.
    void end(const std::string& what, bool mayRetry) {
        if (socket > 0) {
            emscripten_websocket_close(socket, 1000, "");
            emscripten_websocket_delete(socket);
        }
        socket = 0;
        open = false;
        closeWhenWritten = false;
        writes.clear();
        if (paceTimer) emscripten_clear_timeout(paceTimer);
        paceTimer = 0;
        setState(State::Closed);
        if (!mayRetry) wanted = false;
        const bool again = wanted && backoff.reconnect;
        if (events.closed) events.closed(what, again);
        if (!again) return;
        // With firstSeconds 1 and maxSeconds 5 the pauses run 1, 2, 4, 5, 5.
        pause = pause <= 0 ? backoff.firstSeconds : std::min(pause * 2, backoff.maxSeconds);
        retryTimer = emscripten_set_timeout(
            [](void* self) {
                auto* i = static_cast<Impl*>(self);
                i->retryTimer = 0;
                // The handler of the closed event may have called close() before this timer was
                // set; wanted is then false and nothing is started.
                if (i->wanted) i->start();
            },
            pause * 1000, this);
    }

    void stop() {
        wanted = false;
        if (retryTimer) emscripten_clear_timeout(retryTimer);
        retryTimer = 0;
        if (socket <= 0) return;
        // Nothing can be queued before the socket opens, so it ends at once, without waiting for a
        // close event.
        if (!open) return end("closed before it opened", false);
        setState(State::Closing);
        // Texts already given go out first: a close never overtakes them.
        if (!writes.empty()) {
            closeWhenWritten = true;
            return;
        }
        closeNow();
    }

    void closeNow() {
        closeWhenWritten = false;
        // Stops further sends and incoming messages at once. The socket handle stays until
        // onClose() passes it to end(), which deletes it.
        open = false;
        emscripten_websocket_close(socket, 1000, "");
    }
};

WebSocketClient::WebSocketClient(std::string url, Events events, Backoff backoff)
    : _url(std::move(url)), _impl(std::make_unique<Impl>(*this, std::move(events), backoff)) {
    Endpoint endpoint;
    std::string why;
    // A bad address does not fail here; each open() reports it through the error and closed
    // events.
    if (!parseUrl(_url, endpoint, why)) _impl->badUrl = why;
}

WebSocketClient::~WebSocketClient() = default;

void WebSocketClient::open() { _impl->start(); }
void WebSocketClient::send(std::string text) { _impl->write(std::move(text)); }
void WebSocketClient::close() { _impl->stop(); }
void WebSocketClient::dropForTest() {
    // Takes the same path as a real loss, including the retry, but without an error event.
    if (_impl->socket > 0) _impl->end("connection lost", true);
}

}  // namespace gw
