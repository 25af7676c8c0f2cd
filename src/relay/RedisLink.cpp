/*
 * Keeps two hiredis connections to one server, one for commands and their answers and one that
 * only listens, whose descriptor the WebSocket server watches. A failed read or write on either
 * ends in lost(), which drops both and schedules a retry; retry() goes through connect(), which
 * sends the subscriptions again from channels_. That set therefore holds what should be
 * subscribed, even while no connection exists. Handlers may run commands themselves, so a
 * connection can be gone by the time a handler returns.
 */
#include "relay/RedisLink.h"

#include <hiredis/hiredis.h>

#include <algorithm>

#include "platform/net/WebSocketServer.h"
#include "relay/RelayText.h"

namespace gw {

using namespace relay_text;
using namespace std::chrono_literals;

namespace {

constexpr auto kTimeLimit = 1s;      // to connect, and for one command's answer
constexpr auto kRetryPause = 250ms;  // between tries while Redis is away

// Splits the time into whole seconds and leftover microseconds: 1 s gives {1, 0}, 250 ms gives {0,
// 250000}.
timeval toTimeval(std::chrono::microseconds t) {
    return timeval{static_cast<time_t>(t.count() / 1000000), static_cast<suseconds_t>(t.count() % 1000000)};
}

// Copies the reply into values it owns, arrays recursively, so that the caller can free the
// hiredis reply at once. A null pointer, a nil or a type not listed here keeps the default kind,
// Nil.
RedisLink::Reply convert(const redisReply* r) {
    RedisLink::Reply out;
    if (!r) return out;
    switch (r->type) {
        case REDIS_REPLY_INTEGER:
            out.kind = RedisLink::Reply::Kind::Integer;
            out.integer = r->integer;
            break;
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            out.kind = RedisLink::Reply::Kind::Text;
            // Copied by length, because a Redis string may contain zero bytes.
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ERROR:
            out.kind = RedisLink::Reply::Kind::Error;
            out.text.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ARRAY:
            out.kind = RedisLink::Reply::Kind::Array;
            for (size_t i = 0; i < r->elements; ++i) out.items.push_back(convert(r->element[i]));
            break;
        default: break;
    }
    return out;
}

}  // namespace

RedisLink::RedisLink(WebSocketServer& server, std::string host, int port)
    : server_(server), host_(std::move(host)), port_(port), address_(host_ + ":" + std::to_string(port_)) {}

RedisLink::~RedisLink() {
    if (listener_) {
        // The descriptor has to leave the server's watch before redisFree closes it.
        server_.unwatch(listener_->fd);
        redisFree(listener_);
    }
    if (commands_) redisFree(commands_);
}

bool RedisLink::parseUrl(const std::string& url, std::string& host, int& port, std::string& why) {
    const std::string scheme = "redis://";
    if (url.compare(0, scheme.size(), scheme) != 0) {
        why = "\"" + url + "\" is not a redis:// address";
        return false;
    }
    std::string rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    const size_t colon = rest.rfind(':');
    host = rest.substr(0, colon);
    const std::string digits = colon == std::string::npos ? "6379" : rest.substr(colon + 1);
    if (host.empty() || host.find_first_of("/@") != std::string::npos) {
        why = "\"" + url + "\" names no host";
        return false;
    }
    // With at most five characters, all of them digits, stoi below can neither throw nor overflow:
    // 99999 is parsed and then refused by the range check.
    const bool number = !digits.empty() && digits.size() <= 5 &&
                        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!number || std::stoi(digits) == 0 || std::stoi(digits) > 65535) {
        why = "\"" + url + "\" has no usable port";
        return false;
    }
    port = std::stoi(digits);
    return true;
}

redisContext* RedisLink::open(std::string& why) const {
    const timeval limit = toTimeval(kTimeLimit);
    redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, limit);
    // hiredis returns null only when it cannot allocate; other failures come as a context with err
    // set, which still has to be freed.
    if (!c || c->err) {
        why = c ? c->errstr : "out of memory";
        if (c) redisFree(c);
        return nullptr;
    }
    // The limit given at connecting does not cover later reads and writes, so it is set again for
    // them.
    redisSetTimeout(c, limit);
    return c;
}

// Opens only what is missing. If the listener fails, the command connection stays open and the
// next call tries the listener alone.
std::string RedisLink::connect() {
    std::string why;
    if (!commands_) commands_ = open(why);
    if (!commands_) return "no Redis answers at " + address_ + ": " + why;
    if (!listener_) {
        listener_ = open(why);
        if (!listener_) return "no Redis answers at " + address_ + ": " + why;
        server_.watchReadable(listener_->fd, [this] { readListener(); });
        // A new connection knows no subscriptions, so the remembered ones are sent again; this
        // also covers channels added while Redis was away.
        for (const std::string& channel : channels_) writeListener({"SUBSCRIBE", channel});
    }
    return {};
}

