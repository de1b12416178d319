// Lockstep between machines on a simulated network with a fake, deterministic battle: every
// machine must run the same ticks on the same commands, whatever the delays do.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "net/BattleExchange.h"
#include "net/CommandOutbox.h"
#include "net/DigestCheck.h"
#include "net/InputDelay.h"
#include "net/Lockstep.h"

using namespace net;

namespace {

// A player's keyboard: a different action pattern per seat, changing every few samples.
std::uint8_t Keys(int seat, std::uint32_t sample) {
    return std::uint8_t(((sample / 3) * 7 + std::uint32_t(seat) * 5) % 32);
}

struct Machine {
    Machine(BattleExchange exchange, std::uint8_t seats)
        : exchange(std::move(exchange)), seats(seats) {}
    BattleExchange exchange;
    std::uint8_t seats;
    bool silent = false;
    bool left = false;                    // left the battle: runs no tick, still offers what it ran
    std::optional<std::size_t> divergeAt; // its battle goes its own way from this tick
    std::optional<std::uint32_t> mismatch; // the first tick its exchange found digests part
    std::uint32_t samples = 0;
    std::vector<TickCommand> agreed;     // by tick
    std::vector<TickCommand> sampled;    // by sample
    std::vector<std::uint32_t> sampleAt; // the tick each sample was taken at
    std::uint64_t state = 14695981039346656037ull;
    std::vector<std::uint64_t> states;
    std::optional<std::uint32_t> escapeAt; // a sample taken at this tick presses Escape
};

constexpr std::uint32_t kDigestEvery = 15;

// How the machines' exchanges are joined: each with every other, or all through the first,
// which relays (as a session's host does).
enum class Shape { Mesh, Star };

// Machines whose battle exchanges pass bundles over links that deliver after some milliseconds
// (a fixed time, or drawn up to `jitterMs` more, which reorders them) and may lose a share of
// them, as an unreliable channel does. Machine n is number n + 1.
class LockstepNetwork {
  public:
    LockstepNetwork(std::vector<std::uint8_t> seats, int delay, int latencyMs, int jitterMs = 0,
                    double loss = 0, unsigned seed = 20261214, Shape shape = Shape::Mesh)
        : latencyMs_(latencyMs), jitterMs_(jitterMs), loss_(loss), random_(seed) {
        StartBattle start{1, 0, 0, {}};
        for (std::uint8_t s : seats)
            start.seats |= s;
        for (std::size_t m = 0; m < seats.size(); ++m) {
            std::map<std::uint8_t, std::uint8_t> peers;
            if (shape == Shape::Star && m != 0) {
                peers[1] = std::uint8_t(start.seats & ~seats[m]);
            } else {
                for (std::size_t other = 0; other < seats.size(); ++other)
                    if (other != m) peers[std::uint8_t(other + 1)] = seats[other];
            }
            const bool relays = shape == Shape::Star && m == 0;
            machines.push_back(Machine{
                BattleExchange(start, seats[m], delay, std::move(peers), relays), seats[m]});
        }
    }

