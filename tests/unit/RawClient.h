#pragma once
// An ENet connection to a host on 127.0.0.1 that is no machine of ours: it says only what the
// test makes it say and keeps every message it hears. The test services it whenever it polls,
// so that ENet keeps its link alive.

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "net/EnetPtr.h"
#include "net/Packet.h"

class RawClient {
  public:
    // Connects to the host on 127.0.0.1:port; the test keeps an EnetLibrary for its life.
    explicit RawClient(std::uint16_t port);
    // Takes what ENet has for it, without waiting.
    void Service();
    // Sends one of our messages reliably, by default on the channel a machine's session
    // speaks on.
    void Send(const net::Message& message, std::uint8_t channel = 0);
    // Sends any bytes reliably, as though they were a message.
    void SendBytes(std::span<const std::uint8_t> bytes, std::uint8_t channel);
    // The first message of that kind it heard, if any.
    template <typename Kind> const Kind* Heard() const {
        for (const net::Message& message : heard)
            if (const auto* m = std::get_if<Kind>(&message)) return m;
        return nullptr;
    }

    bool connected = false;
    bool disconnected = false;
    std::vector<net::Message> heard; // in the order they came

  private:
    net::EnetHostPtr host_;
    ENetPeer* peer_ = nullptr; // the host's, owned by host_
};
