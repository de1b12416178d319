#pragma once
// What the host's watchers are sent: each follows the running battle from a state it was given
// (a snapshot) with the confirmed commands of every tick after it. It owns no socket: the host
// asks what to send. A watcher that falls too far behind is given a fresh state instead, so
// that no watcher can make the host hold more than a bounded stretch of ticks.

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "net/Packet.h"

namespace net {

class WatcherFeed {
  public:
    // The confirmed ticks kept, for watchers still sending and for a machine coming back:
    // beyond, the slowest watcher starts afresh.
    static constexpr std::size_t kTicksKept = 1200;

    void Add(std::uint8_t watcher);
    void Remove(std::uint8_t watcher);
    std::size_t Count() const { return watchers_.size(); }

    // Some watcher has no state of `battle` to follow it from.
    bool Waiting(std::uint16_t battle) const;
    // The state of `battle` before `tick` goes to every watcher waiting: those it goes to,
    // which follow from `tick` on.
    std::vector<std::uint8_t> StartFrom(std::uint16_t battle, std::uint32_t tick);
    // The confirmed command of `tick`, in the order of the ticks.
    void Confirmed(std::uint16_t battle, std::uint32_t tick, const TickCommand& command);
    // The confirmed ticks of `battle` are kept from `tick` on.
    bool Holds(std::uint16_t battle, std::uint32_t tick) const;
    // `machine` (one coming back into the battle) is sent the confirmed ticks of `battle` from
    // `from` to `until`, and no more.
    void Follow(std::uint8_t machine, std::uint16_t battle, std::uint32_t from,
                std::uint32_t until);

    // `battle` ended: the machines still catching up into it, which follow it no more, and
    // the tick it ran until (every tick before it is kept, or was).
    struct Finished {
        std::vector<std::uint8_t> machines;
        std::uint32_t ranUntil = 0;
    };
    Finished Finish(std::uint16_t battle);

    struct Outgoing {
        std::uint8_t watcher = 0;
        Watched message;
    };
    // The confirmed ticks each watcher does not have yet.
    std::vector<Outgoing> Take();

  private:
    struct Follower {
        std::uint16_t battle = 0; // 0: no state given yet
        std::uint32_t next = 0;   // the next tick it is sent
        std::uint32_t until = UINT32_MAX;
    };
    std::map<std::uint8_t, Follower> watchers_;
    std::uint16_t battle_ = 0;
    std::uint32_t first_ = 0; // the tick of ticks_.front()
    std::deque<TickCommand> ticks_;
};

} // namespace net
