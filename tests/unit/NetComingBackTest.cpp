// What lets a machine back into a battle, and what keeps watchers fed: seats that went empty
// play again only from a tick no machine can have confirmed yet, and the host's stretch of
// confirmed ticks stays bounded whatever watchers do.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "net/CommandBook.h"
#include "net/MidBattleEntry.h"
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
        {"a seat not in play, into ticks taken", 0b0100, 2, false},
        {"a seat not in play, past the window", 0b0100, 3 + CommandBook::kWindow + 1, false},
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

TEST(NetCommandBook, SeatsEmptySinceTheStartComeInFromAnyTickAheadAndAreWaitedForThen) {
    for (const std::uint32_t tick : {3u, 4u, 40u, 3u + CommandBook::kWindow - 1}) {
        CommandBook book = DroppedAtTen();
        ASSERT_TRUE(book.Ready());
        ASSERT_TRUE(book.Reopen(0b1100, tick)) << tick;
        EXPECT_EQ(book.SeatsInPlay(), 0b1111);
        // Empty up to the tick, and from it on nothing is confirmed without their commands.
        EXPECT_EQ(book.KnownUntil(2), tick);
        EXPECT_EQ(book.KnownUntil(3), tick);
        EXPECT_EQ(book.HeldUntil(0b1100), tick);
        TickCommand command;
        command.Players[2].Actions = 9;
        command.Players[3].Actions = 3;
        EXPECT_EQ(book.Add(0b1100, tick + 1, std::vector<TickCommand>{command}),
                  CommandBook::Take::Rejected)
            << "a gap";
        EXPECT_EQ(book.Add(0b1100, tick, std::vector<TickCommand>{command}),
                  CommandBook::Take::Stored);
        EXPECT_EQ(book.CommandAt(tick).Players[2].Actions, 9);
        EXPECT_EQ(book.CommandAt(tick).Players[3].Actions, 3);
        if (tick > 3) {
            EXPECT_EQ(book.CommandAt(tick - 1).Players[2].Actions, 0);
        }
        // Once in, they cannot come in again.
        EXPECT_FALSE(book.Reopen(0b0100, tick + 2)) << tick;
    }
}

namespace {

// A battle of seats 1 and 2 (seat 2's machine dropped at tick 10) with seats 3 and 4 empty
// since its start, 40 ticks run.
BattleExchange RunningWithSeatsFree() {
    const StartBattle start{1, 0b0011, 7, {}};
    BattleExchange battle(start, 0b0001, 0, {{2, 0b0010}}, true);
    std::vector<TickCommand> ten(10);
    battle.Take(Bundle{1, 0, 0, {{0b0010, ten}}}, 2);
    battle.DropMachine(2);
    for (int n = 0; n < 40; ++n)
        battle.RunTick(TickCommand{});
    return battle;
}

} // namespace

TEST(NetWatcherFeed, ABattleOverIsWordOnlyForThoseStillCatchingUpIntoIt) {
    // Machine 2 catches up from tick 40 to 120, machine 3 from 20 to 30; 16 watches. The
    // battle ends anywhere from 40, where machine 2 holds every tick, to past 120.
    for (std::uint32_t end = 40; end <= 140; end += 5) {
        SCOPED_TRACE(end);
        WatcherFeed feed;
        feed.Add(16);
        feed.Confirmed(1, 0, TickCommand{});
        ASSERT_EQ(feed.StartFrom(1, 1), std::vector<std::uint8_t>{16});
        feed.Follow(2, 1, 40, 120);
        feed.Follow(3, 1, 20, 30);
        std::map<std::uint8_t, std::uint32_t> next{{2, 40}, {3, 20}, {16, 1}};
        const auto take = [&] {
            for (const auto& [machine, message] : feed.Take()) {
                ASSERT_EQ(message.firstTick, next[machine]) << int(machine);
                next[machine] += std::uint32_t(message.ticks.size());
            }
        };
        for (std::uint32_t tick = 1; tick < end; ++tick) {
            feed.Confirmed(1, tick, Player2(std::uint8_t(tick % 32)));
            if (tick % 9 == 0) take();
        }
        take();
        const WatcherFeed::Finished finished = feed.Finish(1);
        EXPECT_EQ(finished.ranUntil, end);
        // Only a machine still short of its tick is told, once it has every tick there is.
        const std::vector<std::uint8_t> told =
            end < 120 ? std::vector<std::uint8_t>{2} : std::vector<std::uint8_t>{};
        EXPECT_EQ(finished.machines, told);
        EXPECT_EQ(next[2], std::min(end, 120u));
        EXPECT_EQ(next[3], 30u);
        // They follow it no more; the watcher does, and is fed on.
        EXPECT_TRUE(feed.Finish(1).machines.empty());
        feed.Confirmed(1, end, TickCommand{});
        const auto after = feed.Take();
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].watcher, 16);
        EXPECT_FALSE(feed.Waiting(1));
        // Another battle's end tells nobody.
        EXPECT_TRUE(feed.Finish(2).machines.empty());
    }
}

