// Machines that run ahead of each other's commands on guesses, over a simulated network that
// delays, loses and reorders: whatever it does, every machine confirms the same command for
// every tick, its own players act on the tick they were sampled, a tick run again on corrected
// commands comes out as it would have had they been known, and no machine runs further ahead
// than its window.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "net/BattleExchange.h"
#include "net/Lockstep.h"

using namespace net;

namespace {

constexpr std::uint64_t kFirstState = 14695981039346656037ull;

std::uint64_t Fold(std::uint64_t state, const TickCommand& command) {
    for (const ShipCommand& player : command.Players)
        state = (state ^ player.Actions) * 1099511628211ull;
    return (state ^ std::uint64_t(command.Escape)) * 1099511628211ull;
}

// A player who changes keys now and then, at random: guesses that hold the last command are
// right most ticks and wrong at each change.
struct Player {
    std::mt19937 random;
    std::uint8_t keys = 0;
    std::uint8_t Next() {
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0)
            keys = std::uint8_t(std::uniform_int_distribution<int>(0, 31)(random));
        return keys;
    }
};

struct Machine {
    Machine(BattleExchange exchange, std::uint8_t seats, unsigned seed)
        : exchange(std::move(exchange)), seats(seats), player{std::mt19937(seed)} {}
    BattleExchange exchange;
    std::uint8_t seats;
    Player player;
    std::vector<TickCommand> ran;       // by tick: what it last ran on
    std::vector<std::uint64_t> states;  // by tick: the state after it, as last run
    std::vector<TickCommand> sampled;   // by tick it was sampled at
    std::vector<TickCommand> confirmed; // by tick
    std::vector<std::uint64_t> confirmedStates;
    std::optional<std::uint32_t> escapeAt; // its sample at this tick presses Escape
    std::optional<std::uint32_t> endedAt;  // the confirmed tick whose Escape ended it
    int corrections = 0;
    std::size_t deepest = 0;
    std::uint32_t furthestAhead = 0;

    void RunAgain(const Lockstep::Correction& correction) {
        ++corrections;
        deepest = std::max(deepest, correction.commands.size());
        ran.resize(correction.first);
        states.resize(correction.first);
        for (const TickCommand& command : correction.commands) {
            Run(command);
            // As the game does: a tick that asks for the menu ends the battle there.
            if (command.Escape) {
                exchange.Steps().EndWith(std::uint32_t(ran.size() - 1));
                break;
            }
        }
    }
    // A tick asked for the menu: no tick runs after it until it is confirmed.
    bool EndHeld() const { return !ran.empty() && ran.back().Escape; }
    void Run(const TickCommand& command) {
        ran.push_back(command);
        states.push_back(Fold(states.empty() ? kFirstState : states.back(), command));
    }
    void Confirm() {
        while (const auto tick = exchange.Steps().TakeConfirmed()) {
            ASSERT_EQ(tick->first, confirmed.size());
            // A confirmed tick ran on its own command: the correction came first.
            ASSERT_EQ(tick->second, ran[tick->first]) << "tick " << tick->first;
            confirmed.push_back(tick->second);
            confirmedStates.push_back(states[tick->first]);
            if (tick->second.Escape && !endedAt) endedAt = tick->first;
        }
    }
};

struct Link {
    int latencyMs = 0;
    int jitterMs = 0;
    double loss = 0;
};

// Every machine talks to the first, which relays, as a session's host does.
class RollbackNetwork {
  public:
    RollbackNetwork(std::vector<std::uint8_t> seats, int window, int delay, Link link,
                    unsigned seed)
        : link_(link), random_(seed) {
        StartBattle start{1, 0, 0, {}};
        for (std::uint8_t s : seats)
            start.seats |= s;
        for (std::size_t m = 0; m < seats.size(); ++m) {
            std::map<std::uint8_t, std::uint8_t> peers;
            if (m != 0) {
                peers[1] = std::uint8_t(start.seats & ~seats[m]);
            } else {
                for (std::size_t other = 1; other < seats.size(); ++other)
                    peers[std::uint8_t(other + 1)] = seats[other];
            }
            machines.emplace_back(
                BattleExchange(start, seats[m], delay, std::move(peers), m == 0, {}, window),
                seats[m], seed * 31 + unsigned(m));
        }
    }

