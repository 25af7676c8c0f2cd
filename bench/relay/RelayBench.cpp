// gridwar-relay-bench: the relay under the load of many rooms on loopback. It starts the relay
// program, connects two clients per room, lets the first of each room send a unit command and the
// second answer it, and prints the round-trip times (first sends → answer arrives: two passes
// through the relay), the messages relayed per second and the relay's memory per room.
//
//   gridwar-relay-bench [--rooms N] [--seconds S]      (defaults: 500 rooms, 5 s per phase)
//
// Phase "paced": each room exchanges a command every 50 ms (20 messages a second per client,
// well inside the relay's per-client limit). Phase "flat out": each room sends its next command
// as soon as the answer to the last one arrives (the relay runs with --max-rate 0 for this).
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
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
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

enum Phase { Joining, Paced, FlatOut, Stopping };
std::atomic<int> g_phase{Joining};
std::atomic<int> g_begun{0};
std::atomic<int> g_failed{0};

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The "target" member's text in a relayed command.
std::string targetOf(const std::string& text) {
    const std::string key = "\"target\":\"";
    auto at = text.find(key);
    if (at == std::string::npos) return {};
    at += key.size();
    return text.substr(at, text.find('"', at) - at);
}

std::string command(const std::string& target, const std::string& device) {
    return R"({"warActor":"100004:3","target":")" + target +
           R"(","path":["2,1,0","1,1,0","1,0,0"],"pos":"2,1,0","uuid":")" + device + R"(","type":"Attack"})";
}

class Client : public std::enable_shared_from_this<Client> {
public:
    Client(asio::io_context& ioc, int index) : ws_(asio::make_strand(ioc)), timer_(ws_.get_executor()), index_(index) {
        device_ = "bench-" + std::to_string(index);
    }

    void start(const tcp::endpoint& relay) {
        beast::get_lowest_layer(ws_).async_connect(relay, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->fail();
            self->ws_.async_handshake("127.0.0.1", "/", [self](beast::error_code ec) {
                if (ec) return self->fail();
                self->ws_.text(true);
                self->write(R"({"uuid":")" + self->device_ + R"(","type":"JoinRoom"})");
                self->read();
            });
        });
    }

    // The first of a room starts the exchanges (on its own strand).
    void kick() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            if (self->leader_) self->sendCommand();
        });
    }

    bool leader() const { return leader_; }
    std::vector<int64_t> samples[3];  // round trips in ns, by the phase they were sent in
    int64_t exchanges[3] = {0, 0, 0};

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
        if (text.find("\"type\":\"JoinRoom\"") != std::string::npos) {
            // Turn-order index 0 is this client when the first player listed is its device.
            leader_ = text.find(R"({"ownner":0,"uuid":")" + device_ + "\"") != std::string::npos;
            return;
        }
        if (text.find("\"type\":\"RoundBegin\"") != std::string::npos) {
            ++g_begun;
            return;
        }
        if (text.find("\"type\":\"Attack\"") == std::string::npos) return;
        const std::string target = targetOf(text);
        if (!leader_) {
            write(command(target, device_));  // the answer carries the leader's send time back
            return;
        }
        const int64_t rtt = nowNs() - std::stoll(target);
        samples[sentPhase_].push_back(rtt);
        ++exchanges[sentPhase_];
        const int phase = g_phase.load();
        if (phase == Stopping) return;
        if (phase == Paced) {
            timer_.expires_after(50ms);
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
        write(command(std::to_string(nowNs()), device_));
    }

    void write(std::string text) {
        queue_.push_back(std::move(text));
        if (queue_.size() == 1) writeFront();
    }
    void writeFront() {
        ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->queue_.erase(self->queue_.begin());
            if (!ec && !self->queue_.empty()) self->writeFront();
        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    std::vector<std::string> queue_;
    int index_;
    std::string device_;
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

pid_t startRelay(int rooms, uint16_t& port) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        const std::string maxRooms = std::to_string(rooms + 10);
        ::execl(GRIDWAR_RELAY_BIN, GRIDWAR_RELAY_BIN, "--bind", "127.0.0.1", "--port", "0", "--max-rooms",
                maxRooms.c_str(), "--max-rate", "0", static_cast<char*>(nullptr));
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

}  // namespace

