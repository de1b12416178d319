// Sessions over real ENet on 127.0.0.1, every machine in this process, each running a fake
// deterministic battle: they must agree tick by tick, and refuse, drop and survive as promised.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <span>
#include <thread>

#include "RawClient.h"
#include "net/Session.h"

using namespace net;

namespace {

using Clock = std::chrono::steady_clock;

// One machine: its session and a stand-in battle whose state folds in every agreed command.
struct Player {
    std::unique_ptr<Session> session;
    bool frozen = false;  // stops polling, as a machine that hangs
    bool stalled = false; // polls (so ENet answers for it) but runs no tick
    std::uint32_t samples = 0;
    std::uint64_t state = 0;
    std::vector<std::uint64_t> states;
    std::vector<std::uint8_t> rules;        // of the last battle started
    std::optional<std::uint32_t> divergeAt; // its battle goes its own way from this tick
    std::optional<std::uint32_t> escapeAt;  // a sample taken at this tick presses Escape
    std::optional<std::uint32_t> endedAt;   // the tick whose agreed Escape ended the battle
    int starts = 0;                         // battles entered

    void Frame() {
        if (frozen || !session) return;
        session->Poll();
        if (auto start = session->TakeStart()) {
            ++starts;
            state = start->randomState;
            rules = start->rules;
        }
        if (stalled || !session->TickReady()) return;
        TickCommand sample;
        for (int seat = 0; seat < kPlayerCount; ++seat)
            if (session->Seats() & (1u << seat))
                sample.Players[std::size_t(seat)].Actions = std::uint8_t((samples / 4 + seat) % 32);
        const std::uint32_t tick = session->NextTick();
        sample.Escape = escapeAt == tick;
        ++samples;
        const TickCommand agreed = session->RunTick(sample);
        for (const ShipCommand& player : agreed.Players)
            state = (state ^ player.Actions) * 1099511628211ull;
        if (divergeAt && tick >= *divergeAt) state ^= 1;
        states.push_back(state);
        // In lockstep every tick is confirmed as it runs.
        while (const auto confirmed = session->TakeConfirmed())
            session->TickDigest(confirmed->first, state);
        if (agreed.Escape) {
            endedAt = tick;
            session->EndBattle();
        }
    }
};

SessionSettings Quick() {
    SessionSettings settings;
    settings.port = 0;
    settings.connectTimeoutMs = 2000;
    settings.silenceMs = 1000;
    settings.welcomeMs = 1500;
    settings.helloMs = 500;
    return settings;
}

class NetSession : public ::testing::Test {
  protected:
    Player& Host(std::uint8_t seats = 0, std::uint32_t helloMs = Quick().helloMs) {
        SessionSettings settings = Quick();
        settings.seats = seats;
        settings.helloMs = helloMs;
        players.push_back(std::make_unique<Player>());
        players.back()->session = Session::Host(settings);
        return *players.back();
    }
    // Joins the first player's session, polling every machine meanwhile.
    Player& Join(std::uint8_t seats = 0, std::uint8_t version = kProtocolVersion) {
        SessionSettings settings = Quick();
        settings.port = players[0]->session->Port();
        settings.seats = seats;
        settings.protocolVersion = version;
        players.push_back(std::make_unique<Player>());
        Player& joiner = *players.back();
        joiner.session = Session::Join(settings);
        RunUntil([&] { return joiner.session->CurrentPhase() != Session::Phase::Connecting; });
        return joiner;
    }
    // Polls every machine until `done`, for at most 20 s of real time.
    template <typename Done> bool RunUntil(Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            for (auto& player : players)
                player->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool RunTicks(std::size_t ticks) {
        return RunUntil([&] {
            for (auto& player : players)
                if (!player->frozen && player->states.size() < ticks) return false;
            return true;
        });
    }
    void ExpectSameStates(const Player& a, const Player& b, std::size_t atLeast) {
        const std::size_t common = std::min(a.states.size(), b.states.size());
        ASSERT_GE(common, atLeast);
        for (std::size_t tick = 0; tick < common; ++tick)
            ASSERT_EQ(a.states[tick], b.states[tick]) << "tick " << tick;
    }

    std::vector<std::unique_ptr<Player>> players;
};

} // namespace

TEST_F(NetSession, FourMachinesPlayTheSameBattle) {
    Player& host = Host(0b0001);
    Join(0b0010);
    Join(0b0100);
    Join(0b1000);
    for (auto& player : players)
        ASSERT_EQ(player->session->CurrentPhase(), Session::Phase::Menu);
    ASSERT_TRUE(
        RunUntil([&] { return players[3]->session->CurrentRoster().machines.size() == 4; }));
    host.session->StartBattle(12345);
    ASSERT_TRUE(RunTicks(600));
    for (auto& player : players) {
        ExpectSameStates(host, *player, 600);
        EXPECT_EQ(player->session->Counters().malformed, 0u);
        EXPECT_EQ(player->session->Counters().refused.Total(), 0u);
        EXPECT_FALSE(player->session->DesyncTick());
    }
    // A digest every 15 ticks, each way between the host and every joined machine.
    EXPECT_GE(host.session->Counters().digestsMatched, 3u * 600u / 15u);
    EXPECT_GE(players[1]->session->Counters().digestsMatched, 600u / 15u);
}

TEST_F(NetSession, TwoMachinesNeedNoOptionsAndEscapeEndsTheBattleOnBothAtOneTick) {
    Player& host = Host();
    Player& joiner = Join();
    EXPECT_EQ(host.session->Seats(), 0b0101);
    EXPECT_EQ(joiner.session->Seats(), 0b1010);
    host.session->StartBattle(7);
    ASSERT_TRUE(RunTicks(100));
    joiner.escapeAt = joiner.session->NextTick() + 5;
    ASSERT_TRUE(RunUntil([&] { return host.endedAt && joiner.endedAt; }));
    EXPECT_EQ(*host.endedAt, *joiner.endedAt);
    EXPECT_GE(*host.endedAt, *joiner.escapeAt);
    ExpectSameStates(host, joiner, *host.endedAt);
    EXPECT_EQ(host.session->CurrentPhase(), Session::Phase::Menu);
    EXPECT_EQ(joiner.session->CurrentPhase(), Session::Phase::Menu);

    // The next battle starts on both as well, with the rules the host gave it.
    host.states.clear();
    joiner.states.clear();
    const std::vector<std::uint8_t> rules = {3, 0, 0xFF};
    host.session->StartBattle(8, rules);
    ASSERT_TRUE(RunTicks(50));
    ExpectSameStates(host, joiner, 50);
    EXPECT_EQ(host.rules, rules);
    EXPECT_EQ(joiner.rules, rules);
}

TEST_F(NetSession, JoiningFailsWithAClearMessage) {
    Player& host = Host(0b0101);
    struct Case {
        const char* what;
        std::uint8_t seats;
        std::uint8_t version;
        const char* message;
    } const cases[] = {
        {"another version", 0, kProtocolVersion + 1, "another version"},
        {"a seat the host has", 0b0001, kProtocolVersion, "taken"},
        {"a seat the host has and a free one", 0b0011, kProtocolVersion, "taken"},
        {"every seat", 0b1111, kProtocolVersion, "taken"},
    };
    for (const Case& c : cases) {
        Player& joiner = Join(c.seats, c.version);
        EXPECT_EQ(joiner.session->CurrentPhase(), Session::Phase::Ended) << c.what;
        EXPECT_NE(joiner.session->Message().find(c.message), std::string::npos)
            << c.what << ": " << joiner.session->Message();
    }
    Join(0b1010);
    Player& extra = Join(0);
    EXPECT_EQ(extra.session->CurrentPhase(), Session::Phase::Ended);
    EXPECT_NE(extra.session->Message().find("full"), std::string::npos) << extra.session->Message();
    EXPECT_EQ(host.session->CurrentRoster().machines.size(), 2u);

    SessionSettings nobody = Quick();
    nobody.port = host.session->Port();
    players.clear(); // the host is gone: nothing answers on that port
    nobody.connectTimeoutMs = 500;
    const auto unreachable = Session::Join(nobody);
    const auto started = Clock::now();
    EXPECT_FALSE(unreachable->WaitUntilJoined());
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    EXPECT_NE(unreachable->Message().find("No answer"), std::string::npos)
        << unreachable->Message();
}

TEST_F(NetSession, ASilentMachineIsDroppedAndTheOthersPlayOn) {
    Player& host = Host(0b0001);
    Player& staying = Join(0b0010);
    Player& leaving = Join(0b0100);
    host.session->StartBattle(1);
    ASSERT_TRUE(RunTicks(100));
    leaving.frozen = true;
    const std::size_t before = host.states.size();
    ASSERT_TRUE(RunUntil([&] { return host.states.size() > before + 300; }));
    ASSERT_TRUE(RunUntil([&] { return staying.states.size() >= host.states.size(); }));
    ExpectSameStates(host, staying, before + 300);
    EXPECT_EQ(host.session->CurrentRoster().machines.size(), 2u);
    EXPECT_EQ(staying.session->CurrentRoster().machines.size(), 2u);
}

TEST_F(NetSession, ALateJoinerWaitsForTheNextBattle) {
    Player& host = Host(0b0001);
    Player& first = Join(0b0010);
    host.session->StartBattle(1);
    ASSERT_TRUE(RunTicks(60));
    Player& late = Join(0b0100);
    ASSERT_EQ(late.session->CurrentPhase(), Session::Phase::Menu);
    ASSERT_TRUE(RunUntil([&] { return host.states.size() >= 200 && first.states.size() >= 200; }));
    EXPECT_TRUE(late.states.empty());
    ExpectSameStates(host, first, 200);
    first.escapeAt = first.session->NextTick() + 2;
    ASSERT_TRUE(RunUntil([&] { return host.endedAt && first.endedAt; }));
    for (auto& player : players)
        player->states.clear();
    host.session->StartBattle(2);
    ASSERT_TRUE(RunTicks(100));
    ExpectSameStates(host, late, 100);
    ExpectSameStates(host, first, 100);
}

TEST_F(NetSession, ADesyncStopsEveryMachineNamingTheTick) {
    Player& host = Host(0b0001);
    Join(0b0010);
    Player& odd = Join(0b0100);
    host.session->StartBattle(1);
    odd.divergeAt = 150;
    ASSERT_TRUE(RunUntil([&] {
        for (auto& player : players)
            if (!player->session->DesyncTick()) return false;
        return true;
    }));
    for (auto& player : players) {
        EXPECT_GE(*player->session->DesyncTick(), 150u);
        EXPECT_LT(*player->session->DesyncTick(), 150u + 2u * 15u) << "a digest may be lost";
        EXPECT_EQ(player->session->CurrentPhase(), Session::Phase::Menu);
        EXPECT_NE(player->session->Message().find("tick"), std::string::npos);
    }
}

TEST_F(NetSession, ForgedCommandsAndGarbageAreCountedAndTheBattleGoesOn) {
    Player& host = Host(0b0001);
    Player& joiner = Join(0b0010);
    host.session->StartBattle(3);
    ASSERT_TRUE(RunTicks(30));

    // An intruder joins honestly (seat 3, so it waits for the next battle), then lies.
    const EnetLibrary library;
    RawClient intruder(host.session->Port());
    bool helloSent = false;
    ASSERT_TRUE(RunUntil([&] {
        intruder.Service();
        if (intruder.connected && !helloSent) {
            intruder.Send(Hello{0b0100}, 1);
            helloSent = true;
        }
        return intruder.Heard<Welcome>() != nullptr;
    }));

    // Raw datagrams at the host's port, beside the lies inside the session.
    const ENetSocket raw = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = host.session->Port();
    std::uint32_t noise = 12345;
    const std::uint32_t tick = host.session->NextTick();
    for (int n = 0; n < 200; ++n) {
        std::vector<std::uint8_t> bytes(std::size_t(1 + n % 60));
        for (auto& byte : bytes)
            byte = std::uint8_t((noise = noise * 1103515245u + 12345u) >> 24);
        ENetBuffer buffer{bytes.data(), bytes.size()};
        enet_socket_send(raw, &address, &buffer, 1);
        intruder.SendBytes(bytes, std::uint8_t(n % 2));
        intruder.Send(Bundle{1, 0, tick + std::uint32_t(n), {{0b0010, {TickCommand{}}}}});
        // Digests that disagree, and a stop, from a machine with no part in the battle.
        intruder.Send(Digest{1, tick + std::uint32_t(n), 0xBAD}, 1);
        intruder.Send(ReturnToMenu{1, StopReason::Desync, tick + std::uint32_t(n)});
    }
    intruder.Send(Bundle{1, 0, 0, {{0b0100, {TickCommand{}}}}});
    enet_socket_destroy(raw);

    const std::size_t before = host.states.size();
    ASSERT_TRUE(RunUntil([&] {
        intruder.Service();
        return host.states.size() > before + 300 && joiner.states.size() > before + 300;
    }));
    ExpectSameStates(host, joiner, before + 300);
    const SessionCounters& counters = host.session->Counters();
    EXPECT_EQ(counters.refused[Refusal::Forged], 200u);
    EXPECT_GT(counters.malformed, 150u); // a few random packets may pass as a hello
    EXPECT_EQ(counters.refused[Refusal::NotInBattle], 200u + 200u + 1u);
    EXPECT_FALSE(host.session->DesyncTick());
    EXPECT_FALSE(joiner.session->DesyncTick());
    EXPECT_EQ(joiner.session->Counters().refused.Total(), 0u) << "lies are not relayed";
}

// A host may drop a connection whose hello is slow to come: the joiner connects again while its
// wait lasts, and gets in.
TEST_F(NetSession, AJoinerDroppedBeforeItsHelloArrivedConnectsAgain) {
    const EnetLibrary library;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    const EnetHostPtr fakeHost(enet_host_create(&address, 4, 2, 0, 0));
    ASSERT_TRUE(fakeHost);
    ENetAddress bound{};
    ASSERT_EQ(enet_socket_get_address(fakeHost->socket, &bound), 0);
    SessionSettings settings = Quick();
    settings.port = bound.port;
    auto joiner = Session::Join(settings);
    int connections = 0;
    ASSERT_TRUE(RunUntil([&] {
        joiner->Poll();
        ENetEvent event;
        while (enet_host_service(fakeHost.get(), &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT && ++connections == 1)
                enet_peer_disconnect_now(event.peer, 0); // as if 3 s had passed without hello
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            const Decoded decoded = Decode(std::span(event.packet->data, event.packet->dataLength));
            if (decoded.message && std::holds_alternative<Hello>(*decoded.message)) {
                const auto welcome = Encode(Welcome{2, 0b0010, MakeSecret(7), 0});
                enet_peer_send(
                    event.peer, 0,
                    enet_packet_create(welcome.data(), welcome.size(), ENET_PACKET_FLAG_RELIABLE));
            }
            enet_packet_destroy(event.packet);
        }
        return joiner->CurrentPhase() != Session::Phase::Connecting;
    }));
    EXPECT_EQ(joiner->CurrentPhase(), Session::Phase::Menu) << joiner->Message();
    EXPECT_EQ(connections, 2);
    EXPECT_EQ(joiner->Seats(), 0b0010);
}

TEST_F(NetSession, BareDatagramsAreTakenOnlyFromAConnectedMachinesAddress) {
    // Commands, digests and stops travel as bare datagrams: one from another address, however
    // well made, never reaches the session, and nothing of it is counted.
    Player& host = Host(0b0001);
    Player& joiner = Join(0b0010);
    host.session->StartBattle(5); // battle 1
    ASSERT_TRUE(RunTicks(30));
    const EnetLibrary library;
    const ENetSocket stranger = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    const std::uint32_t tick = host.session->NextTick();
    const SessionCounters before = host.session->Counters();
    for (Player* to : {&host, &joiner}) {
        address.port = to->session->Port();
        for (std::uint32_t n = 0; n < 100; ++n) {
            TickCommand lie;
            lie.Players = {ShipCommand{31}, ShipCommand{31}, ShipCommand{31}, ShipCommand{31}};
            for (const Message& message :
                 {Message{Bundle{1, tick + n, tick + n, {{0b0001, {lie}}, {0b0010, {lie}}}}},
                  Message{Digest{1, tick + n, 0xBAD}},
                  Message{ReturnToMenu{1, StopReason::Desync, tick + n}}}) {
                std::vector<std::uint8_t> bytes = Encode(message);
                ENetBuffer buffer{bytes.data(), bytes.size()};
                enet_socket_send(stranger, &address, &buffer, 1);
            }
        }
    }
    enet_socket_destroy(stranger);
    ASSERT_TRUE(RunTicks(tick + 120));
    ExpectSameStates(host, joiner, tick + 120);
    EXPECT_FALSE(host.session->DesyncTick());
    EXPECT_FALSE(joiner.session->DesyncTick());
    EXPECT_EQ(host.session->CurrentPhase(), Session::Phase::Battle);
    EXPECT_EQ(host.session->Counters().malformed, before.malformed);
    EXPECT_EQ(host.session->Counters().refused.Total(), before.refused.Total());
    EXPECT_EQ(joiner.session->Counters().refused.Total(), 0u);
}

TEST_F(NetSession, IdleConnectionsNeitherKeepOthersOutNorStay) {
    const EnetLibrary library;
    // Long enough for the machines below to join while the idle connections are still there.
    Player& host = Host(0b0001, 3000);
    // Eight connections that never say hello, as many as the host once had room for.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int n = 0; n < 8; ++n)
        idle.push_back(std::make_unique<RawClient>(host.session->Port()));
    auto serviceIdle = [&] {
        for (auto& client : idle)
            client->Service();
    };
    ASSERT_TRUE(RunUntil([&] {
        serviceIdle();
        return std::all_of(idle.begin(), idle.end(), [](auto& c) { return c->connected; });
    }));
    // Real machines still get in, up to four, and a fifth hears why not.
    for (std::uint8_t seat : {0b0010, 0b0100, 0b1000}) {
        Player& joiner = Join(seat);
        ASSERT_EQ(joiner.session->CurrentPhase(), Session::Phase::Menu)
            << joiner.session->Message();
    }
    Player& fifth = Join(0);
    EXPECT_EQ(fifth.session->CurrentPhase(), Session::Phase::Ended);
    EXPECT_EQ(fifth.session->Message(), "The session is full");
    // Those that said nothing are sent away after the hello time; the machines stay.
    ASSERT_TRUE(RunUntil([&] {
        serviceIdle();
        return std::all_of(idle.begin(), idle.end(), [](auto& c) { return c->disconnected; });
    }));
    EXPECT_EQ(host.session->CurrentRoster().machines.size(), 4u);
}

TEST_F(NetSession, AMachineWhoseCommandsStallIsDroppedAndTheOthersPlayOn) {
    Player& host = Host(0b0001);
    Player& staying = Join(0b0010);
    Player& stalled = Join(0b0100);
    ASSERT_TRUE(RunUntil([&] { return stalled.session->CurrentRoster().machines.size() == 3; }));
    host.session->StartBattle(1);
    ASSERT_TRUE(RunTicks(100));
    // It keeps polling, so ENet answers for it: it is never silent.
    stalled.stalled = true;
    const std::size_t before = host.states.size();
    ASSERT_TRUE(RunUntil([&] { return host.states.size() > before + 300; }));
    ASSERT_TRUE(RunUntil([&] { return staying.states.size() >= host.states.size(); }));
    ExpectSameStates(host, staying, before + 300);
    EXPECT_EQ(host.session->CurrentRoster().machines.size(), 2u);
}

TEST_F(NetSession, TheFirstCauseIsKeptAndCountersAreRunningTotals) {
    Player& host = Host(0b0001);
    Join(0b0010);
    Player& odd = Join(0b0100);
    host.session->StartBattle(1);
    ASSERT_TRUE(RunTicks(200));
    const std::uint64_t matched = host.session->Counters().digestsMatched;
    EXPECT_GE(matched, 2u * 200u / 15u);
    // A machine that leaves takes none of the matches it made with it.
    odd.session->Leave();
    ASSERT_TRUE(RunUntil([&] { return host.session->CurrentRoster().machines.size() == 2; }));
    EXPECT_GE(host.session->Counters().digestsMatched, matched);

    // A desync, then the host ends the session: the desync stays the cause on the joiner.
    Player& joiner = *players[1];
    joiner.divergeAt = joiner.session->NextTick() + 10;
    ASSERT_TRUE(RunUntil([&] { return joiner.session->DesyncTick().has_value(); }));
    host.session->Leave();
    ASSERT_TRUE(RunUntil([&] { return joiner.session->CurrentPhase() == Session::Phase::Ended; }));
    EXPECT_EQ(joiner.session->Message(), "The host ended the session");
    EXPECT_NE(joiner.session->Fault().find("disagree"), std::string::npos)
        << joiner.session->Fault();
    EXPECT_GT(joiner.session->TicksRun(), 200u);
}

TEST_F(NetSession, AnEndWithoutFaultLeavesNoFaultAndNoBattleIsSeen) {
    Player& host = Host();
    Player& joiner = Join();
    host.session->Leave();
    ASSERT_TRUE(RunUntil([&] { return joiner.session->CurrentPhase() == Session::Phase::Ended; }));
    EXPECT_EQ(joiner.session->Message(), "The host ended the session");
    EXPECT_EQ(joiner.session->Fault(), "");
    EXPECT_EQ(joiner.session->TicksRun(), 0u) << "nothing played: the driver reports it";
}

TEST_F(NetSession, LeavingDoesNotWaitLongForAMachineThatNeverAnswers) {
    Player& host = Host();
    Player& joiner = Join();
    joiner.frozen = true; // never acknowledges the goodbye
    const auto started = Clock::now();
    host.session->Leave();
    // Half a second at most; before, the wait was 1.5 s.
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(1000));
    EXPECT_EQ(host.session->CurrentPhase(), Session::Phase::Ended);
}

