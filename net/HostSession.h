#pragma once
// The host's part of a session: who gets in and with which seats, the roster, relaying each
// machine's commands to the others, starting battles (HostSession.cpp); dropping machines that
// leave, fall silent, stall or never say hello (HostSessionDrops.cpp); and what watchers and
// newcomers to a running battle are sent (HostSessionWatchers.cpp).

#include <memory>
#include <random>

#include "net/DiscoveryResponder.h"
#include "net/MidBattleEntry.h"
#include "net/PasswordGate.h"
#include "net/Session.h"
#include "net/StallClock.h"
#include "net/WatcherFeed.h"

namespace net {

class HostSession final : public Session {
  public:
    explicit HostSession(const SessionSettings& settings);
    ~HostSession() override;

    bool IsHost() const override { return true; }
    void StartBattle(std::uint32_t randomState, std::vector<std::uint8_t> rules = {}) override;
    bool WatchersWaiting() const override;
    void SnapshotForWatchers(std::uint32_t tick, std::vector<std::uint8_t> state,
                             std::uint8_t keyedSeats) override;
    void WatchedTick(std::uint32_t tick, const TickCommand& agreed) override;
    void TellWatchers(const net::Message& message) override;
    void LeftBattle(std::uint16_t battle) override;

    // Connections not yet welcomed beyond this many make the oldest of them go, so that
    // however many one stranger opens, slots stay free for real joiners.
    static constexpr std::size_t kMostWaiting = 6;

    // What a finder is told of this session.
    SessionAnswer Describe() const;

  private:
    struct Remote {
        ENetPeer* peer = nullptr; // belongs to the transport
        std::uint8_t machine = 0; // 0 until welcomed
        Clock::time_point heard = Clock::now();
        Clock::time_point connectedAt = heard;
        StallClock stall{heard};
        std::uint16_t bundleBattle = 0; // the battle its commands last came for
        std::uint8_t seats = 0;
        // It sent more than hellos: its welcome, and the secret in it, are there.
        bool welcomeArrived = false;
        std::optional<net::Welcome> welcome; // as sent, for a copy while it is late
        // It said goodbye, naming ticks it ran whose commands are not all here yet: it is
        // dropped once they are, or at `giveUpAt`.
        std::optional<LastTicks> leaving;
        bool watcher = false; // welcomed to watch: no seats, no part in any battle
        PasswordGate gate;    // a password asked: its challenge and its one proof
    };

    void Connected(ENetPeer* peer) override;
    void Disconnected(ENetPeer* peer) override;
    void Heard(ENetPeer* peer) override;
    std::optional<Sender> SenderOf(ENetPeer* peer) const override;
    std::uint8_t MachineOf(ENetPeer* peer) const override;
    Role OwnRole() const override { return Role::Host; }
    bool OtherVersion(ENetPeer* peer, std::uint8_t version) override;
    void Take(ENetPeer* peer, const net::Message& message) override;
    void Housekeep() override;
    void SendTrips() override;
    std::map<std::uint8_t, std::uint8_t> BattlePeers(const net::StartBattle& start,
                                                     std::uint8_t ownSeats) const override;
    ENetPeer* PeerOf(std::uint8_t machine) const override;
    std::vector<ENetPeer*> Connections() const override;
    std::vector<ENetPeer*> Links() const override;
    std::uint32_t RoundTrip() const override;
    std::optional<std::chrono::milliseconds> DropIn(std::uint8_t machine,
                                                    Clock::time_point now) const override;
    std::string RosterTitle() const override;

    void Welcome(Remote& remote, const Hello& hello);
    void WelcomeWatcher(Remote& remote);
    // Who plays: every machine, and every watcher, is told.
    std::vector<ENetPeer*> Watchers() const;
    // A password asked: a hello gets a challenge, and only a matching proof a welcome.
    void Challenge(Remote& remote, const Hello& hello);
    void TakeProof(Remote& remote, const Proof& proof);
    void TakeGoodbye(Remote& remote, const Goodbye& goodbye);
    // A machine dropped from the running battle is back with its seats: they play again from
    // a tick every machine is told, and it is sent the confirmed ticks it lacks until then.
    void TakeRejoin(Remote& remote, const Rejoin& rejoin);
    // Newcomers waiting for the running battle's state get it, and their seats open for them
    // as for a machine coming back; those it cannot take play from the next battle.
    void TakeNewcomersIn(const Snapshot& snapshot, std::uint8_t keyedSeats);
    // The machine goes: its seats empty in every battle it was in, and everyone is told.
    void Drop(ENetPeer* peer);
    void DropLeft();
    void DropSilent();
    void DropUnwelcomed();
    void DropStalled();
    // When a machine whose commands stopped moving is dropped: the one rule the drop and the
    // countdown on the screen both use.
    Clock::time_point StallDeadline(const Remote& remote) const;
    // When a machine whose link has gone quiet is dropped for its silence; none while the link
    // still acknowledges what we send.
    std::optional<Clock::time_point> SilenceDeadline(const Remote& remote,
                                                     Clock::time_point now) const;
    // A start is sent reliably, and over a lossy link ENet's resends of it come ever later:
    // until a machine's commands for the battle show it there, a loose copy goes now and then.
    void RepeatStarts();
    void BroadcastRoster();
    std::uint8_t FreeSeats() const;
    Remote* RemoteOf(const ENetPeer* peer);
    const Remote* RemoteOf(const ENetPeer* peer) const;

    std::vector<Remote> remotes_;
    std::uint16_t nextBattle_ = 1;
    Clock::time_point startsRepeatedAt_{};
    std::mt19937 secrets_{std::random_device{}()};
    std::unique_ptr<PasswordKey> key_; // none: no password asked
    DiscoveryResponder discovery_;
    WatcherFeed watchers_;
    MidBattleEntry newcomers_;
};

} // namespace net
