/*
 * Carries one battle's commands between this machine and its peers over a channel that may lose
 * bundles. Own commands enter through RunTick and peers' through Take; Flush sends each peer what
 * it still lacks, judged by the tick it last said it holds, so a lost bundle is made good by a
 * later one. Digests from both sides are compared per link and the earliest mismatch is kept.
 * After Leave, the exchange must go on being flushed until Over says the peers have caught up or
 * the wait has run out.
 */
#include "net/BattleExchange.h"

#include <algorithm>

namespace net {

BattleExchange::BattleExchange(const StartBattle& start, std::uint8_t localSeats, int delay,
                               std::map<std::uint8_t, std::uint8_t> peers, bool relays,
                               ExchangeTimes times, int window, std::uint32_t firstTick)
    : start_(start), lockstep_(start.battle, localSeats, start.seats, delay, window, firstTick),
      outbox_(firstTick), relays_(relays), times_(times) {
    for (const auto& [machine, seats] : peers) {
        // A machine with no seat in this battle gets no link, so nothing is sent to it and it
        // never holds up Over.
        const std::uint8_t inBattle = seats & start.seats;
        if (inBattle == 0) continue;
        links_[machine].seats = inBattle;
        links_[machine].theyHold = firstTick;
    }
}

std::uint8_t BattleExchange::SeatsOf(std::uint8_t machine) const {
    const auto it = links_.find(machine);
    return it == links_.end() ? 0 : it->second.seats;
}

std::vector<std::uint8_t> BattleExchange::Peers() const {
    std::vector<std::uint8_t> machines;
    for (const auto& [machine, link] : links_)
        machines.push_back(machine);
    return machines;
}

bool BattleExchange::Take(const Bundle& bundle, std::uint8_t machine) {
    for (const SeatRun& run : bundle.runs) {
        const Commands commands = RunCommands(bundle, run);
        // Stops at the first refused run: earlier runs stay taken, but the peer's held tick is not
        // advanced.
        if (!lockstep_.Receive(commands)) return false;
        if (relays_) outbox_.Add(commands);
    }
    // Bundles can arrive out of order, so an older, lower held tick must not move the mark back.
    if (const auto it = links_.find(machine); it != links_.end())
        it->second.theyHold = std::max(it->second.theyHold, bundle.held);
    return true;
}

TickCommand BattleExchange::RunTick(const TickCommand& localSample) {
    return lockstep_.Advance(localSample);
}

std::optional<Drop> BattleExchange::DropMachine(std::uint8_t machine) {
    const auto it = links_.find(machine);
    if (it == links_.end()) return std::nullopt;
    const std::uint8_t seats = it->second.seats;
    // Once the link is gone, the lost machine no longer keeps old commands in the outbox or delays
    // Over.
    links_.erase(it);
    dropped_ |= seats;
    // We relay all it sent, so no machine holds more of it than we do.
    std::uint32_t from = UINT32_MAX;
    // The earliest gap among its seats counts for all of them: known until 120 and 118, both are
    // empty from 118.
    for (int n = 0; n < kPlayerCount; ++n)
        if (seats & (1u << n)) from = std::min(from, lockstep_.Book().KnownUntil(n));
    lockstep_.EmptyFrom(seats, from);
    for (int n = 0; n < kPlayerCount; ++n)
        if (seats & (1u << n)) droppedFrom_[std::size_t(n)] = from;
    return Drop{start_.battle, seats, from};
}

std::uint32_t BattleExchange::DroppedFrom(std::uint8_t seats) const {
    // The latest drop tick among the given seats, or 0 when none of them was dropped.
    std::uint32_t from = 0;
    for (int n = 0; n < kPlayerCount; ++n)
        if (seats & (1u << n)) from = std::max(from, droppedFrom_[std::size_t(n)]);
    return from;
}

bool BattleExchange::Reopen(std::uint8_t machine, std::uint8_t seats, std::uint32_t tick) {
    if (!lockstep_.Reopen(seats, tick)) return false;
    dropped_ &= std::uint8_t(~seats);
    if (relays_) {
        outbox_.Reopen(seats, tick);
        // The link was erased by the drop, so this makes a new one that is sent commands from the
        // reopening tick on.
        Link& link = links_[machine];
        link.seats = seats;
        link.theyHold = tick;
    } else if (const auto it = links_.find(machine); it != links_.end()) {
        // The host now passes on these seats too: what we say we hold covers them.
        it->second.seats |= seats;
    }
    return true;
}

std::vector<BattleExchange::Outgoing> BattleExchange::Flush(Clock::time_point now, bool ticked) {
    // Own new commands go into the outbox first, so that the bundles built below can carry them.
    if (const Commands mine = lockstep_.TakeOutgoing(); !mine.ticks.empty()) outbox_.Add(mine);
    std::vector<Outgoing> outgoing;
    std::uint32_t everyoneHolds = UINT32_MAX;
    for (auto& [machine, link] : links_) {
        const std::uint32_t held = lockstep_.HeldUntil(link.seats);
        Bundle bundle = outbox_.For(start_.battle, link.theyHold, link.seats, held);
        const bool lacking = !bundle.runs.empty();
        const bool due = now - link.lastSent >= times_.resend;
        // Quiet for long: our last word on what we hold may have been lost.
        const bool quiet = now - link.lastSent >= 4 * times_.resend;
        // A tick always sends. Between ticks, a bundle waits for the resend interval and needs
        // missing commands or a changed held tick; after four intervals it goes regardless.
        if (ticked || (due && (lacking || link.heldSent != held)) || quiet) {
            outgoing.push_back({machine, std::move(bundle)});
            link.lastSent = now;
            link.heldSent = held;
        }
        everyoneHolds = std::min(everyoneHolds, link.theyHold);
    }
    // Only what the slowest peer already holds may go: with peers at 90 and 100, commands from 90
    // on stay for resending.
    outbox_.Forget(everyoneHolds);
    return outgoing;
}

std::vector<Bundle> BattleExchange::Tail(std::uint8_t machine) const {
    std::vector<Bundle> tail;
    const auto it = links_.find(machine);
    if (it == links_.end()) return tail;
    const std::uint32_t held = lockstep_.HeldUntil(it->second.seats);
    // Walks on from what the peer holds without changing the link: from 100, a longest run of 30
    // ticks makes the next bundle start at 130.
    for (std::uint32_t from = it->second.theyHold;;) {
        Bundle bundle = outbox_.For(start_.battle, from, it->second.seats, held);
        if (bundle.runs.empty()) break;
        std::size_t longest = 0;
        for (const SeatRun& run : bundle.runs)
            longest = std::max(longest, run.ticks.size());
        from += std::uint32_t(longest);
        tail.push_back(std::move(bundle));
    }
    return tail;
}

std::optional<std::uint32_t> BattleExchange::LocalDigest(std::uint32_t tick, std::uint64_t digest) {
    for (auto& [machine, link] : links_) {
        const std::uint64_t before = link.digests.Matched();
        link.digests.Local(tick, digest);
        Noted(link.digests, before);
    }
    return firstMismatch_;
}

std::optional<std::uint32_t> BattleExchange::PeerDigest(std::uint8_t machine, std::uint32_t tick,
                                                        std::uint64_t digest) {
    if (const auto it = links_.find(machine); it != links_.end()) {
        const std::uint64_t before = it->second.digests.Matched();
        it->second.digests.Remote(tick, digest);
        Noted(it->second.digests, before);
    }
    return firstMismatch_;
}

void BattleExchange::Noted(const DigestCheck& check, std::uint64_t matchedBefore) {
    // Adds only the new matches, 2 when a link goes from 7 to 9, so the total outlives a dropped
    // link.
    digestsMatched_ += check.Matched() - matchedBefore;
    if (const auto mismatch = check.FirstMismatch())
        firstMismatch_ = std::min(firstMismatch_.value_or(UINT32_MAX), *mismatch);
}

void BattleExchange::Leave(Clock::time_point now) {
    // Only the first call sets the time; repeated calls do not prolong the linger.
    if (!leftAt_) leftAt_ = now;
}

bool BattleExchange::Over(Clock::time_point now) const {
    if (!leftAt_) return false;
    // A peer short of our next tick may still need our last commands to finish. With no links
    // left, nobody is short and the exchange is over at once.
    const bool anyoneShort = std::any_of(links_.begin(), links_.end(), [&](const auto& entry) {
        return entry.second.theyHold < lockstep_.NextTick();
    });
    return !anyoneShort || now - *leftAt_ > times_.linger;
}

} // namespace net