    // One 16 ms frame on every machine.
    void Frame() {
        now_ += 16;
        for (std::size_t m = 0; m < machines.size(); ++m) {
            Machine& machine = machines[m];
            for (auto it = inbox_.begin(); it != inbox_.end();) {
                if (it->to == m && it->at <= now_) {
                    const Decoded decoded = Decode(it->bytes);
                    EXPECT_TRUE(decoded.message);
                    const auto from = std::uint8_t(it->from + 1);
                    if (const auto* digest = std::get_if<Digest>(&*decoded.message))
                        machine.mismatch =
                            machine.exchange.PeerDigest(from, digest->tick, digest->digest);
                    else
                        EXPECT_TRUE(
                            machine.exchange.Take(std::get<Bundle>(*decoded.message), from));
                    it = inbox_.erase(it);
                } else {
                    ++it;
                }
            }
            if (machine.silent) continue;
            Send(m, false);
            if (machine.left || !machine.exchange.Ready()) continue;
            TickCommand sample;
            for (int seat = 0; seat < kPlayerCount; ++seat)
                sample.Players[std::size_t(seat)].Actions = Keys(seat, machine.samples);
            sample.Escape = machine.escapeAt == machine.exchange.Steps().NextTick();
            machine.sampled.push_back(sample);
            machine.sampleAt.push_back(machine.exchange.Steps().NextTick());
            ++machine.samples;
            const TickCommand agreed = machine.exchange.RunTick(sample);
            while (machine.exchange.Steps().TakeConfirmed()) {
            }
            machine.agreed.push_back(agreed);
            for (const ShipCommand& player : agreed.Players)
                machine.state = (machine.state ^ player.Actions) * 1099511628211ull;
            if (machine.divergeAt && machine.states.size() >= *machine.divergeAt)
                machine.state ^= 1;
            machine.states.push_back(machine.state);
            const std::uint32_t tick = machine.exchange.Steps().NextTick() - 1;
            machine.mismatch = machine.exchange.LocalDigest(tick, machine.state);
            if (tick % kDigestEvery == 0)
                for (const std::uint8_t to : machine.exchange.Peers())
                    inbox_.push_back({m, std::size_t(to - 1), now_ + latencyMs_,
                                      Encode(Digest{1, tick, machine.state})});
            Send(m, true);
        }
    }
    // What the machine's exchange sends now goes on the wire, to be lost or delayed.
    void Send(std::size_t from, bool ticked) {
        for (const auto& [to, bundle] : machines[from].exchange.Flush(Now(), ticked)) {
            ++sent;
            if (std::uniform_real_distribution<double>(0, 1)(random_) < loss_) continue;
            const int late = std::uniform_int_distribution<int>(0, jitterMs_)(random_);
            inbox_.push_back({from, std::size_t(to - 1), now_ + latencyMs_ + late, Encode(bundle)});
        }
    }
    BattleExchange::Clock::time_point Now() const {
        return BattleExchange::Clock::time_point{} + std::chrono::milliseconds(now_);
    }
    void Frames(int count) {
        for (int n = 0; n < count; ++n)
            Frame();
    }
    // Ticks every receiver holds are forgotten: what is kept stays within the lockstep's reach.
    void ExpectLittleKept() const {
        for (std::size_t m = 0; m < machines.size(); ++m)
            EXPECT_LE(machines[m].exchange.TicksKept(), std::size_t(kPlayerCount) * kMaxLead)
                << "machine " << m + 1;
    }
    void ExpectAllAgree(std::size_t atLeastTicks) {
        for (const Machine& machine : machines) {
            const std::size_t common = std::min(machine.states.size(), machines[0].states.size());
            ASSERT_GE(common, atLeastTicks) << "ran " << machine.states.size() << " next "
                                            << machine.exchange.Steps().NextTick();
            for (std::size_t tick = 0; tick < common; ++tick) {
                ASSERT_EQ(machine.states[tick], machines[0].states[tick]) << "tick " << tick;
                ASSERT_EQ(machine.agreed[tick], machines[0].agreed[tick]) << "tick " << tick;
            }
            EXPECT_FALSE(machine.mismatch);
            EXPECT_GT(machine.exchange.DigestsMatched(), 0u);
        }
    }

    std::vector<Machine> machines;
    int sent = 0;

    // No machine's commands run further ahead of another's than this, delay and stall included.
    static constexpr std::size_t kMaxLead = 64;

  private:
    struct InFlight {
        std::size_t from;
        std::size_t to;
        int at;
        std::vector<std::uint8_t> bytes;
    };
    int latencyMs_;
    int jitterMs_;
    double loss_;
    std::mt19937 random_;
    int now_ = 0;
    std::vector<InFlight> inbox_;
};

} // namespace

TEST(NetLockstep, EveryMachineRunsEverySeatsCommandDelayTicksAfterItsSample) {
    for (const int delay : {1, 3, 15}) {
        LockstepNetwork network({0b0101, 0b0010, 0b1000}, delay, 16 * delay);
        network.Frames(400);
        network.ExpectAllAgree(200);
        const std::vector<TickCommand>& agreed = network.machines[0].agreed;
        for (int tick = 0; tick < delay; ++tick)
            EXPECT_EQ(agreed[std::size_t(tick)], TickCommand{});
        for (const Machine& machine : network.machines) {
            for (std::size_t n = 0; n + std::size_t(delay) < agreed.size(); ++n) {
                const std::uint32_t tick = machine.sampleAt[n] + std::uint32_t(delay);
                for (int seat = 0; seat < kPlayerCount; ++seat) {
                    if ((machine.seats & (1u << seat)) == 0) continue;
                    ASSERT_EQ(agreed[tick].Players[std::size_t(seat)],
                              machine.sampled[n].Players[std::size_t(seat)])
                        << "delay " << delay << " seat " << seat << " tick " << tick;
                }
            }
        }
    }
}

