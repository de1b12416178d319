#include "net/HostSession.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "net/BareDatagram.h"

namespace net {
namespace {

// Far more than can join, so that the extra hear why not, and connections that never say hello
// (dropped after a while, and beyond a few the oldest at once) leave room for those that do.
constexpr std::size_t kPeerSlots = 16;
constexpr std::uint8_t kHostDefaultSeats = 0b0101; // players 1 and 3
constexpr std::uint8_t kFirstJoinerSeats = 0b1010; // players 2 and 4
constexpr std::chrono::milliseconds kStartAgainEvery{250};

} // namespace

HostSession::HostSession(const SessionSettings& settings)
    : Session(settings, EnetTransport::Listen(settings.port, kPeerSlots)),
      discovery_(settings.discoveryPort) {
    if (!discovery_.Problem().empty()) std::cerr << discovery_.Problem() << "\n";
    seats_ = settings_.seats ? settings_.seats : kHostDefaultSeats;
    machine_ = kHostMachine;
    phase_ = Phase::Menu;
    roster_.machines = {{kHostMachine, seats_}};
    // Derived once: a stranger's connections then cost only a keyed hash each.
    if (!settings_.password.empty())
        key_ = std::make_unique<PasswordKey>(settings_.password, FreshRandom<kSaltBytes>());
}

HostSession::~HostSession() {
    Leave();
}

std::string HostSession::RosterTitle() const {
    return "Hosting on port " + std::to_string(Port());
}

void HostSession::Connected(ENetPeer* peer) {
    Remote remote;
    remote.peer = peer;
    remote.connectedAt = Clock::now();
    remotes_.push_back(remote);
    // The oldest connections that have said nothing make room: slots are for real joiners.
    std::size_t waiting = std::size_t(std::count_if(
        remotes_.begin(), remotes_.end(), [](const Remote& r) { return r.machine == 0; }));
    while (waiting > kMostWaiting) {
        const auto oldest = std::find_if(remotes_.begin(), remotes_.end(),
                                         [](const Remote& r) { return r.machine == 0; });
        enet_peer_reset(oldest->peer);
        remotes_.erase(oldest);
        --waiting;
    }
}

void HostSession::Heard(ENetPeer* peer) {
    if (Remote* remote = RemoteOf(peer)) remote->heard = Clock::now();
}

std::optional<Sender> HostSession::SenderOf(ENetPeer* peer) const {
    const Remote* remote = RemoteOf(peer);
    if (!remote) return std::nullopt;
    Sender sender;
    sender.welcomed = remote->machine != 0;
    sender.seats = remote->seats;
    sender.challenged = remote->gate.Challenged();
    sender.proofTaken = remote->gate.ProofTaken();
    return sender;
}

std::uint8_t HostSession::MachineOf(ENetPeer* peer) const {
    const Remote* remote = RemoteOf(peer);
    return remote ? remote->machine : 0;
}

bool HostSession::OtherVersion(ENetPeer* peer, std::uint8_t) {
    transport_->Send(peer, Refuse{RefuseReason::VersionMismatch, kProtocolVersion});
    enet_peer_disconnect_later(peer, 0);
    const Remote* remote = RemoteOf(peer);
    return remote && remote->machine == 0;
}

void HostSession::Take(ENetPeer* peer, const net::Message& message) {
    Remote* remote = RemoteOf(peer);
    if (!remote) return;
    if (!std::holds_alternative<Hello>(message) && remote->machine != 0)
        remote->welcomeArrived = true;
    if (const auto* hello = std::get_if<Hello>(&message)) {
        if (remote->machine == 0) {
            if (key_ && !remote->gate.Proved())
                Challenge(*remote, *hello);
            else if (hello->watch)
                WelcomeWatcher(*remote);
            else
                Welcome(*remote, *hello);
        } else if (!remote->welcomeArrived && remote->welcome) {
            // Again from a welcomed machine: its welcome is late, perhaps lost and waiting for
            // ENet's ever slower resends. A loose copy waits behind nothing.
            transport_->SendLoose(remote->peer, *remote->welcome);
        }
    } else if (const auto* bundle = std::get_if<Bundle>(&message)) {
        // Its commands for this battle say the battle's start reached it.
        remote->bundleBattle = bundle->battle;
    } else if (const auto* goodbye = std::get_if<Goodbye>(&message)) {
        TakeGoodbye(*remote, *goodbye);
    } else if (const auto* proof = std::get_if<Proof>(&message)) {
        TakeProof(*remote, *proof);
    } else if (const auto* rejoin = std::get_if<Rejoin>(&message)) {
        TakeRejoin(*remote, *rejoin);
    }
    // Commands, digests and stops were taken in common; a trip is a sign of life, nothing more.
}

void HostSession::Welcome(Remote& remote, const Hello& hello) {
    const std::uint8_t free = FreeSeats();
    std::uint8_t seats = hello.seats;
    if (seats == 0) {
        const bool first = roster_.machines.size() == 1;
        seats = first && (free & kFirstJoinerSeats) ? std::uint8_t(free & kFirstJoinerSeats) : free;
    }
    std::optional<RefuseReason> refusal;
    if (roster_.machines.size() >= std::size_t(kMaxMachines) || free == 0)
        refusal = RefuseReason::Full;
    else if ((seats & ~free) != 0)
        refusal = RefuseReason::SeatTaken;
    if (refusal) {
        transport_->Send(remote.peer, Refuse{*refusal, kProtocolVersion});
        enet_peer_disconnect_later(remote.peer, 0);
        return;
    }
    std::uint8_t machine = kHostMachine + 1;
    while (std::any_of(roster_.machines.begin(), roster_.machines.end(),
                       [&](const RosterEntry& e) { return e.machine == machine; }))
        ++machine;
    remote.machine = machine;
    remote.seats = seats;
    roster_.machines.push_back({machine, seats});
    const std::uint32_t secret = MakeSecret(std::uint32_t(secrets_()));
    SetPeerSecret(*remote.peer, secret);
    const BattleExchange* running = RunningBattle();
    const std::uint16_t underWay = running ? running->Start().battle : 0;
    remote.welcome = net::Welcome{machine, seats, secret, underWay};
    transport_->Send(remote.peer, *remote.welcome);
    BroadcastRoster();
    // A battle under way: the newcomer hears of it, and plays from the next one unless it is
    // taken into this one once the game gives the battle's state.
    if (!running) return;
    transport_->Send(remote.peer, running->Start());
    if (!hello.back && MidBattleEntry::Fits(*running, seats, kAllSeats))
        newcomers_.Add({machine, seats, underWay, Clock::now()});
}

void HostSession::WelcomeWatcher(Remote& remote) {
    std::uint8_t watcher = kFirstWatcher;
    while (watcher < kFirstWatcher + kMaxWatchers &&
           std::any_of(remotes_.begin(), remotes_.end(),
                       [&](const Remote& r) { return r.machine == watcher; }))
        ++watcher;
    if (watcher == kFirstWatcher + kMaxWatchers) {
        transport_->Send(remote.peer, Refuse{RefuseReason::Full, kProtocolVersion});
        enet_peer_disconnect_later(remote.peer, 0);
        return;
    }
    remote.machine = watcher;
    remote.watcher = true;
    const std::uint32_t secret = MakeSecret(std::uint32_t(secrets_()));
    SetPeerSecret(*remote.peer, secret);
    remote.welcome = net::Welcome{watcher, 0, secret, 0};
    transport_->Send(remote.peer, *remote.welcome);
    transport_->Send(remote.peer, roster_);
    // It is given the running battle's state as soon as the game has one.
    watchers_.Add(watcher);
}

bool HostSession::WatchersWaiting() const {
    const BattleExchange* running = RunningBattle();
    return running && (watchers_.Waiting(running->Start().battle) ||
                       newcomers_.Waiting(running->Start().battle));
}

void HostSession::SnapshotForWatchers(std::uint32_t tick, std::vector<std::uint8_t> state,
                                      std::uint8_t keyedSeats) {
    const BattleExchange* running = RunningBattle();
    if (!running || state.empty() || state.size() > kMaxSnapshotBytes) return;
    const Snapshot snapshot{running->Start().battle, tick, std::move(state)};
    for (const std::uint8_t watcher : watchers_.StartFrom(snapshot.battle, tick))
        if (ENetPeer* peer = PeerOf(watcher)) transport_->Send(peer, snapshot);
    TakeNewcomersIn(snapshot, keyedSeats);
}

void HostSession::TakeNewcomersIn(const Snapshot& snapshot, std::uint8_t keyedSeats) {
    BattleExchange* battle = BattleNumbered(snapshot.battle);
    for (const MidBattleEntry::Newcomer& newcomer :
         newcomers_.Take(snapshot.battle, Clock::now())) {
        ENetPeer* peer = PeerOf(newcomer.machine);
        Remote* remote = RemoteOf(peer);
        const std::uint32_t from = MidBattleEntry::ReopenTick(*battle);
        // Its seats still empty and flown on keys, and every tick from the state to `from`
        // still to be kept for it: else it plays from the next battle.
        if (!remote || !MidBattleEntry::Fits(*battle, newcomer.seats, keyedSeats) ||
            !watchers_.Holds(snapshot.battle, snapshot.tick) ||
            !battle->Reopen(newcomer.machine, newcomer.seats, from))
            continue;
        // The battle's seats as they are now, its state, then the word of its seats, which is
        // its way in; seats dropped before are empty on its side too.
        net::StartBattle start = battle->Start();
        start.seats = battle->Steps().Book().SeatsInPlay();
        transport_->Send(peer, start);
        transport_->Send(peer, snapshot);
        SendToAll(net::Reopen{snapshot.battle, newcomer.seats, from});
        if (const std::uint8_t dropped = battle->DroppedSeats())
            transport_->Send(peer, net::Drop{snapshot.battle, dropped, from});
        watchers_.Follow(newcomer.machine, snapshot.battle, snapshot.tick, from);
        remote->bundleBattle = snapshot.battle;
    }
}

void HostSession::WatchedTick(std::uint32_t tick, const TickCommand& agreed) {
    if (const BattleExchange* running = RunningBattle())
        watchers_.Confirmed(running->Start().battle, tick, agreed);
}

void HostSession::TellWatchers(const net::Message& message) {
    for (ENetPeer* peer : Watchers())
        transport_->Send(peer, message);
}

std::vector<ENetPeer*> HostSession::Watchers() const {
    std::vector<ENetPeer*> peers;
    for (const Remote& remote : remotes_)
        if (remote.watcher) peers.push_back(remote.peer);
    return peers;
}

void HostSession::Challenge(Remote& remote, const Hello& hello) {
    const auto send = remote.gate.TakeHello(*key_, hello);
    if (!send) return; // its one guess is spent: it has been refused, and goes
    if (send->again)
        transport_->SendLoose(remote.peer, send->challenge);
    else
        transport_->Send(remote.peer, send->challenge);
}

void HostSession::TakeProof(Remote& remote, const Proof& proof) {
    // The sender rules let through one proof, from a connection that was challenged.
    if (!key_) return;
    switch (remote.gate.TakeProof(*key_, proof)) {
    case PasswordGate::Verdict::Ignored:
        return;
    case PasswordGate::Verdict::Wrong:
        ++counters_.wrongPasswords;
        transport_->Send(remote.peer, Refuse{RefuseReason::WrongPassword, kProtocolVersion});
        enet_peer_disconnect_later(remote.peer, 0);
        return;
    case PasswordGate::Verdict::Proved:
        if (remote.gate.Asked().watch)
            WelcomeWatcher(remote);
        else
            Welcome(remote, remote.gate.Asked());
        return;
    }
}

// The bare copy of a goodbye may overtake the leaving machine's last commands: were its players
// emptied from the first tick not here, this machine would run ticks on empty commands that the
// leaver ran on its own. Its players go empty only after the ticks it names, once those are here.
void HostSession::TakeGoodbye(Remote& remote, const Goodbye& goodbye) {
    if (remote.leaving) return; // its other copy
    remote.leaving = AwaitLastTicks(remote.machine, goodbye);
    DropLeft();
}

void HostSession::TakeRejoin(Remote& remote, const Rejoin& rejoin) {
    BattleExchange* battle = BattleNumbered(rejoin.battle);
    // Its own seats of the battle under way, dropped, and no tick confirmed by it that ran
    // otherwise here: else it waits for the next battle as any newcomer does.
    const bool fits = battle && Running(rejoin.battle) && !remote.watcher && remote.seats != 0 &&
                      (remote.seats & ~battle->DroppedSeats()) == 0 &&
                      rejoin.confirmedUntil <= battle->DroppedFrom(remote.seats) &&
                      watchers_.Holds(rejoin.battle, rejoin.confirmedUntil);
    if (!fits) return counters_.refused.Count(Refusal::BadCommands);
    const std::uint32_t from = MidBattleEntry::ReopenTick(*battle);
    if (!battle->Reopen(remote.machine, remote.seats, from))
        return counters_.refused.Count(Refusal::BadCommands);
    SendToAll(net::Reopen{rejoin.battle, remote.seats, from});
    watchers_.Follow(remote.machine, rejoin.battle, rejoin.confirmedUntil, from);
    // It played in this battle: the start it has.
    remote.bundleBattle = rejoin.battle;
}

void HostSession::DropLeft() {
    const Clock::time_point now = Clock::now();
    std::vector<ENetPeer*> gone;
    for (const Remote& remote : remotes_)
        if (remote.leaving && (HoldsLastTicks(*remote.leaving) || now >= remote.leaving->giveUpAt))
            gone.push_back(remote.peer);
    for (ENetPeer* peer : gone) {
        enet_peer_disconnect_later(peer, 0);
        Drop(peer);
    }
}

void HostSession::StartBattle(std::uint32_t randomState, std::vector<std::uint8_t> rules) {
    if (phase_ != Phase::Menu) return;
    std::uint8_t seats = 0;
    for (const RosterEntry& entry : roster_.machines)
        seats |= entry.seats;
    if (rules.size() > kMaxRulesBytes) throw std::invalid_argument("battle rules too long");
    const net::StartBattle start{nextBattle_++, seats, randomState, std::move(rules)};
    SendToAll(start);
    EnterBattle(start);
}

std::map<std::uint8_t, std::uint8_t> HostSession::BattlePeers(const net::StartBattle&,
                                                              std::uint8_t) const {
    // The host exchanges with every welcomed machine in the battle and relays between them.
    std::map<std::uint8_t, std::uint8_t> peers;
    for (const Remote& remote : remotes_)
        if (remote.machine != 0 && !remote.watcher) peers[remote.machine] = remote.seats;
    return peers;
}

void HostSession::Disconnected(ENetPeer* peer) {
    Drop(peer);
}

void HostSession::Drop(ENetPeer* peer) {
    const auto it = std::find_if(remotes_.begin(), remotes_.end(),
                                 [&](const Remote& r) { return r.peer == peer; });
    if (it == remotes_.end()) return;
    const Remote gone = *it;
    remotes_.erase(it);
    if (gone.machine == 0) return;
    watchers_.Remove(gone.machine);
    newcomers_.Remove(gone.machine);
    if (gone.watcher) return;
    // Its seats go empty in every battle it took part in, and every machine is told.
    for (auto& [number, battle] : Battles())
        if (const auto drop = battle.DropMachine(gone.machine)) SendToAll(*drop);
    std::erase_if(roster_.machines,
                  [&](const RosterEntry& e) { return e.machine == gone.machine; });
    BroadcastRoster();
}

void HostSession::Housekeep() {
    DropLeft();
    DropSilent();
    DropUnwelcomed();
    DropStalled();
    RepeatStarts();
    newcomers_.Forget(Clock::now());
    for (const auto& [watcher, message] : watchers_.Take())
        if (ENetPeer* peer = PeerOf(watcher)) transport_->Send(peer, message);
    discovery_.Poll(Clock::now(), [this] { return Describe(); });
}

SessionAnswer HostSession::Describe() const {
    SessionAnswer answer;
    answer.port = Port();
    answer.protocol = kProtocolVersion;
    answer.free = FreeSeats();
    answer.players = std::uint8_t(kAllSeats & ~answer.free);
    answer.battle = phase_ == Phase::Battle;
    answer.passwordAsked = !settings_.password.empty();
    answer.version = std::string(GameVersion());
    answer.name = settings_.name.empty() ? MachineSessionName() : SafeSessionName(settings_.name);
    return answer;
}

void HostSession::RepeatStarts() {
    const Clock::time_point now = Clock::now();
    if (now - startsRepeatedAt_ < kStartAgainEvery) return;
    startsRepeatedAt_ = now;
    for (const auto& [number, battle] : Battles()) {
        if (battle.Left()) continue;
        // Loose, so that no copy waits behind a lost one; only to a machine that holds its
        // welcome, which would refuse a start before it.
        for (const Remote& remote : remotes_)
            if (remote.welcomeArrived && battle.SeatsOf(remote.machine) != 0 &&
                remote.bundleBattle < number)
                transport_->SendLoose(remote.peer, battle.Start());
    }
}

void HostSession::DropSilent() {
    std::vector<ENetPeer*> gone;
    for (const Remote& remote : remotes_)
        if (EnetTransport::Silent(*remote.peer, remote.heard,
                                  std::chrono::milliseconds(settings_.silenceMs)))
            gone.push_back(remote.peer);
    for (ENetPeer* peer : gone) {
        Drop(peer);
        enet_peer_reset(peer);
    }
}

// A connection is a slot: one that has not said hello in time goes, so that idle ones cannot
// fill the session.
void HostSession::DropUnwelcomed() {
    const Clock::time_point now = Clock::now();
    for (auto it = remotes_.begin(); it != remotes_.end();) {
        if (it->machine == 0 &&
            now - it->connectedAt > std::chrono::milliseconds(settings_.helloMs)) {
            enet_peer_disconnect_now(it->peer, 0);
            it = remotes_.erase(it);
        } else {
            ++it;
        }
    }
}

HostSession::Clock::time_point HostSession::StallDeadline(const Remote& remote) const {
    return remote.stall.Deadline(remote.bundleBattle == remote.stall.Battle(),
                                 std::chrono::milliseconds(settings_.silenceMs),
                                 std::chrono::milliseconds(settings_.welcomeMs));
}

// ENet answers for a machine that polls but no longer runs its battle, so it is never silent;
// one whose commands have not moved for the silence time while we wait for them goes as a
// silent one does.
void HostSession::DropStalled() {
    const BattleExchange* battle = RunningBattle();
    if (!battle) return;
    const Clock::time_point now = Clock::now();
    std::vector<ENetPeer*> gone;
    for (Remote& remote : remotes_) {
        if (battle->SeatsOf(remote.machine) == 0) continue;
        remote.stall.Track(battle->Start().battle,
                           battle->Steps().HeldUntil(battle->SeatsOf(remote.machine)), now);
        const bool waitedFor = battle->Steps().HeldUntil(battle->SeatsOf(remote.machine)) <=
                               battle->Steps().NeededTick();
        if (waitedFor && now >= StallDeadline(remote)) gone.push_back(remote.peer);
    }
    for (ENetPeer* peer : gone) {
        Drop(peer);
        enet_peer_disconnect_now(peer, 0);
    }
}

std::optional<HostSession::Clock::time_point>
HostSession::SilenceDeadline(const Remote& remote, Clock::time_point now) const {
    // A link that still acknowledges is not going silent: its silence would only be a guess.
    // ENet pings an idle link every half second, so two pings unanswered say it has gone quiet.
    constexpr std::chrono::milliseconds kQuietAfter{2 * ENET_PEER_PING_INTERVAL};
    const auto silence = std::chrono::milliseconds(settings_.silenceMs);
    const auto sinceAcknowledged =
        std::chrono::milliseconds(enet_time_get() - remote.peer->lastReceiveTime);
    if (sinceAcknowledged < kQuietAfter) return std::nullopt;
    // As EnetTransport::Silent: nothing of its own heard, and nothing of ours acknowledged.
    return std::max(remote.heard, now - sinceAcknowledged) + silence;
}

std::optional<std::chrono::milliseconds> HostSession::DropIn(std::uint8_t machine,
                                                             Clock::time_point now) const {
    const BattleExchange* battle = RunningBattle();
    if (!battle) return std::nullopt;
    for (const Remote& remote : remotes_) {
        if (remote.machine != machine || remote.stall.Battle() != battle->Start().battle) continue;
        // Whichever comes first: its stall, the silence of a link gone quiet, or the end of
        // the wait for a leaver's last commands.
        Clock::time_point drop = StallDeadline(remote);
        if (const auto silent = SilenceDeadline(remote, now)) drop = std::min(drop, *silent);
        if (remote.leaving) drop = std::min(drop, remote.leaving->giveUpAt);
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(drop - now));
    }
    return std::nullopt;
}

