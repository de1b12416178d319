#pragma once
// A battle across machines: one host, up to three joined machines, each driving the seats it
// claimed. The session is polled once a frame and never blocks; the game asks it whether the
// next battle tick may run and gets the command every machine runs for it.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/BattleExchange.h"
#include "net/EnetPtr.h"
#include "net/Packet.h"
#include "net/SenderRules.h"

namespace net {

struct SessionSettings {
    std::string hostName = "127.0.0.1";              // joining: the host's address
    std::uint16_t port = kDefaultPort;               // hosting: 0 takes any free port
    std::uint8_t seats = 0;                          // claimed seats; 0 takes the defaults
    std::uint8_t protocolVersion = kProtocolVersion; // only tests speak another
    std::uint32_t connectTimeoutMs = 5000;           // joining: for the host to answer at all
    std::uint32_t welcomeMs = 10000; // joining: then for its welcome over a lossy link
    std::uint32_t silenceMs = 5000;  // a machine this long silent, or stalled, is dropped
    std::uint32_t helloMs = 3000;    // hosting: a connection this long without hello is dropped
    std::uint32_t goodbyeMs = 400;   // leaving: the longest wait for the goodbyes to arrive
    int ticksPerSecond = 60;
    int digestEvery = 15; // ticks between digests sent
    int resendMs = 25;    // a bundle the receiver may lack goes again this often while stalled
    int lingerMs =
        3000; // an ended battle's ticks are still offered this long to those lacking them
};

// Running totals over the whole session.
struct SessionCounters {
    std::uint64_t malformed = 0; // packets that did not decode
    RefusalCounts refused;       // well-formed, but against the rules of who may send what
    std::uint64_t digestsMatched = 0;
};

class Session {
  public:
    enum class Phase { Connecting, Menu, Battle, Ended };

    static std::unique_ptr<Session> Host(const SessionSettings& settings);
    static std::unique_ptr<Session> Join(const SessionSettings& settings);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Sends and receives what is waiting; never blocks.
    void Poll();
    // Polls until this machine is in the session or it has failed, at most the connect timeout.
    bool WaitUntilJoined();

    bool IsHost() const { return isHost_; }
    Phase CurrentPhase() const { return phase_; }
    // Why the session ended for this machine, or why the last battle stopped.
    const std::string& Message() const { return message_; }
    // The first fault of the session (a desync, a lost host, a refusal), or empty.
    const std::string& Fault() const { return fault_; }
    // Battle ticks this machine has run in the whole session.
    std::uint64_t TicksRun() const { return ticksRun_; }
    std::uint8_t Seats() const { return seats_; }
    std::uint8_t Machine() const { return machine_; }
    std::uint16_t Port() const;
    const Roster& CurrentRoster() const { return roster_; }
    std::string RosterLine() const;

    // The host starts a battle on every machine; every machine, the host too, then finds it
    // in TakeStart().
    // `rules` (at most kMaxRulesBytes) reach every machine with the start, untouched.
    void StartBattle(std::uint32_t randomState, std::vector<std::uint8_t> rules = {});
    std::optional<net::StartBattle> TakeStart();
    bool StartWaiting() const { return !running_ && !starts_.empty(); }
    // The battle runs: is the next tick's command known on this machine?
    bool TickReady() const;
    // Whom the running battle waits for, since when, and when the host drops it.
    struct Wait {
        std::uint8_t machine = 0; // 1: the host
        std::uint8_t seats = 0;   // its seats whose next tick is missing
        std::chrono::milliseconds waited{0};
        std::optional<std::chrono::milliseconds> dropIn; // hosting: the time left to its drop
    };
    std::optional<Wait> Waiting() const;
    // A battle runs that this machine joined too late for: it plays from the next one.
    bool BattleWithoutUs() const { return battleWithoutUs_; }
    TickCommand RunTick(const TickCommand& localSample);
    // The digest of the state after the tick just run.
    void TickDigest(std::uint64_t digest);
    // A desync stopped the battle at this tick (every machine is told).
    std::optional<std::uint32_t> DesyncTick() const { return desyncTick_; }
    // This machine has left the battle (its agreed Escape tick, or a stop).
    void EndBattle();
    // This machine leaves the session; a `fault` is why, and counts as its first fault.
    void Leave(const std::string& fault = {});

