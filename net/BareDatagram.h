#pragma once
// What may be lost goes as a bare UDP datagram on the session's socket, beside ENet's own:
// commands, digests and trips go every tick, and ENet's framing of an unsequenced packet (ten
// bytes) was a third of what a host of four machines sent.
//
// A bare datagram starts with the secret the host's welcome gave that connection, most
// significant byte first, whose two top bits (01) ENet's own header never has since we never
// compress; then the message's kind and body. One whose secret is not that of the connected
// peer at its address is reported on its own channel (a forgery: a source address is easy to
// fake, the secret is not); one from an address that is no connected peer's is dropped.

#include <enet/enet.h>

#include <cstdint>
#include <span>

namespace net {

// The connection's secret, kept with ENet's peer; 0 until the welcome.
void SetPeerSecret(ENetPeer& peer, std::uint32_t secret);
std::uint32_t PeerSecret(const ENetPeer& peer);

// Sends the encoded message `message` to the peer's address from the host's socket, framed
// with the peer's secret; false if the peer has no secret yet or the socket refused. Returns
// the bytes sent in `sent`.
bool SendBare(ENetHost& host, const ENetPeer& peer, std::span<const std::uint8_t> message,
              std::size_t& sent);

// ENet's intercept hook: set as `host->intercept` on every session host.
int TakeBareDatagram(ENetHost* host, ENetEvent* event);

// The channels a bare datagram arrives on: as a message, or (empty) as a forgery.
constexpr std::uint8_t kBareChannel = 2;
constexpr std::uint8_t kForgedChannel = 3;

} // namespace net
