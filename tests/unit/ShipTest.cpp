// Ships in a running battle: steering, firing, hits, the explosion, and the labels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BattleFixture.h"

namespace {

// Plays battles through the fixture one Tick() at a time and checks what each step does to ships
// and missiles. A test usually starts the battle, parks the ships, waits out the immunity, then
// sets fields such as Health, Speed or Angle by hand and ticks. One tick adds 100 to a ship's Age,
// so the expected step numbers and ages convert into each other. Sounds are checked through the
// cue record, and the label tests read pixels back after the tick has drawn them.
constexpr int kFire = 16; // player 1: Shift, W, S, A, D
constexpr int kSpeedUp = 87;
constexpr int kSlowDown = 83;
constexpr int kTurnLeft = 65;
constexpr int kTurnRight = 68;

using ShipTest = BattleFixture;

// The missile sits on the ship from the start, so only immunity keeps it from hitting. After step
// 15 the Age is 1500 and the ship is still unhurt; step 16 brings the first damage, 10 points, and
// uses up the missile.
TEST_F(ShipTest, ImmuneInItsFirstFifteenSteps) {
    StartBattle();
    ParkShips();
    TGunSprite& missile = MissileOn(Ship(1));
    for (int step = 1; step <= 15; ++step) {
        Tick();
        ASSERT_TRUE(Alive(&missile)) << step;
        EXPECT_EQ(Ship(1).Health, 100) << step;
    }
    EXPECT_EQ(Ship(1).Age, 1500);
    Tick();
    EXPECT_FALSE(Alive(&missile));
    EXPECT_EQ(Ship(1).Health, 90);
    EXPECT_EQ(CountOf("AsteroidBoom"), 1);
}

// Zero health still flies. Ten hits of 10 bring 100 down to 0 with the ship in the flying stage
// and able to collide; only a hit taken at 0 explodes it.
TEST_F(ShipTest, TenHitsEmptyTheHealthAndTheEleventhExplodes) {
    StartBattle();
    ParkShips();
    OutliveImmunity();
    for (int hit = 1; hit <= 10; ++hit) {
        MissileOn(Ship(1));
        Tick();
        EXPECT_EQ(Ship(1).Health, 100 - 10 * hit);
    }
    EXPECT_EQ(Ship(1).Stage, kStageFlying);
    EXPECT_TRUE(Ship(1).CanCollide);
    EXPECT_EQ(CountOf("ShipBoom"), 0);

    Cues.clear();
    MissileOn(Ship(1));
    Tick();
    TShipSprite& ship = Ship(1);
    // The fatal hit leaves -1, not 0 - 10 = -10.
    EXPECT_EQ(ship.Health, -1);
    EXPECT_EQ(ship.Stage, kStageExploding);
    EXPECT_FALSE(ship.CanCollide);
    EXPECT_EQ(Cues, (std::vector<std::string>{"GunShot", "AsteroidBoom", "ShipBoom"}));
    // Only the picture changes; the name stays.
    EXPECT_EQ(ship.ImageName, "Ship1");
    // Compares addresses: the ship must point at the very list entry named Explosion, not at a
    // copy.
    EXPECT_EQ(ship.ImageItem, &form->DXImageList.Find("Explosion"));
    EXPECT_EQ(ship.FrameTotal, 8);
    EXPECT_EQ(ship.FramePos, 0);
    EXPECT_EQ(ship.FrameSpeed, 0.005);
}

// At 0.005 frames per unit of age a step of 100 advances half a frame, so each whole frame shows
// for two steps. The hit itself shows position 0 and step 13 shows 6.5, cut to 6. Step 14 would
// reach 7.0, and there the ship is removed, so the last of the 8 frames never appears.
TEST_F(ShipTest, ExplosionShowsFramesZeroToSixTwiceThenTheShipIsGone) {
    StartBattle();
    ParkShips();
    OutliveImmunity();
    // Zero health makes the next hit fatal, which saves ten preparatory hits.
    Ship(1).Health = 0;
    MissileOn(Ship(1));
    Tick();
    TShipSprite* ship = &Ship(1);
    const double x = ship->X;
    const int age = ship->Age;
    std::vector<int> shown{int(ship->FramePos)};
    for (int step = 1; step <= 13; ++step) {
        Tick();
        ASSERT_TRUE(Alive(ship)) << step;
        EXPECT_EQ(ship->Stage, kStageExploding);
        // The wreck stays where it was hit while its age keeps running.
        EXPECT_EQ(ship->X, x);
        EXPECT_EQ(ship->Age, age + 100 * step);
        shown.push_back(int(ship->FramePos));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));
    Tick();
    EXPECT_FALSE(Alive(ship));
    EXPECT_EQ(All<TShipSprite>().size(), 3u);
    EXPECT_EQ(CountOf("ShipBoom"), 1);
}

