#pragma once
// The session's ENet host and nothing more: the socket and its peers, the one reliable channel,
// the bare datagrams beside it, silence, and the short wait for goodbyes. It knows no roles
// and no battles.

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "net/EnetPtr.h"
#include "net/Packet.h"

namespace net {

class EnetTransport {
  public:
    using Clock = std::chrono::steady_clock;

    // Hosting: listens on `port` (0: any free one) with room for `slots` connections.
    static std::unique_ptr<EnetTransport> Listen(std::uint16_t port, std::size_t slots);
    // Joining: room for the one connection to the host.
    static std::unique_ptr<EnetTransport> Dial();

    // A connection attempt; null when ENet has no room for it.
    ENetPeer* Connect(const ENetAddress& address);
    // The settings every connected peer gets.
    static void Tune(ENetPeer* peer);
    // The next event, waiting at most `waitMs`; false when there is none.
    bool Service(ENetEvent& event, std::uint32_t waitMs = 0);
    void Flush();

    // Reliably and in order, on the session's one channel.
    void Send(ENetPeer* peer, const Message& message, std::uint8_t version = kProtocolVersion);
    // A kind that may be lost, as a bare datagram with the peer's secret.
    void SendBare(ENetPeer* peer, const Message& message);
    // Unreliably on ENet's own framing, for a peer with no secret yet: each copy is on its own,
    // never held behind a lost one.
    void SendLoose(ENetPeer* peer, const Message& message, std::uint8_t version = kProtocolVersion);

    // Nothing of its own heard, and none of ours acknowledged, for the whole `silence`.
    static bool Silent(const ENetPeer& peer, Clock::time_point heard,
                       std::chrono::milliseconds silence);

    // Says `goodbye` to `peers` (reliably, and bare to those that have a secret, in case the
    // reliable one is lost on a link that is about to close), then waits for them to close,
    // at most `wait`.
    void Goodbye(std::span<ENetPeer* const> peers, const net::Goodbye& goodbye,
                 std::chrono::milliseconds wait);

    std::uint16_t Port() const;
    std::uint64_t BytesSent() const; // on the wire, ENet's own bytes included
    std::uint64_t BytesReceived() const;
    // Datagrams of any kind that reached the socket, ENet's own and bare ones.
    std::uint64_t DatagramsReceived() const;
    std::uint64_t PayloadSent() const { return payloadSent_; } // the session's messages only

  private:
    explicit EnetTransport(EnetHostPtr host);

    EnetLibrary library_;
    EnetHostPtr host_;
    std::uint64_t payloadSent_ = 0;
    std::uint64_t bareSent_ = 0; // not in ENet's count
};

} // namespace net