    std::uint32_t NextTick() const;
    int InputDelay() const;
    const SessionCounters& Counters() const { return counters_; }
    std::uint64_t BytesSent() const; // on the wire, ENet's own bytes included
    std::uint64_t BytesReceived() const;
    std::uint64_t PayloadSent() const { return payloadSent_; } // the session's packets only

  private:
    using Clock = std::chrono::steady_clock;
    struct Remote {
        ENetPeer* peer = nullptr; // belongs to host_
        std::uint8_t machine = 0; // 0 until welcomed
        std::chrono::steady_clock::time_point heard = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point connectedAt = heard;
        // How far its commands were held when last seen to move, in which battle, and when.
        std::uint16_t stallBattle = 0;
        std::uint32_t heldSeen = 0;
        std::chrono::steady_clock::time_point movedAt = heard;
        std::uint8_t seats = 0;
        bool answered = false; // it sent something after its welcome, so it has it
    };
    Session(const SessionSettings& settings, bool isHost);
    void Handle(ENetEvent& event);
    void Receive(ENetPeer* from, std::span<const std::uint8_t> bytes);
    void HostReceive(Remote& remote, const net::Message& message);
    // A digest of the running battle's state, ours when `machine` is none; a mismatch stops it.
    void NoteDigest(std::optional<std::uint8_t> machine, std::uint32_t tick, std::uint64_t digest);
    void JoinReceive(const net::Message& message);
    void Welcome(Remote& remote, const Hello& hello);
    // Joining: a connection attempt to the host.
    bool Connect();
    void Disconnected(ENetPeer* peer);
    void DropSilent();
    void DropUnwelcomed();
    void DropStalled();
    bool Silent(const ENetPeer* peer, Clock::time_point heard) const;
    void EnterBattle(const net::StartBattle& start);
    BattleExchange* BattleNumbered(std::uint16_t battle);
    BattleExchange& Running() { return battles_.at(*running_); }
    const BattleExchange& Running() const { return battles_.at(*running_); }
    void TakeBundle(const Bundle& bundle, std::uint8_t fromMachine);
    ENetPeer* PeerOf(std::uint8_t machine) const;
    void Stop(std::uint32_t tick);
    void Fail(const std::string& message);
    void End(const std::string& message, bool fault);
    void SendTo(ENetPeer* peer, int channel, const net::Message& message);
    void SendBytes(ENetPeer* peer, int channel, const std::vector<std::uint8_t>& bytes,
                   std::uint32_t flags = ENET_PACKET_FLAG_RELIABLE);
    void SendToAll(int channel, const net::Message& message);
    // Sends each machine in a battle its bundle: always when `ticked` (a tick was just run),
    // else when it may lack something and the resend time has passed.
    void FlushCommands(bool ticked);
    void AdaptDelay();
    // The round trip our commands take to the farthest machine of the session.
    std::uint32_t RoundTrip() const;
    void SendHello();
    void SendTrips();
    void BroadcastRoster();
    std::uint8_t FreeSeats() const;
    Remote* RemoteOf(const ENetPeer* peer);

    SessionSettings settings_;
    bool isHost_;
    EnetLibrary library_;
    EnetHostPtr host_;
    ENetAddress hostAddress_{};  // joining: where the host is
    ENetPeer* server_ = nullptr; // joining: the host, owned by host_
    std::vector<Remote> remotes_;
    Phase phase_ = Phase::Connecting;
    Clock::time_point connectDeadline_;
    std::string message_;
    std::string fault_;
    std::uint64_t ticksRun_ = 0;
    std::optional<Clock::time_point> waitingSince_;
    bool battleWithoutUs_ = false;
    std::uint8_t seats_ = 0;
    std::uint8_t machine_ = 0;
    Roster roster_;
    std::uint16_t nextBattle_ = 1;
    std::deque<net::StartBattle> starts_;             // told, not yet entered by the game
    std::map<std::uint16_t, BattleExchange> battles_; // the running one, and any started after it
    std::optional<std::uint16_t> running_;
    std::optional<std::uint32_t> desyncTick_;
    std::uint32_t ticksSinceDelay_ = 0;
    std::uint32_t othersTrip_ = 0; // joining: the host's word, see Trip
    Clock::time_point tripsSentAt_{};
    Clock::time_point hostHeard_{}; // joining: the last packet from the host
    SessionCounters counters_;
    std::uint64_t payloadSent_ = 0;
    std::uint64_t bareSent_ = 0; // not in ENet's count
};

} // namespace net
