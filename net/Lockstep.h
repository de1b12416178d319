#pragma once
// One machine's side of a battle: it sends its own seats' commands `delay` ticks ahead, and
// runs a tick once it holds every seat's command for it or, with a `window`, up to that many
// ticks past the newest tick every seat is known for, guessing the others' commands as held.
// When a guessed command proves wrong it names the first tick to run again. A window of 0 is
// lockstep: every tick runs on known commands only.

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "net/CommandBook.h"
#include "net/Packet.h"

namespace net {

constexpr int kMaxRollbackWindow = 12;
constexpr int kDefaultRollbackWindow = 8;

class Lockstep {
  public:
    // The first `delay` ticks of the local seats are sent empty, so that the battle can start.
    // A battle joined at `firstTick` (a machine coming back) holds nothing before it.
    Lockstep(std::uint16_t battle, std::uint8_t localSeats, std::uint8_t seatsInPlay, int delay,
             int window = 0, std::uint32_t firstTick = 0);

    // Another machine's commands; false when they break the rules and were not taken.
    bool Receive(const Commands& commands);
    void EmptyFrom(std::uint8_t seats, std::uint32_t tick) { book_.EmptyFrom(seats, tick); }
    bool Reopen(std::uint8_t seats, std::uint32_t tick) { return book_.Reopen(seats, tick); }

    bool Ready() const;
    // The next tick to run, and the oldest not yet confirmed.
    std::uint32_t NextTick() const { return next_; }
    std::uint32_t ConfirmedUntil() const { return book_.NextTick(); }
    // While not Ready(): the tick whose commands it waits for.
    std::uint32_t NeededTick() const {
        return next_ >= std::uint32_t(window_) ? next_ - std::uint32_t(window_) : 0;
    }
    int Window() const { return window_; }
    // Runs the next tick: the local sample goes out for tick + delay, and the command to run
    // this tick on comes back, known or guessed. Only when Ready().
    TickCommand Advance(const TickCommand& localSample);

    // Ticks run on a command that, as far as is known now, is not theirs: from `first` on, each
    // tick to the present runs again on `commands`, which now count as what they ran on.
    struct Correction {
        std::uint32_t first = 0;
        std::vector<TickCommand> commands;
    };
    std::optional<Correction> TakeCorrection();
    // The oldest tick run and now known for every seat, with its command; taken once each,
    // in order. Take the correction first: a confirmed tick always ran on its own command.
    std::optional<std::pair<std::uint32_t, TickCommand>> TakeConfirmed();
    // The battle ended with `tick` (its run asked for the menu): the ticks after it are gone.
    void EndWith(std::uint32_t tick);

    // A new delay applies from the next sample. Growing fills the skipped ticks with the last
    // command sent; shrinking never rewrites a tick already sent.
    void SetDelay(int delay);
    int Delay() const { return delay_; }

    // The local seats' ticks decided since the last call (none, perhaps).
    Commands TakeOutgoing();
    // How far every one of `seats` is settled here (see CommandBook::HeldUntil).
    std::uint32_t HeldUntil(std::uint8_t seats) const { return book_.HeldUntil(seats); }
    std::uint8_t LocalSeats() const { return localSeats_; }

    const CommandBook& Book() const { return book_; }

  private:
    void Queue(std::uint32_t tick, const TickCommand& command);

    std::uint16_t battle_;
    std::uint8_t localSeats_;
    int delay_;
    int window_;
    CommandBook book_;
    std::uint32_t next_ = 0;
    std::deque<TickCommand> ran_; // what each tick from ConfirmedUntil() to next_ ran on
    std::uint32_t sentUntil_ = 0; // local ticks before this one are decided
    TickCommand lastSent_;
    bool escapeHeld_ = false; // a sample's Escape that no tick has carried yet
    Commands outgoing_;
};

} // namespace net