std::optional<RedisLink::Reply> RedisLink::command(const std::vector<std::string>& args) {
    if (!commands_) {
        // Away: one try now and then, so that a relay without Redis still answers its clients fast.
        if (std::chrono::steady_clock::now() - lastTry_ < kRetryPause) return std::nullopt;
        // This can block for the connection's time limit, which is why the pause is checked first.
        // A successful retry also runs onBack before the command is sent.
        retry();
        if (!commands_) return std::nullopt;
    }
    // The pointers refer to the strings in args, which must outlive the call. Passing the lengths
    // keeps spaces and zero bytes in an argument intact.
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    auto* r = static_cast<redisReply*>(
        redisCommandArgv(commands_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    // Null means that the connection failed or the answer took too long, unlike an error reply,
    // which leaves the connection usable.
    if (!r) {
        lost(commands_->errstr);
        return std::nullopt;
    }
    Reply out = convert(r);
    freeReplyObject(r);
    // NOSCRIPT is not reported because eval() handles it by loading the script again.
    if (out.kind == Reply::Kind::Error && out.text.rfind("NOSCRIPT", 0) != 0)
        warn("Redis answered " + args.front() + " with: " + out.text);
    return out;
}

// Digests are looked up by the script's address, not its characters, so a caller should pass the
// same long-lived string each time.
std::optional<RedisLink::Reply> RedisLink::eval(const char* script, const std::vector<std::string>& keys,
                                                const std::vector<std::string>& args) {
    // The second round serves a forgotten script: the first gets NOSCRIPT and drops the digest,
    // the second loads the script and runs it. A second NOSCRIPT ends in no answer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto digest = digests_.find(script);
        if (digest == digests_.end()) {
            auto loaded = command({"SCRIPT", "LOAD", script});
            if (!loaded || loaded->kind != Reply::Kind::Text) return loaded;
            digest = digests_.emplace(script, loaded->text).first;
        }
        std::vector<std::string> argv = {"EVALSHA", digest->second, std::to_string(keys.size())};
        argv.insert(argv.end(), keys.begin(), keys.end());
        argv.insert(argv.end(), args.begin(), args.end());
        auto r = command(argv);
        // A Redis that restarted has forgotten its scripts: load it again.
        if (r && r->kind == Reply::Kind::Error && r->text.rfind("NOSCRIPT", 0) == 0) {
            digests_.erase(script);
            continue;
        }
        return r;
    }
    return std::nullopt;
}

void RedisLink::subscribe(const std::string& channel) {
    // A channel already in the set is not subscribed twice. While Redis is away only the set
    // changes, and connect() sends the command later.
    if (!channels_.insert(channel).second) return;
    if (listener_) writeListener({"SUBSCRIBE", channel});
}

void RedisLink::unsubscribe(const std::string& channel) {
    if (channels_.erase(channel) == 0) return;
    if (listener_) writeListener({"UNSUBSCRIBE", channel});
}

// Sends without waiting for an answer: confirmations arrive among the published messages and are
// taken up by readListener().
void RedisLink::writeListener(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    if (redisAppendCommandArgv(listener_, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK)
        return lost(listener_->errstr);
    // Appending only fills the output buffer; the loop writes until all of it has gone out.
    int done = 0;
    while (!done)
        if (redisBufferWrite(listener_, &done) != REDIS_OK) return lost(listener_->errstr);
}

void RedisLink::readListener() {
    if (!listener_) return;
    if (redisBufferRead(listener_) != REDIS_OK) return lost(listener_->errstr);
    // One read may bring several replies or only part of one. Complete ones are handled in turn; a
    // null reply means that the rest has yet to arrive, and the reader keeps the partial bytes.
    for (;;) {
        void* raw = nullptr;
        if (redisReaderGetReply(listener_->reader, &raw) != REDIS_OK) return lost("a reply that cannot be read");
        if (!raw) return;
        const Reply r = convert(static_cast<redisReply*>(raw));
        freeReplyObject(raw);
        if (r.kind != Reply::Kind::Array || r.items.size() < 3) continue;
        const std::string& kind = r.items[0].text;
        const std::string& channel = r.items[1].text;
        if (kind == "message") {
            // Messages already under way when a channel was unsubscribed are dropped by the check
            // against channels_.
            if (onMessage && channels_.count(channel)) onMessage(channel, r.items[2].text);
        } else if (kind == "subscribe") {
            if (onSubscribed && channels_.count(channel)) onSubscribed(channel);
        }
        if (!listener_) return;  // a handler's command found Redis gone
    }
}

// The callers' errstr is copied into the string parameter, so the text survives the freeing of its
// context below.
void RedisLink::lost(const std::string& what) {
    // Both connections go to the same server: when one broke, the other is not trusted either.
    if (commands_) {
        redisFree(commands_);
        commands_ = nullptr;
    }
    if (listener_) {
        server_.unwatch(listener_->fd);
        redisFree(listener_);
        listener_ = nullptr;
    }
    // Reported once per outage; retry() clears the flag when both connections are back.
    if (!reportedDown_) warn("Redis at " + address_ + " is lost (" + what + "); trying again");
    reportedDown_ = true;
    lastTry_ = std::chrono::steady_clock::now();
    scheduleRetry();
}

void RedisLink::scheduleRetry() {
    // One pending timer is enough, however many failures are noticed meanwhile.
    if (retrying_) return;
    retrying_ = true;
    server_.after(std::chrono::duration_cast<std::chrono::milliseconds>(kRetryPause), [this] {
        // Cleared before retry(), which could not schedule the next attempt otherwise.
        retrying_ = false;
        retry();
    });
}

void RedisLink::retry() {
    // Noted before connecting, so that command() counts its pause from this attempt too.
    lastTry_ = std::chrono::steady_clock::now();
    if (connect().empty()) {
        if (reportedDown_) note("Redis at " + address_ + " is back");
        reportedDown_ = false;
        if (onBack) onBack();
        return;
    }
    scheduleRetry();
}

}  // namespace gw