TEST_F(ShipTest, ShipsPassThroughEachOther) {
    StartBattle();
    ParkShips();
    Park(Ship(2), Ship(1).X, Ship(1).Y);
    // Immunity has to be over first, or unchanged health would prove nothing about ships touching.
    OutliveImmunity();
    Ticks(5);
    for (int n : {1, 2}) {
        EXPECT_EQ(Ship(n).Health, 100);
        EXPECT_EQ(Ship(n).Stage, kStageFlying);
    }
}

// The missile is used up, yet its removal must not cut the step's collisions short: both ships
// lose 10 and each hit gives its own AsteroidBoom.
TEST_F(ShipTest, OneMissileHurtsEveryShipItTouchesInTheSameFrame) {
    StartBattle();
    ParkShips();
    Park(Ship(2), Ship(1).X + 3, Ship(1).Y + 2);
    OutliveImmunity();
    TGunSprite& missile = MissileOn(Ship(1));
    Tick();
    EXPECT_EQ(Ship(1).Health, 90);
    EXPECT_EQ(Ship(2).Health, 90);
    EXPECT_EQ(CountOf("AsteroidBoom"), 2);
    EXPECT_FALSE(Alive(&missile));
}

// The first missile explodes the ship and is spent. The other two still meet it within the same
// step: each cues ShipBoom again, but they survive, cause no AsteroidBoom and leave Health at -1.
TEST_F(ShipTest, FurtherMissilesInTheExplodingStepMissButCueTheBlastAgain) {
    StartBattle();
    ParkShips();
    OutliveImmunity();
    Ship(1).Health = 0;
    TGunSprite& first = MissileOn(Ship(1));
    TGunSprite& second = MissileOn(Ship(1));
    TGunSprite& third = MissileOn(Ship(1));
    Cues.clear();
    Tick();
    // The launches of the missiles made between ticks are heard with this one.
    EXPECT_EQ(Cues, (std::vector<std::string>{"GunShot", "GunShot", "GunShot", "AsteroidBoom",
                                              "ShipBoom", "ShipBoom", "ShipBoom"}));
    EXPECT_EQ(Ship(1).Health, -1);
    EXPECT_EQ(Ship(1).Stage, kStageExploding);
    EXPECT_FALSE(Alive(&first));
    ASSERT_TRUE(Alive(&second));
    ASSERT_TRUE(Alive(&third));
    EXPECT_FALSE(second.IsDead());
    EXPECT_FALSE(third.IsDead());
    // From now on the exploding ship takes nothing.
    Tick();
    EXPECT_TRUE(Alive(&second));
    // Still the three from the exploding step, so the extra tick added none.
    EXPECT_EQ(CountOf("ShipBoom"), 3);
}

// A shot needs the age at the start of the step to exceed LastShot by more than 1500. Step 16
// starts at 1500, which is not enough; step 17 starts at 1600 and fires. The next shot needs more
// than 3100, so it comes at 3200, in step 33.
TEST_F(ShipTest, FiresFirstInItsSeventeenthStepThenEverySixteenth) {
    StartBattle();
    ParkShips();
    HoldKey(kFire);
    std::vector<int> shotSteps;
    for (int step = 1; step <= 60; ++step) {
        const int before = CountOf("GunShot");
        Tick();
        if (CountOf("GunShot") > before) {
            shotSteps.push_back(step);
            // LastShot holds the age before this step's 100 is added, for example 1600 for the
            // shot in step 17.
            EXPECT_EQ(Ship(1).LastShot, 100 * (step - 1));
        }
    }
    EXPECT_EQ(shotSteps, (std::vector<int>{17, 33, 49}));
}

TEST_F(ShipTest, KeysSteerAndSpeedIsHeldWithinItsLimits) {
    struct Case {
        std::vector<int> keys;
        double speed;
        int angle;
        double wantSpeed;
        int wantAngle;
    };
    // One step changes the speed by 0.1 and the heading by 10 degrees, which wraps between 350 and
    // 0. Speed is held within -5 to 8, and opposite keys cancel out.
    const Case cases[] = {
        {{kSpeedUp}, 5.0, 100, 5.1, 100},
        {{kSlowDown}, 5.0, 100, 4.9, 100},
        {{kSpeedUp}, 8.0, 100, 8.0, 100},
        {{kSlowDown}, -5.0, 100, -5.0, 100},
        {{kSpeedUp, kSlowDown}, 5.0, 100, 5.0, 100},
        {{kTurnLeft}, 5.0, 0, 5.0, 350},
        {{kTurnRight}, 5.0, 350, 5.0, 0},
        {{kTurnLeft, kTurnRight}, 5.0, 100, 5.0, 100},
        {{}, 9.0, 100, 8.0, 100}, // limits apply with no key down
        {{}, -7.0, 100, -5.0, 100},
    };
    StartBattle();
    for (const Case& c : cases) {
        TShipSprite& ship = Ship(1);
        ship.Speed = c.speed;
        ship.SetAngle(c.angle);
        for (int key : c.keys)
            HoldKey(key);
        Tick();
        for (int key : c.keys)
            ReleaseKey(key);
        EXPECT_NEAR(ship.Speed, c.wantSpeed, 1e-12) << c.speed << " " << c.angle;
        EXPECT_EQ(ship.Angle, c.wantAngle) << c.speed << " " << c.angle;
    }
}

