#pragma once
// One battle's command exchange on one machine: its lockstep, what it still has to pass on,
// and what each other machine in the battle holds. It owns no socket and no clock: bundles
// come in and go out as values, and the time is handed in, so that the same code runs in the
// session and in the tests' simulated networks.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "net/CommandOutbox.h"
#include "net/DigestCheck.h"
#include "net/Lockstep.h"
#include "net/Packet.h"

namespace net {

struct ExchangeTimes {
    std::chrono::milliseconds resend{25};   // a bundle the receiver may lack goes again this often
    std::chrono::milliseconds linger{3000}; // after leaving, ticks are still offered this long
};

class BattleExchange {
  public:
    using Clock = std::chrono::steady_clock;

    // `peers`: the other machines in the battle and the seats each drives in it (those it gets
    // no bundle of). A machine that `relays` (the host) passes on what it takes from the others.
    // `window`: how many ticks it may run past the newest tick known for every seat (0:
    // lockstep).
    BattleExchange(const StartBattle& start, std::uint8_t localSeats, int delay,
                   std::map<std::uint8_t, std::uint8_t> peers, bool relays,
                   ExchangeTimes times = {}, int window = 0, std::uint32_t firstTick = 0);

    const StartBattle& Start() const { return start_; }
    const Lockstep& Steps() const { return lockstep_; }
    Lockstep& Steps() { return lockstep_; }
    // The seats `machine` supplies to this battle; 0 when it takes no part.
    std::uint8_t SeatsOf(std::uint8_t machine) const;
    std::vector<std::uint8_t> Peers() const;
    // The ticks still kept to pass on, all seat groups together.
    std::size_t TicksKept() const { return outbox_.TicksKept(); }

    // A bundle from `machine`; false when its commands break the rules (nothing more is taken).
    bool Take(const Bundle& bundle, std::uint8_t machine);
    // Runs the next tick (only when Ready()) and gives the command every machine runs for it.
    TickCommand RunTick(const TickCommand& localSample);
    bool Ready() const { return lockstep_.Ready(); }
    void SetDelay(int delay) { lockstep_.SetDelay(delay); }

    // `machine` is gone: its seats go empty from the first tick not held here, which every
    // other machine is told of (the Drop); none when it supplied nothing.
    std::optional<Drop> DropMachine(std::uint8_t machine);
    // The host's word that `seats` are empty from `tick`.
    void EmptyFrom(std::uint8_t seats, std::uint32_t tick) { lockstep_.EmptyFrom(seats, tick); }
    // Seats dropped from this battle, and not back.
    std::uint8_t DroppedSeats() const { return dropped_; }
    // The first tick dropped `seats` went empty from (the latest of them).
    std::uint32_t DroppedFrom(std::uint8_t seats) const;
    // The host's word that dropped `seats` play again from `tick`, driven by `machine` (which
    // a relaying machine then exchanges with, from that tick); false when it cannot be so.
    bool Reopen(std::uint8_t machine, std::uint8_t seats, std::uint32_t tick);

    struct Outgoing {
        std::uint8_t machine = 0;
        Bundle bundle;
    };
    // The bundles to send now: to everyone when `ticked` (a tick was just run), else to those
    // who may lack something once the resend time has passed. Ticks every receiver holds are
    // forgotten.
    std::vector<Outgoing> Flush(Clock::time_point now, bool ticked);
    // Every tick `machine` may still lack, as bundles of at most kMaxTicksPerPacket ticks a run
    // (those Flush() has taken in): what goes once more, reliably, as this machine leaves.
    std::vector<Bundle> Tail(std::uint8_t machine) const;

    // This machine's digest of the state after `tick`, and another machine's: the first tick
    // where this machine parts from any other, once one does.
    std::optional<std::uint32_t> LocalDigest(std::uint32_t tick, std::uint64_t digest);
    std::optional<std::uint32_t> PeerDigest(std::uint8_t machine, std::uint32_t tick,
                                            std::uint64_t digest);
    // Digests found alike so far, those of machines since dropped included.
    std::uint64_t DigestsMatched() const { return digestsMatched_; }

    // This machine left the battle at `now`; the others may still lack ticks up to its end.
    void Leave(Clock::time_point now);
    bool Left() const { return leftAt_.has_value(); }
    // Left, and every receiver holds all it ran, or the linger is over: nothing more to send.
    bool Over(Clock::time_point now) const;

  private:
    // What this machine knows of another machine, for the bundles it gets.
    struct Link {
        std::uint8_t seats = 0;     // it drives these in the battle
        std::uint32_t theyHold = 0; // it holds every tick we send it before this one
        Clock::time_point lastSent{};
        std::optional<std::uint32_t> heldSent; // the `held` of the last bundle sent
        DigestCheck digests;                   // ours against its
    };
    void Noted(const DigestCheck& check, std::uint64_t matchedBefore);

    StartBattle start_;
    Lockstep lockstep_;
    CommandOutbox outbox_;
    std::map<std::uint8_t, Link> links_; // by machine
    bool relays_;
    ExchangeTimes times_;
    std::optional<Clock::time_point> leftAt_;
    std::uint64_t digestsMatched_ = 0;
    std::uint8_t dropped_ = 0;
    std::array<std::uint32_t, kPlayerCount> droppedFrom_{};
    std::optional<std::uint32_t> firstMismatch_;
};

} // namespace net
