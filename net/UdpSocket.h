#pragma once
// A plain UDP socket of ENet's, owned: the discovery datagrams go beside the sessions' own.

#include <enet/enet.h>

#include <cstdint>
#include <optional>
#include <span>

namespace net {

class UdpSocket {
  public:
    // Non-blocking, bound to `port` (0: any free port) on `host` (every address unless told).
    // `shared` lets other hosts on this machine bind the same port, so that a broadcast reaches
    // each of them; `broadcast` lets it send to a broadcast address. None when the socket
    // cannot be had.
    static std::optional<UdpSocket> Open(std::uint16_t port, bool shared, bool broadcast,
                                         std::uint32_t host = ENET_HOST_ANY);
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool Send(const ENetAddress& to, std::span<const std::uint8_t> bytes);
    // One datagram into `buffer`: its size (an empty one is a datagram too), none when none
    // waits, or Refused for one too long for the buffer or an error the system reported.
    struct Received {
        enum class Kind { Nothing, Datagram, Refused } kind = Kind::Nothing;
        std::size_t size = 0;
    };
    Received Receive(ENetAddress& from, std::span<std::uint8_t> buffer);
    // Waits up to `ms` for a datagram; true when one may be there.
    bool Wait(std::uint32_t ms);
    std::uint16_t Port() const;

  private:
    explicit UdpSocket(ENetSocket socket) : socket_(socket) {}
    ENetSocket socket_ = ENET_SOCKET_NULL;
};

} // namespace net
