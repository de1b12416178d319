/*
 * Answers discovery queries from inside the caller's loop: each Poll reads waiting datagrams until
 * none is left or its read limit is reached. A datagram has to decode as a query and then pass
 * Allow before `describe` is called and an answer sent. Without a socket Poll does nothing, so a
 * port that cannot be opened leaves hosting itself unharmed.
 */
#include "net/DiscoveryResponder.h"

#include <algorithm>
#include <array>

namespace net {
namespace {

constexpr std::chrono::seconds kWindow{1};

} // namespace

DiscoveryResponder::DiscoveryResponder(std::uint16_t port) {
    if (port == 0) return;
    socket_ = UdpSocket::Open(port, true, false);
    if (!socket_)
        problem_ = "Cannot listen on UDP port " + std::to_string(port) +
                   " for games looking for sessions; hosting on without answering them";
    addresses_.reserve(kMostAddresses);
}

bool DiscoveryResponder::Allow(std::uint32_t host, Clock::time_point now) {
    if (now - allSince_ >= kWindow) {
        allSince_ = now;
        allAnswered_ = 0;
    }
    // The second runs from an address's first query and later ones do not extend it. Queries at
    // 0.0, 0.1, 0.2 and 0.3 s can be answered, one at 0.4 s is refused, and at 1.0 s the address
    // starts afresh.
    std::erase_if(addresses_, [&](const Address& a) { return now - a.since >= kWindow; });
    auto it = std::find_if(addresses_.begin(), addresses_.end(),
                           [&](const Address& a) { return a.host == host; });
    // A full table holds addresses heard within the second: a new one waits for room.
    if (it == addresses_.end()) {
        if (addresses_.size() >= kMostAddresses) return false;
        it = addresses_.insert(addresses_.end(), Address{host, now, 0});
    }
    // Both limits are tested before either count goes up, so a refused query uses up neither.
    if (it->answered >= kPerAddressPerSecond || allAnswered_ >= kAllPerSecond) return false;
    ++it->answered;
    ++allAnswered_;
    return true;
}

void DiscoveryResponder::Poll(Clock::time_point now,
                              const std::function<SessionAnswer()>& describe) {
    if (!socket_) return;
    // One byte more than a query, so a datagram of 97 bytes fits whole and fails DecodeQuery's
    // size test.
    std::array<std::uint8_t, kQueryBytes + 1> buffer{};
    for (int n = 0; n < kMostReadsAPoll; ++n) {
        ENetAddress from{};
        const auto received = socket_->Receive(from, buffer);
        if (received.kind == UdpSocket::Received::Kind::Nothing) return;
        if (received.kind == UdpSocket::Received::Kind::Refused) {
            ++counters_.malformed;
            continue;
        }
        const std::size_t size = received.size;
        const auto query = DecodeQuery(std::span(buffer.data(), size));
        if (!query.value || from.port == 0) {
            ++counters_.malformed;
            continue;
        }
        if (!Allow(from.host, now)) {
            ++counters_.limited;
            continue;
        }
        // `describe` has to give a valid name, version, port and seat sets, since EncodeAnswer's
        // exception would leave Poll. Its nonce is overwritten.
        SessionAnswer answer = describe();
        answer.nonce = query.value->nonce;
        if (socket_->Send(from, EncodeAnswer(answer))) ++counters_.answered;
    }
}

} // namespace net
