// Missiles in a running battle: lifetime, speed-up, and what their own contacts change.
#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"

namespace {

constexpr int kFire = 16;

using MissileTest = BattleFixture;

TEST_F(MissileTest, FlightLastsHundredFortyOneFramesWithTheLaunchFrame) {
    StartBattle();
    ParkShips();
    Ship(1).SetAngle(270);
    HoldKey(kFire);
    while (All<TGunSprite>().empty())
        Tick();
    ReleaseKey(kFire);
    EXPECT_EQ(CountOf("GunShot"), 1);
    TGunSprite* missile = All<TGunSprite>().front();
    const double launchSpeed = missile->Speed;
    EXPECT_DOUBLE_EQ(launchSpeed, 2.5);
    // Nothing left to hit: the ships go with the next frame's removal.
    for (int n = 1; n <= 4; ++n)
        Ship(n).MarkDead();

    int framesShown = 1; // the frame of the shot draws it at its launch point
    double lastX = missile->X;
    while (true) {
        Tick();
        if (!Alive(missile)) break;
        ++framesShown;
        const int steps = framesShown - 1;
        EXPECT_EQ(missile->Age, 200 * steps);
        EXPECT_NEAR(missile->Speed, launchSpeed + 0.03 * steps, 1e-9);
        // Heading 270 flies right; the field repeats every 800 + 24 pixels across.
        double moved = missile->X - lastX;
        if (moved < 0) moved += 800 + 24;
        EXPECT_NEAR(moved, launchSpeed + 0.03 * (steps - 1), 1e-9) << steps;
        lastX = missile->X;
        ASSERT_LT(framesShown, 200);
    }
    EXPECT_EQ(framesShown, 141);
    EXPECT_TRUE(All<TShipSprite>().empty());
}

TEST_F(MissileTest, MarkedDeadInTheStepItsAgePassesTheLimit) {
    StartBattle();
    form->DXSpriteEngine.Engine.RemoveAll(); // an empty field
    TGunSprite& missile = Engine().Create<TGunSprite>(*form);
    EXPECT_EQ(missile.Damage, 10);
    EXPECT_EQ(missile.ImageName, "Missle");
    for (int step = 1; step <= 140; ++step) {
        missile.Advance(100);
        ASSERT_FALSE(missile.IsDead()) << step;
    }
    EXPECT_EQ(missile.Age, 28000); // at the limit, not past it
    missile.Advance(100);
    EXPECT_TRUE(missile.IsDead());
    EXPECT_NEAR(missile.Speed, 5.0 + 141 * 0.03, 1e-9); // sped up in its last step too
}

TEST_F(MissileTest, LaunchedBackwardsItFirstFliesBackThenTurnsForward) {
    StartBattle();
    Engine().RemoveAll();
    TGunSprite& missile = Engine().Create<TGunSprite>(*form);
    missile.SetAngle(270);
    missile.X = 400;
    missile.Y = 300;
    missile.Speed = -2.5;
    std::vector<double> xs{missile.X};
    for (int step = 0; step < 100; ++step) {
        Tick();
        xs.push_back(missile.X);
    }
    EXPECT_LT(xs[1], xs[0]);
    EXPECT_DOUBLE_EQ(xs[1], 397.5);
    // Speed -2.5 + 0.03 (k - 1) in step k: backwards through step 84, forwards from 85.
    EXPECT_LT(xs[84], xs[83]);
    EXPECT_GT(xs[85], xs[84]);
}

TEST_F(MissileTest, TouchingMissilesLeaveEachOtherAlone) {
    StartBattle();
    Engine().RemoveAll();
    TGunSprite& a = Engine().Create<TGunSprite>(*form);
    TGunSprite& b = Engine().Create<TGunSprite>(*form);
    a.SetAngle(0);
    b.SetAngle(0);
    a.X = b.X = 300;
    a.Y = b.Y = 300;
    Cues.clear();
    Ticks(3);
    EXPECT_TRUE(Alive(&a) && Alive(&b));
    EXPECT_FALSE(a.IsDead() || b.IsDead());
    // Their launches, heard with the first tick after they were made; no hit.
    EXPECT_EQ(Cues, (std::vector<std::string>{"GunShot", "GunShot"}));
}

TEST_F(MissileTest, FliesOnThroughAShipThatCannotTakeIt) {
    StartBattle();
    ParkShips();
    OutliveImmunity();
    Ship(1).Health = 0;
    MissileOn(Ship(1));
    Tick();
    ASSERT_EQ(Ship(1).Stage, kStageExploding);
    TGunSprite& passing = MissileOn(Ship(1));
    Tick();
    EXPECT_TRUE(Alive(&passing));
    EXPECT_FALSE(passing.IsDead());
    EXPECT_EQ(Ship(1).Health, -1);
}

TEST_F(MissileTest, ShipCanBeHitByItsOwnMissile) {
    StartBattle();
    ParkShips();
    Park(Ship(2), 600, 250); // out of the row
    Ship(1).SetAngle(270);
    HoldKey(kFire);
    while (All<TGunSprite>().empty()) {
        Park(Ship(1), 100, 100);
        Ship(1).Speed = 8.0; // a fast missile, to make the round in its lifetime
        Tick();
    }
    ReleaseKey(kFire);
    Park(Ship(1), 100, 100);
    TGunSprite* own = All<TGunSprite>().front();
    // Flying right along the ship's own row, it wraps round and comes back to it.
    int frames = 0;
    while (Alive(own) && ++frames < 141)
        Tick();
    EXPECT_LT(frames, 141);
    EXPECT_EQ(Ship(1).Health, 90);
}

} // namespace
