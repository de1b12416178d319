/*
 * Turns local key samples and received commands into the command each tick runs on. Advance()
 * queues the sample for a later tick, in the outgoing batch and the book alike, then runs the next
 * tick on what the book gives and records that in ran_. TakeCorrection() compares this record with
 * the book, and TakeConfirmed() drops settled ticks from its front. The first entry of ran_
 * belongs to book_.NextTick(), which the index arithmetic relies on.
 */
#include "net/Lockstep.h"

#include <algorithm>

#include "net/InputDelay.h"

namespace net {
namespace {

TickCommand OnlySeats(const TickCommand& command, std::uint8_t seats) {
    TickCommand kept;
    for (int n = 0; n < kPlayerCount; ++n)
        if (seats & (1u << n)) kept.Players[std::size_t(n)] = command.Players[std::size_t(n)];
    kept.Escape = command.Escape;
    return kept;
}

} // namespace

Lockstep::Lockstep(std::uint16_t battle, std::uint8_t localSeats, std::uint8_t seatsInPlay,
                   int delay, int window, std::uint32_t firstTick)
    : battle_(battle), localSeats_(localSeats),
      delay_(std::clamp(delay, kMinInputDelay, kMaxInputDelay)),
      window_(std::clamp(window, 0, kMaxRollbackWindow)), book_(seatsInPlay, firstTick),
      next_(firstTick), sentUntil_(firstTick) {
    outgoing_.battle = battle_;
    outgoing_.seats = localSeats_;
    // These ticks are decided before any sample exists, so the first sample lands on firstTick +
    // delay_.
    for (int n = 0; n < delay_; ++n)
        Queue(firstTick + std::uint32_t(n), TickCommand{});
}

bool Lockstep::Receive(const Commands& commands) {
    if (commands.battle != battle_ || (commands.seats & localSeats_) != 0) return false;
    return book_.Add(commands.seats, commands.firstTick, commands.ticks) ==
           CommandBook::Take::Stored;
}

bool Lockstep::Ready() const {
    const std::uint64_t known = book_.HeldUntil(book_.SeatsInPlay());
    // With ticks known up to 10 (exclusive) and a window of 8, ticks through 17 may run. The sum
    // is taken in 64 bits so that it cannot wrap near the top of the tick range.
    return next_ < std::min<std::uint64_t>(known + std::uint64_t(window_), UINT32_MAX);
}

TickCommand Lockstep::Advance(const TickCommand& localSample) {
    TickCommand sample = OnlySeats(localSample, localSeats_);
    const std::uint32_t target = next_ + std::uint32_t(delay_);
    if (target < sentUntil_) {
        // The delay shrank: that tick went out already; keep Escape for the next one.
        escapeHeld_ = escapeHeld_ || sample.Escape;
    } else {
        // If the delay grows from 3 to 5 at tick 10, sentUntil_ is 13 and the target 15: ticks 13
        // and 14 repeat the last command, which leaves no gap.
        while (sentUntil_ < target)
            Queue(sentUntil_, lastSent_);
        sample.Escape = sample.Escape || escapeHeld_;
        escapeHeld_ = false;
        Queue(target, sample);
    }
    const TickCommand command = book_.CommandAt(next_);
    ran_.push_back(command);
    ++next_;
    return command;
}

std::optional<Lockstep::Correction> Lockstep::TakeCorrection() {
    const std::uint32_t oldest = book_.NextTick();
    for (std::uint32_t tick = oldest; tick < next_; ++tick) {
        if (book_.CommandAt(tick) == ran_[tick - oldest]) continue;
        Correction correction{tick, {}};
        for (std::uint32_t again = tick; again < next_; ++again) {
            // Storing the new command means a second call finds nothing until the book changes
            // again.
            ran_[again - oldest] = book_.CommandAt(again);
            correction.commands.push_back(ran_[again - oldest]);
        }
        return correction;
    }
    return std::nullopt;
}

std::optional<std::pair<std::uint32_t, TickCommand>> Lockstep::TakeConfirmed() {
    if (book_.NextTick() >= next_ || !book_.Ready()) return std::nullopt;
    const std::uint32_t tick = book_.NextTick();
    // Dropped together with the book's oldest tick, or every later index into ran_ would be off by
    // one.
    ran_.pop_front();
    return std::pair{tick, book_.TakeNext()};
}

void Lockstep::EndWith(std::uint32_t tick) {
    // A tick already confirmed or not yet run changes nothing.
    if (tick < book_.NextTick() || tick >= next_) return;
    next_ = tick + 1;
    ran_.resize(next_ - book_.NextTick());
}

void Lockstep::SetDelay(int delay) {
    delay_ = std::clamp(delay, kMinInputDelay, kMaxInputDelay);
}

void Lockstep::Queue(std::uint32_t tick, const TickCommand& command) {
    if (outgoing_.ticks.empty()) outgoing_.firstTick = tick;
    outgoing_.ticks.push_back(command);
    // A repeated Escape would end the battle twice; only the sample itself carries it.
    lastSent_ = command;
    lastSent_.Escape = false;
    sentUntil_ = tick + 1;
    // Our own commands count as received.
    book_.Add(localSeats_, tick, std::span(&command, 1));
}

Commands Lockstep::TakeOutgoing() {
    Commands taken = std::move(outgoing_);
    outgoing_ = Commands{battle_, localSeats_, sentUntil_, {}};
    return taken;
}

} // namespace net
