// The SDL binding of the pads, driven through SDL's virtual joysticks: plugged in, pressed,
// pushed and pulled out as a real controller would be, with no device on the machine.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "VirtualPad.h"
#include "platform/sdl/SdlGamepads.h"

namespace {

class SdlGamepadsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pads.Started()) << SDL_GetError();
        Pump(); // the machine's own controllers, if any, are announced at start
        if (pads.OpenCount() != 0) GTEST_SKIP() << "a controller is plugged into this machine";
    }
    // Hands SDL's events to the pads, as the run loop does, and reads every seat.
    PadSeatStates Pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            pads.HandleEvent(event);
        PadSeatStates seats;
        pads.Read(seats);
        return seats;
    }

    SdlGamepads pads;
};

TEST_F(SdlGamepadsTest, FourPadsTakeFourSeatsAndEachReadsInItsOwn) {
    VirtualPad one(1), two(2), three(3), four(4);
    VirtualPad* all[] = {&one, &two, &three, &four};
    for (VirtualPad* pad : all)
        ASSERT_TRUE(pad->Attached()) << SDL_GetError();
    PadSeatStates seats = Pump();
    EXPECT_EQ(pads.OpenCount(), 4);
    for (const PadState& seat : seats) {
        EXPECT_TRUE(seat.Connected);
        EXPECT_EQ(seat, (PadState{true, {}, {}})) << "at rest: nothing held, sticks centred";
    }
    // Each pad presses a button and pushes an axis of its own.
    one.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    two.SetButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    two.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    three.SetButton(SDL_CONTROLLER_BUTTON_START, true);
    three.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    four.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    seats = Pump();
    PadState expected[4] = {{true, {}, {}}, {true, {}, {}}, {true, {}, {}}, {true, {}, {}}};
    expected[0].Set(PadButton::A, true);
    expected[1].Set(PadButton::DpadLeft, true);
    expected[1].Set(PadAxis::LeftY, -32768);
    expected[2].Set(PadButton::Start, true);
    expected[2].Set(PadAxis::TriggerRight, 32767);
    expected[3].Set(PadAxis::LeftX, 20000);
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(seats[std::size_t(n)].Buttons, expected[n].Buttons) << "seat " << n;
        EXPECT_EQ(seats[std::size_t(n)].Axes, expected[n].Axes) << "seat " << n;
    }
}

// Every button the game reads arrives under its own name.
TEST_F(SdlGamepadsTest, EachButtonReadsAsItself) {
    VirtualPad pad(7);
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    Pump();
    for (int button = 0; button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++button) {
        pad.SetButton(button, true);
        const PadState seat = Pump()[0];
        std::bitset<kPadButtonCount> only;
        only.set(std::size_t(button));
        EXPECT_EQ(seat.Buttons, only) << PadButtonName(PadButton(button));
        pad.SetButton(button, false);
    }
    EXPECT_TRUE(Pump()[0].Buttons.none());
}

TEST_F(SdlGamepadsTest, UnpluggedPadGetsItsPlayerBack) {
    VirtualPad one(1);
    auto two = std::make_unique<VirtualPad>(2);
    auto three = std::make_unique<VirtualPad>(3);
    ASSERT_TRUE(two->Attached() && three->Attached()) << SDL_GetError();
    Pump();
    two->SetButton(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(Pump()[1].Down(PadButton::A));

    two.reset(); // pulled out while its button was held
    PadSeatStates seats = Pump();
    EXPECT_EQ(pads.OpenCount(), 2);
    EXPECT_FALSE(seats[1].Connected);
    EXPECT_FALSE(seats[1].Down(PadButton::A));
    EXPECT_TRUE(seats[0].Connected);
    EXPECT_TRUE(seats[2].Connected);

    VirtualPad newcomer(9); // a pad not seen before takes a free seat, not the kept one
    newcomer.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    seats = Pump();
    EXPECT_FALSE(seats[1].Connected);
    EXPECT_TRUE(seats[3].Down(PadButton::B));

    // Two seats wait now; each pad finds its own, whichever comes back first.
    three.reset();
    Pump();
    VirtualPad threeAgain(3);
    threeAgain.SetButton(SDL_CONTROLLER_BUTTON_Y, true);
    VirtualPad twoAgain(2);
    twoAgain.SetButton(SDL_CONTROLLER_BUTTON_X, true);
    seats = Pump();
    EXPECT_TRUE(seats[1].Down(PadButton::X));
    EXPECT_TRUE(seats[2].Down(PadButton::Y));
    EXPECT_EQ(pads.OpenCount(), 4);
}

TEST_F(SdlGamepadsTest, FifthPadWaitsWithoutASeat) {
    VirtualPad one(1), two(2), three(3), four(4), five(5);
    Pump();
    EXPECT_EQ(pads.OpenCount(), 5);
    five.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    for (const PadState& seat : Pump())
        EXPECT_FALSE(seat.Down(PadButton::A));
}

TEST(SdlGamepadsIdentityTest, KnowsAPadByItsGuid) {
    SdlGamepads pads;
    ASSERT_TRUE(pads.Started()) << SDL_GetError();
    std::string identity[3];
    Uint16 products[3] = {1, 2, 1};
    for (int n = 0; n < 3; ++n) {
        VirtualPad pad(products[n]);
        ASSERT_TRUE(pad.Attached()) << SDL_GetError();
        GameControllerPtr controller(SDL_GameControllerOpen(SDL_NumJoysticks() - 1));
        ASSERT_TRUE(controller) << SDL_GetError();
        identity[n] = SdlGamepads::IdentityOf(controller.get());
    }
    EXPECT_EQ(identity[0].size(), 32u) << identity[0]; // a virtual pad has no serial or path
    EXPECT_NE(identity[0], identity[1]);
    EXPECT_EQ(identity[0], identity[2]);
}

} // namespace
