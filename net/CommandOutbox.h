#pragma once
// What a machine has to pass on of a battle's commands: its own seats' and, on the host, those
// it relays. Bundles are sent unreliably, so each one carries every tick its receiver may lack,
// from how far the receiver last said it holds them; ticks every receiver holds are forgotten.

#include <cstdint>
#include <deque>
#include <vector>

#include "net/Packet.h"

namespace net {

class CommandOutbox {
  public:
    // Every group starts at the battle's first tick, or at the tick a machine came back at.
    explicit CommandOutbox(std::uint32_t firstTick = 0) : firstTick_(firstTick) {}

    // A run of one seat group's ticks (only ever taken from a lockstep that accepted it). Ticks
    // already held are skipped; a run that would leave a gap is ignored.
    void Add(const Commands& commands);

    // The bundle for a machine that holds every tick before `from` and drives `itsSeats`
    // (never sent back to it), telling it that we hold its ticks before `held`. Each run starts
    // at `from` and carries at most kMaxTicksPerPacket ticks.
    Bundle For(std::uint16_t battle, std::uint32_t from, std::uint8_t itsSeats,
               std::uint32_t held) const;

    // Every receiver holds every tick before `tick`.
    void Forget(std::uint32_t tick);
    // A group whose seats were dropped plays again from `tick`: empty until then. Seats new to
    // the battle make a group that starts at `tick`.
    void Reopen(std::uint8_t seats, std::uint32_t tick);
    // The ticks held, all groups together.
    std::size_t TicksKept() const;

  private:
    struct Group {
        std::uint8_t seats = 0;
        std::uint32_t first = 0;
        std::deque<TickCommand> ticks;
        std::uint32_t End() const { return first + std::uint32_t(ticks.size()); }
    };
    std::vector<Group> groups_;
    std::uint32_t firstTick_;
};

} // namespace net
