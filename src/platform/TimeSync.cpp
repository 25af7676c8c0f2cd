/*
 * Asks one time server for the UTC time with a single 48-byte request and falls back to the device
 * clock when no valid answer comes. GetLaunchTime picks the server and socket, queryServer sends
 * the request and waits, answerTime filters each datagram, and ntpToUnixMillis converts the
 * accepted stamp. The calling thread blocks for the name lookup and then for up to the timeout.
 */
#include "platform/TimeSync.h"

#include <chrono>
#include <optional>
#include <random>
#include <vector>

#include "common/Utils.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/UdpSocket.h"

namespace gw {
namespace {
constexpr size_t kPacketSize = 48;
constexpr uint8_t kClientRequest = 27;  // version 3, client mode
constexpr uint8_t kServerMode = 4;
constexpr int64_t kUnixEpochInNtpSeconds = 2208988800;  // 1900-01-01 to 1970-01-01

uint64_t readBig64(const std::vector<uint8_t>& p, size_t at) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v = (v << 8) | p[at + i];
    return v;
}

void writeBig64(std::vector<uint8_t>& p, size_t at, uint64_t v) {
    for (size_t i = 0; i < 8; ++i) p[at + 7 - i] = static_cast<uint8_t>(v >> (8 * i));
}

// The server's transmit time from an answer to our request (whose own transmit field held
// nonce); none when the datagram is not that answer.
std::optional<uint64_t> answerTime(const std::vector<uint8_t>& reply, uint64_t nonce) {
    // Must come first: the reads below reach up to byte 47.
    if (reply.size() < kPacketSize) return std::nullopt;
    if ((reply[0] & 0x7) != kServerMode) return std::nullopt;
    if (readBig64(reply, 24) != nonce) return std::nullopt;  // the server echoes our request's time
    const uint64_t transmit = readBig64(reply, 40);
    // A zero stamp carries no time; converted, it would read as a moment in 2036.
    if (transmit == 0) return std::nullopt;
    return transmit;
}

std::optional<int64_t> queryServer(const TimeSync::Server& server, int timeoutMs, UdpSocket& socket) {
    if (server.port <= 0 || server.port > 65535) return std::nullopt;
    if (!socket.connect(server.host, static_cast<uint16_t>(server.port)).empty()) return std::nullopt;
    std::vector<uint8_t> request(kPacketSize, 0);
    request[0] = kClientRequest;
    // A random transmit time: the answer must echo it, so a stray datagram is never taken as one.
    std::random_device rd;
    // The final | 1 keeps the nonce from being zero, so a reply that leaves the echoed field blank
    // cannot match.
    const uint64_t nonce = (uint64_t{rd()} << 32) | rd() | 1;
    writeBig64(request, 40, nonce);
    if (!socket.send(request)) return std::nullopt;

    using Clock = std::chrono::steady_clock;
    // One deadline bounds the whole wait: a rejected datagram uses up the remaining time instead
    // of restarting it, and the steady clock ignores changes to the device's time.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        auto reply = socket.receive(static_cast<int>(left));
        if (!reply) return std::nullopt;
        if (auto t = answerTime(*reply, nonce))
            return TimeSync::ntpToUnixMillis(static_cast<uint32_t>(*t >> 32), static_cast<uint32_t>(*t));
    }
}
}  // namespace

int64_t TimeSync::ntpToUnixMillis(uint32_t seconds, uint32_t fraction) {
    int64_t s = seconds;
    // Seconds 0 becomes 4294967296 here, which gives Unix second 2085978496, in February 2036.
    if ((seconds & 0x80000000u) == 0) s += int64_t{1} << 32;
    // Widened to 64 bits before multiplying, or the product would overflow; a fraction of
    // 0x80000000 gives 500 ms.
    const int64_t fractionMillis = static_cast<int64_t>((uint64_t{fraction} * 1000) >> 32);
    return (s - kUnixEpochInNtpSeconds) * 1000 + fractionMillis;
}

int64_t TimeSync::GetLaunchTime() {
    const Settings& store = Settings::Instance();
    return GetLaunchTime({store.getString(kServerKey, kDefaultServer), store.getInt(kPortKey, kDefaultPort)});
}

int64_t TimeSync::GetLaunchTime(const Server& server, int timeoutMs, UdpSocket* socket) {
    // Holds a socket opened here until the call returns; one passed in stays with the caller.
    std::unique_ptr<UdpSocket> own;
    if (!socket) {
        own = UdpSocket::open();
        socket = own.get();
    }
    if (auto t = queryServer(server, timeoutMs, *socket)) return *t;
    Log::warning("Can not get net time From " + server.host);
    return Utils::getTimeMillis();
}

}  // namespace gw
