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
