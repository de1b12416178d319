// A long run of battles with all four players steering and firing from a fixed key pattern,
// checking after every frame what must always hold.
#include <gtest/gtest.h>

#include <map>

#include "BattleFixture.h"
#include "platform/VirtualKeys.h"
#include "sprites/ShipData.h"

namespace {

constexpr int kFrames = 24000;
constexpr int kFramesPerBattle = 4000; // then Escape and a fresh battle

class BattleSoakTest : public BattleFixture {
  protected:
    // Each player holds Fire most of the time and changes speed and heading every few frames,
    // on periods that differ between players.
    void SetKeys(int frame) {
        for (int p = 0; p < 4; ++p) {
            const TShipKeys& keys = ShipData[std::size_t(p)].KeyCodes;
            auto set = [&](int code, bool down) { down ? HoldKey(code) : ReleaseKey(code); };
            set(keys.Fire, (frame / (50 + 13 * p)) % 5 != 0);
            const int turn = (frame / (17 + 6 * p)) % 3;
            set(keys.TurnLeft, turn == 1);
            set(keys.TurnRight, turn == 2);
            const int speed = (frame / (29 + 11 * p)) % 4;
            set(keys.SpeedUp, speed == 1);
            set(keys.SlowDown, speed == 2 || speed == 3);
        }
    }

    void CheckInvariants() {
        TSpriteEngine& engine = Engine();
        ASSERT_LE(engine.Count(), 40);
        ASSERT_EQ(engine.DeadCount(), 0);
        ASSERT_EQ(engine.DrawOrder().size(), std::size_t(engine.Count()));
        int ships = 0;
        int missiles = 0;
        for (int i = 0; i < engine.Count(); ++i) {
            const auto& sprite = dynamic_cast<const TMovingSprite&>(engine.Items(i));
            ASSERT_FALSE(sprite.IsDead());
            // A missile not yet moved stands where it was launched, up to 55 pixels beyond
            // the centre of a ship that is itself partly off the field.
            const bool launched = sprite.Age == 0 && dynamic_cast<const TGunSprite*>(&sprite);
            const double reachX = launched ? 16 + 55 - 12 : 0;
            const double reachY = launched ? 16 + 55 - 10 : 0;
            ASSERT_GE(sprite.X, -sprite.Width - reachX);
            ASSERT_LE(sprite.X, 800 + reachX);
            ASSERT_GE(sprite.Y, -sprite.Height - reachY);
            ASSERT_LE(sprite.Y, 600 + reachY);
            ASSERT_GE(sprite.Angle, 0);
            ASSERT_LT(sprite.Angle, 360);
            ASSERT_EQ(sprite.Z(), 2);
            if (const auto* ship = dynamic_cast<const TShipSprite*>(&sprite)) {
                ++ships;
                ASSERT_NE(ship->Stage, kStageBurntOut);
                if (ship->Stage == kStageFlying) {
                    ASSERT_GE(ship->Health, 0);
                    ASSERT_LE(ship->Health, 100);
                    ASSERT_GE(ship->Speed, -5.0);
                    ASSERT_LE(ship->Speed, 8.0);
                    ASSERT_TRUE(ship->CanCollide);
                } else {
                    ASSERT_EQ(ship->Health, -1);
                    ASSERT_FALSE(ship->CanCollide);
                    ASSERT_LT(ship->FramePos, 7.0); // burnt out before the last frame shows
                }
            } else {
                const auto& missile = dynamic_cast<const TGunSprite&>(sprite);
                ++missiles;
                ASSERT_LE(missile.Age, 28000);
                ASSERT_EQ(missile.Age % 200, 0);
                ASSERT_EQ(missile.Stage, kStageFlying);
            }
        }
        ASSERT_LE(ships, 4);
        ASSERT_LE(missiles, 36);
    }
};

TEST_F(BattleSoakTest, LongBattlesKeepEverySpriteWithinItsRules) {
    StartBattle();
    std::map<std::string, int> cueCounts;
    int battleFrame = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        SetKeys(frame);
        Cues.clear();
        Tick();
        for (const std::string& cue : Cues)
            ++cueCounts[cue];
        ++battleFrame;
        ASSERT_EQ(form->FrameCount, battleFrame);
        ASSERT_NO_FATAL_FAILURE(CheckInvariants()) << "frame " << frame;
        if (battleFrame == kFramesPerBattle) {
            HoldKey(kVkEscape);
            Tick();
            ReleaseKey(kVkEscape);
            ASSERT_EQ(form->CurrentScreen, gsMainMenu);
            ASSERT_EQ(Engine().Count(), 0);
            Tick();
            ClickStart();
            battleFrame = 0;
        }
    }
    // The pattern did exercise shots, hits and explosions.
    EXPECT_GT(cueCounts["GunShot"], 1000);
    EXPECT_GT(cueCounts["AsteroidBoom"], 50);
    EXPECT_GT(cueCounts["ShipBoom"], 4);
    EXPECT_TRUE(host.Errors.Messages.empty());
}

} // namespace
