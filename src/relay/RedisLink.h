// The relay node's line to the Redis server its cluster shares. Commands go over one connection
// and each is answered before the next is sent (Redis is on the same network, and every command
// has a time limit), so the relay's code reads in order. A second connection listens to the
// channels of the rooms this node holds members of; what comes on them is handed to onMessage on
// the server's thread. When Redis goes away both connections are tried again every quarter of a
// second; once the listening one is back, its channels are subscribed again and onSubscribed
// tells the relay, which then fetches what it may have missed.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct redisContext;

namespace gw {

class WebSocketServer;

class RedisLink {
public:
    // One answer of Redis.
    struct Reply {
        enum class Kind { Nil, Integer, Text, Array, Error };
        Kind kind = Kind::Nil;
        long long integer = 0;
        std::string text;  // a text, a status or an error
        std::vector<Reply> items;
        bool isNil() const { return kind == Kind::Nil; }
    };

    RedisLink(WebSocketServer& server, std::string host, int port);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Reads "redis://HOST:PORT" (the port may be left out: 6379); the reason when it is not one.
    static bool parseUrl(const std::string& url, std::string& host, int& port, std::string& why);

    // Opens both connections; empty text on success, else why not.
    std::string connect();
    // Runs one command; nothing when Redis cannot be reached (the connection is tried again).
    std::optional<Reply> command(const std::vector<std::string>& args);
    // Runs a Lua script (kept by Redis after its first use, so that only its digest travels):
    // "EVALSHA digest numkeys keys... args...".
    std::optional<Reply> eval(const char* script, const std::vector<std::string>& keys,
                              const std::vector<std::string>& args);
    // Whether the command connection is up.
    bool up() const { return commands_ != nullptr; }
    const std::string& address() const { return address_; }

    void subscribe(const std::string& channel);
    void unsubscribe(const std::string& channel);

    std::function<void(const std::string& channel, const std::string& message)> onMessage;
    // Both connections are up again after Redis was away.
    std::function<void()> onBack;
    // A subscription took effect (at first, or again after Redis came back).
    std::function<void(const std::string& channel)> onSubscribed;

private:
    redisContext* open(std::string& why) const;
    void lost(const std::string& what);
    void readListener();
    void writeListener(const std::vector<std::string>& args);
    void scheduleRetry();
    void retry();

    WebSocketServer& server_;
    std::string host_;
    int port_;
    std::string address_;
    redisContext* commands_ = nullptr;
    redisContext* listener_ = nullptr;
    std::set<std::string> channels_;
    std::map<const char*, std::string> digests_;  // by script text
    std::chrono::steady_clock::time_point lastTry_{};
    bool retrying_ = false;
    bool reportedDown_ = false;
};

}  // namespace gw
