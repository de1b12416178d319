// The game played with SDL's own pads: four virtual controllers, read through the SDL binding,
// click "Start" and steer and fire the four ships.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "VirtualPad.h"
#include "platform/sdl/SdlGamepads.h"

namespace {

class SdlPadsGameTest : public BattleFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pads.Started()) << SDL_GetError();
        Pump();
        if (pads.OpenCount() != 0) GTEST_SKIP() << "a controller is plugged into this machine";
        host.Devices.Pads = &pads;
    }
    // SDL's events go to the pads, as in the run loop, then one frame period passes.
    void PumpAndTick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Pump();
            Tick();
        }
    }
    void Pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            pads.HandleEvent(event);
    }

    SdlGamepads pads;
};

TEST_F(SdlPadsGameTest, FourVirtualPadsStartABattleAndEachSteersAndFiresItsShip) {
    StartGame();
    form->DXWaveList.OnPlay = [this](const std::string& name) { Cues.push_back(name); };
    VirtualPad one(1), two(2), three(3), four(4);
    VirtualPad* all[] = {&one, &two, &three, &four};
    PumpAndTick(); // the main menu
    // Pad 3's stick takes the pointer from the corner to "Start" (100, 300, 75x25).
    three.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    three.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    PumpAndTick(10); // 12 pixels a frame each way
    three.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    PumpAndTick(15);
    three.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(form->MousePos, (TPoint{120, 300}));
    three.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    PumpAndTick();
    three.SetButton(SDL_CONTROLLER_BUTTON_A, false);
    PumpAndTick();
    ASSERT_EQ(form->CurrentScreen, gsBattle);

    ParkShips();
    OutliveImmunity();
    Tick();
    for (int n = 1; n <= 4; ++n) {
        VirtualPad& pad = *all[n - 1];
        std::array<int, 4> before{};
        for (int s = 1; s <= 4; ++s)
            before[std::size_t(s - 1)] = Ship(s).Angle;
        Cues.clear();
        pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
        pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
        PumpAndTick();
        pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
        pad.SetButton(SDL_CONTROLLER_BUTTON_A, false);
        Pump();
        EXPECT_EQ(CountOf("GunShot"), 1) << "pad " << n;
        for (int s = 1; s <= 4; ++s)
            EXPECT_EQ((Ship(s).Angle - before[std::size_t(s - 1)] + 360) % 360, s == n ? 10 : 0)
                << "pad " << n << ", ship " << s;
        PumpAndTick(16); // the next shot is loaded
    }
    four.SetButton(SDL_CONTROLLER_BUTTON_BACK, true); // Escape
    PumpAndTick();
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
}

} // namespace
