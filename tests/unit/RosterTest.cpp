// The roster: the four players' names and keys, and how a player's keys are packed.
#include <gtest/gtest.h>

#include "sprites/ShipData.h"

namespace {

// The codes stand in the order of the fields of TShipKeys: fire, speed up, slow down, left, right.
// Changing that order would break these lists.
TEST(RosterTest, FilledWithTheFourPlayersAndTheirKeys) {
    ShipRoster roster;
    FillRoster(roster);
    const struct {
        const char* name;
        TShipKeys keys;
    } expected[] = {
        {"Player1", {16, 87, 83, 65, 68}},
        {"Player2", {72, 73, 75, 74, 76}},
        {"Player3", {96, 38, 40, 37, 39}},
        {"Player4", {107, 104, 101, 100, 102}},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(roster[i].PlayerName, expected[i].name);
        EXPECT_EQ(roster[i].KeyCodes, expected[i].keys) << expected[i].name;
    }
    // The roster has a fifth slot, which FillRoster must leave without a name or keys.
    EXPECT_TRUE(roster[4].PlayerName.empty());
    EXPECT_EQ(roster[4].KeyCodes, TShipKeys{});
}

TEST(RosterTest, PackKeysKeepsTheOrderFireSpeedUpSlowDownLeftRight) {
    // Five different values, so any two swapped keys show.
    const TShipKeys keys = PackKeys(1, 2, 3, 4, 5);
    EXPECT_EQ(keys.Fire, 1);
    EXPECT_EQ(keys.SpeedUp, 2);
    EXPECT_EQ(keys.SlowDown, 3);
    EXPECT_EQ(keys.TurnLeft, 4);
    EXPECT_EQ(keys.TurnRight, 5);
    // One byte a key is enough, as codes end at 255.
    static_assert(sizeof(TShipKeys) == 5, "five bytes with no gaps");
}

} // namespace