    void Frame() {
        now_ += 16;
        for (std::size_t m = 0; m < machines.size(); ++m) {
            Machine& machine = machines[m];
            Deliver(m);
            if (const auto correction = machine.exchange.Steps().TakeCorrection())
                machine.RunAgain(*correction);
            machine.Confirm();
            Send(m, false);
            if (machine.endedAt || machine.EndHeld() || !machine.exchange.Ready()) continue;
            TickCommand sample;
            const std::uint8_t keys = machine.player.Next();
            for (int seat = 0; seat < kPlayerCount; ++seat)
                if (machine.seats & (1u << seat)) sample.Players[std::size_t(seat)].Actions = keys;
            sample.Escape = machine.escapeAt == machine.exchange.Steps().NextTick();
            machine.sampled.push_back(sample);
            machine.Run(machine.exchange.RunTick(sample));
            machine.Confirm();
            const Lockstep& steps = machine.exchange.Steps();
            machine.furthestAhead =
                std::max(machine.furthestAhead, steps.NextTick() - steps.ConfirmedUntil());
            Send(m, true);
        }
    }
    void Frames(int count) {
        for (int n = 0; n < count; ++n)
            Frame();
    }

    std::vector<Machine> machines;

  private:
    void Deliver(std::size_t to) {
        for (auto it = inbox_.begin(); it != inbox_.end();) {
            if (it->to != to || it->at > now_) {
                ++it;
                continue;
            }
            const Decoded decoded = Decode(it->bytes);
            ASSERT_TRUE(decoded.message);
            EXPECT_TRUE(machines[to].exchange.Take(std::get<Bundle>(*decoded.message),
                                                   std::uint8_t(it->from + 1)));
            it = inbox_.erase(it);
        }
    }
    void Send(std::size_t from, bool ticked) {
        const auto now = BattleExchange::Clock::time_point{} + std::chrono::milliseconds(now_);
        for (const auto& [to, bundle] : machines[from].exchange.Flush(now, ticked)) {
            if (std::uniform_real_distribution<double>(0, 1)(random_) < link_.loss) continue;
            const int late = std::uniform_int_distribution<int>(0, link_.jitterMs)(random_);
            inbox_.push_back(
                {from, std::size_t(to - 1), now_ + link_.latencyMs + late, Encode(bundle)});
        }
    }
    struct InFlight {
        std::size_t from;
        std::size_t to;
        int at;
        std::vector<std::uint8_t> bytes;
    };
    Link link_;
    std::mt19937 random_;
    int now_ = 0;
    std::vector<InFlight> inbox_;
};

void ExpectAlike(const RollbackNetwork& network, std::size_t atLeast, int window, int delay) {
    const Machine& first = network.machines[0];
    for (const Machine& machine : network.machines) {
        ASSERT_GE(machine.confirmed.size(), atLeast);
        const std::size_t common = std::min(machine.confirmed.size(), first.confirmed.size());
        std::uint64_t state = kFirstState;
        for (std::size_t tick = 0; tick < common; ++tick) {
            ASSERT_EQ(machine.confirmed[tick], first.confirmed[tick]) << "tick " << tick;
            // What it ran, gone back over as often as it took, is what it would have run.
            state = Fold(state, machine.confirmed[tick]);
            ASSERT_EQ(machine.confirmedStates[tick], state) << "tick " << tick;
        }
        // Its own players act on the tick they were sampled at, `delay` later.
        for (std::size_t tick = std::size_t(delay); tick < machine.confirmed.size(); ++tick)
            for (int seat = 0; seat < kPlayerCount; ++seat)
                if (machine.seats & (1u << seat)) {
                    ASSERT_EQ(machine.confirmed[tick].Players[std::size_t(seat)],
                              machine.sampled[tick - std::size_t(delay)].Players[std::size_t(seat)])
                        << "seat " << seat + 1 << ", tick " << tick;
                }
        EXPECT_LE(machine.furthestAhead, std::uint32_t(window));
        EXPECT_LE(machine.deepest, std::size_t(window));
    }
}

} // namespace

