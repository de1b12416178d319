#pragma once
// Asks the discovery port where it is told (a broadcast address reaches every host of the
// network, an address one machine) and gathers the answers to that question: each session
// once, at most kMostSessions of them, each answer read strictly and only when it repeats the
// question's nonce.

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/Discovery.h"
#include "net/UdpSocket.h"

namespace net {

struct FoundSession {
    std::uint32_t host = 0; // where the answer came from, as ENet holds an address
    SessionAnswer answer;

    // "192.168.1.20:7493", the session's own port
    std::string Address() const;
    // ADDRESS:PORT NAME PLAYERS FREE STATE VERSION, as --find prints it.
    std::string Line() const;
};

struct FinderCounters {
    std::uint64_t answers = 0;    // taken, new or again
    std::uint64_t malformed = 0;  // not an answer of ours
    std::uint64_t unasked = 0;    // well formed, but not to our question
    std::uint64_t overflowed = 0; // a new session beyond kMostSessions
};

class SessionFinder {
  public:
    static constexpr std::size_t kMostSessions = 64;
    static constexpr int kMostReadsAPoll = 256;

    // Asks at `target` (its port: the discovery port there). Throws std::runtime_error when no
    // socket can be had.
    explicit SessionFinder(const ENetAddress& target);

    // A new question: the sessions found so far are forgotten, and only answers to it count.
    void Ask();
    // Takes the answers waiting; never blocks.
    void Poll();
    // Polls until `deadline`, waking as answers come.
    void CollectUntil(std::chrono::steady_clock::time_point deadline);

    // In the order they first answered.
    const std::vector<FoundSession>& Sessions() const { return sessions_; }
    const FinderCounters& Counters() const { return counters_; }
    std::uint16_t Port() const { return socket_.Port(); }

  private:
    ENetAddress target_;
    UdpSocket socket_;
    std::mt19937 random_{std::random_device{}()};
    std::optional<std::uint32_t> nonce_;
    std::vector<FoundSession> sessions_;
    FinderCounters counters_;
};

// "ADDRESS[:PORT]" into where a finder asks (the discovery port when none is given); an error
// message for anything else.
std::variant<ENetAddress, std::string> ParseFindTarget(std::string_view text);
// Everything on the local network: 255.255.255.255 on the discovery port.
std::string DefaultFindTarget();

} // namespace net
