/*
 * Wraps one ENet datagram socket in a move-only owner that closes it on destruction. Open hands
 * out a socket only when its options and the bind have succeeded. Sending and receiving do not
 * block; Wait is the call that sleeps, and a Receive after it tells whether a datagram was really
 * there.
 */
#include "net/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <utility>

namespace net {

std::optional<UdpSocket> UdpSocket::Open(std::uint16_t port, bool shared, bool broadcast,
                                         std::uint32_t host) {
    const ENetSocket raw = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (raw == ENET_SOCKET_NULL) return std::nullopt;
    // Owned from here on, so the early returns below close the handle.
    UdpSocket socket(raw);
    if (enet_socket_set_option(raw, ENET_SOCKOPT_NONBLOCK, 1) != 0) return std::nullopt;
    if (shared && enet_socket_set_option(raw, ENET_SOCKOPT_REUSEADDR, 1) != 0) return std::nullopt;
    if (broadcast && enet_socket_set_option(raw, ENET_SOCKOPT_BROADCAST, 1) != 0)
        return std::nullopt;
    ENetAddress address{};
    address.host = host;
    address.port = port;
    if (enet_socket_bind(raw, &address) != 0) return std::nullopt;
    return socket;
}

UdpSocket::~UdpSocket() {
    if (socket_ != ENET_SOCKET_NULL) enet_socket_destroy(socket_);
}

// The source is left with ENET_SOCKET_NULL, so its destructor does not close the handle a second
// time.
UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : socket_(std::exchange(other.socket_, ENET_SOCKET_NULL)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    // Without this test a self-move would close the socket and then keep the dead handle.
    if (this != &other) {
        if (socket_ != ENET_SOCKET_NULL) enet_socket_destroy(socket_);
        socket_ = std::exchange(other.socket_, ENET_SOCKET_NULL);
    }
    return *this;
}

bool UdpSocket::Send(const ENetAddress& to, std::span<const std::uint8_t> bytes) {
    ENetBuffer buffer{};
    // ENetBuffer has no const form; sending only reads the bytes.
    buffer.data = const_cast<std::uint8_t*>(bytes.data());
    buffer.dataLength = bytes.size();
    // ENet returns 0 when the send would block and a negative number on error, so either is false
    // for a non-empty datagram.
    return enet_socket_send(socket_, &to, &buffer, 1) == int(bytes.size());
}

// recvfrom itself rather than ENet's receive, which gives 0 both for nothing waiting and for an
// empty datagram: a flood of empty ones would end each poll at its first.
UdpSocket::Received UdpSocket::Receive(ENetAddress& from, std::span<std::uint8_t> buffer) {
    sockaddr_in source{};
    socklen_t sourceSize = sizeof source;
    const ssize_t size = recvfrom(socket_, buffer.data(), buffer.size(), MSG_TRUNC,
                                  reinterpret_cast<sockaddr*>(&source), &sourceSize);
    if (size < 0)
        return {errno == EAGAIN || errno == EWOULDBLOCK ? Received::Kind::Nothing
                                                        : Received::Kind::Refused};
    // The host stays in network order, as ENet holds it, while ENet's port is in host order and
    // has to be converted.
    from.host = source.sin_addr.s_addr;
    from.port = ntohs(source.sin_port);
    // With MSG_TRUNC the size is the datagram's own, also when the buffer took less.
    if (std::size_t(size) > buffer.size()) return {Received::Kind::Refused};
    return {Received::Kind::Datagram, std::size_t(size)};
}

bool UdpSocket::Wait(std::uint32_t ms) {
    // Goes in as what to wait for and comes back as what happened: a timeout also returns 0, but
    // with the receive bit cleared.
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(socket_, &condition, ms) == 0 &&
           (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
}

std::uint16_t UdpSocket::Port() const {
    ENetAddress address{};
    // After Open with port 0 this gives the port the system picked; 0 here means the address could
    // not be read.
    if (enet_socket_get_address(socket_, &address) != 0) return 0;
    return address.port;
}

} // namespace net
