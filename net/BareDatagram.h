#pragma once
// What may be lost goes as a bare UDP datagram on the session's socket, beside ENet's own:
// commands, digests and trips go every tick, and ENet's framing of an unsequenced packet (ten
// bytes) was a third of what a host of four machines sent. A datagram that starts as ours
// ('S', 'B': bits ENet's header never has, since we never compress) is taken out of ENet's
// way and handed on as a packet of the connected peer at its address; one from an address
// that is no connected peer's is dropped.

#include <enet/enet.h>

#include <cstdint>
#include <span>

namespace net {

// Sends `bytes` to the peer's address from the host's socket; false if the socket refused.
bool SendBare(ENetHost& host, const ENetPeer& peer, std::span<const std::uint8_t> bytes);

// ENet's intercept hook: set as `host->intercept` on every session host.
int TakeBareDatagram(ENetHost* host, ENetEvent* event);

// The channel a bare datagram arrives on.
constexpr std::uint8_t kBareChannel = 1;

} // namespace net
