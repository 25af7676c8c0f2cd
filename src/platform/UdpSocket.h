// A UDP socket talking to one peer: the platform's datagram service as the game needs it (the
// network time query). Datagrams from any other sender never reach the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gw {

class UdpSocket {
public:
    virtual ~UdpSocket() = default;

    // Resolves host (its first address is used) and makes it the only peer. Returns an empty
    // text on success, else what went wrong.
    virtual std::string connect(const std::string& host, uint16_t port) = 0;
    // Sends one datagram to the peer; false when it could not be sent.
    virtual bool send(const std::vector<uint8_t>& datagram) = 0;
    // The next datagram from the peer, waiting at most timeoutMs; none on timeout or error.
    virtual std::optional<std::vector<uint8_t>> receive(int timeoutMs) = 0;

    // The platform's socket.
    static std::unique_ptr<UdpSocket> open();
};

}  // namespace gw
