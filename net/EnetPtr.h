#pragma once
// ENet's handles owned the way SDL's are (see platform/SdlPtr.h): each one goes with the
// function ENet gives for it.

#include <enet/enet.h>

#include <memory>
#include <stdexcept>

namespace net {

struct EnetHostDeleter {
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
};
struct EnetPacketDeleter {
    void operator()(ENetPacket* packet) const { enet_packet_destroy(packet); }
};
// A peer belongs to its host; dropping ours resets the link at once instead of leaving it to
// time out on the other side.
struct EnetPeerResetter {
    void operator()(ENetPeer* peer) const { enet_peer_reset(peer); }
};

using EnetHostPtr = std::unique_ptr<ENetHost, EnetHostDeleter>;
using EnetPacketPtr = std::unique_ptr<ENetPacket, EnetPacketDeleter>;
using EnetPeerPtr = std::unique_ptr<ENetPeer, EnetPeerResetter>;

// ENet's library set-up for as long as a session lives. The calls pair up and the system
// counts them (WSAStartup on Windows, nothing on Unix), so sessions may overlap in one process.
class EnetLibrary {
  public:
    EnetLibrary() {
        if (enet_initialize() != 0) throw std::runtime_error("Cannot start the network library");
    }
    ~EnetLibrary() { enet_deinitialize(); }
    EnetLibrary(const EnetLibrary&) = delete;
    EnetLibrary& operator=(const EnetLibrary&) = delete;
};

} // namespace net
