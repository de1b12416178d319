// The battle screen: entry, frame and leave steps, drawing order, and a battle again.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "BattleFixture.h"
#include "platform/VirtualKeys.h"
#include "sprites/ShipData.h"

namespace {

class BattleTest : public BattleFixture {
  protected:
    static int PlayerOneTurnRight() { return ShipData[0].KeyCodes.TurnRight; }
};

TEST_F(BattleTest, EntryPutsTheFourPlayersShipsOnTheField) {
    StartBattle();
    EXPECT_EQ(form->FrameCount, 0);
    TCanvas& canvas = form->DXDraw.Surface().Canvas();
    EXPECT_EQ(canvas.Brush.Color, clBlack);
    EXPECT_EQ(canvas.Font.Color, clGreen);

    const double dealt[4][3] = {{1, 19, 300}, {162, 164, 240}, {255, 97, 130}, {340, 50, 170}};
    ASSERT_EQ(Engine().Count(), 4);
    for (int n = 1; n <= 4; ++n) {
        const TShipSprite& ship = Ship(n);
        EXPECT_EQ(&Engine().Items(n - 1), &ship) << "ships join in player order";
        EXPECT_EQ(ship.ImageName, "Ship" + std::to_string(n));
        EXPECT_EQ(ship.Width, 32);
        EXPECT_EQ(ship.FrameTotal, 36);
        EXPECT_EQ(ship.PlayerName, ShipData[std::size_t(n - 1)].PlayerName);
        EXPECT_EQ(ship.PlayerNumber, n);
        EXPECT_EQ(ship.X, dealt[n - 1][0]);
        EXPECT_EQ(ship.Y, dealt[n - 1][1]);
        EXPECT_EQ(ship.Angle, dealt[n - 1][2]);
        EXPECT_EQ(ship.Health, 100);
        EXPECT_EQ(ship.MaxHealth, 100);
        EXPECT_EQ(ship.TurnStep, 10);
        EXPECT_EQ(ship.LastShot, 0);
    }
}

TEST_F(BattleTest, EachFrameClearsToBlackMovesEverySpriteOnceAndCounts) {
    StartBattle();
    for (int frame = 1; frame <= 3; ++frame) {
        Tick();
        EXPECT_EQ(form->FrameCount, frame);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(Ship(n).Age, 100 * frame);
    }
    // The menu's blue is gone everywhere the sprites are not.
    for (auto [x, y] : {std::pair{700, 550}, {799, 599}, {0, 599}, {500, 300}})
        EXPECT_EQ(Pixel(x, y), 0) << x << "," << y;
}

TEST_F(BattleTest, FirstShipLiesOnTopOfEveryOther) {
    StartBattle();
    ParkShips();
    Tick();
    EXPECT_EQ(Engine().DrawOrder().back(), &Ship(1));
    // Ship 1 alone, then ship 2 under it at the same place.
    auto block = [&] {
        std::vector<std::uint16_t> pixels;
        for (int y = 100; y < 132; ++y)
            for (int x = 100; x < 132; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    };
    const std::vector<std::uint16_t> alone = block();
    Park(Ship(2), 100, 100);
    Tick();
    const std::vector<std::uint16_t> together = block();
    int shipTwoShows = 0;
    for (std::size_t i = 0; i < alone.size(); ++i) {
        if (alone[i] != 0) {
            ASSERT_EQ(together[i], alone[i]) << i;
        } else {
            shipTwoShows += together[i] != 0;
        }
    }
    EXPECT_GT(shipTwoShows, 0);
}

// Past 2^31 frames the count wraps to the lowest value, as the sprites' ages do, without
// overflowing a signed integer (the sanitizer build halts on that).
TEST_F(BattleTest, FrameCountWrapsAfterItsLargestValue) {
    StartBattle();
    form->FrameCount = std::numeric_limits<std::int32_t>::max() - 1;
    Tick();
    EXPECT_EQ(form->FrameCount, std::numeric_limits<std::int32_t>::max());
    Tick();
    EXPECT_EQ(form->FrameCount, std::numeric_limits<std::int32_t>::min());
    Tick();
    EXPECT_EQ(form->FrameCount, std::numeric_limits<std::int32_t>::min() + 1);
    EXPECT_EQ(form->CurrentScreen, gsBattle);
}

// What dies in a frame is gone from the frame shown: the dead are removed before drawing.
TEST_F(BattleTest, SpritesThatDieInAFrameAreNotDrawnInIt) {
    StartBattle();
    ParkShips();
    OutliveImmunity();
    // A missile at the end of its life, alone in the middle of the field.
    TGunSprite& missile = MissileOn(Ship(1));
    Park(missile, 380, 280);
    missile.Age = 28000 - 200; // its next step takes it past its lifetime
    Tick();
    ASSERT_TRUE(Alive(&missile));
    auto lit = [this](int left, int top) {
        int count = 0;
        for (int y = top; y < top + 32; ++y)
            for (int x = left; x < left + 32; ++x)
                count += Pixel(x, y) != 0;
        return count;
    };
    ASSERT_GT(lit(380, 280), 0) << "the missile shows while it lives";
    Tick();
    EXPECT_FALSE(Alive(&missile));
    EXPECT_EQ(lit(380, 280), 0) << "a dead missile is drawn once more";

    // A ship at its last explosion frame dies in the step that reaches it, unseen.
    Ship(4).Health = 0;
    MissileOn(Ship(4));
    const TShipSprite* four = &Ship(4);
    while (Alive(four))
        Tick();
    EXPECT_EQ(lit(600, 450), 0) << "the ship shows its last explosion frame";
}

// A frame position between two frames shows the one it has reached, never the next.
TEST_F(BattleTest, AnimationShowsTheFramePositionTruncated) {
    StartBattle();
    ParkShips();
    OutliveImmunity();
    Ship(1).Health = 0;
    MissileOn(Ship(1));
    Tick(); // the ship explodes
    ASSERT_EQ(Ship(1).Stage, kStageExploding);
    const TPictureCollectionItem& explosion = form->DXImageList.Find("Explosion");
    int betweenTwo = 0;
    for (int frame = 0; frame < 4; ++frame) {
        Tick();
        const double pos = Ship(1).FramePos;
        betweenTwo += pos != std::trunc(pos);
        DrawSurface expected(800, 600);
        explosion.Draw(expected, int(Ship(1).X), int(Ship(1).Y), int(std::trunc(pos)));
        for (int y = 100; y < 132; ++y)
            for (int x = 100; x < 132; ++x)
                ASSERT_EQ(Pixel(x, y), expected.Pixel(x, y))
                    << "frame position " << pos << " at " << x << "," << y;
    }
    EXPECT_GE(betweenTwo, 2);
}

// The battle acts on the keys as they are when its frame runs: it takes a sample of its own
// after the tick's, and steers by that one.
TEST_F(BattleTest, BattleFrameSteersByItsOwnKeyboardSample) {
    StartBattle();
    ParkShips();
    const std::int32_t angle = Ship(1).Angle;
    HoldKey(PlayerOneTurnRight());
    // The tick's own sample fails (read and the second try), the frame's succeeds.
    host.Keyboard.FailingReads = 2;
    Tick();
    EXPECT_EQ(Ship(1).Angle, (angle + 10) % 360);
}

// Name labels are clipped at the top and bottom edges, never wrapped round to the other one.
TEST_F(BattleTest, LabelsAtTheTopAndBottomEdgesAreClipped) {
    StartBattle();
    ParkShips();
    auto litRows = [this](int from, int to) {
        int count = 0;
        for (int y = from; y < to; ++y)
            for (int x = 250; x < 350; ++x)
                count += Pixel(x, y) != 0;
        return count;
    };
    // Near the top: the name lies partly above the field.
    Park(Ship(1), 284, 6);
    Tick();
    EXPECT_GT(litRows(0, 6), 0) << "the visible part of the name is drawn";
    EXPECT_EQ(litRows(560, 600), 0) << "nothing comes round at the bottom";
    // Near the bottom: the health bar lies below the field.
    Park(Ship(1), 284, 566);
    Tick();
    EXPECT_GT(litRows(566, 598), 0) << "the ship is drawn";
    EXPECT_EQ(litRows(0, 40), 0) << "nothing comes round at the top";
}

TEST_F(BattleTest, EscapeLeavesForTheMenuAndFreesEverySprite) {
    StartBattle();
    HoldKey(kVkShift); // player 1 fires, so missiles are in flight when the battle is left
    Ticks(20);
    ASSERT_FALSE(All<TGunSprite>().empty());
    ReleaseKey(16);
    HoldKey(kVkEscape);
    Tick();
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
    EXPECT_EQ(Engine().Count(), 0);
    EXPECT_TRUE(Engine().DrawOrder().empty());
    EXPECT_EQ(form->FrameCount, 21);
}

TEST_F(BattleTest, NextBattleStartsAfreshWithFourNewShips) {
    StartBattle();
    Ticks(30);
    HoldKey(kVkEscape);
    Tick();
    ReleaseKey(kVkEscape);
    Tick(); // a menu frame
    ClickStart();
    EXPECT_EQ(form->FrameCount, 0);
    ASSERT_EQ(Engine().Count(), 4);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(&Engine().Items(n - 1), &Ship(n));
        EXPECT_EQ(Ship(n).Age, 0);
        EXPECT_EQ(Ship(n).Health, 100);
        EXPECT_EQ(Ship(n).ImageName, "Ship" + std::to_string(n));
    }
    // The generator runs on: these are the fifth to eighth sprites of the run.
    EXPECT_NE(Ship(1).X, 1.0);
    Tick();
    EXPECT_EQ(form->FrameCount, 1);
}

TEST_F(BattleTest, FieldStaysEmptyOnceEveryShipHasBurntOut) {
    StartBattle();
    ParkShips();
    OutliveImmunity();
    for (int n = 1; n <= 4; ++n) {
        Ship(n).Health = 0;
        MissileOn(Ship(n));
    }
    Ticks(14);
    EXPECT_EQ(Engine().Count(), 4); // the last explosion frame is still due
    Tick();
    EXPECT_EQ(Engine().Count(), 0);
    Tick();
    EXPECT_EQ(form->CurrentScreen, gsBattle);
    for (int y = 0; y < 600; y += 7) {
        for (int x = 0; x < 800; x += 7) {
            const bool underPointer = x >= 100 && x <= 150 && y >= 300 && y <= 350;
            if (!underPointer) {
                ASSERT_EQ(Pixel(x, y), 0) << x << "," << y;
            }
        }
    }
}

} // namespace