// The machines in a battle are those at its start: one that takes a dropped machine's players
// while it runs has no part in it, so its digests cannot stop it.
TEST_F(NetSession, AMachineTakingADroppedMachinesPlayersMidBattleHasNoPartInIt) {
    Player& host = Host(0b0001);
    Player& joiner = Join(0b0010);
    Player& leaving = Join(0b0100);
    host.session->StartBattle(5);
    ASSERT_TRUE(RunTicks(60));
    leaving.frozen = true;
    ASSERT_TRUE(RunUntil([&] { return host.session->CurrentRoster().machines.size() == 2; }));

    RawClient stranger(host.session->Port());
    bool helloSent = false;
    ASSERT_TRUE(RunUntil([&] {
        stranger.Service();
        if (stranger.connected && !helloSent) {
            stranger.Send(Hello{0b0100});
            helloSent = true;
        }
        return host.session->CurrentRoster().machines.size() == 3;
    }));
    const std::uint32_t tick = host.session->NextTick();
    for (std::uint32_t n = 0; n < 100; ++n)
        stranger.Send(Digest{1, tick + n, 0xBAD});
    stranger.Send(ReturnToMenu{1, StopReason::Desync, tick});
    const std::size_t before = host.states.size();
    ASSERT_TRUE(RunUntil([&] {
        stranger.Service();
        return host.states.size() > before + 200 && joiner.states.size() > before + 200;
    }));
    ExpectSameStates(host, joiner, before + 200);
    EXPECT_FALSE(host.session->DesyncTick());
    EXPECT_FALSE(joiner.session->DesyncTick());
    EXPECT_EQ(host.session->Counters().refused[Refusal::NotInBattle], 101u);
}

