#include "net/Session.h"

#include <algorithm>

#include "net/BareDatagram.h"
#include "net/HostSession.h"
#include "net/InputDelay.h"
#include "net/JoinSession.h"

namespace net {
namespace {

constexpr std::uint32_t kTicksBetweenDelayChanges = 30;
// A machine this many ticks ahead of where the others are waits a frame, at most once in so
// many frames: a little slower, never a stutter.
constexpr std::int64_t kAheadToPace = 1;
constexpr int kFramesBetweenPaces = 8;
constexpr std::chrono::milliseconds kTripEvery{500};

} // namespace

std::unique_ptr<Session> Session::Host(const SessionSettings& settings) {
    return std::make_unique<HostSession>(settings);
}

std::unique_ptr<Session> Session::Join(const SessionSettings& settings) {
    return std::make_unique<JoinSession>(settings);
}

Session::Session(const SessionSettings& settings, std::unique_ptr<EnetTransport> transport)
    : settings_(settings), transport_(std::move(transport)) {}

// Leave() is called by each role's destructor while the role can still answer; this one only
// frees what is left.
Session::~Session() = default;

std::uint16_t Session::Port() const {
    const std::uint16_t port = transport_->Port();
    return port ? port : settings_.port;
}

void Session::Poll() {
    if (phase_ == Phase::Ended) return;
    BeforeEvents();
    if (phase_ == Phase::Ended) return;
    ENetEvent event;
    while (phase_ != Phase::Ended && transport_->Service(event))
        Handle(event);
    if (phase_ == Phase::Ended) return;
    Housekeep();
    const bool waiting = phase_ == Phase::Battle && running_ && !TickReady();
    if (!waiting)
        waitingSince_.reset();
    else if (!waitingSince_)
        waitingSince_ = Clock::now();
    FlushCommands(false);
    const Clock::time_point now = Clock::now();
    if (phase_ != Phase::Ended && now - tripsSentAt_ >= kTripEvery) {
        tripsSentAt_ = now;
        SendTrips();
    }
    transport_->Flush();
}

bool Session::WaitUntilJoined() {
    while (phase_ == Phase::Connecting) {
        ENetEvent event;
        if (transport_->Service(event, 10)) Handle(event);
        Poll();
    }
    return phase_ != Phase::Ended;
}

void Session::Handle(ENetEvent& event) {
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        EnetTransport::Tune(event.peer);
        Connected(event.peer);
        break;
    case ENET_EVENT_TYPE_RECEIVE: {
        const EnetPacketPtr packet(event.packet);
        if (event.channelID == kForgedChannel) {
            ++counters_.forged;
            break;
        }
        Heard(event.peer);
        Receive(event.peer, event.channelID, std::span(packet->data, packet->dataLength));
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
        Disconnected(event.peer);
        break;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

void Session::Receive(ENetPeer* from, std::uint8_t channel, std::span<const std::uint8_t> bytes) {
    const Decoded decoded = Decode(bytes);
    if (!decoded.message) {
        if (decoded.error != DecodeError::OtherVersion || !OtherVersion(from, decoded.version))
            ++counters_.malformed;
        return;
    }
    const net::Message& message = *decoded.message;
    std::optional<Sender> sender = SenderOf(from);
    if (!sender) return;
    // A bare datagram carries the connection's secret, but only the kinds meant to be lost.
    if (channel == kBareChannel && !TravelsBare(message)) {
        counters_.refused.Count(Refusal::WrongWay);
        return;
    }
    if (const auto battle = BattleNamed(message)) {
        const BattleExchange* named = BattleNumbered(*battle);
        // A watcher plays in no battle, but hears of the host's stop of the one it follows.
        const bool watchedStop = Watching() && std::holds_alternative<ReturnToMenu>(message);
        // Over here, or its start is still on the way: nothing to check it against or take.
        if (!named && !watchedStop) return;
        sender->seatsInBattle = named ? named->SeatsOf(MachineOf(from)) : kAllSeats;
    }
    if (const auto refusal = Judge(OwnRole(), message, *sender)) {
        counters_.refused.Count(*refusal);
        return;
    }
    const std::uint8_t machine = MachineOf(from);
    if (const auto* bundle = std::get_if<Bundle>(&message)) {
        TakeBundle(*bundle, machine);
    } else if (const auto* digest = std::get_if<Digest>(&message)) {
        if (Running(digest->battle)) NoteDigest(machine, digest->tick, digest->digest);
    } else if (const auto* stop = std::get_if<ReturnToMenu>(&message)) {
        if (Running(stop->battle) && !Watching()) Stop(stop->tick);
    }
    Take(from, message);
}

void Session::NoteDigest(std::optional<std::uint8_t> machine, std::uint32_t tick,
                         std::uint64_t digest) {
    BattleExchange& battle = Running();
    const std::uint64_t before = battle.DigestsMatched();
    const auto mismatch =
        machine ? battle.PeerDigest(*machine, tick, digest) : battle.LocalDigest(tick, digest);
    // A running total over the session.
    counters_.digestsMatched += battle.DigestsMatched() - before;
    if (mismatch) Stop(*mismatch);
}

void Session::StartBattle(std::uint32_t, std::vector<std::uint8_t>) {}

void Session::EnterBattle(const net::StartBattle& start, std::uint32_t firstTick) {
    // The host repeats a start until it is seen to have arrived: later copies, and a late one
    // of a battle gone by, are not a battle again.
    if (start.battle <= lastTold_ || battles_.contains(start.battle)) return;
    lastTold_ = start.battle;
    // A machine that joined after the battle was set up waits for the next one.
    const std::uint8_t seats = seats_ & start.seats;
    battleWithoutUs_ = seats == 0;
    if (seats == 0) return;
    const ExchangeTimes times{std::chrono::milliseconds(settings_.resendMs),
                              std::chrono::milliseconds(settings_.lingerMs)};
    const int window = RollbackWindow();
    const int delay = settings_.inputDelay.value_or(
        window > 0 ? 0 : InputDelayFor(RoundTrip(), settings_.ticksPerSecond));
    battles_.emplace(std::piecewise_construct, std::forward_as_tuple(start.battle),
                     std::forward_as_tuple(start, seats, delay, BattlePeers(start, seats), IsHost(),
                                           times, window, firstTick));
    starts_.push_back(start);
}

void Session::RestartRunningBattleAt(std::uint32_t tick) {
    if (!running_) return;
    const net::StartBattle start = Running().Start();
    const ExchangeTimes times{std::chrono::milliseconds(settings_.resendMs),
                              std::chrono::milliseconds(settings_.lingerMs)};
    const int window = RollbackWindow();
    const int delay = settings_.inputDelay.value_or(
        window > 0 ? 0 : InputDelayFor(RoundTrip(), settings_.ticksPerSecond));
    const std::uint8_t seats = seats_ & start.seats;
    battles_.erase(start.battle);
    battles_.emplace(std::piecewise_construct, std::forward_as_tuple(start.battle),
                     std::forward_as_tuple(start, seats, delay, BattlePeers(start, seats), IsHost(),
                                           times, window, tick));
}

std::optional<net::StartBattle> Session::TakeStart() {
    if (running_ || starts_.empty() || phase_ != Phase::Menu) return std::nullopt;
    const net::StartBattle start = starts_.front();
    starts_.pop_front();
    running_ = start.battle;
    phase_ = Phase::Battle;
    desyncTick_.reset();
    ticksSinceDelay_ = 0;
    framesSincePaced_ = 0;
    return start;
}

BattleExchange* Session::BattleNumbered(std::uint16_t battle) {
    const auto it = battles_.find(battle);
    return it == battles_.end() ? nullptr : &it->second;
}

const BattleExchange* Session::RunningBattle() const {
    return running_ ? &Running() : nullptr;
}

void Session::TakeBundle(const Bundle& bundle, std::uint8_t fromMachine) {
    if (!battles_.at(bundle.battle).Take(bundle, fromMachine))
        counters_.refused.Count(Refusal::BadCommands);
}

bool Session::TickReady() const {
    if (phase_ != Phase::Battle || !running_ || Rejoining()) return false;
    return Running().Ready();
}

std::optional<Session::Wait> Session::Waiting() const {
    if (!waitingSince_ || !running_) return std::nullopt;
    const BattleExchange& battle = Running();
    const std::uint32_t next = battle.Steps().NeededTick();
    std::uint8_t missing = 0;
    for (int n = 0; n < kPlayerCount; ++n) {
        const std::uint8_t seat = std::uint8_t(1u << n);
        if ((battle.Steps().Book().SeatsInPlay() & seat) && battle.Steps().HeldUntil(seat) <= next)
            missing |= seat;
    }
    if (missing == 0) return std::nullopt;
    const Clock::time_point now = Clock::now();
    Wait wait;
    wait.waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - *waitingSince_);
    // The first machine, in roster order, that holds a missing seat.
    for (const RosterEntry& entry : roster_.machines) {
        if ((entry.seats & missing) == 0) continue;
        wait.machine = entry.machine;
        wait.seats = std::uint8_t(entry.seats & missing);
        break;
    }
    if (wait.machine == 0) return std::nullopt;
    wait.dropIn = DropIn(wait.machine, now);
    return wait;
}

TickCommand Session::RunTick(const TickCommand& localSample) {
    if (++ticksSinceDelay_ >= kTicksBetweenDelayChanges) AdaptDelay();
    const TickCommand agreed = Running().RunTick(localSample);
    ++ticksRun_;
    FlushCommands(true);
    transport_->Flush();
    return agreed;
}

void Session::AdaptDelay() {
    ticksSinceDelay_ = 0;
    // A delay the player chose, or one a rollback session does without, stays.
    if (settings_.inputDelay || Running().Steps().Window() > 0) return;
    Running().SetDelay(InputDelayFor(RoundTrip(), settings_.ticksPerSecond));
}

bool Session::PaceTick() {
    if (!running_ || phase_ != Phase::Battle) return false;
    const Lockstep& steps = Running().Steps();
    if (steps.Window() == 0) return false;
    ++framesSincePaced_;
    const std::uint8_t others = std::uint8_t(steps.Book().SeatsInPlay() & ~steps.LocalSeats());
    const std::uint32_t known = steps.HeldUntil(others);
    if (known == UINT32_MAX || framesSincePaced_ < kFramesBetweenPaces) return false;
    // The others are about half a round trip past the newest of their commands we hold, less
    // the ticks ahead they send them (taken to be as many as ours).
    const std::int64_t oneWay =
        std::int64_t(RoundTrip()) * settings_.ticksPerSecond / 2000 - steps.Delay();
    const std::int64_t ahead = std::int64_t(steps.NextTick()) - (std::int64_t(known) + oneWay);
    if (ahead < kAheadToPace) return false;
    framesSincePaced_ = 0;
    return true;
}

std::optional<Lockstep::Correction> Session::TakeCorrection() {
    if (!running_ || phase_ != Phase::Battle || Rejoining()) return std::nullopt;
    return Running().Steps().TakeCorrection();
}

std::optional<std::pair<std::uint32_t, TickCommand>> Session::TakeConfirmed() {
    if (!running_ || phase_ != Phase::Battle || Rejoining()) return std::nullopt;
    return Running().Steps().TakeConfirmed();
}

void Session::EndBattleWith(std::uint32_t tick) {
    if (running_) Running().Steps().EndWith(tick);
}

std::uint32_t Session::ConfirmedUntil() const {
    return running_ ? Running().Steps().ConfirmedUntil() : 0;
}

bool Session::AllConfirmed() const {
    if (!running_) return true;
    const Lockstep& steps = Running().Steps();
    return steps.ConfirmedUntil() >= steps.NextTick();
}

void Session::TickDigest(std::uint32_t tick, std::uint64_t digest) {
    if (!running_ || phase_ != Phase::Battle) return;
    NoteDigest(std::nullopt, tick, digest);
    if (!running_) return; // stopped
    if (tick % std::uint32_t(settings_.digestEvery) == 0) {
        // A lost digest only leaves one tick unchecked; the next comes soon.
        const Digest message{*running_, tick, digest};
        for (const std::uint8_t machine : Running().Peers())
            transport_->SendBare(PeerOf(machine), message);
    }
}

void Session::Stop(std::uint32_t tick) {
    if (!running_ || desyncTick_) return;
    desyncTick_ = tick;
    message_ = "The machines disagree from tick " + std::to_string(tick) + ": battle stopped";
    if (fault_.empty()) fault_ = message_;
    SendToAll(ReturnToMenu{*running_, StopReason::Desync, tick});
    TellWatchers(ReturnToMenu{*running_, StopReason::Desync, tick});
    EndBattle();
}

void Session::EndBattle() {
    if (!running_) return;
    // The others may still lack ticks up to the one that ended it here: they are offered a while.
    Running().Leave(Clock::now());
    const std::uint16_t battle = *running_;
    running_.reset();
    if (phase_ == Phase::Battle) phase_ = Phase::Menu;
    LeftBattle(battle);
}

void Session::Leave(const std::string& fault) {
    if (phase_ == Phase::Ended || !transport_) return;
    if (!fault.empty()) {
        message_ = fault;
        if (fault_.empty()) fault_ = fault;
    }
    // The ticks we ran were real here, so they must be everywhere: our last commands go once
    // more, reliably (a lost bare one would not be sent again), and the goodbye says how far
    // we ran, since its bare copy may overtake them.
    FlushCommands(false);
    for (auto& [number, battle] : battles_)
        for (const std::uint8_t machine : battle.Peers())
            for (const Bundle& bundle : battle.Tail(machine))
                transport_->Send(PeerOf(machine), bundle);
    const std::vector<ENetPeer*> peers = Links();
    transport_->Goodbye(peers, LastRun(), std::chrono::milliseconds(settings_.goodbyeMs));
    phase_ = Phase::Ended;
    if (message_.empty()) message_ = "Left the session";
}

net::Goodbye Session::LastRun() const {
    // Battles are numbered as they start and run one at a time: the last with a tick run is it.
    for (auto it = battles_.rbegin(); it != battles_.rend(); ++it)
        if (const std::uint32_t ran = it->second.Steps().NextTick(); ran > 0)
            return net::Goodbye{it->first, ran};
    return {};
}

Session::LastTicks Session::AwaitLastTicks(std::uint8_t machine, const net::Goodbye& goodbye) {
    LastTicks last{machine, goodbye.battle, goodbye.ranUntil,
                   Clock::now() + std::chrono::milliseconds(settings_.lastTicksMs)};
    // Its word, checked: no honest machine runs beyond what our command book could take.
    if (const BattleExchange* battle = BattleNumbered(goodbye.battle);
        battle && battle->SeatsOf(machine) != 0 &&
        goodbye.ranUntil > battle->Steps().NextTick() + CommandBook::kWindow) {
        counters_.refused.Count(Refusal::BadCommands);
        last.ranUntil = 0;
    }
    return last;
}

bool Session::HoldsLastTicks(const LastTicks& last) const {
    const auto it = battles_.find(last.battle);
    // A battle over here, or one it had no part in, waits for nothing of it.
    if (it == battles_.end() || it->second.SeatsOf(last.machine) == 0) return true;
    const BattleExchange& battle = it->second;
    return battle.Steps().HeldUntil(battle.SeatsOf(last.machine)) >= last.ranUntil;
}

void Session::Fail(const std::string& message) {
    End(message, true);
}

void Session::End(const std::string& message, bool fault) {
    message_ = message;
    if (fault && fault_.empty()) fault_ = message;
    phase_ = Phase::Ended;
    running_.reset();
}

std::uint32_t Session::NextTick() const {
    if (!running_) return 0;
    return Running().Steps().NextTick();
}

int Session::InputDelay() const {
    if (!running_) return 0;
    return Running().Steps().Delay();
}

void Session::SendToAll(const net::Message& message) {
    for (ENetPeer* peer : Connections())
        transport_->Send(peer, message);
}

void Session::FlushCommands(bool ticked) {
    const Clock::time_point now = Clock::now();
    for (auto it = battles_.begin(); it != battles_.end();) {
        BattleExchange& battle = it->second;
        // Away from the battle, nothing of it is sent until it is back in.
        if (Rejoining() && running_ == it->first) {
            ++it;
            continue;
        }
        for (const auto& [machine, bundle] : battle.Flush(now, ticked && running_ == it->first))
            transport_->SendBare(PeerOf(machine), bundle);
        it = battle.Over(now) ? battles_.erase(it) : std::next(it);
    }
}

std::string Session::RosterLine() const {
    std::string line = RosterTitle() + ":";
    for (const RosterEntry& entry : roster_.machines) {
        line +=
            entry.machine == kHostMachine ? " host" : " machine " + std::to_string(entry.machine);
        if (entry.machine == machine_) line += " (you)";
        line += " players " + SeatList(entry.seats) + ";";
    }
    if (!roster_.machines.empty()) line.pop_back();
    return line;
}

} // namespace net
