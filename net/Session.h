#pragma once
// A battle across machines: one host, up to three joined machines, each driving the seats it
// claimed. The session is polled once a frame and never blocks; the game asks it whether the
// next battle tick may run and gets the command every machine runs for it.
//
// This class keeps what every machine does alike: the battles' command exchanges, digests,
// stops and the session's phase. What only the host does (admission, the roster, relaying,
// starts, drops) is HostSession's; what only a joined machine does (joining, waiting for the
// welcome, following the host) is JoinSession's; ENet itself is EnetTransport's.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/BattleExchange.h"
#include "net/Discovery.h"
#include "net/EnetTransport.h"
#include "net/Packet.h"
#include "net/SenderRules.h"

namespace net {

struct SessionSettings {
    std::string hostName = "127.0.0.1";              // joining: the host's address
    std::uint16_t port = kDefaultPort;               // hosting: 0 takes any free port
    std::uint8_t seats = 0;                          // claimed seats; 0 takes the defaults
    std::uint8_t protocolVersion = kProtocolVersion; // only tests speak another
    // Hosting: the word a joiner must prove it knows (empty: anyone may join); joining: the
    // word to prove. It never goes on the wire, into a log or a recording.
    std::string password;
    std::string name; // hosting: the session's name for finders; empty: the machine's name
    std::uint16_t discoveryPort = kDiscoveryPort; // hosting: finders are answered there; 0: not
    // Joining: for the host to answer at all. ENet repeats a lost connect for several seconds
    // on its own, so a lossy link needs this long.
    std::uint32_t connectTimeoutMs = 10000;
    std::uint32_t welcomeMs = 10000; // joining: then for its welcome over a lossy link
    std::uint32_t silenceMs = 5000;  // a machine this long silent, or stalled, is dropped
    std::uint32_t helloMs = 3000;    // hosting: a connection this long without hello is dropped
    std::uint32_t goodbyeMs = 400;   // leaving: the longest wait for the goodbyes to arrive
    // Hosting: the longest wait for a leaving machine's commands up to the tick its goodbye
    // names; they may come behind it, or be lost with the link.
    std::uint32_t lastTicksMs = 1000;
    bool watch = false; // joining: only to watch, with no seats
    // Joining: a lost host is connected again for this long, to play on in the battle.
    std::uint32_t rejoinMs = 15000;
    // How many ticks a battle may run past the newest tick every machine's commands are known
    // for, on guesses of the others' (0: lockstep, every tick waits for them).
    int rollbackWindow = 0;
    // Ticks between a sample and the tick it is run on: none given, 0 with rollback, and in
    // lockstep about half the round trip, following it.
    std::optional<int> inputDelay;
    int ticksPerSecond = 60;
    int digestEvery = 15; // ticks between digests sent
    int resendMs = 25;    // a bundle the receiver may lack goes again this often while stalled
    int lingerMs =
        3000; // an ended battle's ticks are still offered this long to those lacking them
};

// Running totals over the whole session.
struct SessionCounters {
    std::uint64_t malformed = 0; // packets that did not decode
    std::uint64_t forged = 0;    // bare datagrams without the secret of the address they came from
    RefusalCounts refused;       // well-formed, but against the rules of who may send what
    std::uint64_t digestsMatched = 0;
    std::uint64_t wrongPasswords = 0; // hosting: proofs that did not match, each refused
};

class Session {
  public:
    enum class Phase { Connecting, Menu, Battle, Ended };
    using Clock = std::chrono::steady_clock;

    static std::unique_ptr<Session> Host(const SessionSettings& settings);
    static std::unique_ptr<Session> Join(const SessionSettings& settings);
    virtual ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Sends and receives what is waiting; never blocks.
    void Poll();
    // Polls until this machine is in the session or it has failed, at most the connect timeout.
    bool WaitUntilJoined();

    virtual bool IsHost() const = 0;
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
    // in TakeStart(). `rules` (at most kMaxRulesBytes) reach every machine with the start,
    // untouched. A joined machine cannot start one.
    virtual void StartBattle(std::uint32_t randomState, std::vector<std::uint8_t> rules = {});
    std::optional<net::StartBattle> TakeStart();

