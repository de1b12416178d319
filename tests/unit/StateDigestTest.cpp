// The state digest: every part of the game's state moves it, and the shared digest leaves
// out only what is one machine's own (the pointer and the pixels that show it).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "BattleFixture.h"
#include "game/StateDigest.h"

namespace {

// Declared ahead because Change's callback takes a reference to the fixture, while the fixture in
// turn needs Change complete as its test parameter.
class StateDigestTest;

// One row of the table: a single edit to a running battle, and which of the two digests has to
// notice it.
struct Change {
    const char* name;
    std::function<void(StateDigestTest&)> apply;
    bool shared; // whether machines playing one session would have to agree on it
};

// The table's lambdas are not members of the fixture, so they reach the battle through these
// public forwarders.
class StateDigestTest : public BattleFixture, public ::testing::WithParamInterface<Change> {
  public:
    TGameForm& Form() { return *form; }
    TShipSprite& ShipOf(int n) { return Ship(n); }
    // Needs a live missile, since front() on an empty list is undefined; the test asserts there is
    // exactly one before a change is applied.
    TGunSprite& Missile() { return *All<TGunSprite>().front(); }
    TCanvas& Canvas() { return form->DXDraw.Surface().Canvas(); }
    void PointerTo(int x, int y) { MoveMouse(x, y); }
    void Press() { PressMouse(); }
    // The lowest bit of the last pixel, as a stray draw would leave it.
    void FlipLastPixel() {
        SDL_Surface& pixels = form->DXDraw.Surface().Sdl();
        // The pitch counts bytes and may include padding, so the last row is found with byte
        // arithmetic and only then viewed as 16-bit pixels.
        auto* row = static_cast<std::uint8_t*>(pixels.pixels) + (pixels.h - 1) * pixels.pitch;
        // Flipping a bit changes the pixel whatever it held, whereas writing a fixed colour might
        // match what was already there.
        reinterpret_cast<std::uint16_t*>(row)[pixels.w - 1] ^= 1;
    }
};

// Runs once per row on a fresh battle, so a failure names the one piece of state responsible.
TEST_P(StateDigestTest, EveryPartOfTheStateMovesTheDigest) {
    StartBattle();
    MissileOn(Ship(1));
    Ticks(3);
    ASSERT_EQ(All<TGunSprite>().size(), 1u);
    // Both digests are taken before the change, with no tick afterwards, so a difference can only
    // come from the applied edit.
    const std::uint64_t whole = StateDigest(*form);
    const std::uint64_t shared = SharedStateDigest(*form);
    // If taking a digest altered the game, the inequality below could hold without the change
    // being noticed.
    EXPECT_EQ(StateDigest(*form), whole) << "reading it changes nothing";
    GetParam().apply(*this);
    EXPECT_NE(StateDigest(*form), whole);
    // Checks both directions: a shared row must move the shared digest, and a row marked false
    // must leave it exactly as it was.
    EXPECT_EQ(SharedStateDigest(*form) != shared, GetParam().shared);
}

using T = StateDigestTest;

// The row names become part of the test names, so each must be unique and made only of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, StateDigestTest,
    ::testing::Values(
        Change{"NextScreen", [](T& t) { t.Form().NextScreen = gsSettings; }, true},
        Change{"CurrentScreen", [](T& t) { t.Form().CurrentScreen = gsMainMenu; }, true},
        Change{"FrameCount", [](T& t) { ++t.Form().FrameCount; }, true},
        Change{"EscapeLatch", [](T& t) { t.Form().MenuEscapeArmed = !t.Form().MenuEscapeArmed; },
               true},
        Change{"Closed", [](T& t) { t.Form().Close(); }, true},
        Change{"RandomGenerator", [](T& t) { t.Form().Random.Next(2); }, true},
        Change{"ShipXByTheLeastStep",
               [](T& t) { t.ShipOf(2).X = std::nextafter(t.ShipOf(2).X, 1e9); }, true},
        Change{"ShipY", [](T& t) { t.ShipOf(2).Y += 1; }, true},
        Change{"ShipAngle", [](T& t) { t.ShipOf(3).Angle += 10; }, true},
        Change{"ShipSpeed", [](T& t) { t.ShipOf(3).Speed += 0.25; }, true},
        Change{"ShipAge", [](T& t) { t.ShipOf(4).Age += 100; }, true},
        Change{"ShipStage", [](T& t) { t.ShipOf(4).Stage = kStageExploding; }, true},
        Change{"ShipHealth", [](T& t) { t.ShipOf(1).Health -= 1; }, true},
        Change{"ShipLastShot", [](T& t) { t.ShipOf(1).LastShot += 1; }, true},
        Change{"ShipFramePos", [](T& t) { t.ShipOf(1).FramePos += 0.5; }, true},
        Change{"ShipLayer", [](T& t) { t.ShipOf(1).SetZ(7); }, true},
        Change{"ShipCanCollide", [](T& t) { t.ShipOf(2).CanCollide = false; }, true},
        Change{"ShipDead", [](T& t) { t.ShipOf(2).MarkDead(); }, true},
        Change{"PlayerName", [](T& t) { t.ShipOf(2).PlayerName = "Player9"; }, true},
        Change{"MissileDamage", [](T& t) { t.Missile().Damage += 1; }, true},
        Change{"AgreedCommand", [](T& t) { t.Form().Command.Players[2].Set(saFire); }, true},
        Change{"LocalCommand", [](T& t) { t.Form().LocalCommand.Escape = true; }, false},
        Change{"PenWidth", [](T& t) { t.Canvas().Pen.Width = 2; }, false},
        Change{"BrushColour", [](T& t) { t.Canvas().Brush.Color = clRed; }, false},
        Change{"OnePixel", [](T& t) { t.FlipLastPixel(); }, false},
        Change{"PointerPlace", [](T& t) { t.PointerTo(401, 300); }, false},
        Change{"PointerButton", [](T& t) { t.Press(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
