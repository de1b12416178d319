/*
 * Carries small messages past ENet's own protocol on the same socket. Sending swaps the message's
 * magic and version for the peer's secret; the receiving hook sorts out such datagrams by their
 * first two bits, finds the peer by address, compares the secret and rebuilds the message as an
 * ordinary receive event. The secret must therefore be set on both ends' peers before anything
 * gets through.
 */
#include "net/BareDatagram.h"

#include <cstdint>
#include <vector>

#include "net/Packet.h"

namespace net {
namespace {

constexpr std::size_t kSecretBytes = 4;
// An encoded message's header: magic (2), version, kind. A bare frame keeps only the kind.
constexpr std::size_t kMessageHeader = 4;
constexpr std::size_t kKindAt = 3;

// The first byte must lie in 0x40 to 0x7F: 0x5A >> 6 is 1, while 0x80 >> 6 is 2. The length is
// tested first because an empty datagram has no first byte.
bool OursByItsStart(const ENetHost& host) {
    return host.receivedDataLength >= 1 && (host.receivedData[0] >> 6) == 1;
}

std::uint32_t SecretAtStart(const std::uint8_t* data) {
    return std::uint32_t(data[0]) << 24 | std::uint32_t(data[1]) << 16 |
           std::uint32_t(data[2]) << 8 | std::uint32_t(data[3]);
}

ENetPeer* ConnectedPeerAt(ENetHost& host, const ENetAddress& address) {
    for (std::size_t n = 0; n < host.peerCount; ++n) {
        ENetPeer& peer = host.peers[n];
        if ((peer.state == ENET_PEER_STATE_CONNECTED ||
             peer.state == ENET_PEER_STATE_DISCONNECT_LATER) &&
            peer.address.host == address.host && peer.address.port == address.port)
            return &peer;
    }
    return nullptr;
}

// Returns 1 in either case, since the datagram is used up. Without a packet the event stays
// untouched; otherwise whoever receives the event owns the packet and must destroy it.
int Hand(ENetEvent* event, ENetPeer* peer, std::uint8_t channel, ENetPacket* packet) {
    if (!packet) return 1;
    event->type = ENET_EVENT_TYPE_RECEIVE;
    event->peer = peer;
    event->channelID = channel;
    event->data = 0;
    event->packet = packet;
    return 1;
}

} // namespace

void SetPeerSecret(ENetPeer& peer, std::uint32_t secret) {
    // The number itself is stored in the pointer field, so there is nothing to free and the
    // pointer must not be followed. Any other use of the peer's data field would overwrite the
    // secret.
    peer.data = reinterpret_cast<void*>(std::uintptr_t(secret));
}

std::uint32_t PeerSecret(const ENetPeer& peer) {
    return std::uint32_t(reinterpret_cast<std::uintptr_t>(peer.data));
}

bool SendBare(ENetHost& host, const ENetPeer& peer, std::span<const std::uint8_t> message,
              std::size_t& sent) {
    sent = 0;
    const std::uint32_t secret = PeerSecret(peer);
    if (!SecretValid(secret) || message.size() < kMessageHeader) return false;
    std::uint8_t frame[1500]; // one Ethernet frame: far more than any bare message
    const std::size_t body = message.size() - kKindAt;
    if (kSecretBytes + body > sizeof frame) return false;
    frame[0] = std::uint8_t(secret >> 24);
    frame[1] = std::uint8_t(secret >> 16);
    frame[2] = std::uint8_t(secret >> 8);
    frame[3] = std::uint8_t(secret);
    std::copy(message.begin() + kKindAt, message.end(), frame + kSecretBytes);
    ENetBuffer buffer{};
    buffer.data = frame;
    buffer.dataLength = kSecretBytes + body;
    // A socket that would block returns 0 and a failing one a negative number; both differ from
    // the length and count as not sent. Nothing is queued for another try.
    if (enet_socket_send(host.socket, &peer.address, &buffer, 1) != int(buffer.dataLength))
        return false;
    sent = buffer.dataLength;
    return true;
}

int TakeBareDatagram(ENetHost* host, ENetEvent* event) {
    if (!OursByItsStart(*host)) return 0; // ENet's own
    ENetPeer* peer = ConnectedPeerAt(*host, host->receivedAddress);
    if (!peer || !event) return 1; // a stranger's, or no one to hand it to
    const std::uint32_t secret = PeerSecret(*peer);
    if (!SecretValid(secret) || host->receivedDataLength < kSecretBytes ||
        SecretAtStart(host->receivedData) != secret)
        return Hand(event, peer, kForgedChannel, enet_packet_create(nullptr, 0, 0));
    // Back into a whole message, as the decoder reads every packet.
    const std::size_t body = host->receivedDataLength - kSecretBytes;
    // The size is the three restored header bytes plus all that followed the secret: an 11-byte
    // datagram has a body of 7 and becomes a 10-byte message. ENet leaves the new packet's bytes
    // unset, so the lines below must fill every one.
    ENetPacket* packet = enet_packet_create(nullptr, kKindAt + body, 0);
    if (!packet) return 1;
    packet->data[0] = kPacketMagic[0];
    packet->data[1] = kPacketMagic[1];
    packet->data[2] = kProtocolVersion;
    std::copy(host->receivedData + kSecretBytes, host->receivedData + host->receivedDataLength,
              packet->data + kKindAt);
    return Hand(event, peer, kBareChannel, packet);
}

} // namespace net