    // Hosting: a watcher, or a newcomer to the running battle, has no state of it yet; the
    // state before `tick` (net/BattleStateCodec) goes to every such watcher, which then follows
    // on the confirmed command of every tick from `tick` on, given in order, and to each such
    // newcomer whose seats are among `keyedSeats` (those whose ships fly on their players'
    // keys in the battle): it catches up on those ticks and plays on in its seats.
    virtual bool WatchersWaiting() const { return false; }
    virtual void SnapshotForWatchers(std::uint32_t /*tick*/, std::vector<std::uint8_t> /*state*/,
                                     std::uint8_t /*keyedSeats*/) {}
    virtual void WatchedTick(std::uint32_t /*tick*/, const TickCommand& /*agreed*/) {}
    // Watching: the battle to show from, when one came, and then its ticks as they come.
    virtual bool Watching() const { return false; }
    virtual bool SnapshotWaiting() const { return false; }
    virtual std::optional<net::Snapshot> TakeSnapshot() { return std::nullopt; }
    virtual std::size_t WatchedTicksWaiting() const { return 0; }
    virtual std::optional<TickCommand> TakeWatchedTick() { return std::nullopt; }
    // Watching: the host stopped the battle followed (a desync); asked once.
    virtual bool TakeWatchedStop() { return false; }
    // Back after a lost link: the battle waits until the host lets this machine in again and
    // it holds every confirmed tick it lacks; then those ticks are run, and the battle goes on
    // from the tick the host named with this machine's players under its keys again.
    virtual bool Rejoining() const { return false; }
    // A newcomer taken into a battle under way comes in the same way, from the state the host
    // sent instead of its own.
    struct MissedTicks {
        std::uint32_t first = 0;
        std::vector<TickCommand> commands; // to the tick the battle goes on from, or its end
        std::vector<std::uint8_t> state;   // the battle before `first` as bytes; empty: ours
    };
    virtual bool MissedTicksReady() const { return false; }
    virtual std::optional<MissedTicks> TakeMissedTicks() { return std::nullopt; }
    bool StartWaiting() const { return !running_ && !starts_.empty(); }
    // The battle runs: is the next tick's command known on this machine?
    bool TickReady() const;
    // Whom the running battle waits for, since when, and when the host drops it.
    struct Wait {
        std::uint8_t machine = 0; // kHostMachine: the host
        std::uint8_t seats = 0;   // its seats whose next tick is missing
        std::chrono::milliseconds waited{0};
        std::optional<std::chrono::milliseconds> dropIn; // hosting: the time left to its drop
    };
    std::optional<Wait> Waiting() const;
    // A battle runs that this machine joined too late for: it plays from the next one.
    bool BattleWithoutUs() const { return battleWithoutUs_; }
    // Runs the next battle tick: the command to run it on, known or guessed.
    TickCommand RunTick(const TickCommand& localSample);
    // With a rollback window: true when this tick should wait a frame because this machine
    // runs ahead of the others, so that no machine keeps going back further than they do.
    // Asked once a frame.
    bool PaceTick();
    // Ticks of the running battle that ran on a guess that proved wrong, with the commands
    // they run on now (see Lockstep::TakeCorrection); then the ticks confirmed, in order.
    std::optional<Lockstep::Correction> TakeCorrection();
    std::optional<std::pair<std::uint32_t, TickCommand>> TakeConfirmed();
    // A tick run again asked for the menu: the battle ends with it.
    void EndBattleWith(std::uint32_t tick);
    // Every tick run so far is confirmed.
    bool AllConfirmed() const;
    // The oldest tick of the running battle not yet confirmed.
    std::uint32_t ConfirmedUntil() const;
    // The digest of the state after a confirmed tick; given in order of the ticks.
    void TickDigest(std::uint32_t tick, std::uint64_t digest);
    // A desync stopped the battle at this tick (every machine is told).
    std::optional<std::uint32_t> DesyncTick() const { return desyncTick_; }
    // This machine has left the battle (its agreed Escape tick, or a stop).
    void EndBattle();
    // This machine leaves the session; a `fault` is why, and counts as its first fault.
    void Leave(const std::string& fault = {});

    std::uint32_t NextTick() const;
    int InputDelay() const;
    int RollbackWindow() const {
        return std::clamp(settings_.rollbackWindow, 0, kMaxRollbackWindow);
    }
    const SessionCounters& Counters() const { return counters_; }
    std::uint64_t BytesSent() const { return transport_->BytesSent(); }
    std::uint64_t BytesReceived() const { return transport_->BytesReceived(); }
    std::uint64_t PayloadSent() const { return transport_->PayloadSent(); }

  protected:
    Session(const SessionSettings& settings, std::unique_ptr<EnetTransport> transport);