TEST(NetLockstep, AMachineWithoutTheOthersCommandsWaitsAtTheEndOfWhatTheySent) {
    LockstepNetwork network({0b0001, 0b0010}, 4, 16);
    network.Frames(20);
    network.machines[1].silent = true;
    const std::uint32_t sentUntil = network.machines[1].exchange.Steps().NextTick() + 4;
    network.Frames(50);
    EXPECT_EQ(network.machines[0].exchange.Steps().NextTick(), sentUntil);
    EXPECT_FALSE(network.machines[0].exchange.Ready());
    network.machines[1].silent = false;
    network.Frames(50);
    network.ExpectAllAgree(60);
}

TEST(NetLockstep, ChangingDelaysKeepsEveryMachineInStep) {
    LockstepNetwork network({0b0001, 0b0010, 0b1100}, 2, 40);
    network.Frames(100);
    const std::size_t samplesBefore = network.machines[0].sampled.size();
    network.machines[0].exchange.SetDelay(12); // grows: the gap is filled
    network.machines[1].exchange.SetDelay(1);  // shrinks: nothing sent is rewritten
    network.Frames(100);
    network.machines[0].exchange.SetDelay(3);
    network.machines[2].exchange.SetDelay(15);
    network.Frames(300);
    network.ExpectAllAgree(300);
    // Where machine 0's delay grew, the skipped ticks repeat its last command.
    const Machine& first = network.machines[0];
    const std::size_t lastSentAt = std::size_t(first.sampleAt[samplesBefore - 1]) + 2;
    const ShipCommand repeated = first.agreed[lastSentAt].Players[0];
    EXPECT_EQ(repeated, first.sampled[samplesBefore - 1].Players[0]);
    for (std::size_t tick = lastSentAt + 1; tick < std::size_t(first.sampleAt[samplesBefore]) + 12;
         ++tick)
        EXPECT_EQ(first.agreed[tick].Players[0], repeated) << "tick " << tick;
}

TEST(NetLockstep, EscapeReachesEveryMachineOnTheSameTickEvenWhileTheDelayShrinks) {
    LockstepNetwork network({0b0011, 0b1100}, 6, 30);
    network.Frames(50);
    network.machines[1].exchange.SetDelay(1);
    network.machines[1].escapeAt = network.machines[1].exchange.Steps().NextTick();
    network.Frames(100);
    network.ExpectAllAgree(100);
    int escapes = 0;
    for (const TickCommand& command : network.machines[0].agreed)
        escapes += command.Escape;
    EXPECT_EQ(escapes, 1);
}

TEST(NetLockstep, ADroppedMachinesSeatsGoEmptyAndTheOthersPlayOn) {
    LockstepNetwork network({0b0001, 0b0010, 0b0100}, 3, 16);
    network.Frames(60);
    network.machines[2].silent = true;
    network.Frames(30);
    // The first machine drops it, as a host does, and tells the other.
    const std::optional<Drop> drop = network.machines[0].exchange.DropMachine(3);
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->seats, 0b0100);
    EXPECT_EQ(drop->battle, 1);
    const std::uint32_t from = drop->fromTick;
    EXPECT_EQ(from, network.machines[0].exchange.Steps().Book().KnownUntil(2));
    network.machines[1].exchange.EmptyFrom(drop->seats, from);
    network.Frames(100);
    const Machine& first = network.machines[0];
    EXPECT_GT(first.agreed.size(), std::size_t(from) + 90);
    EXPECT_EQ(first.states, network.machines[1].states);
    for (std::size_t tick = from; tick < first.agreed.size(); ++tick)
        ASSERT_EQ(first.agreed[tick].Players[2].Actions, 0) << "tick " << tick;
    EXPECT_NE(first.agreed[from - 1].Players[2].Actions | first.agreed[from - 2].Players[2].Actions,
              0);
}

