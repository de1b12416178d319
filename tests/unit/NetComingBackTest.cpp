// What lets a machine back into a battle, and what keeps watchers fed: seats that went empty
// play again only from a tick no machine can have confirmed yet, and the host's stretch of
// confirmed ticks stays bounded whatever watchers do.
#include <gtest/gtest.h>

#include <vector>

#include "net/CommandBook.h"
#include "net/WatcherFeed.h"

using namespace net;

namespace {

TickCommand Player2(std::uint8_t actions) {
    TickCommand command;
    command.Players[1].Actions = actions;
    return command;
}

// Seat 2 known for ticks 0 to 9, empty from 10 (its machine dropped); three ticks taken.
CommandBook DroppedAtTen() {
    CommandBook book(0b0011);
    book.Add(0b0001, 0, std::vector<TickCommand>(40));
    book.Add(0b0010, 0, std::vector<TickCommand>(10, Player2(5)));
    book.EmptyFrom(0b0010, 10);
    for (int n = 0; n < 3; ++n)
        book.TakeNext();
    return book;
}

} // namespace

TEST(NetCommandBook, DroppedSeatsComeBackOnlyFromATickStillAhead) {
    struct Case {
        const char* what;
        std::uint8_t seats;
        std::uint32_t tick;
        bool taken;
    } const cases[] = {
        {"a seat never dropped", 0b0001, 12, false},
        {"no seats", 0, 12, false},
        {"a seat not in play", 0b0100, 12, false},
        {"before it went empty", 0b0010, 9, false},
        {"past the window", 0b0010, 3 + CommandBook::kWindow + 1, false},
        {"where it went empty", 0b0010, 10, true},
        {"ahead", 0b0010, 25, true},
    };
    for (const Case& c : cases) {
        CommandBook book = DroppedAtTen();
        EXPECT_EQ(book.Reopen(c.seats, c.tick), c.taken) << c.what;
        if (!c.taken) continue;
        // Empty up to the tick, then its machine's commands, in order.
        for (std::uint32_t tick = 10; tick < c.tick; ++tick)
            EXPECT_EQ(book.CommandAt(tick).Players[1].Actions, 0) << c.what << ", tick " << tick;
        EXPECT_EQ(book.KnownUntil(1), c.tick) << c.what;
        const std::vector<TickCommand> seven{Player2(7)};
        EXPECT_EQ(book.Add(0b0010, c.tick + 1, seven), CommandBook::Take::Rejected)
            << c.what << ": a gap";
        EXPECT_EQ(book.Add(0b0010, c.tick, seven), CommandBook::Take::Stored) << c.what;
        EXPECT_EQ(book.CommandAt(c.tick).Players[1].Actions, 7) << c.what;
    }
}

TEST(NetCommandBook, DroppedSeatsComeBackNeitherBeforeTheirLastTicksNorIntoTicksTaken) {
    // Its last ticks before the drop are still on the way: they must come first.
    CommandBook waiting(0b0011);
    waiting.Add(0b0010, 0, std::vector<TickCommand>(5));
    waiting.EmptyFrom(0b0010, 8);
    EXPECT_FALSE(waiting.Reopen(0b0010, 12));
    // Every machine may have run past it on empty commands already.
    CommandBook taken = DroppedAtTen();
    for (int n = 0; n < 20; ++n)
        taken.TakeNext();
    EXPECT_FALSE(taken.Reopen(0b0010, 20));
    EXPECT_TRUE(taken.Reopen(0b0010, 23));
}

TEST(NetWatcherFeed, AWatcherFollowsFromItsStateInOrderAndOneTooFarBehindStartsAfresh) {
    WatcherFeed feed;
    feed.Add(16);
    EXPECT_TRUE(feed.Waiting(1));
    for (std::uint32_t tick = 0; tick < 50; ++tick)
        feed.Confirmed(1, tick, Player2(std::uint8_t(tick % 32)));
    EXPECT_EQ(feed.StartFrom(1, 50), std::vector<std::uint8_t>{16});
    EXPECT_FALSE(feed.Waiting(1));
    std::vector<TickCommand> got;
    for (std::uint32_t tick = 50; tick < 150; ++tick) {
        feed.Confirmed(1, tick, Player2(std::uint8_t(tick % 32)));
        if (tick % 7 == 0)
            for (const auto& [watcher, message] : feed.Take()) {
                ASSERT_EQ(message.firstTick, 50 + got.size());
                ASSERT_LE(message.ticks.size(), std::size_t(kMaxTicksPerPacket));
                got.insert(got.end(), message.ticks.begin(), message.ticks.end());
            }
    }
    ASSERT_GE(got.size(), 90u);
    for (std::size_t n = 0; n < got.size(); ++n)
        EXPECT_EQ(got[n], Player2(std::uint8_t((50 + n) % 32))) << n;
    // Past the stretch kept, it needs a new state; the stretch stays bounded.
    for (std::uint32_t tick = 150; tick < 150 + WatcherFeed::kTicksKept + 10; ++tick)
        feed.Confirmed(1, tick, TickCommand{});
    feed.Take();
    EXPECT_TRUE(feed.Waiting(1));
    EXPECT_FALSE(feed.Holds(1, 150));
    EXPECT_TRUE(feed.Holds(1, 150 + WatcherFeed::kTicksKept));
}

TEST(NetWatcherFeed, AMachineComingBackGetsTheTicksItMissedAndNoMore) {
    WatcherFeed feed;
    for (std::uint32_t tick = 0; tick < 100; ++tick)
        feed.Confirmed(1, tick, Player2(std::uint8_t(tick % 32)));
    feed.Follow(2, 1, 40, 120);
    std::uint32_t next = 40;
    for (std::uint32_t tick = 100; tick < 200; ++tick) {
        feed.Confirmed(1, tick, Player2(std::uint8_t(tick % 32)));
        // Now and then, as polls come: one may reach past the tick it is back at.
        if (tick % 10 != 5) continue;
        for (const auto& [machine, message] : feed.Take()) {
            ASSERT_EQ(machine, 2);
            ASSERT_EQ(message.firstTick, next);
            next += std::uint32_t(message.ticks.size());
        }
    }
    EXPECT_EQ(next, 120u);
    EXPECT_FALSE(feed.Waiting(1)) << "back in the battle, it is no watcher";
}
