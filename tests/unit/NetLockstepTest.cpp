// Lockstep between machines on a simulated network with a fake, deterministic battle: every
// machine must run the same ticks on the same commands, whatever the delays do.
#include <gtest/gtest.h>

#include <map>
#include <vector>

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
    Machine(Lockstep lockstep, std::uint8_t seats) : lockstep(std::move(lockstep)), seats(seats) {}
    Lockstep lockstep;
    std::uint8_t seats;
    bool silent = false;
    std::uint32_t samples = 0;
    std::vector<TTickCommand> agreed;    // by tick
    std::vector<TTickCommand> sampled;   // by sample
    std::vector<std::uint32_t> sampleAt; // the tick each sample was taken at
    std::uint64_t state = 14695981039346656037ull;
    std::vector<std::uint64_t> states;
    std::optional<std::uint32_t> escapeAt; // a sample taken at this tick presses Escape
};

// Machines joined in a full mesh whose links deliver after a fixed number of milliseconds.
class LockstepNetwork {
  public:
    LockstepNetwork(std::vector<std::uint8_t> seats, int delay, int latencyMs)
        : latencyMs_(latencyMs) {
        std::uint8_t inPlay = 0;
        for (std::uint8_t s : seats)
            inPlay |= s;
        for (std::uint8_t s : seats)
            machines.push_back(Machine{Lockstep(1, s, inPlay, delay), s});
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
                    EXPECT_TRUE(machine.lockstep.Receive(std::get<Commands>(*decoded.message)));
                    it = inbox_.erase(it);
                } else {
                    ++it;
                }
            }
            if (machine.silent) continue;
            Send(m);
            if (!machine.lockstep.Ready()) continue;
            TTickCommand sample;
            for (int seat = 0; seat < kPlayerCount; ++seat)
                sample.Players[std::size_t(seat)].Actions = Keys(seat, machine.samples);
            sample.Escape = machine.escapeAt == machine.lockstep.NextTick();
            machine.sampled.push_back(sample);
            machine.sampleAt.push_back(machine.lockstep.NextTick());
            ++machine.samples;
            const TTickCommand agreed = machine.lockstep.Advance(sample);
            machine.agreed.push_back(agreed);
            for (const TPlayerCommand& player : agreed.Players)
                machine.state = (machine.state ^ player.Actions) * 1099511628211ull;
            machine.states.push_back(machine.state);
            Send(m);
        }
    }
    void Send(std::size_t from) {
        for (const Commands& packet : machines[from].lockstep.TakeOutgoing())
            for (std::size_t to = 0; to < machines.size(); ++to)
                if (to != from) inbox_.push_back({to, now_ + latencyMs_, Encode(packet)});
    }
    void Frames(int count) {
        for (int n = 0; n < count; ++n)
            Frame();
    }
    void ExpectAllAgree(std::size_t atLeastTicks) {
        for (const Machine& machine : machines) {
            const std::size_t common = std::min(machine.states.size(), machines[0].states.size());
            ASSERT_GE(common, atLeastTicks) << "ran " << machine.states.size() << " next "
                                            << machine.lockstep.NextTick();
            for (std::size_t tick = 0; tick < common; ++tick) {
                ASSERT_EQ(machine.states[tick], machines[0].states[tick]) << "tick " << tick;
                ASSERT_EQ(machine.agreed[tick], machines[0].agreed[tick]) << "tick " << tick;
            }
        }
    }

    std::vector<Machine> machines;

  private:
    struct InFlight {
        std::size_t to;
        int at;
        std::vector<std::uint8_t> bytes;
    };
    int latencyMs_;
    int now_ = 0;
    std::vector<InFlight> inbox_;
};

} // namespace