TEST_F(ShipTest, MissileLeavesAheadWithTheShipsSpeedBeforeTheLimits) {
    struct Case {
        double speed;
        int angle;
        std::vector<int> keys;
        double wantMissileSpeed, wantShipSpeed;
        int wantAngle;
    };
    // A missile gets the ship's speed after this step's keys but before the limits, plus 2.5. At
    // 8.0 with speed-up held that is 8.0 + 0.1 + 2.5 = 10.6, while the ship itself is cut back to
    // 8.0.
    const Case cases[] = {
        {8.0, 270, {kSpeedUp}, 10.6, 8.0, 270},    {-5.0, 270, {}, -2.5, -5.0, 270},
        {-5.0, 270, {kSlowDown}, -2.6, -5.0, 270}, {3.0, 0, {}, 5.5, 3.0, 0},
        {3.0, 170, {kTurnRight}, 5.5, 3.0, 180}, // the heading after this step's turn
    };
    StartBattle();
    ParkShips();
    TShipSprite& ship = Ship(1);
    for (const Case& c : cases) {
        Park(ship, 300, 250);
        while (ship.Age - 1500 <= ship.LastShot)
            Tick(); // reloaded for the next step
        // Set after the waiting ticks, so that the ship still fires from 300,250, the position the
        // checks below assume.
        ship.Speed = c.speed;
        ship.SetAngle(c.angle);
        HoldKey(kFire);
        for (int key : c.keys)
            HoldKey(key);
        const int shotsBefore = CountOf("GunShot");
        Tick();
        ReleaseKey(kFire);
        for (int key : c.keys)
            ReleaseKey(key);
        // Must hold before back() is read: without a new shot the list could be empty or end in an
        // older missile.
        ASSERT_EQ(CountOf("GunShot"), shotsBefore + 1) << c.speed;
        const TGunSprite& missile = *All<TGunSprite>().back();
        EXPECT_NEAR(missile.Speed, c.wantMissileSpeed, 1e-12) << c.speed;
        EXPECT_NEAR(ship.Speed, c.wantShipSpeed, 1e-12) << c.speed;
        EXPECT_EQ(missile.Angle, c.wantAngle);
        EXPECT_EQ(missile.Age, 0); // not moved in the pass that made it
        // 55 pixels ahead of where the ship's centre was when it fired, frame centred on it.
        const double a = c.wantAngle * std::numbers::pi / 180;
        // The ship's centre is 300 + 16 and 250 + 16; the missile's lies 12 and 10 inside its
        // frame. Screen y grows downwards, so angle 0 puts the missile below the ship at 316,321
        // and 270 puts it to the right at 371,266.
        EXPECT_NEAR(missile.X + 12, 316 - std::sin(a) * 55, 1e-9) << c.speed;
        EXPECT_NEAR(missile.Y + 10, 266 + std::cos(a) * 55, 1e-9) << c.speed;
        for (TGunSprite* m : All<TGunSprite>())
            Park(*m, 700, 550 - 20);
    }
}

// Name and bar, read back from the drawing surface.
class ShipLabelTest : public BattleFixture {
  protected:
    // Accepts a shade of any strength, since text edges may be darker than clGreen: some green
    // bits set, and the five red and five blue bits zero.
    static bool Greenish(std::uint16_t p) { return p != 0 && (p >> 11) == 0 && (p & 0x1F) == 0; }
    std::uint16_t Red() const { return Rgb565(clRed); }
    std::uint16_t Green() const { return Rgb565(clGreen); }
};

