// The network time query: against a small time server on a loopback port started here, against a
// port where nobody answers, and against answers that are not ours.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>

#include "common/Utils.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/TimeSync.h"
#include "platform/UdpSocket.h"
#include "tests/ProcessState.h"

namespace gw {
namespace {

constexpr uint32_t kServerSeconds = 3'975'696'000u;  // 2025-12-25 00:00:00 UTC, in NTP seconds
constexpr int64_t kServerMillis = (int64_t{kServerSeconds} - 2'208'988'800) * 1000 + 250;

void put64(std::vector<uint8_t>& p, size_t at, uint64_t v) {
    for (size_t i = 0; i < 8; ++i) p[at + 7 - i] = static_cast<uint8_t>(v >> (8 * i));
}

// The answer a time server gives to a request: server mode, our transmit time echoed as its
// origin, and its own transmit time (kServerSeconds and a quarter second).
std::vector<uint8_t> answerTo(const std::vector<uint8_t>& request) {
    std::vector<uint8_t> reply(48, 0);
    reply[0] = 0x1C;  // version 3, server mode
    reply[1] = 2;     // stratum
    for (size_t i = 0; i < 8; ++i) reply[24 + i] = request[40 + i];
    put64(reply, 40, (uint64_t{kServerSeconds} << 32) | 0x40000000u);
    return reply;
}

// A UDP socket bound to a free loopback port; when answering, a thread answers every request.
class LoopbackServer {
public:
    explicit LoopbackServer(bool answers) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        if (answers) thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    int port = 0;
    std::atomic<int> requests{0};

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            std::vector<uint8_t> request(512);
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = ::recvfrom(fd_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n != 48 || request[0] != 27) continue;
            ++requests;
            auto reply = answerTo(request);
            ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A socket whose peer is played by the test: it records what is asked of it and hands out the
// replies made from the request.
class FakeSocket : public UdpSocket {
public:
    std::string connectError;
    std::deque<std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)>> replies;
    std::string host;
    uint16_t port = 0;
    std::vector<uint8_t> sent;
    std::vector<int> waits;

    std::string connect(const std::string& h, uint16_t p) override {
        host = h;
        port = p;
        return connectError;
    }
    bool send(const std::vector<uint8_t>& d) override {
        sent = d;
        return true;
    }
    std::optional<std::vector<uint8_t>> receive(int timeoutMs) override {
        waits.push_back(timeoutMs);
        if (replies.empty()) return std::nullopt;
        auto make = replies.front();
        replies.pop_front();
        return make(sent);
    }
};

class TimeSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetProcessState();
        Utils::setClock(1'790'000'000);  // the device's own clock, for the fallback
        Log::setQuiet(true);
        Log::startCapture();
    }
    void TearDown() override { test::resetProcessState(); }
    static constexpr int64_t kDeviceMillis = int64_t{1'790'000'000} * 1000;
};

TEST_F(TimeSyncTest, TheServersTransmitTimeIsTheAnswer) {
    LoopbackServer server(true);
    EXPECT_EQ(TimeSync::GetLaunchTime({"127.0.0.1", server.port}, 2000), kServerMillis);
    // The server named by the stored settings.
    Settings::Instance().setString(TimeSync::kServerKey, "127.0.0.1");
    Settings::Instance().setInt(TimeSync::kPortKey, server.port);
    EXPECT_EQ(TimeSync::GetLaunchTime(), kServerMillis);
    EXPECT_EQ(server.requests, 2);
    EXPECT_FALSE(Log::capturedContains("Can not get net time"));
}

TEST_F(TimeSyncTest, SilenceGivesTheDevicesTimeAfterTheLimit) {
    LoopbackServer silent(false);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(TimeSync::GetLaunchTime({"127.0.0.1", silent.port}, 300), kDeviceMillis);
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(250));  // it waited
    const auto lines = Log::stopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Log::Level::Warning);
    EXPECT_EQ(lines[0].text, "Can not get net time From 127.0.0.1");
}

TEST_F(TimeSyncTest, TheRequestIsAVersion3ClientQueryToPort123WaitingAtMostFiveSeconds) {
    FakeSocket socket;
    socket.replies.push_back(answerTo);
    EXPECT_EQ(TimeSync::GetLaunchTime({"time.example"}, TimeSync::kTimeoutMs, &socket), kServerMillis);
    EXPECT_EQ(socket.host, "time.example");
    EXPECT_EQ(socket.port, 123);
    ASSERT_EQ(socket.sent.size(), 48u);
    EXPECT_EQ(socket.sent[0], 27);
    ASSERT_EQ(socket.waits.size(), 1u);
    EXPECT_LE(socket.waits[0], 5000);
    EXPECT_GT(socket.waits[0], 4900);
}

TEST_F(TimeSyncTest, DatagramsThatAreNotTheAnswerToOurRequestAreSkipped) {
    using Reply = std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)>;
    const Reply strays[] = {
        [](const std::vector<uint8_t>& q) {  // too short
            auto r = answerTo(q);
            r.resize(40);
            return r;
        },
        [](const std::vector<uint8_t>& q) {  // not echoing our request: someone else's answer
            auto r = answerTo(q);
            r[31] ^= 0xFF;
            return r;
        },
        [](const std::vector<uint8_t>& q) {  // a client's request, not a server's answer
            auto r = answerTo(q);
            r[0] = 27;
            return r;
        },
        [](const std::vector<uint8_t>& q) {  // no time in it
            auto r = answerTo(q);
            put64(r, 40, 0);
            return r;
        },
    };
    FakeSocket socket;
    for (const Reply& r : strays) socket.replies.push_back(r);
    socket.replies.push_back(answerTo);
    EXPECT_EQ(TimeSync::GetLaunchTime({"time.example"}, 1000, &socket), kServerMillis);
    EXPECT_EQ(socket.waits.size(), 5u);

    // Only strays until the limit: the device's time.
    FakeSocket strayOnly;
    for (const Reply& r : strays) strayOnly.replies.push_back(r);
    EXPECT_EQ(TimeSync::GetLaunchTime({"time.example"}, 1000, &strayOnly), kDeviceMillis);
    // A name that cannot be resolved: the device's time at once.
    FakeSocket unknown;
    unknown.connectError = "cannot resolve the name";
    EXPECT_EQ(TimeSync::GetLaunchTime({"nowhere.example"}, 1000, &unknown), kDeviceMillis);
    EXPECT_TRUE(unknown.sent.empty());
    const auto lines = Log::stopCapture();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "Can not get net time From nowhere.example");
}

TEST(TimeSyncTime, NtpTimestampsBecomeUnixMilliseconds) {
    struct Case {
        uint32_t seconds, fraction;
        int64_t millis;
    };
    const Case cases[] = {
        {2'208'988'800u, 0, 0},
        {2'208'988'801u, 0x80000000u, 1500},
        {2'208'988'800u, 0xFFFFFFFFu, 999},
        {kServerSeconds, 0x40000000u, kServerMillis},
        {0xFFFFFFFFu, 0, (int64_t{0xFFFFFFFF} - 2'208'988'800) * 1000},
        // After 2036-02-07 the seconds start again from 0.
        {0, 0, ((int64_t{1} << 32) - 2'208'988'800) * 1000},
        {100, 0, ((int64_t{1} << 32) + 100 - 2'208'988'800) * 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeSync::ntpToUnixMillis(c.seconds, c.fraction), c.millis) << c.seconds;
}

}  // namespace
}  // namespace gw
