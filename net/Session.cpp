#include "net/Session.h"

#include <algorithm>
#include <stdexcept>

#include "net/BareDatagram.h"
#include "net/InputDelay.h"

namespace net {
namespace {

// Everything that goes reliably (welcome, roster, a battle's start, drops, stops, goodbye)
// goes on one channel, so that ENet hands it over in the order it was sent: a start can never
// overtake the welcome it follows. Bundles, digests and trips go as bare datagrams (see
// net/BareDatagram.h), so that a lost one stalls nothing.
constexpr int kSessionChannel = 0;
constexpr int kLockstepChannel = 1;
constexpr std::size_t kChannels = 2;
// Far more than can join, so that the extra hear why not, and connections that never say hello
// (dropped after a while) leave room for those that do.
constexpr std::size_t kPeerSlots = 16;
constexpr std::uint8_t kHostMachine = 1;
constexpr std::uint8_t kHostDefaultSeats = 0b0101; // players 1 and 3
constexpr std::uint8_t kFirstJoinerSeats = 0b1010; // players 2 and 4
constexpr std::uint32_t kTicksBetweenDelayChanges = 30;

// ENet's own timeout counts a single packet's resends, which a lossy link can drag past any
// few seconds; our silence check (nothing at all heard, pings included) decides instead.
void LongTimeout(ENetPeer* peer) {
    enet_peer_timeout(peer, 0, 30000, 60000);
}

// ENet would hold back unreliable packets while the round trip jitters; ours are few and each
// repeats what the last carried, so every one goes. Only once connected: it is a message.
void KeepEveryPacket(ENetPeer* peer) {
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

std::string SeatList(std::uint8_t seats) {
    std::string list;
    for (int n = 0; n < kPlayerCount; ++n) {
        if ((seats & (1u << n)) == 0) continue;
        if (!list.empty()) list += ",";
        list += std::to_string(n + 1);
    }
    return list.empty() ? "none" : list;
}

std::string RefuseText(const Refuse& refuse) {
    switch (refuse.reason) {
    case RefuseReason::VersionMismatch:
        return "The host plays another version of the network game (protocol " +
               std::to_string(refuse.hostVersion) + ", this game " +
               std::to_string(kProtocolVersion) + ")";
    case RefuseReason::Full:
        return "The session is full";
    case RefuseReason::SeatTaken:
        return "The players asked for are taken in that session";
    }
    return "Refused by the host";
}

} // namespace

std::unique_ptr<Session> Session::Host(const SessionSettings& settings) {
    return std::unique_ptr<Session>(new Session(settings, true));
}

std::unique_ptr<Session> Session::Join(const SessionSettings& settings) {
    return std::unique_ptr<Session>(new Session(settings, false));
}

Session::Session(const SessionSettings& settings, bool isHost)
    : settings_(settings), isHost_(isHost) {
    if (isHost_) {
        ENetAddress address{};
        address.host = ENET_HOST_ANY;
        address.port = settings_.port;
        host_.reset(enet_host_create(&address, kPeerSlots, kChannels, 0, 0));
        if (!host_)
            throw std::runtime_error("Cannot open UDP port " + std::to_string(settings_.port) +
                                     " for the session (in use?)");
        host_->intercept = TakeBareDatagram;
        seats_ = settings_.seats ? settings_.seats : kHostDefaultSeats;
        machine_ = kHostMachine;
        phase_ = Phase::Menu;
        roster_.machines = {{kHostMachine, seats_}};
        return;
    }
    host_.reset(enet_host_create(nullptr, 1, kChannels, 0, 0));
    if (!host_) throw std::runtime_error("Cannot open a UDP socket for the session");
    host_->intercept = TakeBareDatagram;
    if (enet_address_set_host(&hostAddress_, settings_.hostName.c_str()) != 0)
        throw std::runtime_error("Cannot find the host " + settings_.hostName);
    hostAddress_.port = settings_.port;
    if (!Connect()) throw std::runtime_error("Cannot connect to " + settings_.hostName);
    connectDeadline_ = Clock::now() + std::chrono::milliseconds(settings_.connectTimeoutMs);
}

Session::~Session() {
    Leave();
}

std::uint16_t Session::Port() const {
    ENetAddress address{};
    if (enet_socket_get_address(host_->socket, &address) != 0) return settings_.port;
    return address.port;
}

void Session::Poll() {
    if (phase_ == Phase::Ended) return;
    ENetEvent event;
    while (phase_ != Phase::Ended && enet_host_service(host_.get(), &event, 0) > 0)
        Handle(event);
    DropSilent();
    DropUnwelcomed();
    DropStalled();
    const bool waiting = phase_ == Phase::Battle && running_ && !TickReady();
    if (!waiting)
        waitingSince_.reset();
    else if (!waitingSince_)
        waitingSince_ = Clock::now();
    if (phase_ == Phase::Connecting && Clock::now() > connectDeadline_) {
        const std::string host = settings_.hostName + ":" + std::to_string(settings_.port);
        if (server_ && server_->state == ENET_PEER_STATE_CONNECTED)
            Fail("The host at " + host + " answered but did not let this machine in within " +
                 std::to_string((settings_.connectTimeoutMs + settings_.welcomeMs) / 1000) + " s");
        else
            Fail("No answer from " + host + " within " +
                 std::to_string(settings_.connectTimeoutMs / 1000) + " s");
    }
    FlushCommands(false);
    SendTrips();
    if (host_) enet_host_flush(host_.get());
}

bool Session::WaitUntilJoined() {
    while (phase_ == Phase::Connecting) {
        ENetEvent event;
        if (enet_host_service(host_.get(), &event, 10) > 0) Handle(event);
        Poll();
    }
    return phase_ != Phase::Ended;
}

void Session::Handle(ENetEvent& event) {
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        if (isHost_) {
            LongTimeout(event.peer);
            KeepEveryPacket(event.peer);
            Remote remote;
            remote.peer = event.peer;
            remote.connectedAt = Clock::now();
            remotes_.push_back(std::move(remote));
        } else {
            hostHeard_ = Clock::now();
            // The host answered; its welcome is on the way, however lossy the link.
            connectDeadline_ = std::max(
                connectDeadline_, hostHeard_ + std::chrono::milliseconds(settings_.welcomeMs));
            KeepEveryPacket(server_);
            SendHello();
        }
        break;
    case ENET_EVENT_TYPE_RECEIVE: {
        const EnetPacketPtr packet(event.packet);
        if (!isHost_)
            hostHeard_ = Clock::now();
        else if (Remote* remote = RemoteOf(event.peer))
            remote->heard = Clock::now();
        Receive(event.peer, std::span(packet->data, packet->dataLength));
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT:
        Disconnected(event.peer);
        break;
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

void Session::Receive(ENetPeer* from, std::span<const std::uint8_t> bytes) {
    const Decoded decoded = Decode(bytes);
    if (!decoded.message) {
        if (decoded.error == DecodeError::OtherVersion) {
            if (isHost_) {
                SendTo(from, kSessionChannel,
                       Refuse{RefuseReason::VersionMismatch, kProtocolVersion});
                enet_peer_disconnect_later(from, 0);
                if (Remote* remote = RemoteOf(from); remote && remote->machine == 0) return;
            } else if (phase_ == Phase::Connecting) {
                Fail("The host plays another version of the network game (protocol " +
                     std::to_string(decoded.version) + ", this game " +
                     std::to_string(kProtocolVersion) + ")");
                return;
            }
        }
        ++counters_.malformed;
        return;
    }
    const net::Message& message = *decoded.message;
    Remote* remote = isHost_ ? RemoteOf(from) : nullptr;
    if (isHost_ && !remote) return;
    Sender sender;
    if (isHost_) {
        sender.welcomed = remote->machine != 0;
        sender.seats = remote->seats;
    } else {
        sender.welcomed = phase_ != Phase::Connecting;
        sender.seats = std::uint8_t(kAllSeats & ~seats_);
    }
    if (const auto battle = BattleNamed(message)) {
        const BattleExchange* named = BattleNumbered(*battle);
        // Over here, or its start is still on the way: nothing to check it against or take.
        if (!named) return;
        sender.seatsInBattle = named->SeatsOf(isHost_ ? remote->machine : kHostMachine);
    }
    if (const auto refusal = Judge(isHost_ ? Role::Host : Role::Joiner, message, sender)) {
        counters_.refused.Count(*refusal);
        return;
    }
    if (isHost_)
        HostReceive(*remote, message);
    else
        JoinReceive(message);
}

void Session::HostReceive(Remote& remote, const net::Message& message) {
    if (const auto* hello = std::get_if<Hello>(&message)) {
        // Again from a welcomed machine: its welcome is still on the way.
        if (remote.machine == 0) Welcome(remote, *hello);
        return;
    }
    // Whatever else a welcomed machine sends says the welcome reached it: its stall clock
    // starts now, not at a battle start it may only just have heard of.
    if (!remote.answered) {
        remote.answered = true;
        remote.movedAt = Clock::now();
    }
    if (const auto* bundle = std::get_if<Bundle>(&message)) {
        TakeBundle(*bundle, remote.machine);
    } else if (const auto* digest = std::get_if<Digest>(&message)) {
        if (running_ && digest->battle == *running_) {
            NoteDigest(remote.machine, digest->tick, digest->digest);
        }
    } else if (const auto* stop = std::get_if<ReturnToMenu>(&message)) {
        if (running_ && stop->battle == *running_) Stop(stop->tick);
    } else if (std::holds_alternative<Goodbye>(message)) {
        enet_peer_disconnect_later(remote.peer, 0);
        Disconnected(remote.peer);
    }
    // A trip is a sign of life, and nothing more.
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

void Session::Welcome(Remote& remote, const Hello& hello) {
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
        SendTo(remote.peer, kSessionChannel, Refuse{*refusal, kProtocolVersion});
        enet_peer_disconnect_later(remote.peer, 0);
        return;
    }
    std::uint8_t machine = 2;
    while (std::any_of(roster_.machines.begin(), roster_.machines.end(),
                       [&](const RosterEntry& e) { return e.machine == machine; }))
        ++machine;
    remote.machine = machine;
    remote.seats = seats;
    roster_.machines.push_back({machine, seats});
    SendTo(remote.peer, kSessionChannel, net::Welcome{machine, seats});
    BroadcastRoster();
    // A battle under way: the newcomer hears of it, to know it plays from the next one.
    if (running_) SendTo(remote.peer, kSessionChannel, Running().Start());
}

void Session::JoinReceive(const net::Message& message) {
    if (const auto* welcome = std::get_if<net::Welcome>(&message)) {
        machine_ = welcome->machine;
        seats_ = welcome->seats;
        phase_ = Phase::Menu;
    } else if (const auto* refuse = std::get_if<Refuse>(&message)) {
        Fail(RefuseText(*refuse));
    } else if (const auto* roster = std::get_if<Roster>(&message)) {
        roster_ = *roster;
    } else if (const auto* start = std::get_if<net::StartBattle>(&message)) {
        EnterBattle(*start);
    } else if (const auto* bundle = std::get_if<Bundle>(&message)) {
        TakeBundle(*bundle, kHostMachine);
    } else if (const auto* digest = std::get_if<Digest>(&message)) {
        if (running_ && digest->battle == *running_) {
            NoteDigest(kHostMachine, digest->tick, digest->digest);
        }
    } else if (const auto* drop = std::get_if<Drop>(&message)) {
        if (BattleExchange* battle = BattleNumbered(drop->battle))
            battle->EmptyFrom(drop->seats, drop->fromTick);
        else
            counters_.refused.Count(Refusal::UnknownBattle);
    } else if (const auto* stop = std::get_if<ReturnToMenu>(&message)) {
        if (running_ && stop->battle == *running_) Stop(stop->tick);
    } else if (const auto* trip = std::get_if<Trip>(&message)) {
        othersTrip_ = trip->othersRoundTripMs;
    } else if (std::holds_alternative<Goodbye>(message)) {
        End("The host ended the session", false);
    }
}

bool Session::Connect() {
    server_ = enet_host_connect(host_.get(), &hostAddress_, kChannels, 0);
    if (server_) LongTimeout(server_);
    return server_ != nullptr;
}

void Session::Disconnected(ENetPeer* peer) {
    if (!isHost_) {
        // Over a lossy link the host may give up on a connection whose hello is still on the
        // way: while there is time, connect afresh.
        if (phase_ == Phase::Connecting && Clock::now() < connectDeadline_ && Connect()) return;
        Fail(phase_ == Phase::Connecting
                 ? "Cannot reach " + settings_.hostName + ":" + std::to_string(settings_.port)
                 : "Lost the host");
        return;
    }
    const auto it = std::find_if(remotes_.begin(), remotes_.end(),
                                 [&](const Remote& r) { return r.peer == peer; });
    if (it == remotes_.end()) return;
    const Remote gone = *it;
    remotes_.erase(it);
    if (gone.machine == 0) return;
    // Its seats go empty in every battle it took part in, and every machine is told.
    for (auto& [number, battle] : battles_)
        if (const auto drop = battle.DropMachine(gone.machine)) SendToAll(kSessionChannel, *drop);
    std::erase_if(roster_.machines,
                  [&](const RosterEntry& e) { return e.machine == gone.machine; });
    BroadcastRoster();
}

void Session::StartBattle(std::uint32_t randomState, std::vector<std::uint8_t> rules) {
    if (!isHost_ || phase_ != Phase::Menu) return;
    std::uint8_t seats = 0;
    for (const RosterEntry& entry : roster_.machines)
        seats |= entry.seats;
    if (rules.size() > kMaxRulesBytes) throw std::invalid_argument("battle rules too long");
    const net::StartBattle start{nextBattle_++, seats, randomState, std::move(rules)};
    SendToAll(kSessionChannel, start);
    EnterBattle(start);
}

void Session::EnterBattle(const net::StartBattle& start) {
    if (battles_.contains(start.battle)) return;
    const std::uint32_t roundTrip = RoundTrip();
    // A machine that joined after the battle was set up waits for the next one.
    const std::uint8_t seats = seats_ & start.seats;
    battleWithoutUs_ = seats == 0;
    if (seats == 0) return;
    // The host exchanges with every welcomed machine and relays; a joiner only with the host.
    std::map<std::uint8_t, std::uint8_t> peers;
    if (isHost_) {
        for (const Remote& remote : remotes_)
            if (remote.machine != 0) peers[remote.machine] = remote.seats;
    } else {
        peers[kHostMachine] = std::uint8_t(start.seats & ~seats);
    }
    const ExchangeTimes times{std::chrono::milliseconds(settings_.resendMs),
                              std::chrono::milliseconds(settings_.lingerMs)};
    battles_.emplace(std::piecewise_construct, std::forward_as_tuple(start.battle),
                     std::forward_as_tuple(start, seats,
                                           InputDelayFor(roundTrip, settings_.ticksPerSecond),
                                           std::move(peers), isHost_, times));
    starts_.push_back(start);
}

std::optional<net::StartBattle> Session::TakeStart() {
    if (running_ || starts_.empty() || phase_ != Phase::Menu) return std::nullopt;
    const net::StartBattle start = starts_.front();
    starts_.pop_front();
    running_ = start.battle;
    phase_ = Phase::Battle;
    desyncTick_.reset();
    ticksSinceDelay_ = 0;
    return start;
}

BattleExchange* Session::BattleNumbered(std::uint16_t battle) {
    const auto it = battles_.find(battle);
    return it == battles_.end() ? nullptr : &it->second;
}

void Session::TakeBundle(const Bundle& bundle, std::uint8_t fromMachine) {
    if (!battles_.at(bundle.battle).Take(bundle, fromMachine))
        counters_.refused.Count(Refusal::BadCommands);
}

ENetPeer* Session::PeerOf(std::uint8_t machine) const {
    if (!isHost_) return machine == kHostMachine ? server_ : nullptr;
    for (const Remote& remote : remotes_)
        if (remote.machine == machine && machine != 0) return remote.peer;
    return nullptr;
}

bool Session::TickReady() const {
    if (phase_ != Phase::Battle || !running_) return false;
    return Running().Ready();
}

std::optional<Session::Wait> Session::Waiting() const {
    if (!waitingSince_ || !running_) return std::nullopt;
    const BattleExchange& battle = Running();
    const std::uint32_t next = battle.Steps().NextTick();
    std::uint8_t missing = 0;
    for (int n = 0; n < kPlayerCount; ++n) {
        const std::uint8_t seat = std::uint8_t(1u << n);
        if ((battle.Start().seats & seat) && battle.Steps().HeldUntil(seat) <= next)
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
    for (const Remote& remote : remotes_) {
        if (remote.machine != wait.machine || remote.stallBattle != *running_) continue;
        const auto left = std::chrono::milliseconds(settings_.silenceMs) - (now - remote.movedAt);
        wait.dropIn = std::max(std::chrono::milliseconds(0),
                               std::chrono::duration_cast<std::chrono::milliseconds>(left));
    }
    return wait;
}

TickCommand Session::RunTick(const TickCommand& localSample) {
    if (++ticksSinceDelay_ >= kTicksBetweenDelayChanges) AdaptDelay();
    const TickCommand agreed = Running().RunTick(localSample);
    ++ticksRun_;
    FlushCommands(true);
    enet_host_flush(host_.get());
    return agreed;
}

void Session::AdaptDelay() {
    ticksSinceDelay_ = 0;
    Running().SetDelay(InputDelayFor(RoundTrip(), settings_.ticksPerSecond));
}

std::uint32_t Session::RoundTrip() const {
    if (server_) return server_->roundTripTime + othersTrip_;
    std::uint32_t roundTrip = 0;
    for (const Remote& remote : remotes_)
        if (remote.machine != 0) roundTrip = std::max(roundTrip, remote.peer->roundTripTime);
    return roundTrip;
}

void Session::SendHello() {
    SendBytes(server_, kSessionChannel, Encode(Hello{settings_.seats}, settings_.protocolVersion));
}

void Session::SendTrips() {
    const Clock::time_point now = Clock::now();
    if (now - tripsSentAt_ < std::chrono::milliseconds(500)) return;
    tripsSentAt_ = now;
    if (phase_ == Phase::Connecting) {
        // A welcome held up on a lossy link holds up all the host sends behind it, and this
        // machine would send nothing the host hears: the hello again says it is still here.
        if (server_ && server_->state == ENET_PEER_STATE_CONNECTED) SendHello();
        return;
    }
    if (!isHost_)
        return SendBytes(server_, kLockstepChannel, Encode(Trip{}), ENET_PACKET_FLAG_UNSEQUENCED);
    for (const Remote& to : remotes_) {
        if (to.machine == 0) continue;
        std::uint32_t others = 0;
        for (const Remote& other : remotes_)
            if (other.machine != 0 && other.peer != to.peer)
                others = std::max(others, other.peer->roundTripTime);
        SendBytes(to.peer, kLockstepChannel, Encode(Trip{std::uint16_t(std::min(others, 60000u))}),
                  ENET_PACKET_FLAG_UNSEQUENCED);
    }
}

void Session::TickDigest(std::uint64_t digest) {
    if (!running_ || phase_ != Phase::Battle) return;
    const std::uint32_t tick = NextTick() - 1;
    NoteDigest(std::nullopt, tick, digest);
    if (!running_) return; // stopped
    if (tick % std::uint32_t(settings_.digestEvery) == 0) {
        // A lost digest only leaves one tick unchecked; the next comes soon.
        const Digest message{*running_, tick, digest};
        for (const std::uint8_t machine : Running().Peers())
            SendBytes(PeerOf(machine), kLockstepChannel, Encode(message),
                      ENET_PACKET_FLAG_UNSEQUENCED);
    }
}

void Session::Stop(std::uint32_t tick) {
    if (!running_ || desyncTick_) return;
    desyncTick_ = tick;
    message_ = "The machines disagree from tick " + std::to_string(tick) + ": battle stopped";
    if (fault_.empty()) fault_ = message_;
    const ReturnToMenu stop{*running_, StopReason::Desync, tick};
    if (isHost_)
        SendToAll(kSessionChannel, stop);
    else
        SendTo(server_, kSessionChannel, stop);
    EndBattle();
}

void Session::EndBattle() {
    if (!running_) return;
    // The others may still lack ticks up to the one that ended it here: they are offered a while.
    Running().Leave(Clock::now());
    running_.reset();
    if (phase_ == Phase::Battle) phase_ = Phase::Menu;
}

// A connection is a slot: one that has not said hello in time goes, so that idle ones cannot
// fill the session.
void Session::DropUnwelcomed() {
    if (!isHost_) return;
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

// ENet answers for a machine that polls but no longer runs its battle, so it is never silent;
// one whose commands have not moved for the silence time while we wait for them goes as a
// silent one does.
void Session::DropStalled() {
    if (!isHost_ || !running_) return;
    const BattleExchange& battle = Running();
    const Clock::time_point now = Clock::now();
    std::vector<ENetPeer*> gone;
    for (Remote& remote : remotes_) {
        const std::uint8_t seats = battle.SeatsOf(remote.machine);
        if (seats == 0) continue;
        const std::uint32_t held = battle.Steps().HeldUntil(seats);
        if (remote.stallBattle != *running_ || held != remote.heldSeen) {
            remote.stallBattle = *running_;
            remote.heldSeen = held;
            remote.movedAt = now;
            continue;
        }
        const bool waitedFor = held <= battle.Steps().NextTick();
        // Over a lossy link a welcome and the start behind it can take seconds to arrive: a
        // machine not yet heard from since its welcome gets the joiner's own wait for it.
        const auto limit = std::chrono::milliseconds(
            remote.answered ? settings_.silenceMs : settings_.welcomeMs + settings_.silenceMs);
        if (waitedFor && now - remote.movedAt > limit) gone.push_back(remote.peer);
    }
    for (ENetPeer* peer : gone) {
        Disconnected(peer);
        enet_peer_disconnect_now(peer, 0);
    }
}

void Session::DropSilent() {
    if (phase_ == Phase::Ended || phase_ == Phase::Connecting) return;
    if (server_) {
        if (Silent(server_, hostHeard_))
            Fail("Lost the host: nothing heard for " + std::to_string(settings_.silenceMs / 1000) +
                 " s");
        return;
    }
    std::vector<ENetPeer*> gone;
    for (const Remote& remote : remotes_)
        if (Silent(remote.peer, remote.heard)) gone.push_back(remote.peer);
    for (ENetPeer* peer : gone) {
        Disconnected(peer);
        enet_peer_reset(peer);
    }
}

// Silent: no packet of its own and no acknowledgement of ours for the whole time. ENet counts only
// acknowledgements, which between battles come only for its pings, which it sends again ever
// later when they are lost.
bool Session::Silent(const ENetPeer* peer, Clock::time_point heard) const {
    const enet_uint32 now = enet_time_get();
    const bool noAcknowledgement =
        now - peer->lastReceiveTime > settings_.silenceMs && now > peer->lastReceiveTime;
    return peer->state == ENET_PEER_STATE_CONNECTED && noAcknowledgement &&
           Clock::now() - heard > std::chrono::milliseconds(settings_.silenceMs);
}

void Session::Leave(const std::string& fault) {
    if (phase_ == Phase::Ended || !host_) return;
    if (!fault.empty()) {
        message_ = fault;
        if (fault_.empty()) fault_ = fault;
    }
    SendToAll(kSessionChannel, Goodbye{});
    for (Remote& remote : remotes_)
        enet_peer_disconnect_later(remote.peer, 0);
    if (server_) enet_peer_disconnect_later(server_, 0);
    // A moment for the goodbyes to arrive (and be sent again if lost), then go regardless.
    const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.goodbyeMs);
    ENetEvent event;
    while (Clock::now() < deadline && enet_host_service(host_.get(), &event, 10) >= 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        bool anyConnected = false;
        for (std::size_t n = 0; n < host_->peerCount; ++n)
            anyConnected = anyConnected || host_->peers[n].state != ENET_PEER_STATE_DISCONNECTED;
        if (!anyConnected) break;
    }
    phase_ = Phase::Ended;
    if (message_.empty()) message_ = "Left the session";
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

std::uint64_t Session::BytesSent() const {
    return host_->totalSentData + bareSent_;
}
std::uint64_t Session::BytesReceived() const {
    return host_->totalReceivedData;
}

void Session::SendTo(ENetPeer* peer, int channel, const net::Message& message) {
    SendBytes(peer, channel, Encode(message));
}

void Session::SendBytes(ENetPeer* peer, int channel, const std::vector<std::uint8_t>& bytes,
                        std::uint32_t flags) {
    if (!peer) return;
    if (flags & ENET_PACKET_FLAG_UNSEQUENCED) {
        if (SendBare(*host_, *peer, bytes)) {
            bareSent_ += bytes.size();
            payloadSent_ += bytes.size();
        }
        return;
    }
    EnetPacketPtr packet(enet_packet_create(bytes.data(), bytes.size(), flags));
    if (packet && enet_peer_send(peer, std::uint8_t(channel), packet.get()) == 0) {
        packet.release(); // ENet owns it once queued
        payloadSent_ += bytes.size();
    }
}

void Session::SendToAll(int channel, const net::Message& message) {
    if (!isHost_) return SendTo(server_, channel, message);
    for (const Remote& remote : remotes_)
        if (remote.machine != 0) SendTo(remote.peer, channel, message);
}

void Session::FlushCommands(bool ticked) {
    const Clock::time_point now = Clock::now();
    for (auto it = battles_.begin(); it != battles_.end();) {
        BattleExchange& battle = it->second;
        for (const auto& [machine, bundle] : battle.Flush(now, ticked && running_ == it->first))
            SendBytes(PeerOf(machine), kLockstepChannel, Encode(bundle),
                      ENET_PACKET_FLAG_UNSEQUENCED);
        it = battle.Over(now) ? battles_.erase(it) : std::next(it);
    }
}

void Session::BroadcastRoster() {
    for (const Remote& remote : remotes_)
        if (remote.machine != 0) SendTo(remote.peer, kSessionChannel, roster_);
}

std::uint8_t Session::FreeSeats() const {
    std::uint8_t taken = 0;
    for (const RosterEntry& entry : roster_.machines)
        taken |= entry.seats;
    return std::uint8_t(kAllSeats & ~taken);
}

Session::Remote* Session::RemoteOf(const ENetPeer* peer) {
    for (Remote& remote : remotes_)
        if (remote.peer == peer) return &remote;
    return nullptr;
}

std::string Session::RosterLine() const {
    std::string line = isHost_ ? "Hosting" : "Joined";
    line += " on port " + std::to_string(isHost_ ? Port() : settings_.port) + ":";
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
