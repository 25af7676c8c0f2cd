// gridwar-relay-bench: the relay under the load of many rooms on loopback. It starts the relay
// program (or, with --nodes K, a Redis server and K relay nodes sharing it), connects two
// clients per room, and plays a recorded command stream through every room: the first client of
// a room sends the stream's commands one after the other, the second answers each with the same
// command, and the round trip (first sends → answer arrives: two passes through the relay) is
// timed. Every message carries its room's running number, so the clients count what was lost
// (a number skipped, or no answer by the end), duplicated (a number seen twice) and misrouted
// (a message from a device that is not the room's other member). Everything is bounded: the
// number of rooms, the time of each phase, 127.0.0.1 only.
//
//   gridwar-relay-bench [--rooms N] [--seconds S] [--nodes K] [--interval-ms M] [--commands FILE]
//
// Defaults: 500 rooms, 5 s per phase, one relay alone, 50 ms, the fixture command file.
// Phase "paced": each room exchanges a command every M ms. Phase "flat out": each room sends its
// next command as soon as the answer to the last one arrives (the relays run with --max-rate 0).
// With K nodes, the first clients of the rooms all join through node 0 and the second ones
// through the others, so that every room spans two nodes.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

enum Phase { Joining, Paced, FlatOut, Stopping };
std::atomic<int> g_phase{Joining};
std::atomic<int> g_begun{0};
std::atomic<int> g_failed{0};
std::atomic<int> g_joinsSent{0};
std::chrono::milliseconds g_interval{50};
std::vector<Json> g_commands;

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

class Client : public std::enable_shared_from_this<Client> {
public:
    Client(asio::io_context& ioc, int index) : ws_(asio::make_strand(ioc)), timer_(ws_.get_executor()) {
        device_ = "bench-" + std::to_string(index);
    }

    void start(const tcp::endpoint& relay) {
        beast::get_lowest_layer(ws_).async_connect(relay, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->fail();
            self->ws_.async_handshake("127.0.0.1", "/", [self](beast::error_code ec) {
                if (ec) return self->fail();
                self->ws_.text(true);
                self->write(R"({"uuid":")" + self->device_ + R"(","type":"JoinRoom"})", true);
                self->read();
            });
        });
    }

    // The first of a room starts the exchanges (on its own strand) after the given delay, so
    // that the rooms do not all send at the same instant.
    void kick(std::chrono::microseconds delay) {
        asio::post(ws_.get_executor(), [self = shared_from_this(), delay] {
            if (!self->leader_) return;
            self->timer_.expires_after(delay);
            self->timer_.async_wait([self](beast::error_code ec) {
                if (!ec) self->sendCommand();
            });
        });
    }

    std::vector<int64_t> samples[3];  // round trips in ns, by the phase they were sent in
    int64_t exchanges[3] = {0, 0, 0};
    int64_t sent = 0, lost = 0, duplicated = 0, misrouted = 0;
    int64_t expected = 0;  // the next running number this client waits for

