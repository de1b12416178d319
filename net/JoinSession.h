#pragma once
// A joined machine's part of a session: connecting to the host, waiting for its welcome over
// a lossy link, and then following the host: its roster, its starts, its drops and its end.

#include <memory>

#include "net/PasswordProof.h"
#include <deque>
#include <utility>

#include "net/Session.h"

namespace net {

class JoinSession final : public Session {
  public:
    explicit JoinSession(const SessionSettings& settings);
    ~JoinSession() override;

    bool IsHost() const override { return false; }
    bool Watching() const override { return settings_.watch; }
    bool SnapshotWaiting() const override { return snapshot_.has_value(); }
    std::optional<net::Snapshot> TakeSnapshot() override;
    std::size_t WatchedTicksWaiting() const override { return watched_.size(); }
    std::optional<TickCommand> TakeWatchedTick() override;
    bool TakeWatchedStop() override { return std::exchange(watchedStop_, false); }
    bool Rejoining() const override { return rejoin_.has_value(); }
    bool MissedTicksReady() const override;
    std::optional<MissedTicks> TakeMissedTicks() override;

    // Ticks a watcher holds ahead of what it shows; the host sends no more than it keeps.
    static constexpr std::size_t kMostWatchedHeld = 4096;

  private:
    void Connected(ENetPeer* peer) override;
    void Disconnected(ENetPeer* peer) override;
    void Heard(ENetPeer* peer) override;
    std::optional<Sender> SenderOf(ENetPeer* peer) const override;
    std::uint8_t MachineOf(ENetPeer* peer) const override;
    Role OwnRole() const override { return Role::Joiner; }
    bool OtherVersion(ENetPeer* peer, std::uint8_t version) override;
    void Take(ENetPeer* peer, const net::Message& message) override;
    void BeforeEvents() override;
    void Housekeep() override;
    void SendTrips() override;
    std::map<std::uint8_t, std::uint8_t> BattlePeers(const net::StartBattle& start,
                                                     std::uint8_t ownSeats) const override;
    ENetPeer* PeerOf(std::uint8_t machine) const override;
    std::vector<ENetPeer*> Connections() const override;
    std::vector<ENetPeer*> Links() const override { return Connections(); }
    std::uint32_t RoundTrip() const override;
    std::optional<std::chrono::milliseconds> DropIn(std::uint8_t,
                                                    Clock::time_point) const override {
        return std::nullopt; // only the host drops machines
    }
    std::string RosterTitle() const override;

    // A connection attempt to the host.
    bool Connect();
    void SendHello();
    Hello HelloToSend() const;
    // The host went silent in a battle: connect again, to come back into it.
    void StartRejoin();
    // Playing in a battle, as a player: a lost host is worth connecting to again.
    bool CanRejoin() const;
    void TakeMissed(const Watched& watched);
    // Welcomed during a battle, and taken into it: its state, then the word of the tick our
    // seats open at (into the battle from there), and the confirmed ticks from the state on.
    void TakeStateOfUnderWay(const Snapshot& snapshot);
    void TakeReopen(const net::Reopen& reopen);
    void TakeBattleOver(const BattleOver& over);
    // The tick the missed ticks run until: the one the battle goes on from, or its end.
    std::uint32_t MissedUntil() const;
    void TakeWatched(const Watched& watched);
    void AnswerChallenge(const net::Challenge& challenge);
    std::string HostName() const;
    // The host said goodbye: the session ends once this machine has run the ticks it named,
    // or the short wait for them is over; an end, not a lost host.
    void EndOnceHostsTicksRun();

    ENetAddress hostAddress_{};
    ENetPeer* server_ = nullptr; // the host, owned by the transport
    Clock::time_point connectDeadline_;
    Clock::time_point hostHeard_{};            // the last packet from the host
    std::uint32_t othersTrip_ = 0;             // the host's word, see Trip
    std::uint16_t battleUnderWay_ = 0;         // running as we came in: not ours unless taken in
    std::optional<net::StartBattle> underWay_; // its start, with the seats in play now
    std::optional<net::Welcome> welcome_;      // the one taken
    std::optional<LastTicks> hostLeft_;
    // Watching: the newest battle state sent, not yet taken; the battle followed, and the
    // confirmed ticks from `watchedNext_` on.
    std::optional<net::Snapshot> snapshot_;
    std::uint16_t watchedBattle_ = 0;
    std::uint32_t watchedNext_ = 0;
    std::deque<TickCommand> watched_;
    bool watchedStop_ = false;
    // Coming back into battle `battle`: this machine held every tick before `from`; the host's
    // word of the tick it plays on from, and the confirmed ticks from `from` until then.
    struct Rejoin {
        std::uint16_t battle = 0;
        std::uint32_t from = 0;
        Clock::time_point giveUpAt{};
        bool asked = false;
        std::optional<net::Reopen> reopen;
        std::vector<TickCommand> missed;
        std::vector<std::uint8_t> state; // a newcomer's: the battle before `from`
        // The host's word that the battle ended before its tick: its ticks run until this.
        std::optional<std::uint32_t> overAt;
    };
    std::optional<Rejoin> rejoin_;
    // The battle whose missed ticks were last run: the host's word of its end may come after.
    std::uint16_t caughtUp_ = 0;
    std::optional<Clock::time_point> polledAt_;
    // ENet's time of the host's last acknowledgement as the connection was made; when the
    // last datagram of any kind came, and how many had come then.
    std::uint32_t acknowledgedAtConnect_ = 0;
    Clock::time_point datagramAt_{};
    std::uint64_t datagrams_ = 0;
    // The challenge this connection answered (it gets one), and the key from our word and the
    // host's salt, kept for a connection made afresh.
    std::optional<std::array<std::uint8_t, kNonceBytes>> answered_;
    std::unique_ptr<PasswordKey> key_;
};

} // namespace net