void HostSession::SendTrips() {
    for (const Remote& to : remotes_) {
        if (to.machine == 0) continue;
        std::uint32_t others = 0;
        for (const Remote& other : remotes_)
            if (other.machine != 0 && !other.watcher && other.peer != to.peer)
                others = std::max(others, other.peer->roundTripTime);
        transport_->SendBare(to.peer, Trip{std::uint16_t(std::min(others, 60000u))});
    }
}

std::uint32_t HostSession::RoundTrip() const {
    std::uint32_t roundTrip = 0;
    // Watchers hold nobody up: their round trips do not count.
    for (const Remote& remote : remotes_)
        if (remote.machine != 0 && !remote.watcher)
            roundTrip = std::max(roundTrip, remote.peer->roundTripTime);
    return roundTrip;
}

ENetPeer* HostSession::PeerOf(std::uint8_t machine) const {
    for (const Remote& remote : remotes_)
        if (remote.machine == machine && machine != 0) return remote.peer;
    return nullptr;
}

std::vector<ENetPeer*> HostSession::Connections() const {
    std::vector<ENetPeer*> peers;
    for (const Remote& remote : remotes_)
        if (remote.machine != 0 && !remote.watcher) peers.push_back(remote.peer);
    return peers;
}

std::vector<ENetPeer*> HostSession::Links() const {
    std::vector<ENetPeer*> peers;
    for (const Remote& remote : remotes_)
        peers.push_back(remote.peer);
    return peers;
}

void HostSession::BroadcastRoster() {
    SendToAll(roster_);
    for (ENetPeer* peer : Watchers())
        transport_->Send(peer, roster_);
}

std::uint8_t HostSession::FreeSeats() const {
    std::uint8_t taken = 0;
    for (const RosterEntry& entry : roster_.machines)
        taken |= entry.seats;
    return std::uint8_t(kAllSeats & ~taken);
}

HostSession::Remote* HostSession::RemoteOf(const ENetPeer* peer) {
    for (Remote& remote : remotes_)
        if (remote.peer == peer) return &remote;
    return nullptr;
}

const HostSession::Remote* HostSession::RemoteOf(const ENetPeer* peer) const {
    for (const Remote& remote : remotes_)
        if (remote.peer == peer) return &remote;
    return nullptr;
}

} // namespace net