TEST(NetMidBattleEntry, OnlySeatsEmptyInTheBattleAndFlownOnKeysComeIn) {
    struct Case {
        const char* what;
        std::uint8_t seats;
        std::uint8_t keyed;
        bool left;
        bool fits;
    } const cases[] = {
        {"seats empty since the start", 0b1100, 0b1111, false, true},
        {"a dropped seat", 0b0010, 0b1111, false, true},
        {"a dropped seat and an empty one", 0b0110, 0b0110, false, true},
        {"no seats", 0, 0b1111, false, false},
        {"a seat in play", 0b0001, 0b1111, false, false},
        {"a seat in play among empty ones", 0b1101, 0b1111, false, false},
        {"a seat a pilot flies", 0b1100, 0b0111, false, false},
        {"a seat with no ship", 0b0100, 0b0011, false, false},
        {"a seat past the fourth", 0b10000, 0xFF, false, false},
        {"a battle this machine left", 0b1100, 0b1111, true, false},
    };
    for (const Case& c : cases) {
        BattleExchange battle = RunningWithSeatsFree();
        if (c.left) battle.Leave(BattleExchange::Clock::now());
        EXPECT_EQ(MidBattleEntry::Fits(battle, c.seats, c.keyed), c.fits) << c.what;
        if (!c.fits || c.left) continue;
        // They open past anything sent, and the battle then waits for them from there.
        const std::uint32_t from = MidBattleEntry::ReopenTick(battle);
        EXPECT_GE(from, battle.Steps().NextTick() + MidBattleEntry::kMarginTicks) << c.what;
        ASSERT_TRUE(battle.Reopen(3, c.seats, from)) << c.what;
        EXPECT_EQ(battle.SeatsOf(3), c.seats) << c.what;
        EXPECT_FALSE(MidBattleEntry::Fits(battle, c.seats, c.keyed)) << c.what << ": taken";
        EXPECT_EQ(battle.Steps().HeldUntil(c.seats), from) << c.what;
    }
}

TEST(NetMidBattleEntry, NewcomersWaitBoundedAndOnlyForTheirBattle) {
    MidBattleEntry entry;
    const auto now = MidBattleEntry::Clock::now();
    for (std::uint8_t machine = 2; machine < 2 + 2 * kMaxMachines; ++machine)
        entry.Add({machine, 0b0100, 5, now});
    entry.Add({2, 0b1000, 5, now}); // the same machine again: once
    EXPECT_TRUE(entry.Waiting(5));
    EXPECT_FALSE(entry.Waiting(4));
    const auto taken = entry.Take(5, now);
    EXPECT_LE(taken.size(), std::size_t(kMaxMachines));
    EXPECT_EQ(
        std::count_if(taken.begin(), taken.end(), [](const auto& n) { return n.machine == 2; }), 1);
    EXPECT_FALSE(entry.Waiting(5)) << "taken once";
    // One given no state in time plays from the next battle.
    entry.Add({3, 0b0100, 5, now});
    EXPECT_TRUE(
        entry.Take(5, now + MidBattleEntry::kWaitForState + std::chrono::milliseconds(1)).empty());
    entry.Add({3, 0b0100, 5, now});
    entry.Remove(3);
    EXPECT_FALSE(entry.Waiting(5));
}
