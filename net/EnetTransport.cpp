#include "net/EnetTransport.h"

#include <stdexcept>
#include <string>

#include "net/BareDatagram.h"

namespace net {
namespace {

// Reliable messages go on one channel, so that ENet hands them over in the order they were
// sent: a start can never overtake the welcome it follows. The second is for loose packets.
constexpr std::uint8_t kSessionChannel = 0;
constexpr std::uint8_t kLooseChannel = 1;
constexpr std::size_t kChannels = 2;

} // namespace

EnetTransport::EnetTransport(EnetHostPtr host) : host_(std::move(host)) {
    host_->intercept = TakeBareDatagram;
}

std::unique_ptr<EnetTransport> EnetTransport::Listen(std::uint16_t port, std::size_t slots) {
    const EnetLibrary library; // ENet is up while the host is made
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    EnetHostPtr host(enet_host_create(&address, slots, kChannels, 0, 0));
    if (!host)
        throw std::runtime_error("Cannot open UDP port " + std::to_string(port) +
                                 " for the session (in use?)");
    return std::unique_ptr<EnetTransport>(new EnetTransport(std::move(host)));
}

std::unique_ptr<EnetTransport> EnetTransport::Dial() {
    const EnetLibrary library;
    EnetHostPtr host(enet_host_create(nullptr, 1, kChannels, 0, 0));
    if (!host) throw std::runtime_error("Cannot open a UDP socket for the session");
    return std::unique_ptr<EnetTransport>(new EnetTransport(std::move(host)));
}

ENetPeer* EnetTransport::Connect(const ENetAddress& address) {
    ENetPeer* peer = enet_host_connect(host_.get(), &address, kChannels, 0);
    // ENet's own timeout counts a single packet's resends, which a lossy link can drag past any
    // few seconds; the session's silence check (nothing at all heard) decides instead.
    if (peer) enet_peer_timeout(peer, 0, 30000, 60000);
    return peer;
}

void EnetTransport::Tune(ENetPeer* peer) {
    enet_peer_timeout(peer, 0, 30000, 60000);
    // ENet would hold back unreliable packets while the round trip jitters; ours are few and
    // each repeats what the last carried, so every one goes.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

bool EnetTransport::Service(ENetEvent& event, std::uint32_t waitMs) {
    return enet_host_service(host_.get(), &event, waitMs) > 0;
}

void EnetTransport::Flush() {
    enet_host_flush(host_.get());
}

void EnetTransport::Send(ENetPeer* peer, const Message& message, std::uint8_t version) {
    if (!peer) return;
    const std::vector<std::uint8_t> bytes = Encode(message, version);
    EnetPacketPtr packet(enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    if (packet && enet_peer_send(peer, kSessionChannel, packet.get()) == 0) {
        packet.release(); // ENet owns it once queued
        payloadSent_ += bytes.size();
    }
}

void EnetTransport::SendLoose(ENetPeer* peer, const Message& message, std::uint8_t version) {
    if (!peer) return;
    const std::vector<std::uint8_t> bytes = Encode(message, version);
    EnetPacketPtr packet(
        enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_UNSEQUENCED));
    if (packet && enet_peer_send(peer, kLooseChannel, packet.get()) == 0) {
        packet.release();
        payloadSent_ += bytes.size();
    }
}

void EnetTransport::SendBare(ENetPeer* peer, const Message& message) {
    if (!peer) return;
    std::size_t sent = 0;
    if (net::SendBare(*host_, *peer, Encode(message), sent)) {
        bareSent_ += sent;
        payloadSent_ += sent;
    }
}

bool EnetTransport::Silent(const ENetPeer& peer, Clock::time_point heard,
                           std::chrono::milliseconds silence) {
    // ENet counts only acknowledgements, which between battles come only for its pings, which
    // it sends again ever later when they are lost.
    const enet_uint32 now = enet_time_get();
    const bool noAcknowledgement =
        now - peer.lastReceiveTime > enet_uint32(silence.count()) && now > peer.lastReceiveTime;
    return peer.state == ENET_PEER_STATE_CONNECTED && noAcknowledgement &&
           Clock::now() - heard > silence;
}

void EnetTransport::Goodbye(std::span<ENetPeer* const> peers, const net::Goodbye& goodbye,
                            std::chrono::milliseconds wait) {
    for (ENetPeer* peer : peers) {
        Send(peer, goodbye);
        SendBare(peer, goodbye);
        enet_peer_disconnect_later(peer, 0);
    }
    // A moment for the goodbyes to arrive (and be sent again if lost), then go regardless.
    const auto deadline = Clock::now() + wait;
    const auto again = Clock::now() + wait / 2;
    bool saidAgain = false;
    ENetEvent event;
    while (Clock::now() < deadline && enet_host_service(host_.get(), &event, 10) >= 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        event.type = ENET_EVENT_TYPE_NONE;
        if (!saidAgain && Clock::now() >= again) {
            saidAgain = true;
            for (ENetPeer* peer : peers)
                if (peer->state != ENET_PEER_STATE_DISCONNECTED) SendBare(peer, goodbye);
        }
        bool anyConnected = false;
        for (std::size_t n = 0; n < host_->peerCount; ++n)
            anyConnected = anyConnected || host_->peers[n].state != ENET_PEER_STATE_DISCONNECTED;
        if (!anyConnected) break;
    }
}

std::uint16_t EnetTransport::Port() const {
    ENetAddress address{};
    if (enet_socket_get_address(host_->socket, &address) != 0) return 0;
    return address.port;
}

std::uint64_t EnetTransport::BytesSent() const {
    return host_->totalSentData + bareSent_;
}

std::uint64_t EnetTransport::BytesReceived() const {
    return host_->totalReceivedData;
}

std::uint64_t EnetTransport::DatagramsReceived() const {
    return host_->totalReceivedPackets;
}

} // namespace net