namespace {

// A relay on 127.0.0.1 between one joiner and the host. The host sees the relay's back socket
// as the joiner's address and port, so whatever anyone else sends into the relay reaches the
// host from the joiner's own address: a forgery, as the host sees it, with no raw sockets.
struct Relay {
    explicit Relay(std::uint16_t hostPort) {
        enet_address_set_host(&host, "127.0.0.1");
        host.port = hostPort;
        for (ENetSocket* socket : {&front, &back}) {
            *socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
            ENetAddress any{};
            enet_address_set_host(&any, "127.0.0.1");
            enet_socket_bind(*socket, &any);
            enet_socket_set_option(*socket, ENET_SOCKOPT_NONBLOCK, 1);
        }
    }
    ~Relay() {
        enet_socket_destroy(front);
        enet_socket_destroy(back);
    }
    std::uint16_t Port() const {
        ENetAddress address{};
        enet_socket_get_address(front, &address);
        return address.port;
    }
    void Pump() {
        std::uint8_t data[2048];
        ENetBuffer buffer{data, sizeof data};
        ENetAddress from{};
        for (int length; (length = enet_socket_receive(front, &from, &buffer, 1)) > 0;) {
            if (!client) client = from; // the joiner; anyone else is a forger
            if (hold && hold(std::span(data, std::size_t(length)))) {
                held.emplace_back(data, data + length);
                continue;
            }
            ENetBuffer out{data, std::size_t(length)};
            enet_socket_send(back, &host, &out, 1);
        }
        for (int length; (length = enet_socket_receive(back, &from, &buffer, 1)) > 0;) {
            if (holdBack && holdBack(std::span(data, std::size_t(length)))) {
                heldBack.emplace_back(data, data + length);
                continue;
            }
            ENetBuffer out{data, std::size_t(length)};
            if (client) enet_socket_send(front, &*client, &out, 1);
        }
    }
    // The same toward the joiner.
    void ReleaseBack() {
        for (std::vector<std::uint8_t>& bytes : heldBack) {
            ENetBuffer out{bytes.data(), bytes.size()};
            if (client) enet_socket_send(front, &*client, &out, 1);
        }
        heldBack.clear();
    }
    // Datagrams toward the host that `hold` picks wait in `held`, for Release() to send on late
    // and in their order, or to be lost.
    void Release() {
        for (std::vector<std::uint8_t>& bytes : held) {
            ENetBuffer out{bytes.data(), bytes.size()};
            enet_socket_send(back, &host, &out, 1);
        }
        held.clear();
    }
    ENetSocket front{}, back{};
    ENetAddress host{};
    std::optional<ENetAddress> client;
    std::function<bool(std::span<const std::uint8_t>)> hold;
    std::vector<std::vector<std::uint8_t>> held;
    std::function<bool(std::span<const std::uint8_t>)> holdBack;
    std::vector<std::vector<std::uint8_t>> heldBack;
};

// The kind of a bare datagram of ours (see net/BareDatagram.h): secret, then kind; 0 for ENet's.
std::uint8_t BareKind(std::span<const std::uint8_t> datagram) {
    return datagram.size() > 4 && (datagram[0] >> 6) == 1 ? datagram[4] : 0;
}

std::uint8_t KindOf(const Message& message) {
    return Encode(message)[3];
}

} // namespace