int main(int argc, char** argv) {
    int rooms = 500;
    double seconds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rooms") == 0)
            rooms = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(0.5, std::atof(argv[i + 1]));
    }
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);

    uint16_t port = 0;
    const pid_t relay = startRelay(rooms, port);
    if (port == 0) {
        std::fprintf(stderr, "gridwar-relay-bench: the relay did not start\n");
        if (relay > 0) ::kill(relay, SIGKILL);
        return 1;
    }
    std::this_thread::sleep_for(200ms);
    const long rssIdle = rssKb(relay);

    asio::io_context ioc;
    auto work = asio::make_work_guard(ioc);
    std::vector<std::thread> threads;
    threads.reserve(3);
    for (int i = 0; i < 3; ++i) threads.emplace_back([&] { ioc.run(); });
    std::vector<std::shared_ptr<Client>> clients;
    clients.reserve(2 * static_cast<std::size_t>(rooms));
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    for (int i = 0; i < 2 * rooms; ++i) {
        clients.push_back(std::make_shared<Client>(ioc, i));
        clients.back()->start(endpoint);
    }
    const auto joinDeadline = Clock::now() + 60s;
    while (g_begun.load() < 2 * rooms && g_failed.load() == 0 && Clock::now() < joinDeadline)
        std::this_thread::sleep_for(10ms);
    const int begun = g_begun.load();
    std::this_thread::sleep_for(200ms);
    const long rssRooms = rssKb(relay);

    const auto phaseTime = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    g_phase = Paced;
    for (auto& c : clients) c->kick();
    std::this_thread::sleep_for(phaseTime);
    g_phase = FlatOut;
    std::this_thread::sleep_for(phaseTime);
    g_phase = Stopping;
    std::this_thread::sleep_for(500ms);
    const long rssAfter = rssKb(relay);

    ::kill(relay, SIGTERM);
    int status = 0;
    ::waitpid(relay, &status, 0);
    ioc.stop();
    for (auto& t : threads) t.join();

    std::vector<int64_t> all[3];
    int64_t exchanges[3] = {0, 0, 0};
    for (auto& c : clients)
        for (int p = Paced; p <= FlatOut; ++p) {
            all[p].insert(all[p].end(), c->samples[p].begin(), c->samples[p].end());
            exchanges[p] += c->exchanges[p];
        }
    const double secs = static_cast<double>(phaseTime.count()) / 1000.0;
    std::printf("relay bench: %d rooms, %d clients connected and begun (%d failed), %.1f s per phase\n", rooms, begun,
                g_failed.load(), secs);
    for (int p = Paced; p <= FlatOut; ++p) {
        // Every exchange is two relayed messages (the command and its answer).
        std::printf("  %-9s round trip p50 %.3f ms, p99 %.3f ms, max %.3f ms; %.0f messages relayed per second\n",
                    p == Paced ? "paced:" : "flat out:", percentileMs(all[p], 0.50), percentileMs(all[p], 0.99),
                    percentileMs(all[p], 1.0), 2.0 * static_cast<double>(exchanges[p]) / secs);
    }
    std::printf(
        "  relay memory: %ld KiB idle, %ld KiB with %d rooms (%.1f KiB per room, two connections), "
        "%ld KiB after the exchanges (%.1f KiB per room with %.0f logged messages each)\n",
        rssIdle, rssRooms, rooms, static_cast<double>(rssRooms - rssIdle) / rooms, rssAfter,
        static_cast<double>(rssAfter - rssIdle) / rooms,
        2.0 * static_cast<double>(exchanges[Paced] + exchanges[FlatOut]) / rooms);
    std::printf("  relay exit status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return begun == 2 * rooms ? 0 : 1;
}
