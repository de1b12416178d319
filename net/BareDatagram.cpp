#include "net/BareDatagram.h"

namespace net {
namespace {

bool OursByItsStart(const ENetHost& host) {
    return host.receivedDataLength >= 2 && host.receivedData[0] == 'S' &&
           host.receivedData[1] == 'B';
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

} // namespace

bool SendBare(ENetHost& host, const ENetPeer& peer, std::span<const std::uint8_t> bytes) {
    ENetBuffer buffer{};
    buffer.data = const_cast<std::uint8_t*>(bytes.data()); // only read
    buffer.dataLength = bytes.size();
    return enet_socket_send(host.socket, &peer.address, &buffer, 1) == int(bytes.size());
}

int TakeBareDatagram(ENetHost* host, ENetEvent* event) {
    if (!OursByItsStart(*host)) return 0; // ENet's own
    ENetPeer* peer = ConnectedPeerAt(*host, host->receivedAddress);
    if (!peer || !event) return 1; // a stranger's, or no one to hand it to
    ENetPacket* packet = enet_packet_create(host->receivedData, host->receivedDataLength, 0);
    if (!packet) return 1;
    event->type = ENET_EVENT_TYPE_RECEIVE;
    event->peer = peer;
    event->channelID = kBareChannel;
    event->data = 0;
    event->packet = packet;
    return 1;
}

} // namespace net
