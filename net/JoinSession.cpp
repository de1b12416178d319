#include "net/JoinSession.h"

#include <algorithm>
#include <stdexcept>

#include "net/BareDatagram.h"

namespace net {
namespace {

// The ticks of `watched` that `held` (the ticks from `first` on) lacks, appended in order;
// false for a gap, or for more than a machine holds ahead.
template <typename Ticks>
bool AppendInOrder(const Watched& watched, std::uint32_t first, Ticks& held) {
    const std::uint64_t expected = std::uint64_t(first) + held.size();
    if (watched.firstTick > expected) return false;
    for (std::size_t n = std::size_t(expected - watched.firstTick); n < watched.ticks.size(); ++n) {
        if (held.size() >= JoinSession::kMostWatchedHeld) return false;
        held.push_back(watched.ticks[n]);
    }
    return true;
}

std::string RefuseText(const Refuse& refuse) {
    switch (refuse.reason) {
    case RefuseReason::VersionMismatch:
        return VersionRefusal(refuse.hostVersion);
    case RefuseReason::Full:
        return "The session is full";
    case RefuseReason::SeatTaken:
        return "The players asked for are taken in that session";
    case RefuseReason::WrongPassword:
        return "Wrong password";
    }
    return "Refused by the host";
}

} // namespace

JoinSession::JoinSession(const SessionSettings& settings)
    : Session(settings, EnetTransport::Dial()) {
    phase_ = Phase::Connecting;
    if (enet_address_set_host(&hostAddress_, settings_.hostName.c_str()) != 0)
        throw std::runtime_error("Cannot find the host " + settings_.hostName);
    hostAddress_.port = settings_.port;
    if (!Connect()) throw std::runtime_error("Cannot connect to " + settings_.hostName);
    connectDeadline_ = Clock::now() + std::chrono::milliseconds(settings_.connectTimeoutMs);
}

JoinSession::~JoinSession() {
    Leave();
}

std::string JoinSession::HostName() const {
    return settings_.hostName + ":" + std::to_string(settings_.port);
}

std::string JoinSession::RosterTitle() const {
    return "Joined on port " + std::to_string(settings_.port);
}

bool JoinSession::Connect() {
    server_ = transport_->Connect(hostAddress_);
    return server_ != nullptr;
}

void JoinSession::Connected(ENetPeer*) {
    hostHeard_ = Clock::now();
    acknowledgedAtConnect_ = server_->lastReceiveTime;
    datagramAt_ = hostHeard_;
    answered_.reset(); // a new connection, a new challenge
    // The host answered; its welcome is on the way, however lossy the link.
    connectDeadline_ =
        std::max(connectDeadline_, hostHeard_ + std::chrono::milliseconds(settings_.welcomeMs));
    SendHello();
}

void JoinSession::Heard(ENetPeer*) {
    hostHeard_ = Clock::now();
}

std::optional<Sender> JoinSession::SenderOf(ENetPeer* peer) const {
    if (peer != server_) return std::nullopt;
    Sender sender;
    sender.welcomed = phase_ != Phase::Connecting;
    sender.seats = std::uint8_t(kAllSeats & ~seats_);
    return sender;
}

std::uint8_t JoinSession::MachineOf(ENetPeer* peer) const {
    return peer == server_ ? kHostMachine : 0;
}

bool JoinSession::OtherVersion(ENetPeer*, std::uint8_t version) {
    if (phase_ != Phase::Connecting) return false;
    Fail(VersionRefusal(version));
    return true;
}

void JoinSession::Take(ENetPeer*, const net::Message& message) {
    if (const auto* welcome = std::get_if<net::Welcome>(&message)) {
        if (welcome_) {
            // The other copy of the welcome taken; any other is not the host's to send.
            if (!(*welcome == *welcome_)) counters_.refused.Count(Refusal::WrongWay);
            return;
        }
        if (rejoin_) {
            // Let in again: with the seats it had, into the battle it left, it asks to play on.
            welcome_ = *welcome;
            SetPeerSecret(*server_, welcome->secret);
            if (welcome->seats != seats_ || welcome->battleUnderWay != rejoin_->battle)
                return Fail("Lost the host");
            machine_ = welcome->machine;
            transport_->Send(server_, net::Rejoin{rejoin_->battle, rejoin_->from});
            rejoin_->asked = true;
            return;
        }
        welcome_ = *welcome;
        machine_ = welcome->machine;
        seats_ = welcome->seats;
        battleUnderWay_ = welcome->battleUnderWay;
        SetPeerSecret(*server_, welcome->secret);
        phase_ = Phase::Menu;
    } else if (const auto* snapshot = std::get_if<Snapshot>(&message)) {
        if (!settings_.watch) return TakeStateOfUnderWay(*snapshot);
        // The newest state replaces any not yet shown: the battle goes on from it.
        snapshot_ = *snapshot;
        watchedBattle_ = snapshot->battle;
        watchedNext_ = snapshot->tick;
        watched_.clear();
    } else if (const auto* stop = std::get_if<ReturnToMenu>(&message); stop && settings_.watch) {
        if (stop->battle == watchedBattle_) watchedStop_ = true;
    } else if (const auto* watched = std::get_if<Watched>(&message)) {
        if (rejoin_) return TakeMissed(*watched);
        if (!settings_.watch) return counters_.refused.Count(Refusal::WrongWay);
        TakeWatched(*watched);
    } else if (const auto* reopen = std::get_if<net::Reopen>(&message)) {
        TakeReopen(*reopen);
    } else if (const auto* over = std::get_if<BattleOver>(&message)) {
        TakeBattleOver(*over);
    } else if (const auto* challenge = std::get_if<net::Challenge>(&message)) {
        AnswerChallenge(*challenge);
    } else if (const auto* refuse = std::get_if<Refuse>(&message)) {
        Fail(RefuseText(*refuse));
    } else if (const auto* roster = std::get_if<Roster>(&message)) {
        roster_ = *roster;
    } else if (const auto* start = std::get_if<net::StartBattle>(&message)) {
        // The battle that ran as we came in is not ours, whatever seats it names: they may be
        // those of a machine that was dropped from it.
        if (start->battle != battleUnderWay_) {
            EnterBattle(*start);
        } else if (!BattleNumbered(start->battle)) {
            battleWithoutUs_ = true;
            underWay_ = *start;
        }
    } else if (const auto* drop = std::get_if<Drop>(&message)) {
        if (BattleExchange* battle = BattleNumbered(drop->battle))
            battle->EmptyFrom(drop->seats, drop->fromTick);
        else
            counters_.refused.Count(Refusal::UnknownBattle);
    } else if (const auto* trip = std::get_if<Trip>(&message)) {
        othersTrip_ = trip->othersRoundTripMs;
    } else if (const auto* goodbye = std::get_if<Goodbye>(&message)) {
        if (!hostLeft_) hostLeft_ = AwaitLastTicks(kHostMachine, *goodbye);
        EndOnceHostsTicksRun();
    }
}

void JoinSession::AnswerChallenge(const net::Challenge& challenge) {
    if (answered_) {
        // A loose copy of the one answered; another is not the host's to send.
        if (*answered_ != challenge.nonce) counters_.refused.Count(Refusal::WrongWay);
        return;
    }
    answered_ = challenge.nonce;
    Proof proof; // all zeros without a word: the host refuses it
    if (!settings_.password.empty()) {
        try {
            if (!key_ || key_->Salt() != challenge.salt)
                key_ = std::make_unique<PasswordKey>(settings_.password, challenge.salt);
        } catch (const std::exception& error) {
            Fail(error.what());
            return;
        }
        proof = key_->Answer(challenge.nonce);
    }
    transport_->Send(server_, proof, settings_.protocolVersion);
}

void JoinSession::EndOnceHostsTicksRun() {
    const BattleExchange* battle = BattleNumbered(hostLeft_->battle);
    // A battle this machine has left, or never had, has no ticks of the host's left to run;
    // those it ran on a guess count once they are confirmed.
    const bool ran =
        !battle || battle->Left() || battle->Steps().ConfirmedUntil() >= hostLeft_->ranUntil;
    if (ran || Clock::now() >= hostLeft_->giveUpAt) End("The host ended the session", false);
}

void JoinSession::Disconnected(ENetPeer* peer) {
    // A connection given up for a newer one.
    if (peer != server_) return;
    // Its goodbye came first: what it sent before closing is here, and the wait runs out soon.
    if (hostLeft_) return;
    // Over a lossy link the host may give up on a connection whose hello is still on the way:
    // while there is time, connect afresh.
    if (phase_ == Phase::Connecting && Clock::now() < connectDeadline_ && Connect()) return;
    // In a battle, and still within the time to come back: again.
    if (rejoin_ && Clock::now() < rejoin_->giveUpAt) {
        welcome_.reset();
        answered_.reset();
        if (Connect()) return;
    }
    // Otherwise the host closed the connection itself (a stalled machine is dropped so): no
    // coming back, as there would be after a lost link.
    Fail(phase_ == Phase::Connecting ? "Cannot reach " + HostName() : "Lost the host");
}

void JoinSession::Housekeep() {
    if (phase_ == Phase::Connecting) {
        const Clock::time_point now = Clock::now();
        if (const std::uint64_t datagrams = transport_->DatagramsReceived();
            datagrams != datagrams_) {
            datagrams_ = datagrams;
            datagramAt_ = now;
        }
        // ENet acknowledges the host's answer to a connect once, and the host, until that
        // arrives, takes nothing from us, acknowledges nothing and sends nothing but that answer,
        // ever more seldom; a host that has the connection sends something every half second.
        // One that has acknowledged nothing, and been silent for a third of the wait for the
        // welcome, likely holds the connection half made: a fresh one is quicker.
        if (now <= connectDeadline_ && server_ && server_->state == ENET_PEER_STATE_CONNECTED &&
            server_->lastReceiveTime == acknowledgedAtConnect_ &&
            now - datagramAt_ > std::chrono::milliseconds(settings_.welcomeMs / 3)) {
            enet_peer_disconnect_now(server_, 0);
            if (!Connect()) Fail("Cannot connect to " + HostName());
            return;
        }
        if (now <= connectDeadline_) return;
        if (server_ && server_->state == ENET_PEER_STATE_CONNECTED)
            Fail("The host at " + HostName() + " answered but did not let this machine in within " +
                 std::to_string((settings_.connectTimeoutMs + settings_.welcomeMs) / 1000) + " s");
        else
            Fail("No answer from " + HostName() + " within " +
                 std::to_string(settings_.connectTimeoutMs / 1000) + " s");
        return;
    }
    if (hostLeft_) {
        EndOnceHostsTicksRun();
        return;
    }
    if (rejoin_) {
        if (Clock::now() >= rejoin_->giveUpAt) Fail("Lost the host");
        return;
    }
    if (EnetTransport::Silent(*server_, hostHeard_,
                              std::chrono::milliseconds(settings_.silenceMs))) {
        if (CanRejoin()) return StartRejoin();
        Fail("Lost the host: nothing heard for " + std::to_string(settings_.silenceMs / 1000) +
             " s");
    }
}

Hello JoinSession::HelloToSend() const {
    if (settings_.watch) return Hello{0, true};
    // Coming back: the seats it had.
    if (rejoin_) return Hello{seats_, false, true};
    return Hello{settings_.seats, false};
}

void JoinSession::SendHello() {
    transport_->Send(server_, HelloToSend(), settings_.protocolVersion);
}

void JoinSession::BeforeEvents() {
    const Clock::time_point now = Clock::now();
    // This machine was stopped (suspended, or a debugger) for longer than the host waits: it has
    // been dropped, whatever came in meanwhile, so it comes back before it runs a tick more.
    const bool stopped =
        polledAt_ && now - *polledAt_ > std::chrono::milliseconds(settings_.silenceMs);
    polledAt_ = now;
    if (stopped && !rejoin_ && CanRejoin()) StartRejoin();
}

bool JoinSession::CanRejoin() const {
    const BattleExchange* battle = RunningBattle();
    return battle && !settings_.watch && !hostLeft_ && phase_ == Phase::Battle &&
           settings_.rejoinMs > 0;
}

void JoinSession::StartRejoin() {
    const BattleExchange* battle = RunningBattle();
    rejoin_ = Rejoin{battle->Start().battle,
                     battle->Steps().ConfirmedUntil(),
                     Clock::now() + std::chrono::milliseconds(settings_.rejoinMs),
                     false,
                     {},
                     {},
                     {},
                     {}};
    if (server_) enet_peer_reset(server_);
    welcome_.reset();
    answered_.reset();
    if (!Connect()) Fail("Lost the host");
}

void JoinSession::TakeMissed(const Watched& watched) {
    if (watched.battle != rejoin_->battle) return;
    if (!AppendInOrder(watched, rejoin_->from, rejoin_->missed))
        counters_.refused.Count(Refusal::BadCommands);
}

void JoinSession::TakeStateOfUnderWay(const Snapshot& snapshot) {
    // Only the battle under way as we came in, once, before we are in it.
    if (!underWay_ || snapshot.battle != underWay_->battle || rejoin_ ||
        BattleNumbered(snapshot.battle) || RunningBattle())
        return counters_.refused.Count(Refusal::WrongWay);
    rejoin_ = Rejoin{snapshot.battle,
                     snapshot.tick,
                     Clock::now() + std::chrono::milliseconds(settings_.rejoinMs),
                     true,
                     {},
                     {},
                     snapshot.state,
                     {}};
}

void JoinSession::TakeReopen(const net::Reopen& reopen) {
    if (rejoin_ && reopen.battle == rejoin_->battle && reopen.seats == seats_ && !rejoin_->reopen) {
        rejoin_->reopen = reopen;
        // A newcomer: into the battle, its exchange from the tick its seats open at, as every
        // other machine's has them from then.
        if (!rejoin_->state.empty()) {
            battleWithoutUs_ = false;
            EnterBattle(*underWay_, reopen.fromTick);
        }
    } else if (BattleExchange* battle = BattleNumbered(reopen.battle)) {
        if (!battle->Reopen(kHostMachine, reopen.seats, reopen.fromTick))
            counters_.refused.Count(Refusal::BadCommands);
    } else {
        counters_.refused.Count(Refusal::UnknownBattle);
    }
}

void JoinSession::TakeBattleOver(const BattleOver& over) {
    // Only for the battle this machine catches up into, after the word of its seats, once, and
    // at an end past the ticks it holds (the tick that ended it is among those it lacks) and
    // not past the one it was to play on from.
    if (rejoin_ && rejoin_->reopen && over.battle == rejoin_->battle && !rejoin_->overAt &&
        over.ranUntil > rejoin_->from && over.ranUntil <= rejoin_->reopen->fromTick) {
        rejoin_->overAt = over.ranUntil;
        return;
    }
    // Late word of a battle it ran to its end already (an Escape among the missed ticks), once.
    if (!rejoin_ && over.battle != 0 && over.battle == caughtUp_) {
        caughtUp_ = 0;
        return;
    }
    counters_.refused.Count(Refusal::WrongWay);
}

std::uint32_t JoinSession::MissedUntil() const {
    return rejoin_->overAt.value_or(rejoin_->reopen->fromTick);
}

bool JoinSession::MissedTicksReady() const {
    if (!rejoin_ || !rejoin_->reopen) return false;
    if (rejoin_->from + rejoin_->missed.size() >= MissedUntil()) return true;
    // The battle ended (an Escape) before the tick it goes on from: no more ticks come.
    return std::any_of(rejoin_->missed.begin(), rejoin_->missed.end(),
                       [](const TickCommand& tick) { return tick.Escape; });
}

std::optional<Session::MissedTicks> JoinSession::TakeMissedTicks() {
    if (!MissedTicksReady()) return std::nullopt;
    const std::uint32_t until = MissedUntil();
    MissedTicks missed{rejoin_->from, std::move(rejoin_->missed), std::move(rejoin_->state)};
    const auto end = std::find_if(missed.commands.begin(), missed.commands.end(),
                                  [](const TickCommand& tick) { return tick.Escape; });
    if (end != missed.commands.end()) missed.commands.erase(end + 1, missed.commands.end());
    if (missed.commands.size() > until - rejoin_->from)
        missed.commands.resize(until - rejoin_->from);
    // Back in: the battle goes on from the host's tick, with a fresh exchange (a newcomer's
    // began there).
    if (missed.state.empty()) RestartRunningBattleAt(rejoin_->reopen->fromTick);
    caughtUp_ = rejoin_->battle;
    rejoin_.reset();
    hostHeard_ = Clock::now();
    return missed;
}

void JoinSession::TakeWatched(const Watched& watched) {
    // Only for the battle followed; what is already here is skipped.
    if (watched.battle != watchedBattle_) return;
    if (!AppendInOrder(watched, watchedNext_, watched_))
        counters_.refused.Count(Refusal::BadCommands);
}

std::optional<net::Snapshot> JoinSession::TakeSnapshot() {
    return std::exchange(snapshot_, std::nullopt);
}

std::optional<TickCommand> JoinSession::TakeWatchedTick() {
    if (watched_.empty()) return std::nullopt;
    const TickCommand tick = watched_.front();
    watched_.pop_front();
    ++watchedNext_;
    CountTickRun();
    return tick;
}

void JoinSession::SendTrips() {
    if (phase_ == Phase::Connecting) {
        // A welcome held up on a lossy link holds up all the host sends behind it, and this
        // machine would send nothing the host hears: the hello again says it is still here.
        // Loose, so that it is not held behind a lost first hello on the reliable channel.
        if (server_ && server_->state == ENET_PEER_STATE_CONNECTED)
            transport_->SendLoose(server_, HelloToSend(), settings_.protocolVersion);
        return;
    }
    transport_->SendBare(server_, Trip{});
}

std::map<std::uint8_t, std::uint8_t> JoinSession::BattlePeers(const net::StartBattle& start,
                                                              std::uint8_t ownSeats) const {
    // A joined machine exchanges only with the host, which relays the others' commands.
    return {{kHostMachine, std::uint8_t(start.seats & ~ownSeats)}};
}

ENetPeer* JoinSession::PeerOf(std::uint8_t machine) const {
    return machine == kHostMachine ? server_ : nullptr;
}

std::vector<ENetPeer*> JoinSession::Connections() const {
    if (!server_) return {};
    return {server_};
}

std::uint32_t JoinSession::RoundTrip() const {
    return server_ ? server_->roundTripTime + othersTrip_ : 0;
}

} // namespace net
