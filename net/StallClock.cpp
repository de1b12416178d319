/*
 * Remembers when a machine's battle or held tick last changed and adds the allowed waits to that
 * moment.
 */
#include "net/StallClock.h"

namespace net {

void StallClock::Track(std::uint16_t battle, std::uint32_t held, Clock::time_point now) {
    if (battle == battle_ && held == held_) return;
    battle_ = battle;
    held_ = held;
    movedAt_ = now;
}

StallClock::Clock::time_point StallClock::Deadline(bool startSeen,
                                                   std::chrono::milliseconds silence,
                                                   std::chrono::milliseconds welcomeWait) const {
    // With 5 s of silence and a 10 s welcomeWait, the deadline is 15 s after movedAt_ until
    // startSeen.
    return movedAt_ + silence + (startSeen ? std::chrono::milliseconds(0) : welcomeWait);
}

} // namespace net