TEST(NetLockstep, EveryMachineRunsEverySeatsCommandDelayTicksAfterItsSample) {
    for (const int delay : {1, 3, 15}) {
        LockstepNetwork network({0b0101, 0b0010, 0b1000}, delay, 16 * delay);
        network.Frames(400);
        network.ExpectAllAgree(200);
        const std::vector<TTickCommand>& agreed = network.machines[0].agreed;
        for (int tick = 0; tick < delay; ++tick)
            EXPECT_EQ(agreed[std::size_t(tick)], TTickCommand{});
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
    const std::uint32_t sentUntil = network.machines[1].lockstep.NextTick() + 4;
    network.Frames(50);
    EXPECT_EQ(network.machines[0].lockstep.NextTick(), sentUntil);
    EXPECT_FALSE(network.machines[0].lockstep.Ready());
    network.machines[1].silent = false;
    network.Frames(50);
    network.ExpectAllAgree(60);
}

TEST(NetLockstep, ChangingDelaysKeepsEveryMachineInStep) {
    LockstepNetwork network({0b0001, 0b0010, 0b1100}, 2, 40);
    network.Frames(100);
    const std::size_t samplesBefore = network.machines[0].sampled.size();
    network.machines[0].lockstep.SetDelay(12); // grows: the gap is filled
    network.machines[1].lockstep.SetDelay(1);  // shrinks: nothing sent is rewritten
    network.Frames(100);
    network.machines[0].lockstep.SetDelay(3);
    network.machines[2].lockstep.SetDelay(15);
    network.Frames(300);
    network.ExpectAllAgree(300);
    // Where machine 0's delay grew, the skipped ticks repeat its last command.
    const Machine& first = network.machines[0];
    const std::size_t lastSentAt = std::size_t(first.sampleAt[samplesBefore - 1]) + 2;
    const TPlayerCommand repeated = first.agreed[lastSentAt].Players[0];
    EXPECT_EQ(repeated, first.sampled[samplesBefore - 1].Players[0]);
    for (std::size_t tick = lastSentAt + 1; tick < std::size_t(first.sampleAt[samplesBefore]) + 12;
         ++tick)
        EXPECT_EQ(first.agreed[tick].Players[0], repeated) << "tick " << tick;
}

TEST(NetLockstep, EscapeReachesEveryMachineOnTheSameTickEvenWhileTheDelayShrinks) {
    LockstepNetwork network({0b0011, 0b1100}, 6, 30);
    network.Frames(50);
    network.machines[1].lockstep.SetDelay(1);
    network.machines[1].escapeAt = network.machines[1].lockstep.NextTick();
    network.Frames(100);
    network.ExpectAllAgree(100);
    int escapes = 0;
    for (const TTickCommand& command : network.machines[0].agreed)
        escapes += command.Escape;
    EXPECT_EQ(escapes, 1);
}

TEST(NetLockstep, ADroppedMachinesSeatsGoEmptyAndTheOthersPlayOn) {
    LockstepNetwork network({0b0001, 0b0010, 0b0100}, 3, 16);
    network.Frames(60);
    network.machines[2].silent = true;
    network.Frames(30);
    const std::uint32_t from = network.machines[0].lockstep.Book().KnownUntil(2);
    for (std::size_t m = 0; m < 2; ++m)
        network.machines[m].lockstep.EmptyFrom(0b0100, from);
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
    const std::vector<TTickCommand> one(1);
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
    EXPECT_TRUE(lockstep.Receive(Commands{5, 0b0110, 1, std::vector<TTickCommand>(1)}) == false)
        << "seat 3 would have a gap";
    EXPECT_TRUE(lockstep.Receive(Commands{5, 0b0100, 0, std::vector<TTickCommand>(3)}));
    EXPECT_TRUE(lockstep.Ready());
}

TEST(NetLockstep, OutgoingPacketsNeverCarryMoreThanTheCodecTakes) {
    Lockstep lockstep(1, 0b0001, 0b0011, 15);
    lockstep.Receive(Commands{1, 0b0010, 0, std::vector<TTickCommand>(kMaxTicksPerPacket)});
    lockstep.Receive(Commands{1, 0b0010, kMaxTicksPerPacket, std::vector<TTickCommand>(30)});
    for (int n = 0; n < 40; ++n)
        lockstep.Advance(TTickCommand{});
    const std::vector<Commands> packets = lockstep.TakeOutgoing();
    std::uint32_t next = 0;
    for (const Commands& packet : packets) {
        EXPECT_LE(packet.ticks.size(), std::size_t(kMaxTicksPerPacket));
        EXPECT_EQ(packet.firstTick, next);
        next += std::uint32_t(packet.ticks.size());
        EXPECT_TRUE(Decode(Encode(packet)).message);
    }
    EXPECT_EQ(next, 55u);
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