TEST_F(NetSession, AForgedDatagramFromAMachinesOwnAddressChangesNothing) {
    const EnetLibrary library;
    Player& host = Host(0b0001);
    Relay relay(host.session->Port());
    SessionSettings settings = Quick();
    settings.port = relay.Port();
    settings.seats = 0b0010;
    players.push_back(std::make_unique<Player>());
    Player& joiner = *players.back();
    joiner.session = Session::Join(settings);
    ASSERT_TRUE(RunUntil([&] {
        relay.Pump();
        return joiner.session->CurrentPhase() != Session::Phase::Connecting;
    }));
    ASSERT_EQ(joiner.session->CurrentPhase(), Session::Phase::Menu) << joiner.session->Message();
    host.session->StartBattle(5); // battle 1
    ASSERT_TRUE(RunUntil([&] {
        relay.Pump();
        return host.states.size() >= 30 && joiner.states.size() >= 30;
    }));

    // Into the relay, so from the joiner's address and port: whole messages as they were once
    // sent bare, and frames with guessed secrets, of every kind that could harm.
    const ENetSocket forger = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    ENetAddress to{};
    enet_address_set_host(&to, "127.0.0.1");
    to.port = relay.Port();
    const std::uint32_t tick = host.session->NextTick();
    std::uint32_t guess = 12345;
    int sent = 0;
    for (std::uint32_t n = 0; n < 40; ++n) {
        TickCommand lie;
        lie.Escape = true;
        for (const Message& message :
             {Message{ReturnToMenu{1, StopReason::Desync, tick + n}}, Message{Goodbye{}},
              Message{Digest{1, tick + n, 0xBAD}},
              Message{Bundle{1, tick + n, tick + n, {{0b0010, {lie, lie}}}}}}) {
            std::vector<std::uint8_t> whole = Encode(message);
            guess = guess * 1664525u + 1013904223u;
            const std::uint32_t secret = MakeSecret(guess);
            std::vector<std::uint8_t> framed{std::uint8_t(secret >> 24), std::uint8_t(secret >> 16),
                                             std::uint8_t(secret >> 8), std::uint8_t(secret)};
            framed.insert(framed.end(), whole.begin() + 3, whole.end());
            for (std::vector<std::uint8_t>* bytes : {&whole, &framed}) {
                ENetBuffer buffer{bytes->data(), bytes->size()};
                enet_socket_send(forger, &to, &buffer, 1);
                ++sent;
            }
        }
        relay.Pump();
    }
    enet_socket_destroy(forger);
    const std::size_t before = host.states.size();
    ASSERT_TRUE(RunUntil([&] {
        relay.Pump();
        return host.states.size() > before + 120 && joiner.states.size() > before + 120;
    }));
    ExpectSameStates(host, joiner, before + 120);
    EXPECT_FALSE(host.session->DesyncTick());
    EXPECT_EQ(host.session->CurrentPhase(), Session::Phase::Battle);
    EXPECT_EQ(joiner.session->CurrentPhase(), Session::Phase::Battle);
    EXPECT_EQ(host.session->CurrentRoster().machines.size(), 2u);
    EXPECT_FALSE(host.endedAt);
    EXPECT_EQ(host.session->Counters().forged, std::uint64_t(sent));
}

