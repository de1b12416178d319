// What the pads ask of the ships and of the menu pointer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/PadControls.h"

namespace {

// Checks three stages of pad input: the tick command that seated pads give the ships, the pointer
// step of a single pad, and the pointer's moves and button edges over successive ticks. The first
// two are mostly tables of cases, each run through one parameterised body, with pads built by
// Pad(). The third uses a fixture whose Tick() feeds each resulting position back in as the next
// start, so there the order of Press() and Tick() calls matters. A stick is on or off for a ship
// but proportional for the pointer.
PadState Pad(const std::function<void(PadState&)>& set = {}) {
    PadState pad;
    // A default PadState is not connected, and such a pad must give no command and no step, so a
    // case that skipped this would expect nothing.
    pad.Connected = true;
    // Calling an empty std::function throws; without a setter the pad simply stays connected and
    // at rest.
    if (set) set(pad);
    return pad;
}

struct CommandCase {
    // Becomes the last part of the gtest name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    PadState pad;
    std::uint8_t actions;
    // Escape belongs to the whole command, not to a player, so it is expected the same from every
    // seat.
    bool escape;
};

class PadCommandTest : public ::testing::TestWithParam<CommandCase> {};

// Each case's pad sits in every seat in turn: it drives that seat's player and no other.
TEST_P(PadCommandTest, DrivesItsSeatsPlayer) {
    const CommandCase& c = GetParam();
    for (int seat = 0; seat < kPadSeats; ++seat) {
        // Fresh on each pass, so the other three seats hold unconnected pads and any action found
        // elsewhere came from the wrong seat.
        PadSeatStates seats{};
        seats[std::size_t(seat)] = c.pad;
        const TickCommand command = PadCommand(seats);
        for (int player = 0; player < kPlayerCount; ++player)
            EXPECT_EQ(int(command.Players[std::size_t(player)].Actions),
                      player == seat ? int(c.actions) : 0)
                << "pad in seat " << seat << ", player " << player;
        EXPECT_EQ(command.Escape, c.escape) << "seat " << seat;
    }
}

using B = PadButton;
using A = PadAxis;
constexpr int kDead = kPadStickDeadZone;

INSTANTIATE_TEST_SUITE_P(
    Mapping, PadCommandTest,
    ::testing::Values(
        CommandCase{"AtRest", Pad(), 0, false}, CommandCase{"NotConnected", PadState{}, 0, false},
        CommandCase{"SouthFires", Pad([](PadState& p) { p.Set(B::A, true); }), saFire, false},
        CommandCase{"OtherFaceButtonsDoNothing", Pad([](PadState& p) {
                        p.Set(B::B, true);
                        p.Set(B::X, true);
                        p.Set(B::Y, true);
                    }),
                    0, false},
        CommandCase{"DpadLeft", Pad([](PadState& p) { p.Set(B::DpadLeft, true); }), saTurnLeft,
                    false},
        CommandCase{"DpadRight", Pad([](PadState& p) { p.Set(B::DpadRight, true); }), saTurnRight,
                    false},
        CommandCase{"DpadUp", Pad([](PadState& p) { p.Set(B::DpadUp, true); }), saSpeedUp, false},
        CommandCase{"DpadDown", Pad([](PadState& p) { p.Set(B::DpadDown, true); }), saSlowDown,
                    false},
        CommandCase{"StickLeft", Pad([](PadState& p) { p.Set(A::LeftX, -32768); }), saTurnLeft,
                    false},
        CommandCase{"StickRight", Pad([](PadState& p) { p.Set(A::LeftX, 32767); }), saTurnRight,
                    false},
        CommandCase{"StickUpIsFaster", Pad([](PadState& p) { p.Set(A::LeftY, -32768); }), saSpeedUp,
                    false},
        CommandCase{"StickDownIsSlower", Pad([](PadState& p) { p.Set(A::LeftY, 32767); }),
                    saSlowDown, false},
        CommandCase{"JustInsideDeadZone", Pad([](PadState& p) {
                        // The dead zone includes its own edge, on both sides of zero: exactly
                        // kDead still does nothing, and one count more acts in the next case.
                        p.Set(A::LeftX, kDead);
                        p.Set(A::LeftY, -kDead);
                    }),
                    0, false},
        CommandCase{"JustPastDeadZone", Pad([](PadState& p) {
                        p.Set(A::LeftX, -kDead - 1);
                        p.Set(A::LeftY, kDead + 1);
                    }),
                    saTurnLeft | saSlowDown, false},
        CommandCase{"Diagonal", Pad([](PadState& p) {
                        p.Set(A::LeftX, 30000);
                        p.Set(A::LeftY, -30000);
                    }),
                    saTurnRight | saSpeedUp, false},
        CommandCase{"RightTriggerFaster", Pad([](PadState& p) { p.Set(A::TriggerRight, 32767); }),
                    saSpeedUp, false},
        CommandCase{"LeftTriggerSlower", Pad([](PadState& p) { p.Set(A::TriggerLeft, 32767); }),
                    saSlowDown, false},
        CommandCase{"TriggerTouched",
                    Pad([](PadState& p) { p.Set(A::TriggerRight, kPadTriggerDeadZone); }), 0,
                    false},
        CommandCase{"RightStickDoesNothing", Pad([](PadState& p) {
                        p.Set(A::RightX, 32767);
                        p.Set(A::RightY, -32768);
                    }),
                    0, false},
        CommandCase{"StartIsEscape", Pad([](PadState& p) { p.Set(B::Start, true); }), 0, true},
        CommandCase{"BackIsEscape", Pad([](PadState& p) { p.Set(B::Back, true); }), 0, true},
        CommandCase{"Everything", Pad([](PadState& p) {
                        // Opposite directions held together do not cancel out: left and right,
                        // faster and slower are all reported, which with fire makes
                        // kAllShipActions.
                        p.Set(B::A, true);
                        p.Set(B::DpadLeft, true);
                        p.Set(B::DpadRight, true);
                        p.Set(A::TriggerLeft, 32767);
                        p.Set(A::TriggerRight, 32767);
                    }),
                    kAllShipActions, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PadCommandTest, AddsToTheKeyboardsCommand) {
    // Add() must merge, not overwrite: player 2 turns by key and fires by pad, giving saTurnLeft |
    // saFire, while player 0 keeps the key's saFire although that seat is empty.
    PadSeatStates seats{};
    seats[2] = Pad([](PadState& p) { p.Set(B::A, true); });
    TickCommand keys;
    keys.Players[2].Set(saTurnLeft);
    keys.Players[0].Set(saFire);
    keys.Add(PadCommand(seats));
    EXPECT_EQ(keys.Players[2].Actions, saTurnLeft | saFire);
    EXPECT_EQ(keys.Players[0].Actions, saFire);
    EXPECT_FALSE(keys.Escape);
}

struct StepCase {
    const char* name;
    PadState pad;
    TPoint step;
};

class PadPointerStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(PadPointerStepTest, MovesInProportionPastTheDeadZone) {
    const TPoint step = PadPointerStep(GetParam().pad);
    EXPECT_EQ(step.X, GetParam().step.X);
    EXPECT_EQ(step.Y, GetParam().step.Y);
}

constexpr int kFull = kPadPointerFullStep;
// Halfway between the dead zone's edge and full deflection. The division rounds down, so the extra
// 1 lifts the value to at least half: a travel of 101 would give 50, just short of half, and 51 is
// past it. Without it a step that rounds down could miss kFull / 2 by one.
constexpr int kHalfTravel = kDead + (32767 - kDead) / 2 + 1;

INSTANTIATE_TEST_SUITE_P(
    Steps, PadPointerStepTest,
    ::testing::Values(
        StepCase{"AtRest", Pad(), {0, 0}},
        StepCase{"NotConnected",
                 [] {
                     // Built without Pad() so that Connected stays false while the stick is hard
                     // over; the step must still be zero.
                     PadState p;
                     p.Set(A::LeftX, 32767);
                     return p;
                 }(),
                 {0, 0}},
        StepCase{"InsideDeadZone",
                 Pad([](PadState& p) {
                     p.Set(A::LeftX, kDead);
                     p.Set(A::LeftY, -kDead);
                 }),
                 {0, 0}},
        StepCase{"FullRight", Pad([](PadState& p) { p.Set(A::LeftX, 32767); }), {kFull, 0}},
        StepCase{"FullUpLeft",
                 Pad([](PadState& p) {
                     // The negative end reaches one count further than 32767, yet the step must be
                     // exactly -kFull. Each axis gets its full step, so a diagonal is not
                     // shortened.
                     p.Set(A::LeftX, -32768);
                     p.Set(A::LeftY, -32768);
                 }),
                 {-kFull, -kFull}},
        StepCase{
            "HalfDown", Pad([](PadState& p) { p.Set(A::LeftY, kHalfTravel); }), {0, kFull / 2}},
        StepCase{"DpadDownRight",
                 Pad([](PadState& p) {
                     p.Set(B::DpadDown, true);
                     p.Set(B::DpadRight, true);
                 }),
                 {kPadPointerDpadStep, kPadPointerDpadStep}},
        StepCase{
            "RightStickDoesNothing", Pad([](PadState& p) { p.Set(A::RightX, 32767); }), {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

class PadPointerTest : public ::testing::Test {
  protected:
    PadPointerMove Tick(bool inMenus = true) {
        const PadPointerMove step = pointer.Update(seats, at, 800, 600, inMenus);
        // Carries the position into the next call, as the game's pointer would; without this each
        // tick would start from the same place.
        at = step.To;
        return step;
    }
    // Only changes the pad's state; the pointer notices at the next Tick().
    void Press(int seat, bool down) { seats[std::size_t(seat)].Set(B::A, down); }

    // Remembers the button between ticks, so one object must serve a whole test. gtest builds a
    // new fixture for each test, which keeps presses from leaking across.
    PadPointer pointer;
    PadSeatStates seats{Pad(), Pad(), Pad(), Pad()};
    TPoint at{400, 300};
};

TEST_F(PadPointerTest, EveryPadsStickAddsUpAndStopsAtTheEdge) {
    // Two pads push right and one pushes down, so the first tick moves two full steps across and
    // one down.
    seats[0].Set(A::LeftX, 32767);
    seats[3].Set(A::LeftX, 32767);
    seats[1].Set(A::LeftY, 32767);
    PadPointerMove step = Tick();
    EXPECT_TRUE(step.Moved);
    EXPECT_EQ(step.To, (TPoint{400 + 2 * kFull, 300 + kFull}));
    for (int i = 0; i < 100; ++i)
        step = Tick();
    // The last position inside 800 by 600. Moved is false although the sticks are still pushed,
    // because the clamped position equals the one before.
    EXPECT_EQ(step.To, (TPoint{799, 599}));
    EXPECT_FALSE(step.Moved);
}

TEST_F(PadPointerTest, LeavesAPointerOutsideAloneWhenNoStickMoves) {
    at = TPoint{-1, -1}; // where the mouse left it
    // With no stick pushed the position must come back unclamped; clamping it would drag the
    // pointer to 0,0 and report a move.
    const PadPointerMove step = Tick();
    EXPECT_FALSE(step.Moved);
    EXPECT_EQ(step.To, (TPoint{-1, -1}));
}

TEST_F(PadPointerTest, SouthButtonPressesAndReleases) {
    Press(2, true);
    PadPointerMove step = Tick();
    EXPECT_TRUE(step.Down);
    EXPECT_FALSE(step.Up);
    step = Tick();
    EXPECT_FALSE(step.Down) << "held is not pressed again";
    EXPECT_FALSE(step.Up);
    Press(2, false);
    step = Tick();
    EXPECT_FALSE(step.Down);
    EXPECT_TRUE(step.Up);
    step = Tick();
    EXPECT_FALSE(step.Up);
}

TEST_F(PadPointerTest, PressHeldFromABattleIsNoClick) {
    Press(0, true);
    // The press is seen outside the menus but not reported. Since no Down was given, the later
    // release must not give an Up either.
    EXPECT_FALSE(Tick(false).Down);
    PadPointerMove step = Tick(true); // back in the menu, still held
    EXPECT_FALSE(step.Down);
    Press(0, false);
    step = Tick(true);
    EXPECT_FALSE(step.Up);
}

TEST_F(PadPointerTest, PressCutShortByTheBattleIsNoClick) {
    Press(1, true);
    EXPECT_TRUE(Tick(true).Down);
    // Leaving the menus drops the press that was already reported, so neither this tick nor the
    // release back in the menu completes a click.
    EXPECT_FALSE(Tick(false).Up); // the click started a battle
    Press(1, false);
    EXPECT_FALSE(Tick(true).Up);
}

TEST_F(PadPointerTest, UnpluggedWhileHeldReleases) {
    Press(3, true);
    EXPECT_TRUE(Tick().Down);
    // The empty state clears the button along with the connection, and the pointer must report Up,
    // or its button would stay held with no pad to release it.
    seats[3] = PadState{};
    EXPECT_TRUE(Tick().Up);
}

TEST_F(PadPointerTest, NothingMovesOutsideTheMenus) {
    seats[0].Set(A::LeftX, 32767);
    const PadPointerMove step = Tick(false);
    EXPECT_FALSE(step.Moved);
    EXPECT_EQ(step.To, (TPoint{400, 300}));
}

} // namespace
