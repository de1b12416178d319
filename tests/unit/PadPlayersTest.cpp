// Which player each pad drives: chosen pads to their players, the rest in plug order; and a
// replay's `pads` line puts that choice on the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ReplayCommands.h"
#include "game/GameForm.h"
#include "game/PadCommands.h"
#include "replay/ReplayRunner.h"

namespace {

// Checks how the players' choice of pads becomes a player for each seat, first on fixed cases,
// then over every choice from -1 to 4, and last through a whole replay. Choices count pads from 1,
// while seats and the players stored in them count from 0.
TEST(PadPlayersTest, ChosenPadsDriveTheirPlayersAndTheRestFollowInOrder) {
    const struct {
        // With {0, 4, 0, 0} the second player takes pad 4, so seat 3 holds 1 and seats 0 to 2 get
        // the players left over: 0, 2, 3.
        std::array<int, kPadSeats> padOfPlayer;
        SeatPlayers seats;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 1, 2, 3}},
        {{2, 1, 0, 0}, {1, 0, 2, 3}},
        {{0, 0, 0, 1}, {3, 0, 1, 2}},
        {{4, 3, 2, 1}, {3, 2, 1, 0}},
        {{0, 4, 0, 0}, {0, 2, 3, 1}},
        {{1, 1, 0, 0}, {0, 1, 2, 3}},  // a pad chosen twice drives the first player only
        {{5, -1, 0, 0}, {0, 1, 2, 3}}, // no such pads
    };
    for (const auto& c : cases)
        EXPECT_EQ(SeatPlayersFor(c.padOfPlayer), c.seats)
            << c.padOfPlayer[0] << c.padOfPlayer[1] << c.padOfPlayer[2] << c.padOfPlayer[3];
}

TEST(PadPlayersTest, EveryChoiceGivesEachPlayerExactlyOneSeat) {
    for (int code = 0; code < 6 * 6 * 6 * 6; ++code) {
        std::array<int, kPadSeats> choice{};
        // Reads code as four base-6 digits: 8 gives 2, 1, 0, 0, which is the choice 1, 0, -1, -1.
        for (int n = 0, rest = code; n < kPadSeats; ++n, rest /= 6)
            choice[std::size_t(n)] = rest % 6 - 1; // -1..4
        SeatPlayers seats = SeatPlayersFor(choice);
        // A pad chosen by one player alone drives that player.
        for (int player = 0; player < kPadSeats; ++player) {
            const int pad = choice[std::size_t(player)];
            // True when no earlier player chose this pad; a later one may have, since the first to
            // choose wins.
            const bool alone =
                std::find(choice.begin(), choice.begin() + player, pad) == choice.begin() + player;
            if (pad >= 1 && pad <= kPadSeats && alone) {
                EXPECT_EQ(seats[std::size_t(pad - 1)], player) << code;
            }
        }
        // Sorting loses the seat order, so it comes after the checks above.
        std::sort(seats.begin(), seats.end());
        EXPECT_EQ(seats, kPlugOrder) << code;
    }
}

TEST(PadPlayersTest, APadsLineGivesTheFirstPadToTheChosenPlayer) {
    for (int player = 1; player <= 4; ++player) {
        SCOPED_TRACE(player);
        std::string pads = "pads";
        for (int p = 1; p <= 4; ++p)
            pads += p == player ? " 1" : " 0";
        std::istringstream head(pads + "\n");
        replay::Commands script = ParseReplayScript(head);
        const replay::Commands battle = replay::IntoBattle();
        script.insert(script.end(), battle.begin(), battle.end());
        // A is never released, so it is still held in the command read after the run.
        std::istringstream press("pad 1 connect\npad 1 down a\nrun 2\n");
        const replay::Commands pressed = ParseReplayScript(press);
        script.insert(script.end(), pressed.begin(), pressed.end());
        ReplayRunner runner{ReplayOptions{}};
        runner.Run(script);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(runner.Form().Command.Players[std::size_t(p)].Has(saFire), p == player - 1)
                << "player " << p + 1;
    }
}

} // namespace