// ENet acknowledges the host's answer to a connect once. Lost, the host holds the connection
// half made: it takes nothing from the joiner, acknowledges nothing, and answers ever more
// seldom. Here every acknowledgement of the first connection is lost: the joiner must connect
// afresh, and be in well within its wait for the welcome.
TEST_F(NetSession, AJoinerWhoseConnectionIsHalfMadeConnectsAfresh) {
    const EnetLibrary library;
    Player& host = Host(0b0001);
    Relay relay(host.session->Port());
    std::vector<std::uint32_t> connections; // the connect ids seen
    relay.hold = [&](std::span<const std::uint8_t> datagram) {
        if (BareKind(datagram) != 0) return false;
        // ENet's header: the peer (2 bytes), then its send time (2) when the top bit says so;
        // then the commands, acknowledgements first. A connect's id is 40 bytes into it.
        const std::size_t at = datagram.size() > 1 && (datagram[0] & 0x80) ? 4 : 2;
        if (datagram.size() <= at) return false;
        const int command = datagram[at] & ENET_PROTOCOL_COMMAND_MASK;
        if (command == ENET_PROTOCOL_COMMAND_CONNECT && datagram.size() >= at + 44) {
            std::uint32_t id = 0;
            for (std::size_t n = at + 40; n < at + 44; ++n)
                id = id << 8 | datagram[n];
            if (std::find(connections.begin(), connections.end(), id) == connections.end())
                connections.push_back(id);
        }
        return connections.size() == 1 && command == ENET_PROTOCOL_COMMAND_ACKNOWLEDGE;
    };
    SessionSettings settings = Quick();
    settings.port = relay.Port();
    settings.seats = 0b0010;
    players.push_back(std::make_unique<Player>());
    Player& joiner = *players.back();
    joiner.session = Session::Join(settings);
    ASSERT_TRUE(RunUntil([&] {
        relay.Pump();
        relay.held.clear(); // lost
        return joiner.session->CurrentPhase() != Session::Phase::Connecting;
    }));
    EXPECT_EQ(joiner.session->CurrentPhase(), Session::Phase::Menu) << joiner.session->Message();
    EXPECT_EQ(connections.size(), 2u);
    EXPECT_EQ(host.session->CurrentRoster().machines.size(), 2u);
}

// A leaving machine's last commands go bare, and so does a copy of its goodbye, which may come
// first. However its last datagrams fare, every machine must run each tick the leaver ran on
// the commands the leaver ran it on. Through the relay the leaver's bundles are held back from
// some tick on, until the host waits for them; then the leaver leaves. Either all it sends but
// its bare goodbyes comes after them, or its bare commands never come.
class NetLeaving : public NetSession {
  protected:
    // `heldArrive`: the held datagrams reach the host after the goodbye; else they are lost.
    void LeaveWithCommandsHeldFrom(std::size_t holdFrom, bool heldArrive) {
        auto settings = [](std::uint16_t port, std::uint8_t seats) {
            SessionSettings s = Quick();
            s.port = port;
            s.seats = seats;
            s.silenceMs = 4000; // the leaver's held commands must not get it dropped as stalled
            s.goodbyeMs = 100;  // nobody here answers while a machine leaves
            return s;
        };
        players.clear();
        players.push_back(std::make_unique<Player>());
        Player& host = *players.back();
        host.session = Session::Host(settings(0, 0b0001));
        Player& other = Join(0b0100);
        ASSERT_EQ(other.session->CurrentPhase(), Session::Phase::Menu);
        Relay relay(host.session->Port());
        players.push_back(std::make_unique<Player>());
        Player& leaver = *players.back();
        leaver.session = Session::Join(settings(relay.Port(), 0b0010));
        ASSERT_TRUE(RunUntil([&] {
            relay.Pump();
            return leaver.session->CurrentPhase() != Session::Phase::Connecting;
        }));
        ASSERT_EQ(leaver.session->CurrentPhase(), Session::Phase::Menu)
            << leaver.session->Message();
        host.session->StartBattle(std::uint32_t(holdFrom));
        ASSERT_TRUE(RunUntil([&] {
            relay.Pump();
            return leaver.states.size() >= holdFrom;
        }));

        const std::uint8_t bundle = KindOf(Bundle{}), goodbye = KindOf(Goodbye{});
        bool leaving = false, goodbyePassed = false;
        relay.hold = [&](std::span<const std::uint8_t> datagram) {
            const std::uint8_t kind = BareKind(datagram);
            if (kind == goodbye) goodbyePassed = true;
            // Leaving, everything but the goodbye waits, ENet's own too; else only the bare
            // commands go astray.
            return kind == bundle || (heldArrive && leaving && kind != goodbye);
        };
        // The host stops at a tick the leaver has run, for want of the leaver's commands.
        ASSERT_TRUE(RunUntil([&] {
            relay.Pump();
            const auto wait = host.session->Waiting();
            return wait && wait->machine == leaver.session->Machine() &&
                   leaver.states.size() > host.states.size();
        }));
        const std::vector<std::uint64_t> ran = leaver.states;
        leaving = true;
        leaver.session->Leave();
        leaver.frozen = true;

        int pumpsSinceGoodbye = 0;
        ASSERT_TRUE(RunUntil([&] {
            relay.Pump();
            // A poll of the host after the goodbye passed, then the rest.
            if (goodbyePassed && ++pumpsSinceGoodbye == 3) {
                if (heldArrive) relay.Release();
                relay.held.clear();
                relay.hold = nullptr;
            }
            return host.session->CurrentRoster().machines.size() == 2 &&
                   host.states.size() > ran.size() + 30 && other.states.size() > ran.size() + 30;
        })) << "the leaver was never dropped, or the others stopped";
        ASSERT_GT(pumpsSinceGoodbye, 2);
        for (const Player* machine : {&host, &other})
            for (std::size_t tick = 0; tick < ran.size(); ++tick)
                ASSERT_EQ(machine->states[tick], ran[tick])
                    << (machine == &host ? "host" : "other joiner") << ", tick " << tick
                    << " of the " << ran.size() << " the leaver ran";
        ExpectSameStates(host, other, ran.size() + 30);
        EXPECT_EQ(host.session->Counters().refused.Total(), 0u);
        EXPECT_FALSE(host.session->DesyncTick());
        players.clear(); // before the relay between them goes
    }

