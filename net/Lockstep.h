#pragma once
// One machine's side of a battle in lockstep: it sends its own seats' commands `delay` ticks
// ahead and runs a tick only once it holds every seat's command for it.

#include <cstdint>

#include "net/CommandBook.h"
#include "net/Packet.h"

namespace net {

class Lockstep {
  public:
    // The first `delay` ticks of the local seats are sent empty, so that the battle can start.
    Lockstep(std::uint16_t battle, std::uint8_t localSeats, std::uint8_t seatsInPlay, int delay);

    // Another machine's commands; false when they break the rules and were not taken.
    bool Receive(const Commands& commands);
    void EmptyFrom(std::uint8_t seats, std::uint32_t tick) { book_.EmptyFrom(seats, tick); }

    bool Ready() const { return book_.Ready(); }
    std::uint32_t NextTick() const { return book_.NextTick(); }
    // Runs the next tick: the local sample goes out for tick + delay, and the agreed command
    // for this tick comes back. Only when Ready().
    TickCommand Advance(const TickCommand& localSample);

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
    CommandBook book_;
    std::uint32_t sentUntil_ = 0; // local ticks before this one are decided
    TickCommand lastSent_;
    bool escapeHeld_ = false; // a sample's Escape that no tick has carried yet
    Commands outgoing_;
};

} // namespace net