private:
    void fail() { ++g_failed; }

    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            self->received(text);
            self->read();
        });
    }

    void received(const std::string& text) {
        Json j = Json::parse(text, nullptr, false);
        if (!j.is_object() || !j.contains("type")) return;
        const std::string type = j["type"].is_string() ? j["type"].get<std::string>() : "";
        if (type == "JoinRoom" && j.contains("players")) {
            for (const auto& p : j["players"]) {
                const std::string who = p.value("uuid", "");
                if (who == device_)
                    leader_ = p.value("ownner", -1) == 0;
                else
                    partner_ = who;
            }
            return;
        }
        if (type == "RoundBegin") {
            ++g_begun;
            return;
        }
        if (!j.contains("benchN")) return;
        if (j.value("uuid", "") != partner_) {
            ++misrouted;
            return;
        }
        const int64_t n = j["benchN"].get<int64_t>();
        if (n < expected) {
            ++duplicated;
            return;
        }
        lost += n - expected;
        expected = n + 1;
        if (!leader_) {
            // The answer carries the leader's number and send time back.
            j.erase("seq");
            j["uuid"] = device_;
            write(j.dump());
            return;
        }
        const int64_t rtt = nowNs() - j["benchT"].get<int64_t>();
        samples[sentPhase_].push_back(rtt);
        ++exchanges[sentPhase_];
        const int phase = g_phase.load();
        if (phase == Stopping) return;
        if (phase == Paced) {
            timer_.expires_after(g_interval);
            timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
                if (!ec) self->sendCommand();
            });
        } else {
            sendCommand();
        }
    }

    void sendCommand() {
        sentPhase_ = std::min(g_phase.load(), static_cast<int>(FlatOut));
        if (g_phase.load() == Stopping) return;
        Json c = g_commands[static_cast<std::size_t>(sent) % g_commands.size()];
        c["uuid"] = device_;
        c["benchN"] = sent++;
        c["benchT"] = nowNs();
        write(c.dump());
    }

    void write(std::string text, bool join = false) {
        queue_.push_back({std::move(text), join});
        if (queue_.size() == 1) writeFront();
    }
    void writeFront() {
        ws_.async_write(asio::buffer(queue_.front().first),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            if (!ec && self->queue_.front().second) ++g_joinsSent;
                            self->queue_.erase(self->queue_.begin());
                            if (!ec && !self->queue_.empty()) self->writeFront();
                        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::vector<std::pair<std::string, bool>> queue_;
    std::string device_, partner_;
    bool leader_ = false;
    int sentPhase_ = Paced;
};

long rssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

uint16_t freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    uint16_t port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// redis-server on a free loopback port, keeping nothing on disk; its pid (port set), or -1.
pid_t startRedis(uint16_t& port) {
    port = freePort();
    const std::string p = std::to_string(port);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execlp("redis-server", "redis-server", "--port", p.c_str(), "--bind", "127.0.0.1", "--save", "",
                 "--appendonly", "no", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (ok) return pid;
        std::this_thread::sleep_for(20ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

pid_t startRelay(int rooms, const std::string& redisUrl, uint16_t& port) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        const std::string maxRooms = std::to_string(rooms + 10);
        if (redisUrl.empty())
            ::execl(GRIDWAR_RELAY_BIN, GRIDWAR_RELAY_BIN, "--bind", "127.0.0.1", "--port", "0", "--max-rooms",
                    maxRooms.c_str(), "--max-rate", "0", static_cast<char*>(nullptr));
        else
            ::execl(GRIDWAR_RELAY_BIN, GRIDWAR_RELAY_BIN, "--bind", "127.0.0.1", "--port", "0", "--max-rooms",
                    maxRooms.c_str(), "--max-rate", "0", "--redis", redisUrl.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string seen;
    const auto deadline = Clock::now() + 10s;
    while (seen.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char chunk[64];
        const ssize_t n = ::read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;
        seen.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    port = seen.rfind("listening on ", 0) == 0 ? static_cast<uint16_t>(std::stoi(seen.substr(13))) : 0;
    return pid;
}

double percentileMs(std::vector<int64_t>& v, double p) {
    if (v.empty()) return 0;
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return static_cast<double>(v[at]) / 1e6;
}

bool loadCommands(const std::string& path) {
    std::ifstream in(path);
    Json all = Json::parse(in, nullptr, false);
    if (!all.is_array()) return false;
    for (auto& c : all)
        if (c.is_object() && c.contains("type")) g_commands.push_back(c);
    return !g_commands.empty();
}

}  // namespace

int main(int argc, char** argv) {
    int rooms = 500, nodes = 1;
    double seconds = 5;
    std::string commands = GRIDWAR_BENCH_COMMANDS;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rooms") == 0)
            rooms = std::clamp(std::atoi(argv[i + 1]), 1, 5000);
        else if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::clamp(std::atof(argv[i + 1]), 0.5, 600.0);
        else if (std::strcmp(argv[i], "--nodes") == 0)
            nodes = std::clamp(std::atoi(argv[i + 1]), 1, 8);
        else if (std::strcmp(argv[i], "--interval-ms") == 0)
            g_interval = std::chrono::milliseconds(std::clamp(std::atoi(argv[i + 1]), 1, 10000));
        else if (std::strcmp(argv[i], "--commands") == 0)
            commands = argv[i + 1];
    }
    if (!loadCommands(commands)) {
        std::fprintf(stderr, "gridwar-relay-bench: %s: not a JSON array of messages\n", commands.c_str());
        return 2;
    }
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);

    std::vector<pid_t> pids;
    auto stopAll = [&pids] {
        for (pid_t pid : pids) ::kill(pid, SIGTERM);
        int worst = 0;
        for (pid_t pid : pids) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            worst = std::max(worst, WIFEXITED(status) ? WEXITSTATUS(status) : 128);
        }
        pids.clear();
        return worst;
    };
    pid_t redis = -1;
    std::string redisUrl;
    if (nodes > 1) {
        uint16_t redisPort = 0;
        redis = startRedis(redisPort);
        if (redis < 0) {
            std::fprintf(stderr, "gridwar-relay-bench: redis-server did not start\n");
            return 1;
        }
        redisUrl = "redis://127.0.0.1:" + std::to_string(redisPort);
    }
    std::vector<uint16_t> ports;
    for (int n = 0; n < nodes; ++n) {
        uint16_t port = 0;
        const pid_t relay = startRelay(rooms, redisUrl, port);
        if (relay > 0) pids.push_back(relay);
        if (port == 0) {
            std::fprintf(stderr, "gridwar-relay-bench: the relay did not start\n");
            stopAll();
            if (redis > 0) ::kill(redis, SIGKILL);
            return 1;
        }
        ports.push_back(port);
    }
    std::this_thread::sleep_for(200ms);
    long rssIdle = 0;
    for (pid_t pid : pids) rssIdle += rssKb(pid);

    asio::io_context ioc;
    auto work = asio::make_work_guard(ioc);
    std::vector<std::thread> threads;
    threads.reserve(3);
    for (int i = 0; i < 3; ++i) threads.emplace_back([&] { ioc.run(); });
    std::vector<std::shared_ptr<Client>> clients;
    clients.reserve(2 * static_cast<std::size_t>(rooms));
    auto endpoint = [&ports](int node) { return tcp::endpoint(asio::ip::make_address("127.0.0.1"), ports[node]); };
    // The first clients of the rooms, then (once their rooms are open) the second ones.
    for (int i = 0; i < rooms; ++i) {
        clients.push_back(std::make_shared<Client>(ioc, i));
        clients.back()->start(endpoint(0));
    }
    const auto joinDeadline = Clock::now() + 60s;
    while (g_joinsSent.load() < rooms && g_failed.load() == 0 && Clock::now() < joinDeadline)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(300ms);
    for (int i = 0; i < rooms; ++i) {
        clients.push_back(std::make_shared<Client>(ioc, rooms + i));
        clients.back()->start(endpoint(nodes == 1 ? 0 : 1 + i % (nodes - 1)));
    }
    while (g_begun.load() < 2 * rooms && g_failed.load() == 0 && Clock::now() < joinDeadline)
        std::this_thread::sleep_for(10ms);
    const int begun = g_begun.load();
    std::this_thread::sleep_for(200ms);
    long rssRooms = 0;
    for (pid_t pid : pids) rssRooms += rssKb(pid);

    const auto phaseTime = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    g_phase = Paced;
    for (std::size_t i = 0; i < clients.size(); ++i)
        clients[i]->kick(std::chrono::duration_cast<std::chrono::microseconds>(g_interval) *
                         static_cast<long>(i % static_cast<std::size_t>(rooms)) / rooms);
    std::this_thread::sleep_for(phaseTime);
    g_phase = FlatOut;
    std::this_thread::sleep_for(phaseTime);
    g_phase = Stopping;
    std::this_thread::sleep_for(1000ms);  // the answers under way arrive
    long rssAfter = 0;
    for (pid_t pid : pids) rssAfter += rssKb(pid);

    const int relayStatus = stopAll();
    if (redis > 0) {
        ::kill(redis, SIGTERM);
        ::waitpid(redis, nullptr, 0);
    }
    ioc.stop();
    for (auto& t : threads) t.join();

    std::vector<int64_t> all[3];
    int64_t exchanges[3] = {0, 0, 0};
    int64_t sent = 0, answered = 0, lost = 0, duplicated = 0, misrouted = 0;
    for (auto& c : clients) {
        for (int p = Paced; p <= FlatOut; ++p) {
            all[p].insert(all[p].end(), c->samples[p].begin(), c->samples[p].end());
            exchanges[p] += c->exchanges[p];
        }
        lost += c->lost;
        duplicated += c->duplicated;
        misrouted += c->misrouted;
        if (c->sent > 0) {
            // A leader: every command it sent must have come back answered.
            sent += c->sent;
            answered += c->expected;
            lost += c->sent - c->expected;
        }
    }
    const double secs = static_cast<double>(phaseTime.count()) / 1000.0;
    std::printf(
        "relay bench: %d rooms, %d clients connected and begun (%d failed), %d node(s)%s, %.1f s per phase, "
        "%zu recorded commands, paced every %lld ms\n",
        rooms, begun, g_failed.load(), nodes, nodes > 1 ? " sharing one Redis" : "", secs, g_commands.size(),
        static_cast<long long>(g_interval.count()));
    for (int p = Paced; p <= FlatOut; ++p) {
        // Every exchange is two relayed messages (the command and its answer).
        std::printf("  %-9s round trip p50 %.3f ms, p99 %.3f ms, max %.3f ms; %.0f messages relayed per second\n",
                    p == Paced ? "paced:" : "flat out:", percentileMs(all[p], 0.50), percentileMs(all[p], 0.99),
                    percentileMs(all[p], 1.0), 2.0 * static_cast<double>(exchanges[p]) / secs);
    }
    std::printf("  messages: %lld commands sent, %lld answered; lost %lld, duplicated %lld, misrouted %lld\n",
                static_cast<long long>(sent), static_cast<long long>(answered), static_cast<long long>(lost),
                static_cast<long long>(duplicated), static_cast<long long>(misrouted));
    std::printf(
        "  relay memory (all nodes): %ld KiB idle, %ld KiB with %d rooms (%.1f KiB per room, two connections), "
        "%ld KiB after the exchanges\n",
        rssIdle, rssRooms, rooms, static_cast<double>(rssRooms - rssIdle) / rooms, rssAfter);
    std::printf("  relay exit status %d\n", relayStatus);
    return begun == 2 * rooms && lost == 0 && duplicated == 0 && misrouted == 0 ? 0 : 1;
}
