#pragma once
// The commands of a battle's seats, held from the oldest tick not yet confirmed until as far as
// they have arrived. A tick is confirmed once every seat in play is known for it, or empty by
// the host's word; a tick not yet confirmed can still be run on a guess (CommandAt).

#include <array>
#include <cstdint>
#include <deque>
#include <span>

#include "sprites/TickCommand.h"

namespace net {

class CommandBook {
  public:
    // Beyond this many ticks past the next to run nothing is taken: no honest machine runs
    // that far ahead, and it bounds what a peer can make us hold.
    static constexpr std::uint32_t kWindow = 256;

    enum class Take { Stored, Rejected };

    // Holds from `firstTick` on: 0 for a battle from its start.
    explicit CommandBook(std::uint8_t seatsInPlay, std::uint32_t firstTick = 0);

    // A run of consecutive ticks for `seats`. Ticks already known are skipped (they cannot
    // change); a run that leaves a gap, reaches past the window or names a seat not in play
    // is rejected whole.
    Take Add(std::uint8_t seats, std::uint32_t firstTick, std::span<const TickCommand> ticks);

    // The seats' commands are empty from `tick` on (never before what is already known).
    void EmptyFrom(std::uint8_t seats, std::uint32_t tick);
    // Seats gone empty, or empty since the battle began (not in play), come back: empty until
    // `tick`, their machine's commands from it on. False, changing nothing, unless each is
    // empty with every tick before that known, and `tick` is at or past it and past every tick
    // taken, and within the window.
    bool Reopen(std::uint8_t seats, std::uint32_t tick);

    // The oldest tick not yet taken as confirmed.
    std::uint32_t NextTick() const { return next_; }
    bool Ready() const;
    // The agreed command of the next tick, which then counts as confirmed. Only when Ready().
    TickCommand TakeNext();
    // The command of `tick` (at or after NextTick()) as far as it is known: a seat not known
    // for it is guessed to hold the newest command it is known by, without Escape, since a
    // guessed Escape would end the battle on a guess.
    TickCommand CommandAt(std::uint32_t tick) const;

    // How far a seat's commands are known: every tick before this one.
    std::uint32_t KnownUntil(int seat) const;
    // How far every one of `seats` is settled, known or empty by the host's word; UINT32_MAX
    // when all of them are settled for good (or none is in play).
    std::uint32_t HeldUntil(std::uint8_t seats) const;
    std::uint8_t SeatsInPlay() const { return seatsInPlay_; }

  private:
    struct Seat {
        std::deque<ShipCommand> actions; // from next_ on
        std::deque<bool> escape;
        std::uint32_t emptyFrom = UINT32_MAX;
        ShipCommand lastTaken; // the command of the tick before next_
    };
    bool Known(const Seat& seat) const;

    std::uint8_t seatsInPlay_;
    std::uint32_t next_ = 0;
    std::array<Seat, kPlayerCount> seats_;
};

} // namespace net
