// gridwar-relay: the server two online players meet through. It pairs clients into rooms and
// passes each one's messages to the other; it prints "listening on PORT" once it accepts
// connections and then logs one line per room event on stderr. SIGINT or SIGTERM stops it.
// With --redis redis://HOST:PORT it is one node of a cluster whose nodes share their rooms
// through that Redis server (ClusterRelay.h); without it, it runs alone.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/net/WebSocketServer.h"
#include "relay/ClusterRelay.h"
#include "relay/Relay.h"
#include "relay/RedisLink.h"
#include "relay/RelayText.h"

using namespace gw;

namespace {

std::chrono::milliseconds fromSeconds(double seconds) {
    return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"gridwar-relay: pairs online players into rooms and relays their messages"};
    std::string bind = "0.0.0.0";
    int port = 1357;
    std::size_t maxRooms = 1000;
    double idleSeconds = 600;
    double keepSeconds = 120;
    int maxRate = 50;
    std::size_t maxLogBytes = Relay::Options{}.maxLogBytes;
    std::string redisUrl;
    app.add_option("--bind", bind, "the address to listen on")->capture_default_str();
    app.add_option("--port", port, "the port to listen on (0: a free one)")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    app.add_option("--max-rooms", maxRooms, "how many rooms may exist at once")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--idle-timeout", idleSeconds, "seconds without a message before a client is closed")
        ->capture_default_str()
        ->check(CLI::Range(0.05, 1e6));
    app.add_option("--room-keep", keepSeconds, "seconds a dropped member's seat waits for it")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1e6));
    app.add_option("--max-rate", maxRate, "messages a second one client may send (0: no limit)")
        ->capture_default_str()
        ->check(CLI::Range(0, 1000000));
    app.add_option("--max-log-bytes", maxLogBytes, "how long one room's log of relayed messages may grow")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--redis", redisUrl, "join the cluster of relays that share this Redis server (redis://HOST:PORT)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);
        std::fprintf(stderr, "gridwar-relay: %s\n", e.what());
        return 2;
    }

    Log::setVerbose(true);
    WebSocketServer::Limits limits;
    limits.idleTimeout = fromSeconds(idleSeconds);
    limits.maxMessagesPerSecond = maxRate;
    WebSocketServer server(limits);
    Relay::Options options;
    options.maxRooms = maxRooms;
    options.roomKeep = fromSeconds(keepSeconds);
    options.maxLogBytes = maxLogBytes;
    std::string redisHost;
    int redisPort = 0;
    if (std::string why; !redisUrl.empty() && !RedisLink::parseUrl(redisUrl, redisHost, redisPort, why)) {
        std::fprintf(stderr, "gridwar-relay: --redis %s\n", why.c_str());
        return 2;
    }
    if (std::string why = server.listen(bind, static_cast<uint16_t>(port)); !why.empty()) {
        std::fprintf(stderr, "gridwar-relay: %s\n", why.c_str());
        return 1;
    }
    std::unique_ptr<Relay> alone;
    std::unique_ptr<RedisLink> redis;
    std::unique_ptr<ClusterRelay> node;
    if (redisUrl.empty()) {
        alone = std::make_unique<Relay>(server, options);
    } else {
        redis = std::make_unique<RedisLink>(server, redisHost, redisPort);
        if (std::string why = redis->connect(); !why.empty()) {
            std::fprintf(stderr, "gridwar-relay: --redis %s\n", why.c_str());
            return 1;
        }
        // The node's name: where it listens and a random part, so that a node started again on
        // the same port is not taken for the one that died.
        const std::string name =
            bind + ":" + std::to_string(server.port()) + "-" + relay_text::newRejoinKey().substr(0, 8);
        node = std::make_unique<ClusterRelay>(server, *redis, options, name);
        relay_text::note("node " + name + " joined the cluster at Redis " + redis->address());
    }
    server.stopOnSignals();
    std::printf("listening on %u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    server.run();
    std::fprintf(stderr, "gridwar-relay: stopped with %zu room(s) open\n",
                 alone ? alone->roomCount() : node->roomCount());
    return 0;
}
