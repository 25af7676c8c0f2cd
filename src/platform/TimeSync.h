// The network time: one query to a time server (NTP over UDP) for the current UTC time, with the
// device's own clock as the answer when the server cannot be reached in time. The server is a
// stored setting ("time_server", "time_server_port"), so a device can be pointed at another one.
#pragma once

#include <cstdint>
#include <string>

namespace gw {

class UdpSocket;

class TimeSync {
public:
    static constexpr const char* kServerKey = "time_server";
    static constexpr const char* kPortKey = "time_server_port";
    static constexpr const char* kDefaultServer = "pool.ntp.org";
    static constexpr int kDefaultPort = 123;
    static constexpr int kTimeoutMs = 5000;

    struct Server {
        std::string host;
        int port = kDefaultPort;
    };

    // The UTC time in Unix milliseconds from the server of the stored settings; on any failure
    // the warning "Can not get net time From <server>" and the device's UTC time.
    static int64_t GetLaunchTime();
    // The same from the given server, waiting at most timeoutMs for its answer; socket, when
    // given, is used instead of the platform's.
    static int64_t GetLaunchTime(const Server& server, int timeoutMs = kTimeoutMs, UdpSocket* socket = nullptr);

    // An NTP timestamp (seconds since 1900-01-01 and a 32-bit fraction) as Unix milliseconds.
    // Seconds with the top bit clear are read as the era that began in 2036.
    static int64_t ntpToUnixMillis(uint32_t seconds, uint32_t fraction);
};

}  // namespace gw