TEST_F(ShipLabelTest, BarIsRedFullWidthWithTheHealthInGreenTwoPixelsBelow) {
    struct Case {
        double x, y;
        int health;
        int left, right, row; // R(X), R(X + Width), R(Y + Height + 2)
        int greenEnd;         // R(X + Health / MaxHealth * Width)
    };
    // For x 101.5 and health 50 the ends are 101.5, 133.5 and 117.5, which round to 102, 134 and
    // 118; the row is 101.5 + 34 = 135.5, so 136.
    const Case cases[] = {
        {100, 100, 100, 100, 132, 134, 132},    {100, 100, 50, 100, 132, 134, 116},
        {100.5, 100.5, 50, 100, 132, 134, 116}, // halves go to the even pixel
        {101.5, 101.5, 50, 102, 134, 136, 118}, {100.4, 99.6, 30, 100, 132, 134, 110},
    };
    StartBattle();
    ParkShips();
    for (const Case& c : cases) {
        Park(Ship(1), c.x, c.y);
        Ship(1).Health = c.health;
        Tick();
        // The line's exact ends are the canvas's; the middle of each part is ours.
        EXPECT_EQ(Pixel(c.left, c.row), Green()) << c.x;
        EXPECT_EQ(Pixel(c.greenEnd - 2, c.row), Green()) << c.x;
        // At full health green covers the whole bar and there is no red part to look for.
        if (c.health < 100) {
            EXPECT_EQ(Pixel(c.greenEnd + 1, c.row), Red()) << c.x;
            EXPECT_EQ(Pixel(c.right, c.row), Red()) << c.x;
        }
        EXPECT_EQ(Pixel(c.right + 1, c.row), 0) << c.x;
        EXPECT_EQ(Pixel(c.left - 1, c.row), 0) << c.x;
        EXPECT_NE(Pixel(c.left + 5, c.row - 1), 0) << c.x; // two pixels thick, up from the row
        EXPECT_EQ(Pixel(c.left + 5, c.row + 1), 0) << c.x;
        EXPECT_EQ(Pixel(c.left + 5, c.row - 2), 0) << c.x;
    }
}

TEST_F(ShipLabelTest, EmptyHealthLeavesNoGreen) {
    StartBattle();
    ParkShips();
    Park(Ship(1), 100, 100);
    Ship(1).Health = 0;
    Tick();
    // The range reaches past both ends of the bar, 100 to 132, so a stray green end pixel is
    // caught too.
    for (int x = 98; x < 136; ++x)
        EXPECT_NE(Pixel(x, 134), Green()) << x;
    EXPECT_EQ(Pixel(116, 134), Red());
}

TEST_F(ShipLabelTest, NameIsGreenAndCentredTwoPixelsAboveTheShip) {
    StartBattle();
    ParkShips();
    Park(Ship(1), 200.5, 150);
    Tick();
    TCanvas& canvas = form->DXDraw.Surface().Canvas();
    const int w = canvas.TextWidth("Player1");
    const int h = canvas.TextHeight("Player1");
    // The ship's middle is 200.5 + 16 = 216.5, and half the text width is taken off it. nearbyint
    // sends halves to the even pixel in the default rounding mode, as the bar cases expect.
    const int left = int(std::nearbyint(200.5 - w / 2.0 + 16));
    const int top = 150 - h - 2;
    // Start values outside the scanned area let the first inked pixel replace them all; inkRight
    // still at -1 means nothing was drawn.
    int inkLeft = 10000, inkRight = -1, inkTop = 10000, inkBottom = -1;
    for (int y = top - 5; y < 150; ++y)
        for (int x = left - 10; x < left + w + 10; ++x) {
            const std::uint16_t p = Pixel(x, y);
            if (p == 0) continue;
            EXPECT_TRUE(Greenish(p)) << x << "," << y;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y);
        }
    ASSERT_GE(inkRight, 0) << "no name drawn";
    EXPECT_GE(inkLeft, left);
    EXPECT_LE(inkRight, left + w - 1);
    // The + 1 counts the last inked column in full. The tolerance is there because the ink need
    // not fill the measured text width evenly on both sides.
    EXPECT_LE(std::abs((inkLeft + inkRight + 1) / 2.0 - 216.5), 2.5); // centred on the ship
    EXPECT_GE(inkTop, top);
    EXPECT_LE(inkBottom, 150 - 3); // the two rows above the ship stay clear
}

TEST_F(ShipLabelTest, ExplodingShipShowsNeitherNameNorBar) {
    StartBattle();
    ParkShips();
    OutliveImmunity();
    Park(Ship(1), 100, 100);
    Ship(1).Health = 0;
    MissileOn(Ship(1));
    Tick();
    ASSERT_EQ(Ship(1).Stage, kStageExploding);
    for (int x = 90; x < 140; ++x) {
        EXPECT_EQ(Pixel(x, 134), 0) << x;
        // Rows 80 to 97 are where the name would stand, its lowest row being 100 - 3 = 97; row 134
        // above is the bar's.
        for (int y = 80; y < 98; ++y)
            ASSERT_EQ(Pixel(x, y), 0) << x << "," << y;
    }
    // The first explosion frame is already drawn where the ship was.
    int fire = 0;
    for (int y = 100; y < 132; ++y)
        for (int x = 100; x < 132; ++x)
            fire += Pixel(x, y) != 0;
    EXPECT_GT(fire, 0);
}

} // namespace
