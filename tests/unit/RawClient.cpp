/*
 * Drives one outgoing ENet link by polling: the constructor only starts the connection, and the
 * handshake, queued sends and arrivals move on when Service runs.
 */
#include "RawClient.h"

#include <stdexcept>
#include <vector>

// The null address binds no fixed port; the host has room for one peer and two channels, with no
// bandwidth limit.
RawClient::RawClient(std::uint16_t port) : host_(enet_host_create(nullptr, 1, 2, 0, 0)) {
    if (!host_) throw std::runtime_error("no ENet host for a raw client");
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    peer_ = enet_host_connect(host_.get(), &address, 2, 0);
    if (!peer_) throw std::runtime_error("a raw client cannot connect");
}

void RawClient::Service() {
    ENetEvent event;
    // A zero timeout returns at once, so the loop ends when no event is left.
    while (enet_host_service(host_.get(), &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            // Owns the packet from here, so it is freed even when it does not decode.
            const net::EnetPacketPtr packet(event.packet);
            const net::Decoded decoded = net::Decode(std::span(packet->data, packet->dataLength));
            if (decoded.message) heard.push_back(*decoded.message);
        }
    }
}

void RawClient::Send(const net::Message& message, std::uint8_t channel) {
    SendBytes(net::Encode(message), channel);
}

void RawClient::SendBytes(std::span<const std::uint8_t> bytes, std::uint8_t channel) {
    // Keeps ownership until the send returns 0.
    net::EnetPacketPtr packet(
        enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    // To a link the host is closing it goes nowhere, as from any machine.
    if (packet && enet_peer_send(peer_, channel, packet.get()) == 0)
        packet.release(); // ENet owns it
}
