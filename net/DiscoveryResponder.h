#pragma once
// A host's ear on the discovery port: each query that reads well is answered with what the
// session is now, at most a few a second per address and a few dozen a second in all, so that
// neither a flood nor forged source addresses make the host a loudspeaker. What it holds per
// address is a small table of fixed size.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/Discovery.h"
#include "net/UdpSocket.h"

namespace net {

struct ResponderCounters {
    std::uint64_t answered = 0;
    std::uint64_t malformed = 0; // not a query of ours
    std::uint64_t limited = 0;   // a query beyond the rate of its address, or of all
};

class DiscoveryResponder {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kPerAddressPerSecond = 4;
    static constexpr int kAllPerSecond = 64;
    static constexpr std::size_t kMostAddresses = 64;
    // Datagrams read in one poll at most: a flood waits for the next one, the game plays on.
    static constexpr int kMostReadsAPoll = 256;

    // Listens on `port`, shared with other hosts of this machine; port 0 does not listen.
    explicit DiscoveryResponder(std::uint16_t port);

    // Why it does not listen: empty when it does, or when it was not asked to.
    const std::string& Problem() const { return problem_; }
    bool Listening() const { return socket_.has_value(); }
    std::uint16_t Port() const { return socket_ ? socket_->Port() : 0; }

    // Answers the queries waiting, each with `describe()` and the query's nonce.
    void Poll(Clock::time_point now, const std::function<SessionAnswer()>& describe);

    const ResponderCounters& Counters() const { return counters_; }
    std::size_t AddressesHeld() const { return addresses_.size(); }

  private:
    struct Address {
        std::uint32_t host = 0;
        Clock::time_point since{};
        int answered = 0;
    };
    // Whether a query from `host` may be answered now; counts it when so.
    bool Allow(std::uint32_t host, Clock::time_point now);

    std::optional<UdpSocket> socket_;
    std::string problem_;
    std::vector<Address> addresses_; // at most kMostAddresses
    Clock::time_point allSince_{};
    int allAnswered_ = 0;
    ResponderCounters counters_;
};

} // namespace net
