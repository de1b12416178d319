/*
 * Collects each seat's commands for the ticks to come and gives them out merged, one tick at a
 * time, once no seat in play is still awaited. Every queue begins at the same next tick, so a
 * command's tick is that tick plus its place in the queue, and taking a tick moves them all on
 * together. A seat can go empty from some tick and be reopened later. Ready() must hold before
 * TakeNext(), which counts a missing command as an empty one.
 */
#include "net/CommandBook.h"

#include <algorithm>

#include "net/Packet.h"

namespace net {

CommandBook::CommandBook(std::uint8_t seatsInPlay, std::uint32_t firstTick)
    : seatsInPlay_(seatsInPlay & kAllSeats), next_(firstTick) {}

bool CommandBook::Reopen(std::uint8_t seats, std::uint32_t tick) {
    if (seats == 0 || (seats & ~kAllSeats) != 0 || tick < next_ ||
        std::uint64_t(tick) > std::uint64_t(next_) + kWindow)
        return false;
    for (int n = 0; n < kPlayerCount; ++n) {
        if ((seats & (1u << n)) == 0) continue;
        // A seat nobody had in the battle has been empty all along: it can come in anywhere
        // ahead.
        if ((seatsInPlay_ & (1u << n)) == 0) continue;
        const Seat& seat = seats_[std::size_t(n)];
        // Refused while commands from before the seat went empty are still to come: known until
        // 18, empty from 20 and reopened at 22, ticks 18 and 19 would be filled with blanks below.
        if (seat.emptyFrom == UINT32_MAX || KnownUntil(n) < std::min(seat.emptyFrom, tick) ||
            tick < seat.emptyFrom)
            return false;
    }
    seatsInPlay_ |= seats;
    for (int n = 0; n < kPlayerCount; ++n) {
        if ((seats & (1u << n)) == 0) continue;
        Seat& seat = seats_[std::size_t(n)];
        while (KnownUntil(n) < tick) {
            seat.actions.push_back(ShipCommand{});
            seat.escape.push_back(false);
        }
        seat.emptyFrom = UINT32_MAX;
    }
    return true;
}

CommandBook::Take CommandBook::Add(std::uint8_t seats, std::uint32_t firstTick,
                                   std::span<const TickCommand> ticks) {
    if (seats == 0 || (seats & ~seatsInPlay_) != 0 || ticks.empty()) return Take::Rejected;
    const std::uint64_t end = std::uint64_t(firstTick) + ticks.size();
    if (end > std::uint64_t(next_) + kWindow) return Take::Rejected;
    for (int n = 0; n < kPlayerCount; ++n)
        if ((seats & (1u << n)) && firstTick > KnownUntil(n)) return Take::Rejected;

    for (int n = 0; n < kPlayerCount; ++n) {
        if ((seats & (1u << n)) == 0) continue;
        Seat& seat = seats_[std::size_t(n)];
        // Starts at the first tick not held, so what came first stands: with ticks known until 12,
        // a bundle of 10 to 14 adds 12, 13 and 14.
        for (std::uint64_t tick = KnownUntil(n); tick < end && tick < seat.emptyFrom; ++tick) {
            const TickCommand& command = ticks[std::size_t(tick - firstTick)];
            seat.actions.push_back(command.Players[std::size_t(n)]);
            seat.escape.push_back(command.Escape);
        }
    }
    return Take::Stored;
}

void CommandBook::EmptyFrom(std::uint8_t seats, std::uint32_t tick) {
    for (int n = 0; n < kPlayerCount; ++n) {
        if ((seats & (1u << n)) == 0) continue;
        Seat& seat = seats_[std::size_t(n)];
        // Commands already held are kept: for a seat known until 12, a word of 9 empties it from
        // 12.
        const std::uint32_t from = std::max(tick, KnownUntil(n));
        if (from < seat.emptyFrom) seat.emptyFrom = from;
    }
}

std::uint32_t CommandBook::KnownUntil(int seat) const {
    return next_ + std::uint32_t(seats_[std::size_t(seat)].actions.size());
}

std::uint32_t CommandBook::HeldUntil(std::uint8_t seats) const {
    std::uint32_t held = UINT32_MAX;
    for (int n = 0; n < kPlayerCount; ++n) {
        if ((seats & seatsInPlay_ & (1u << n)) == 0) continue;
        const std::uint32_t known = KnownUntil(n);
        // A seat that is complete up to its emptying holds nobody back. With no seat awaited the
        // result stays UINT32_MAX.
        if (known < seats_[std::size_t(n)].emptyFrom) held = std::min(held, known);
    }
    return held;
}

bool CommandBook::Known(const Seat& seat) const {
    return !seat.actions.empty() || seat.emptyFrom <= next_;
}

bool CommandBook::Ready() const {
    for (int n = 0; n < kPlayerCount; ++n)
        if ((seatsInPlay_ & (1u << n)) && !Known(seats_[std::size_t(n)])) return false;
    return true;
}

TickCommand CommandBook::TakeNext() {
    TickCommand agreed;
    for (int n = 0; n < kPlayerCount; ++n) {
        Seat& seat = seats_[std::size_t(n)];
        if (seat.actions.empty()) continue; // not in play, or empty by now
        agreed.Players[std::size_t(n)] = seat.actions.front();
        agreed.Escape = agreed.Escape || seat.escape.front();
        // Kept for CommandAt(), which repeats it once the queue has run dry.
        seat.lastTaken = seat.actions.front();
        seat.actions.pop_front();
        seat.escape.pop_front();
    }
    ++next_;
    return agreed;
}

TickCommand CommandBook::CommandAt(std::uint32_t tick) const {
    TickCommand command;
    for (int n = 0; n < kPlayerCount; ++n) {
        const Seat& seat = seats_[std::size_t(n)];
        if ((seatsInPlay_ & (1u << n)) == 0 || tick >= seat.emptyFrom) continue;
        if (tick >= next_ && tick < KnownUntil(n)) {
            command.Players[std::size_t(n)] = seat.actions[tick - next_];
            command.Escape = command.Escape || seat.escape[tick - next_];
        } else {
            // A guess for a tick not held: the seat goes on doing what it last did. Escape is not
            // guessed.
            command.Players[std::size_t(n)] =
                seat.actions.empty() ? seat.lastTaken : seat.actions.back();
        }
    }
    return command;
}

} // namespace net