    // The same the other way: the host leaves, its last commands to the joiner held from
    // `holdFrom`, so that the joiner is behind it when its goodbye comes.
    void HostLeavesWithCommandsHeldFrom(std::size_t holdFrom, bool heldArrive) {
        auto settings = [](std::uint16_t port, std::uint8_t seats) {
            SessionSettings s = Quick();
            s.port = port;
            s.seats = seats;
            s.silenceMs = 4000;
            s.goodbyeMs = 100;
            return s;
        };
        players.clear();
        players.push_back(std::make_unique<Player>());
        Player& host = *players.back();
        host.session = Session::Host(settings(0, 0b0001));
        Relay relay(host.session->Port());
        players.push_back(std::make_unique<Player>());
        Player& joiner = *players.back();
        joiner.session = Session::Join(settings(relay.Port(), 0b0010));
        ASSERT_TRUE(RunUntil([&] {
            relay.Pump();
            return joiner.session->CurrentPhase() != Session::Phase::Connecting;
        }));
        ASSERT_EQ(joiner.session->CurrentPhase(), Session::Phase::Menu)
            << joiner.session->Message();
        host.session->StartBattle(std::uint32_t(holdFrom));
        ASSERT_TRUE(RunUntil([&] {
            relay.Pump();
            return joiner.states.size() >= holdFrom;
        }));

        const std::uint8_t bundle = KindOf(Bundle{}), goodbye = KindOf(Goodbye{});
        bool leaving = false, goodbyePassed = false;
        relay.holdBack = [&](std::span<const std::uint8_t> datagram) {
            const std::uint8_t kind = BareKind(datagram);
            if (kind == goodbye) goodbyePassed = true;
            return kind == bundle || (leaving && kind != goodbye);
        };
        // The joiner stops for want of the host's commands, the host a few ticks on.
        ASSERT_TRUE(RunUntil([&] {
            relay.Pump();
            const auto wait = host.session->Waiting();
            return wait && joiner.session->Waiting() && host.states.size() > joiner.states.size();
        }));
        const std::vector<std::uint64_t> ran = host.states;
        leaving = true;
        host.session->Leave();
        host.frozen = true;

        int pumpsSinceGoodbye = 0;
        ASSERT_TRUE(RunUntil([&] {
            relay.Pump();
            if (goodbyePassed && ++pumpsSinceGoodbye == 3) {
                if (heldArrive) relay.ReleaseBack();
                relay.heldBack.clear();
                relay.holdBack = nullptr;
            }
            return joiner.session->CurrentPhase() == Session::Phase::Ended;
        }));
        EXPECT_GT(pumpsSinceGoodbye, 2) << "ended as the host's goodbye came";
        EXPECT_EQ(joiner.session->Fault(), "");
        EXPECT_EQ(joiner.session->Message(), "The host ended the session");
        if (heldArrive)
            ASSERT_EQ(joiner.states.size(), ran.size());
        else
            ASSERT_LT(joiner.states.size(), ran.size());
        for (std::size_t tick = 0; tick < joiner.states.size(); ++tick)
            ASSERT_EQ(joiner.states[tick], ran[tick]) << "tick " << tick;
        EXPECT_EQ(joiner.session->Counters().refused.Total(), 0u);
        players.clear(); // before the relay between them goes
    }

    static constexpr std::uint32_t kForever = 60000;

    // A host, a joiner and a raw connection that says hello, never sends a command, and then
    // says `goodbye`: the host must drop it, the refusals counted, and play on with the joiner.
    void SayGoodbyeInTheFirstTick(const Goodbye& goodbye, std::uint32_t lastTicksMs,
                                  std::uint64_t refused) {
        players.clear();
        SessionSettings settings = Quick();
        settings.seats = 0b0001;
        // Only the goodbye may drop it: neither its silence nor its stall.
        settings.silenceMs = settings.welcomeMs = kForever;
        settings.lastTicksMs = lastTicksMs;
        players.push_back(std::make_unique<Player>());
        Player& host = *players.back();
        host.session = Session::Host(settings);
        Player& joiner = Join(0b0010);
        RawClient liar(host.session->Port());
        bool helloSent = false;
        ASSERT_TRUE(RunUntil([&] {
            liar.Service();
            if (liar.connected && !helloSent) {
                liar.Send(Hello{0b0100});
                helloSent = true;
            }
            return host.session->CurrentRoster().machines.size() == 3;
        }));
        host.session->StartBattle(5);
        // It never sends a command: the battle waits for it at its first tick.
        ASSERT_TRUE(RunUntil([&] {
            liar.Service();
            const auto wait = host.session->Waiting();
            return wait && wait->machine == 3;
        }));
        liar.Send(goodbye);
        ASSERT_TRUE(RunUntil([&] {
            liar.Service();
            return host.session->CurrentRoster().machines.size() == 2 && host.states.size() > 60 &&
                   joiner.states.size() > 60;
        })) << "still waiting for the machine that said goodbye";
        ExpectSameStates(host, joiner, 60);
        EXPECT_EQ(host.session->Counters().refused[Refusal::BadCommands], refused);
        EXPECT_EQ(host.session->Counters().refused.Total(), refused);
        players.clear();
    }
};

