#pragma once
// A plain UDP socket of ENet's, owned: the discovery datagrams go beside the sessions' own.

#include <enet/enet.h>

#include <cstdint>
#include <optional>
#include <span>

namespace net {

class UdpSocket {
  public:
    // Non-blocking, bound to `port` on every address (0: any free port). `shared` lets other
    // hosts on this machine bind the same port, so that a broadcast reaches each of them;
    // `broadcast` lets it send to a broadcast address. None when the socket cannot be had.
    static std::optional<UdpSocket> Open(std::uint16_t port, bool shared, bool broadcast);
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool Send(const ENetAddress& to, std::span<const std::uint8_t> bytes);
    // One datagram into `buffer`: its size, 0 when none waits, or -1 for one that was refused
    // (too long for the buffer, or an error the system reported).
    int Receive(ENetAddress& from, std::span<std::uint8_t> buffer);
    // Waits up to `ms` for a datagram; true when one may be there.
    bool Wait(std::uint32_t ms);
    std::uint16_t Port() const;

  private:
    explicit UdpSocket(ENetSocket socket) : socket_(socket) {}
    ENetSocket socket_ = ENET_SOCKET_NULL;
};

} // namespace net