    // At the start of every poll, before ENet's events.
    virtual void BeforeEvents() {}
    // What the role does with ENet's events and the messages that pass the common checks.
    virtual void Connected(ENetPeer* peer) = 0;
    virtual void Disconnected(ENetPeer* peer) = 0;
    // A packet from `peer` arrived: a sign of life.
    virtual void Heard(ENetPeer* peer) = 0;
    // What this machine knows of the sender; none for a peer that is not in the session.
    virtual std::optional<Sender> SenderOf(ENetPeer* peer) const = 0;
    virtual std::uint8_t MachineOf(ENetPeer* peer) const = 0;
    virtual Role OwnRole() const = 0;
    // A packet of another protocol version; true when the role answered it, false when it
    // counts as malformed.
    virtual bool OtherVersion(ENetPeer* peer, std::uint8_t version) = 0;
    // A message the common checks passed and the common kinds did not take.
    virtual void Take(ENetPeer* peer, const net::Message& message) = 0;
    // Once a poll, after the events: drops, deadlines.
    virtual void Housekeep() = 0;
    // Signs of life and round trips, every half second.
    virtual void SendTrips() = 0;
    // The machines this one exchanges a battle's commands with, and the seats each supplies.
    virtual std::map<std::uint8_t, std::uint8_t> BattlePeers(const net::StartBattle& start,
                                                             std::uint8_t ownSeats) const = 0;
    virtual ENetPeer* PeerOf(std::uint8_t machine) const = 0;
    // Every machine this one talks to: the host's joined machines, or the joiner's host.
    virtual std::vector<ENetPeer*> Connections() const = 0;
    // Every connection there is, also those not yet in the session: all are closed on leaving.
    virtual std::vector<ENetPeer*> Links() const = 0;
    // The round trip our commands take to the farthest machine of the session.
    virtual std::uint32_t RoundTrip() const = 0;
    // Hosting: when the machine that holds the battle up is dropped.
    virtual std::optional<std::chrono::milliseconds> DropIn(std::uint8_t machine,
                                                            Clock::time_point now) const = 0;
    virtual std::string RosterTitle() const = 0;

    // Reliably, to every machine this one talks to.
    void SendToAll(const net::Message& message);
    // This machine has left `battle`: its end, or a stop.
    virtual void LeftBattle(std::uint16_t /*battle*/) {}
    // Hosting: a battle stopped; the watchers are told too.
    virtual void TellWatchers(const net::Message& /*message*/) {}
    // From `firstTick` on: a newcomer's seats open in a battle under way at that tick.
    void EnterBattle(const net::StartBattle& start, std::uint32_t firstTick = 0);
    // The running battle's exchange starts again at `tick`, for this machine back in it.
    void RestartRunningBattleAt(std::uint32_t tick);
    BattleExchange* BattleNumbered(std::uint16_t battle);
    bool Running(std::uint16_t battle) const { return running_ && *running_ == battle; }
    const BattleExchange* RunningBattle() const;
    // Every battle this machine holds, the running one and any started after it.
    std::map<std::uint16_t, BattleExchange>& Battles() { return battles_; }
    void Fail(const std::string& message);
    // A watcher ran a battle tick it was sent.
    void CountTickRun() { ++ticksRun_; }
    void End(const std::string& message, bool fault);

    // A machine said goodbye naming the ticks it ran on its own players' real commands: this
    // one runs them on those too, so it waits for them a short while (their bare copies may be
    // lost, and the reliable ones come behind the goodbye's bare copy).
    struct LastTicks {
        std::uint8_t machine = 0;
        std::uint16_t battle = 0;
        std::uint32_t ranUntil = 0; // 0: its word was refused, nothing to wait for
        Clock::time_point giveUpAt{};
    };
    LastTicks AwaitLastTicks(std::uint8_t machine, const net::Goodbye& goodbye);
    // Its commands for every tick the goodbye named are here (or there is nothing to wait for).
    bool HoldsLastTicks(const LastTicks& last) const;

    SessionSettings settings_;
    std::unique_ptr<EnetTransport> transport_;
    Phase phase_ = Phase::Menu;
    std::uint8_t seats_ = 0;
    std::uint8_t machine_ = 0;
    Roster roster_;
    SessionCounters counters_;
    bool battleWithoutUs_ = false;

  private:
    void Handle(ENetEvent& event);
    void Receive(ENetPeer* from, std::uint8_t channel, std::span<const std::uint8_t> bytes);
    // A digest of the running battle's state, ours when `machine` is none; a mismatch stops it.
    void NoteDigest(std::optional<std::uint8_t> machine, std::uint32_t tick, std::uint64_t digest);
    void TakeBundle(const Bundle& bundle, std::uint8_t fromMachine);
    void Stop(std::uint32_t tick);
    // Sends each machine in a battle its bundle: always when `ticked` (a tick was just run),
    // else when it may lack something and the resend time has passed.
    void FlushCommands(bool ticked);
    // The goodbye: the last battle this machine ran ticks of, and how far.
    net::Goodbye LastRun() const;
    void AdaptDelay();
    BattleExchange& Running() { return battles_.at(*running_); }
    const BattleExchange& Running() const { return battles_.at(*running_); }

    std::string message_;
    std::string fault_;
    std::uint64_t ticksRun_ = 0;
    std::optional<Clock::time_point> waitingSince_;
    std::deque<net::StartBattle> starts_;             // told, not yet entered by the game
    std::map<std::uint16_t, BattleExchange> battles_; // the running one, and any started after it
    std::optional<std::uint16_t> running_;
    std::uint16_t lastTold_ = 0; // the latest battle whose start came: an older one is stale
    std::optional<std::uint32_t> desyncTick_;
    std::uint32_t ticksSinceDelay_ = 0;
    int framesSincePaced_ = 0;
    Clock::time_point tripsSentAt_{};
};

} // namespace net