TEST_F(NetLeaving, EveryMachineRunsTheTicksALeaverRanOnItsCommands) {
    const EnetLibrary library;
    struct Case {
        const char* what;
        bool heldArrive;
    };
    const Case cases[] = {{"the goodbye overtakes the last commands", true},
                          {"the last bare commands are lost", false}};
    for (const Case& c : cases) {
        for (const std::size_t holdFrom : {15u, 40u, 75u}) {
            SCOPED_TRACE(std::string(c.what) + ", held from tick " + std::to_string(holdFrom));
            LeaveWithCommandsHeldFrom(holdFrom, c.heldArrive);
        }
    }
}

// The host's last ticks too: a joiner runs every tick the host ran before its goodbye, and
// ends as at any end, not as one that lost its host; when they never come, it waits briefly.
TEST_F(NetLeaving, AJoinerRunsTheTicksTheHostRanBeforeItsGoodbye) {
    const EnetLibrary library;
    struct Case {
        const char* what;
        bool heldArrive;
    };
    const Case cases[] = {{"the goodbye overtakes the host's last commands", true},
                          {"the host's last commands are lost", false}};
    for (const Case& c : cases) {
        for (const std::size_t holdFrom : {15u, 40u, 75u}) {
            SCOPED_TRACE(std::string(c.what) + ", held from tick " + std::to_string(holdFrom));
            HostLeavesWithCommandsHeldFrom(holdFrom, c.heldArrive);
        }
    }
}

