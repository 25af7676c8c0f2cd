/*
 * Implements the datagram service with a connected POSIX socket, so the kernel drops datagrams
 * from other senders and send needs no address. Call connect first: without a descriptor, send and
 * receive report failure at once. Connecting again replaces the descriptor, and the destructor
 * closes the last one.
 */
#include "platform/UdpSocket.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gw {
namespace {

class PosixUdpSocket final : public UdpSocket {
public:
    ~PosixUdpSocket() override {
        if (fd_ >= 0) ::close(fd_);
    }

    std::string connect(const std::string& host, uint16_t port) override {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        const std::string service = std::to_string(port);
        if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0 || !found)
            return std::string("cannot resolve the name: ") + ::gai_strerror(rc);
        // Closed only after the lookup has succeeded, so a failed lookup leaves an earlier
        // connection in place.
        if (fd_ >= 0) ::close(fd_);
        fd_ = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
        std::string why;
        // The error text is taken before freeaddrinfo, which could change errno.
        if (fd_ < 0 || ::connect(fd_, found->ai_addr, found->ai_addrlen) != 0) why = std::strerror(errno);
        ::freeaddrinfo(found);
        return why;
    }

    bool send(const std::vector<uint8_t>& datagram) override {
        if (fd_ < 0) return false;
        ssize_t n;
        do n = ::send(fd_, datagram.data(), datagram.size(), 0);
        while (n < 0 && errno == EINTR);
        return n == static_cast<ssize_t>(datagram.size());
    }

    std::optional<std::vector<uint8_t>> receive(int timeoutMs) override {
        if (fd_ < 0) return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        int ready;
        // A negative timeout is turned into 0, since poll would take it as waiting forever.
        do ready = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
        while (ready < 0 && errno == EINTR);
        if (ready <= 0) return std::nullopt;
        std::vector<uint8_t> buf(2048);
        ssize_t n = ::recv(fd_, buf.data(), buf.size(), 0);
        if (n < 0) return std::nullopt;
        // An empty datagram comes back as an empty vector, distinct from none; one longer than
        // 2048 bytes is cut to that length.
        buf.resize(static_cast<size_t>(n));
        return buf;
    }

private:
    int fd_ = -1;
};

}  // namespace

std::unique_ptr<UdpSocket> UdpSocket::open() { return std::make_unique<PosixUdpSocket>(); }

}  // namespace gw