TEST(NetLockstep, CommandsAgainstTheRulesAreNotTaken) {
    Lockstep lockstep(5, 0b0001, 0b0111, 2);
    const std::vector<TickCommand> one(1);
    struct Case {
        const char* what;
        Commands commands;
    } const cases[] = {
        {"for our own seat", Commands{5, 0b0001, 0, one}},
        {"for a seat partly ours", Commands{5, 0b0011, 0, one}},
        {"for a seat not in play", Commands{5, 0b1000, 0, one}},
        {"of another battle", Commands{4, 0b0010, 0, one}},
        {"leaving a gap", Commands{5, 0b0010, 1, one}},
        {"past the window", Commands{5, 0b0010, CommandBook::kWindow, one}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(lockstep.Receive(c.commands)) << c.what;
    EXPECT_FALSE(lockstep.Ready());
    EXPECT_TRUE(lockstep.Receive(Commands{5, 0b0010, 0, one}));
    EXPECT_TRUE(lockstep.Receive(Commands{5, 0b0110, 1, std::vector<TickCommand>(1)}) == false)
        << "seat 3 would have a gap";
    EXPECT_TRUE(lockstep.Receive(Commands{5, 0b0100, 0, std::vector<TickCommand>(3)}));
    EXPECT_TRUE(lockstep.Ready());
}

TEST(NetCommandBook, TakesNothingPastItsWindowFromTheNextTickToRun) {
    // However far the battle has run, a run may reach up to kWindow ticks past the next tick to
    // run and not one more, in one piece or tick by tick.
    for (const std::uint32_t run : {0u, 1u, 200u}) {
        CommandBook book(0b0011);
        const std::vector<TickCommand> ticks(run);
        ASSERT_EQ(book.Add(0b0011, 0, ticks),
                  run ? CommandBook::Take::Stored : CommandBook::Take::Rejected);
        for (std::uint32_t n = 0; n < run; ++n)
            book.TakeNext();
        const std::uint32_t next = book.NextTick();
        const std::vector<TickCommand> whole(CommandBook::kWindow);
        EXPECT_EQ(book.Add(0b0001, next, whole), CommandBook::Take::Stored) << run;
        EXPECT_EQ(book.Add(0b0001, next + CommandBook::kWindow, std::vector<TickCommand>(1)),
                  CommandBook::Take::Rejected)
            << run;
        const std::vector<TickCommand> tooLong(CommandBook::kWindow + 1);
        EXPECT_EQ(book.Add(0b0010, next, tooLong), CommandBook::Take::Rejected) << run;
        EXPECT_EQ(book.KnownUntil(1), next) << "a rejected run leaves nothing behind";
    }
}

TEST(NetLockstep, CommandsSurviveLossAndReorderingWithoutStalling) {
    // A third of the bundles lost, the rest 30 to 150 ms late and out of order: every tick is
    // still run alike everywhere, soon after its sample, since every bundle repeats what its
    // receiver has not confirmed.
    LockstepNetwork network({0b0001, 0b0010, 0b1100}, 8, 30, 120, 0.33);
    network.Frames(1500);
    network.ExpectAllAgree(1200);
    const Machine& second = network.machines[1];
    const std::vector<TickCommand>& agreed = network.machines[2].agreed;
    for (std::size_t n = 0; second.sampleAt[n] + 8 < agreed.size(); ++n)
        ASSERT_EQ(agreed[second.sampleAt[n] + 8].Players[1], second.sampled[n].Players[1]) << n;
}

TEST(NetLockstep, EveryGroupingAgreesThroughLossAndReorderingOverManySeeds) {
    // Bundles packed as they go on the wire (keys changing every few samples, runs of every
    // length, stretches cut by loss) must bring every machine the same ticks, for every seed,
    // seat grouping, delay and share lost.
    struct Case {
        std::vector<std::uint8_t> seats;
        int delay;
    } const cases[] = {
        {{0b0001, 0b0010}, 2},
        {{0b0001, 0b0010, 0b0100, 0b1000}, 4},
        {{0b0011, 0b1100}, 8},
        {{0b0001, 0b0110, 0b1000}, 12},
    };
    for (unsigned seed = 1; seed <= 12; ++seed) {
        for (const Case& c : cases) {
            for (const Shape shape : {Shape::Mesh, Shape::Star}) {
                const double loss = 0.1 * (seed % 5);
                // A short delay stalls on the round trip; what runs must still agree.
                LockstepNetwork network(c.seats, c.delay, 10 + int(seed) * 5, 60, loss, seed,
                                        shape);
                network.Frames(600);
                SCOPED_TRACE("seed " + std::to_string(seed) + " delay " + std::to_string(c.delay) +
                             (shape == Shape::Star ? " through the first" : " mesh"));
                network.ExpectAllAgree(150);
                if (HasFatalFailure()) return;
                network.ExpectLittleKept();
            }
        }
    }
}

TEST(NetCommandOutbox, ABundleCarriesWhatItsReceiverLacksAtMostAPacketsWorthPerGroup) {
    CommandOutbox outbox;
    std::vector<TickCommand> mine(40);
    std::vector<TickCommand> relayed(10);
    for (std::size_t n = 0; n < mine.size(); ++n)
        mine[n].Players[0].Actions = std::uint8_t(n / 8);
    relayed[9].Players[1].Actions = saFire;
    relayed[9].Escape = true;
    outbox.Add(Commands{3, 0b0001, 0, mine});
    outbox.Add(
        Commands{3, 0b0010, 0, std::vector<TickCommand>(relayed.begin(), relayed.end() - 1)});
    outbox.Add(
        Commands{3, 0b0010, 5, std::vector<TickCommand>(relayed.begin() + 5, relayed.end())});
    outbox.Add(Commands{3, 0b0010, 11, relayed}); // leaves a gap: ignored

    struct Case {
        const char* what;
        std::uint32_t from;
        std::uint8_t itsSeats;
        std::vector<std::pair<std::uint8_t, std::size_t>> runs; // seats, ticks
    } const cases[] = {
        {"from the start", 0, 0b1100, {{0b0001, 32}, {0b0010, 10}}},
        {"its own seats are not sent back", 0, 0b0010, {{0b0001, 32}}},
        {"only what it lacks", 8, 0b0100, {{0b0001, 32}, {0b0010, 2}}},
        {"near the end", 35, 0b0100, {{0b0001, 5}}},
        {"holding everything", 40, 0b0100, {}},
    };
    for (const Case& c : cases) {
        const Bundle bundle = outbox.For(3, c.from, c.itsSeats, 77);
        EXPECT_EQ(bundle.held, 77u) << c.what;
        ASSERT_EQ(bundle.runs.size(), c.runs.size()) << c.what;
        for (std::size_t n = 0; n < c.runs.size(); ++n) {
            const SeatRun& run = bundle.runs[n];
            EXPECT_EQ(run.seats, c.runs[n].first) << c.what;
            ASSERT_EQ(run.ticks.size(), c.runs[n].second) << c.what;
            const std::vector<TickCommand>& source = run.seats == 0b0001 ? mine : relayed;
            for (std::size_t t = 0; t < run.ticks.size(); ++t)
                EXPECT_EQ(run.ticks[t], source[c.from + t]) << c.what << " tick " << t;
        }
        const Decoded decoded = Decode(Encode(bundle));
        ASSERT_TRUE(decoded.message) << c.what;
        EXPECT_EQ(std::get<Bundle>(*decoded.message), bundle) << c.what;
    }
    // Once every receiver holds the first 20 ticks they are gone, and the rest still go out.
    outbox.Forget(20);
    const Bundle later = outbox.For(3, 20, 0b0100, 0);
    ASSERT_EQ(later.runs.size(), 1u);
    EXPECT_EQ(later.runs[0].ticks.size(), 20u);
    EXPECT_EQ(later.runs[0].ticks[0], mine[20]);
}

TEST(NetInputDelay, HalfTheRoundTripInFramesPlusOneWithinBounds) {
    struct Case {
        std::uint32_t roundTripMs;
        int delay;
    } const cases[] = {{0, 1},   {33, 1},  {34, 2},   {50, 2},
                       {100, 4}, {150, 5}, {300, 10}, {2000, 15}};
    for (const Case& c : cases)
        EXPECT_EQ(InputDelayFor(c.roundTripMs), c.delay) << c.roundTripMs;
}

TEST(NetDigestCheck, NamesTheFirstTickWhereTheMachinesPart) {
    DigestCheck check;
    for (std::uint32_t tick = 0; tick < 10; ++tick)
        check.Local(tick, tick * 11);
    for (std::uint32_t tick = 0; tick < 20; ++tick)
        check.Remote(tick, tick == 7 || tick == 15 ? 1 : tick * 11);
    for (std::uint32_t tick = 10; tick < 20; ++tick)
        check.Local(tick, tick * 11);
    ASSERT_TRUE(check.FirstMismatch());
    EXPECT_EQ(*check.FirstMismatch(), 7u);
    EXPECT_EQ(check.Matched(), 18u);
}

TEST(NetDigestCheck, APeersFloodIsNotHeldAndDoesNotHideAMismatch) {
    DigestCheck check;
    for (std::uint32_t tick = 0; tick < 5000; ++tick)
        check.Remote(tick, 1);
    check.Remote(UINT32_MAX, 1);
    for (std::uint32_t tick = 0; tick < 3; ++tick)
        check.Local(tick, 1);
    check.Local(3, 2);
    EXPECT_EQ(check.FirstMismatch(), std::optional<std::uint32_t>(3));
    EXPECT_EQ(check.Matched(), 3u);
}

TEST(NetDigestCheck, HoldsAtMostAHorizonOfDigestsWhateverEitherSideSends) {
    // Floods from either side, at every distance from our newest tick: what waits for the
    // other side's digest stays within one horizon each way.
    for (const std::uint32_t start : {0u, 5000u, UINT32_MAX - 9000u}) {
        DigestCheck remoteFlood;
        remoteFlood.Local(start, 1);
        for (std::uint32_t n = 1; n < 8000; ++n)
            remoteFlood.Remote(start + n, 2);
        EXPECT_LE(remoteFlood.Held(), std::size_t(DigestCheck::kHorizon) + 1) << start;
        DigestCheck localRun;
        for (std::uint32_t n = 0; n < 8000; ++n)
            localRun.Local(start + n, 2);
        EXPECT_LE(localRun.Held(), std::size_t(DigestCheck::kHorizon) + 1) << start;
        // Still checking what lies within it.
        localRun.Remote(start + 7990, 3);
        EXPECT_EQ(localRun.FirstMismatch(), std::optional<std::uint32_t>(start + 7990)) << start;
    }
}

TEST(NetBattleExchange, ALeftBattleIsOfferedUntilEveryoneHoldsItOrTheLingerIsOver) {
    // Left on the first machine: done once the others say they hold every tick it ran, however
    // many bundles are lost; with the others silent since before its last ticks, only once the
    // linger is over.
    for (const bool othersAnswer : {true, false}) {
        for (const double loss : {0.0, 0.3, 0.6}) {
            SCOPED_TRACE(std::string(othersAnswer ? "answering" : "silent") + " loss " +
                         std::to_string(loss));
            LockstepNetwork network({0b0001, 0b0110, 0b1000}, 4, 30, 40, loss, 7);
            network.Frames(60);
            Machine& first = network.machines[0];
            EXPECT_FALSE(first.exchange.Over(network.Now())) << "still playing";
            for (std::size_t m = 1; m < network.machines.size(); ++m)
                network.machines[m].silent = !othersAnswer;
            network.Frames(10);
            first.left = true;
            first.exchange.Leave(network.Now());
            if (!othersAnswer) {
                EXPECT_FALSE(first.exchange.Over(network.Now()));
            }
            network.Frames(othersAnswer ? 60 : 180); // 1 s or 2.9 s: within the 3 s linger
            EXPECT_EQ(first.exchange.Over(network.Now()), othersAnswer);
            network.Frames(10);
            EXPECT_TRUE(first.exchange.Over(network.Now()));
            if (!othersAnswer) continue;
            for (std::size_t m = 1; m < network.machines.size(); ++m)
                EXPECT_GE(network.machines[m].exchange.Steps().HeldUntil(0b0001),
                          first.exchange.Steps().NextTick());
        }
    }
}

TEST(NetBattleExchange, DigestsNameTheFirstTickWhereAMachinePartsOnEveryMachineItTalksTo) {
    // Digests go every 15 ticks, never lost here: the tick named is the first digest tick at or
    // after the parting, on the machine that parted and on every machine that hears from it.
    for (const Shape shape : {Shape::Mesh, Shape::Star}) {
        for (const std::size_t parting : {std::size_t(0), std::size_t(44), std::size_t(45),
                                          std::size_t(46), std::size_t(120)}) {
            SCOPED_TRACE("parting at " + std::to_string(parting));
            LockstepNetwork network({0b0001, 0b0010, 0b1100}, 3, 20, 30, 0.2, 3, shape);
            network.machines[2].divergeAt = parting;
            network.Frames(600);
            const std::uint32_t named = std::uint32_t((parting + 14) / 15 * 15);
            for (std::size_t m = 0; m < network.machines.size(); ++m) {
                const bool hears = shape == Shape::Mesh || m != 1; // in a star, only the host
                if (hears)
                    EXPECT_EQ(network.machines[m].mismatch, std::optional(named)) << m;
                else
                    EXPECT_FALSE(network.machines[m].mismatch) << m;
            }
        }
    }
}

TEST(NetBattleExchange, ABundleThatArrivesLateTakesNothingBack) {
    // Once the others said they hold every tick of a left battle, a bundle of theirs from the
    // battle's first ticks, held up on the way, does not make it short again.
    LockstepNetwork network({0b0001, 0b0110, 0b1000}, 4, 30, 40, 0.0, 7);
    network.Frames(60);
    Machine& first = network.machines[0];
    first.left = true;
    first.exchange.Leave(network.Now());
    network.Frames(60);
    ASSERT_TRUE(first.exchange.Over(network.Now()));
    for (const std::uint8_t machine : first.exchange.Peers())
        ASSERT_TRUE(first.exchange.Take(Bundle{first.exchange.Start().battle, 1, 0, {}}, machine));
    EXPECT_TRUE(first.exchange.Over(network.Now()));
}

TEST(NetBattleExchange, MachinesThatAllLeaveLearnSoonThatTheOthersHoldEverything) {
    // Every machine leaves at one tick, with nothing new to say: a word on what each holds
    // that was lost must still come again, or each waits out the whole linger for the others.
    for (const auto& seats : {std::vector<std::uint8_t>{0b0001, 0b0010},
                              std::vector<std::uint8_t>{0b0001, 0b0110, 0b1000}})
        for (std::uint32_t seed = 1; seed <= 100; ++seed) {
            SCOPED_TRACE(std::to_string(seats.size()) + " machines, seed " + std::to_string(seed));
            LockstepNetwork network(seats, 4, 30, 40, 0.5, seed);
            network.Frames(60);
            for (Machine& machine : network.machines) {
                machine.left = true;
                machine.exchange.Leave(network.Now());
            }
            network.Frames(90); // 1.5 s: half the linger
            for (std::size_t m = 0; m < network.machines.size(); ++m)
                EXPECT_TRUE(network.machines[m].exchange.Over(network.Now()))
                    << "machine " << m + 1;
        }
}

TEST(NetBattleExchange, ALeaversTailGivesTheHostEveryTickItRanHoweverManyBundlesWereLost) {
    // A joined machine leaves at a tick whose commands the host lacks, its last bundles lost or
    // still on the way, and says nothing more but its tail (sent reliably). Taken on the host,
    // the tail must make the leaver's players known as far as the leaver decided them, so that
    // after the drop every machine runs each tick the leaver ran on the leaver's commands.
    for (const double loss : {0.3, 0.6}) {
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE("loss " + std::to_string(loss) + ", seed " + std::to_string(seed));
            LockstepNetwork network({0b0001, 0b0010, 0b1100}, 4, 30, 40, loss, seed, Shape::Star);
            Machine& host = network.machines[0];
            Machine& leaver = network.machines[1];
            auto hostLacksARanTick = [&] {
                return host.exchange.Steps().Book().KnownUntil(1) <
                       leaver.exchange.Steps().NextTick();
            };
            network.Frames(20 + int(seed % 20));
            for (int frame = 0; frame < 2000 && !hostLacksARanTick(); ++frame)
                network.Frame();
            ASSERT_TRUE(hostLacksARanTick()) << "no moment to leave at";
            leaver.silent = true;
            const std::uint32_t decided = leaver.exchange.Steps().Book().KnownUntil(1);
            for (const Bundle& bundle : leaver.exchange.Tail(kHostMachine)) {
                const Decoded decoded = Decode(Encode(bundle));
                ASSERT_TRUE(decoded.message);
                ASSERT_TRUE(host.exchange.Take(std::get<Bundle>(*decoded.message), 2));
            }
            ASSERT_EQ(host.exchange.Steps().Book().KnownUntil(1), decided);
            const auto drop = host.exchange.DropMachine(2);
            ASSERT_TRUE(drop);
            network.machines[2].exchange.EmptyFrom(drop->seats, drop->fromTick);
            network.Frames(120);
            for (const std::size_t m : {std::size_t(0), std::size_t(2)}) {
                const Machine& machine = network.machines[m];
                ASSERT_GT(machine.agreed.size(), leaver.agreed.size() + 30) << "machine " << m + 1;
                for (std::size_t tick = 0; tick < leaver.agreed.size(); ++tick)
                    ASSERT_EQ(machine.agreed[tick], leaver.agreed[tick])
                        << "machine " << m + 1 << ", tick " << tick;
            }
        }
    }
}

TEST(NetBattleExchange, ATailCarriesEveryUnconfirmedTickInBundlesOfAPacketsWorth) {
    // A joined machine whose host never said it holds anything of it: however many ticks it
    // ran, its tail is every tick it decided, from the first, in order, each run at most a
    // packet's worth, and taken whole by a lockstep that had none of them.
    for (int ran = 0; ran <= 100; ++ran) {
        SCOPED_TRACE("ran " + std::to_string(ran));
        const StartBattle start{1, 0b0011, 0, {}};
        BattleExchange joiner(start, 0b0010, 3, {{kHostMachine, 0b0001}}, false);
        Commands hosts{1, 0b0001, 0, std::vector<TickCommand>(200)};
        ASSERT_TRUE(joiner.Take(Bundle{1, 0, 0, {{0b0001, hosts.ticks}}}, kHostMachine));
        std::vector<TickCommand> sampled;
        for (int tick = 0; tick < ran; ++tick) {
            TickCommand sample;
            sample.Players[1].Actions = Keys(1, std::uint32_t(tick));
            sampled.push_back(sample);
            joiner.RunTick(sample);
        }
        joiner.Flush(BattleExchange::Clock::time_point{}, true);
        Lockstep host(1, 0b0001, 0b0011, 3);
        std::uint32_t next = 0;
        for (const Bundle& bundle : joiner.Tail(kHostMachine)) {
            ASSERT_EQ(bundle.firstTick, next);
            ASSERT_EQ(bundle.runs.size(), 1u);
            ASSERT_LE(bundle.runs[0].ticks.size(), std::size_t(kMaxTicksPerPacket));
            ASSERT_TRUE(host.Receive(RunCommands(bundle, bundle.runs[0])));
            next += std::uint32_t(bundle.runs[0].ticks.size());
        }
        const std::uint32_t decided = joiner.Steps().Book().KnownUntil(1);
        EXPECT_EQ(next, decided);
        EXPECT_EQ(host.Book().KnownUntil(1), decided);
        // The first ticks are the delay's empty ones; then each sample, as it was taken.
        for (std::uint32_t tick = 0; tick < std::min<std::uint32_t>(decided, 3); ++tick)
            EXPECT_EQ(host.Advance(TickCommand{}).Players[1].Actions, 0) << "tick " << tick;
        for (std::uint32_t tick = 3; tick < decided; ++tick)
            ASSERT_EQ(host.Advance(TickCommand{}).Players[1].Actions,
                      sampled[tick - 3].Players[1].Actions)
                << "tick " << tick;
    }
}