// A goodbye's tick is the leaver's word. One beyond anything a command book takes is refused
// and the machine goes at once; one that names no battle of ours waits for nothing; one that
// names ticks whose commands never come holds the others up only for the short wait.
TEST_F(NetLeaving, AGoodbyesTickIsCheckedAndItsWaitIsShort) {
    const EnetLibrary library;
    struct Case {
        const char* what;
        Goodbye goodbye;
        std::uint32_t lastTicksMs;
        std::uint64_t refused;
    };
    const Case cases[] = {
        {"beyond the window", Goodbye{1, CommandBook::kWindow + 1}, kForever, 1},
        {"the last tick there is", Goodbye{1, UINT32_MAX}, kForever, 1},
        {"no battle", Goodbye{0, 0}, kForever, 0},
        {"a battle we never had", Goodbye{77, 5}, kForever, 0},
        {"ticks that never come", Goodbye{1, CommandBook::kWindow}, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SayGoodbyeInTheFirstTick(c.goodbye, c.lastTicksMs, c.refused);
    }
}

// Every reliable copy of a battle's start to a joiner is lost while the battle runs, as when
// ENet's resends of it come ever later on a lossy link: the joiner must still be in the battle
// soon, and take the start once, also when the reliable copy comes long after the battle.
TEST_F(NetSession, AStartWhoseReliableCopiesAreLostReachesTheJoinerOnce) {
    const EnetLibrary library;
    SessionSettings settings = Quick();
    settings.seats = 0b0001;
    settings.lingerMs = 50; // the ended battle is soon forgotten
    players.push_back(std::make_unique<Player>());
    Player& host = *players.back();
    host.session = Session::Host(settings);
    Relay relay(host.session->Port());
    settings.port = relay.Port();
    settings.seats = 0b0010;
    players.push_back(std::make_unique<Player>());
    Player& joiner = *players.back();
    joiner.session = Session::Join(settings);
    ASSERT_TRUE(RunUntil([&] {
        relay.Pump();
        return joiner.session->CurrentPhase() != Session::Phase::Connecting;
    }));
    ASSERT_EQ(joiner.session->CurrentPhase(), Session::Phase::Menu) << joiner.session->Message();
    // ENet's reliable command: its header (4 bytes) and length (2), then our message.
    const std::vector<std::uint8_t> start = Encode(StartBattle{1, 0b0011, 5, {}});
    int reliableLost = 0;
    bool reliablePassed = false;
    bool losing = true;
    relay.holdBack = [&](std::span<const std::uint8_t> datagram) {
        const auto at = std::search(datagram.begin(), datagram.end(), start.begin(), start.end());
        if (at == datagram.end() || at - datagram.begin() < 6) return false;
        if ((*(at - 6) & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_SEND_RELIABLE)
            return false;
        if (!losing) {
            reliablePassed = true;
            return false;
        }
        ++reliableLost;
        return true;
    };
    host.escapeAt = 90;
    host.session->StartBattle(5);
    ASSERT_TRUE(RunUntil([&] {
        relay.Pump();
        relay.heldBack.clear();
        return (host.endedAt && joiner.endedAt) ||
               host.session->CurrentRoster().machines.size() == 1;
    })) << "joiner states "
        << joiner.states.size();
    ASSERT_TRUE(joiner.endedAt) << "the joiner never took the start";
    EXPECT_GT(reliableLost, 0);
    EXPECT_FALSE(reliablePassed);
    ExpectSameStates(host, joiner, 90);

    // The reliable copy now comes, long after its battle has gone by.
    losing = false;
    int framesAfter = 0;
    ASSERT_TRUE(RunUntil([&] {
        relay.Pump();
        return reliablePassed && ++framesAfter > 200;
    }));
    EXPECT_EQ(joiner.starts, 1);
    EXPECT_FALSE(joiner.session->StartWaiting());
    EXPECT_EQ(joiner.session->CurrentPhase(), Session::Phase::Menu);
    EXPECT_EQ(joiner.session->Counters().refused.Total(), 0u);
    players.clear(); // before the relay between them goes
}

// A welcome whose reliable copies are lost (ENet resends them ever more seldom on a lossy
// link) reaches the joiner as the loose copy the host sends for each hello said again; the
// reliable copy that comes at last is the same, and changes nothing.
TEST_F(NetSession, AWelcomeWhoseReliableCopiesAreLostReachesTheJoinerOnce) {
    const EnetLibrary library;
    SessionSettings settings = Quick();
    settings.seats = 0b0001;
    players.push_back(std::make_unique<Player>());
    Player& host = *players.back();
    host.session = Session::Host(settings);
    Relay relay(host.session->Port());
    settings.port = relay.Port();
    settings.seats = 0b0010;
    const std::vector<std::uint8_t> welcome = Encode(net::Welcome{});
    const std::span<const std::uint8_t> header(welcome.data(), 4); // magic, version, kind
    int reliableLost = 0;
    bool reliablePassed = false;
    bool losing = true;
    relay.holdBack = [&](std::span<const std::uint8_t> datagram) {
        const auto at = std::search(datagram.begin(), datagram.end(), header.begin(), header.end());
        if (at == datagram.end() || at - datagram.begin() < 6) return false;
        if ((*(at - 6) & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_SEND_RELIABLE)
            return false;
        if (!losing) {
            reliablePassed = true;
            return false;
        }
        ++reliableLost;
        return true;
    };
    players.push_back(std::make_unique<Player>());
    Player& joiner = *players.back();
    joiner.session = Session::Join(settings);
    ASSERT_TRUE(RunUntil([&] {
        relay.Pump();
        relay.heldBack.clear();
        return joiner.session->CurrentPhase() != Session::Phase::Connecting;
    }));
    ASSERT_EQ(joiner.session->CurrentPhase(), Session::Phase::Menu) << joiner.session->Message();
    EXPECT_GT(reliableLost, 0);
    EXPECT_FALSE(reliablePassed);

    // The reliable copy comes at last; the battle then plays as ever.
    losing = false;
    host.escapeAt = 60;
    host.session->StartBattle(5);
    ASSERT_TRUE(RunUntil([&] {
        relay.Pump();
        return host.endedAt && joiner.endedAt;
    })) << "joiner states "
        << joiner.states.size();
    EXPECT_TRUE(reliablePassed);
    ExpectSameStates(host, joiner, 60);
    EXPECT_EQ(joiner.session->Counters().refused.Total(), 0u);
    EXPECT_EQ(host.session->Counters().refused.Total(), 0u);
    players.clear(); // before the relay between them goes
}

TEST_F(NetSession, AMachineJoiningIntoADroppedMachinesPlayersPlaysFromTheNextBattle) {
    Player& host = Host(0b0001);
    Player& joiner = Join(0b0010);
    Player& leaving = Join(0b1100);
    host.session->StartBattle(5); // battle 1
    ASSERT_TRUE(RunTicks(60));
    leaving.frozen = true;
    ASSERT_TRUE(RunUntil([&] { return host.session->CurrentRoster().machines.size() == 2; }));
    Player& late = Join(0b1100); // the dropped machine's players, battle 1 still running
    ASSERT_EQ(late.session->CurrentPhase(), Session::Phase::Menu) << late.session->Message();
    const std::size_t before = host.states.size();
    ASSERT_TRUE(RunUntil([&] { return host.states.size() > before + 120; }));
    EXPECT_TRUE(late.session->BattleWithoutUs());
    EXPECT_TRUE(late.states.empty()) << "it ran battle 1 as its own";
    EXPECT_EQ(late.session->CurrentPhase(), Session::Phase::Menu);
    EXPECT_EQ(host.session->Counters().refused.Total(), 0u);

    // Battle 1 ends; in battle 2 the newcomer plays its players with everyone.
    host.escapeAt = host.session->NextTick() + 5;
    ASSERT_TRUE(RunUntil([&] { return host.endedAt && joiner.endedAt; }));
    ASSERT_TRUE(RunUntil([&] {
        return host.session->CurrentPhase() == Session::Phase::Menu &&
               joiner.session->CurrentPhase() == Session::Phase::Menu;
    }));
    const std::size_t hostFrom = host.states.size();
    host.session->StartBattle(6);
    ASSERT_TRUE(RunUntil([&] { return late.states.size() >= 60; }));
    ASSERT_GE(host.states.size(), hostFrom + 60);
    for (std::size_t tick = 0; tick < 60; ++tick)
        ASSERT_EQ(late.states[tick], host.states[hostFrom + tick]) << "battle 2, tick " << tick;
    EXPECT_FALSE(late.session->BattleWithoutUs());
}

TEST_F(NetSession, FortyIdleConnectionsDoNotKeepARealJoinerOut) {
    const EnetLibrary library;
    Player& host = Host(0b0001, 3000);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int n = 0; n < 40; ++n)
        idle.push_back(std::make_unique<RawClient>(host.session->Port()));
    // Every slot the host has is tried at once, and kept busy while the joiner comes.
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    ASSERT_TRUE(RunUntil([&] {
        for (auto& client : idle)
            client->Service();
        return Clock::now() > until;
    }));
    SessionSettings settings = Quick();
    settings.port = host.session->Port();
    settings.seats = 0b0010;
    players.push_back(std::make_unique<Player>());
    Player& joiner = *players.back();
    joiner.session = Session::Join(settings);
    ASSERT_TRUE(RunUntil([&] {
        for (auto& client : idle)
            client->Service();
        return joiner.session->CurrentPhase() != Session::Phase::Connecting;
    }));
    EXPECT_EQ(joiner.session->CurrentPhase(), Session::Phase::Menu) << joiner.session->Message();
    EXPECT_EQ(host.session->CurrentRoster().machines.size(), 2u);
}

// The countdown on the battle screen against the drop itself: sampled at every poll while the
// host waits, each "dropped in" names a moment, and the drop must come at that moment, give or
// take a poll.
class NetStallCountdown : public NetSession {
  protected:
    struct Seen {
        std::vector<Clock::time_point> predicted; // poll time + dropIn
        std::optional<Clock::time_point> dropped;
    };
    template <typename Also> Seen WatchUntilDropped(Player& host, std::size_t machines, Also also) {
        Seen seen;
        RunUntil([&] {
            also();
            const Clock::time_point now = Clock::now();
            if (host.session->CurrentRoster().machines.size() < machines) {
                seen.dropped = now;
                return true;
            }
            if (const auto wait = host.session->Waiting(); wait && wait->dropIn)
                seen.predicted.push_back(now + *wait->dropIn);
            return false;
        });
        return seen;
    }
    static void ExpectCountdownMeetsTheDrop(const Seen& seen) {
        ASSERT_TRUE(seen.dropped) << "never dropped";
        ASSERT_GT(seen.predicted.size(), 10u) << "no countdown shown";
        // One poll here is a few ms; a whole second off is the fault this guards.
        const auto slack = std::chrono::milliseconds(150);
        for (const Clock::time_point predicted : seen.predicted) {
            const auto off =
                std::chrono::duration_cast<std::chrono::milliseconds>(*seen.dropped - predicted);
            ASSERT_LE(std::abs(off.count()), slack.count())
                << "the countdown said the drop comes " << off.count() << " ms before it did";
        }
    }
};

TEST_F(NetStallCountdown, AJoinerThatStallsAfterItsFirstCommands) {
    Player& host = Host(0b0001);
    Player& joiner = Join(0b0010);
    host.session->StartBattle(5);
    ASSERT_TRUE(RunTicks(60));
    joiner.stalled = true; // polls, so ENet answers for it, but runs no tick
    ExpectCountdownMeetsTheDrop(WatchUntilDropped(host, 2, [] {}));
}

TEST_F(NetStallCountdown, AJoinerThatNeverAnswersAfterItsWelcome) {
    const EnetLibrary library;
    Player& host = Host(0b0001);
    // Welcomed, and ENet keeps its link alive, but it never sends a command.
    RawClient mute(host.session->Port());
    bool helloSent = false;
    ASSERT_TRUE(RunUntil([&] {
        mute.Service();
        if (mute.connected && !helloSent) {
            mute.Send(Hello{0b0010});
            helloSent = true;
        }
        return host.session->CurrentRoster().machines.size() == 2;
    }));
    host.session->StartBattle(5);
    ExpectCountdownMeetsTheDrop(WatchUntilDropped(host, 2, [&] { mute.Service(); }));
}