TEST(NetRollback, EveryMachineConfirmsTheSameTicksThroughDelayLossAndReordering) {
    struct Case {
        int window;
        int delay;
        Link link;
    } const cases[] = {
        {1, 0, {16, 0, 0}},    {4, 0, {30, 20, 0.1}},   {8, 0, {50, 50, 0.1}},
        {8, 2, {100, 0, 0.1}}, {12, 0, {90, 60, 0.25}}, {8, 0, {0, 0, 0}},
    };
    const std::vector<std::vector<std::uint8_t>> groupings = {
        {0b0001, 0b0010}, {0b0011, 0b0100, 0b1000}, {0b0001, 0b0010, 0b0100, 0b1000}};
    for (const Case& c : cases) {
        for (const auto& seats : groupings) {
            for (unsigned seed = 1; seed <= 8; ++seed) {
                SCOPED_TRACE("window " + std::to_string(c.window) + ", latency " +
                             std::to_string(c.link.latencyMs) + ", " +
                             std::to_string(seats.size()) + " machines, seed " +
                             std::to_string(seed));
                RollbackNetwork network(seats, c.window, c.delay, c.link, seed);
                network.Frames(600);
                ExpectAlike(network, 250, c.window, c.delay);
                // Late commands and changing keys: guesses go wrong and are gone back over.
                if (c.link.latencyMs > 0) {
                    for (const Machine& machine : network.machines)
                        EXPECT_GT(machine.corrections, 0);
                }
            }
        }
    }
}

TEST(NetRollback, AMachinePastItsWindowWaitsForTheOthers) {
    for (const int window : {1, 5, 12}) {
        RollbackNetwork network({0b0001, 0b0010}, window, 0, {16, 0, 0}, 3);
        network.Frames(30);
        // The joiner's commands stop coming: the host runs its window past them, then waits.
        Machine& host = network.machines[0];
        const std::uint32_t known = host.exchange.Steps().HeldUntil(0b0010);
        network.machines[1].endedAt = 0; // runs no more ticks
        network.Frames(60);
        EXPECT_FALSE(host.exchange.Ready());
        EXPECT_EQ(host.exchange.Steps().NextTick(),
                  host.exchange.Steps().HeldUntil(0b0010) + std::uint32_t(window))
            << "window " << window << ", known " << known;
    }
}

TEST(NetRollback, AnEscapeEndsTheBattleOnTheSameConfirmedTickEverywhere) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RollbackNetwork network({0b0001, 0b0010, 0b1100}, 8, 0, {60, 40, 0.1}, seed);
        network.machines[seed % 3].escapeAt = 100 + seed;
        network.Frames(400);
        for (const Machine& machine : network.machines) {
            ASSERT_EQ(machine.endedAt, std::optional<std::uint32_t>(100 + seed));
            // Nobody guessed an Escape it was not told of.
            for (std::size_t tick = 0; tick < machine.ran.size(); ++tick)
                if (machine.ran[tick].Escape) {
                    EXPECT_EQ(tick, 100 + seed);
                }
        }
    }
}

TEST(NetRollback, AWindowOfNoTicksNeverGuesses) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        RollbackNetwork network({0b0001, 0b0110, 0b1000}, 0, 3, {40, 30, 0.2}, seed);
        network.Frames(500);
        ExpectAlike(network, 120, 0, 3);
        for (const Machine& machine : network.machines) {
            EXPECT_EQ(machine.corrections, 0);
            EXPECT_EQ(machine.furthestAhead, 0u);
        }
    }
}
