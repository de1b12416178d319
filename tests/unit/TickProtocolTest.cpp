// The frame tick and the screen change protocol, on the headless host.
#include "GameFixture.h"
#include "platform/VirtualKeys.h"

namespace {

class TickProtocolTest : public GameFixture {};

// Showing the form makes the menu current but leaves the request for it pending in NextScreen; the
// entry step waits for the first tick, and nothing has been presented yet.
TEST_F(TickProtocolTest, ShownFormRunsTheMainMenuBeforeAnyTick) {
    StartGame();
    EXPECT_EQ(host.Display.ModeSet, (DisplayMode{800, 600, 16}));
    EXPECT_FALSE(host.Display.CursorVisible);
    EXPECT_TRUE(form->DXTimer.Enabled());
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
    EXPECT_EQ(form->NextScreen, gsMainMenu);
    EXPECT_EQ(form->DXDraw.Surface().Width(), 800);
    EXPECT_EQ(form->DXDraw.Surface().Height(), 600);
    EXPECT_EQ(host.Display.PresentCount, 0);
}

// A tick draws the current screen first and handles the pending change afterwards, so the first
// menu frame still lacks the settings that the entry step makes.
TEST_F(TickProtocolTest, FirstTickDrawsAMenuFrameThenEntersTheMenu) {
    StartGame();
    ASSERT_TRUE(Tick());
    EXPECT_EQ(host.Display.PresentCount, 1);
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
    EXPECT_EQ(form->NextScreen, gsNone);
    EXPECT_EQ(form->MouseUpPos, (TPoint{-1, -1}));
    // The frame was drawn with the canvas as it starts; the entry step ran after it.
    EXPECT_EQ(ShownPixel(165, 112), Rgb565(clWhite));
    EXPECT_EQ(form->DXDraw.Surface().Canvas().Brush.Color, clSilver);
    // The silver brush set on entry shows up only in this second frame.
    ASSERT_TRUE(Tick());
    EXPECT_EQ(ShownPixel(165, 112), Rgb565(clSilver));
}

TEST_F(TickProtocolTest, ChangeAskedInAFrameRunsInTheSameTickAfterTheFrame) {
    StartGame();
    // The first tick performs the pending menu entry and the second draws the menu as entered, so
    // the click starts from a settled screen.
    Ticks(2);
    ClickButton("Settings");
    ASSERT_TRUE(Tick());
    // The state has already moved on although the picture has not: the new screen is first drawn
    // by the next tick.
    EXPECT_EQ(form->CurrentScreen, gsSettings);
    EXPECT_EQ(form->NextScreen, gsNone);
    EXPECT_EQ(form->MouseUpPos, (TPoint{-1, -1}));
    // The frame shown in that tick is still the menu's: "Start" at (100, 300) is drawn.
    EXPECT_EQ(ShownPixel(165, 312), Rgb565(clSilver));
    ASSERT_TRUE(Tick());
    EXPECT_EQ(ShownPixel(165, 312), 255); // the settings screen has nothing there
}

// A request is judged by NextScreen not being gsNone, not by whether it differs from the current
// screen.
TEST_F(TickProtocolTest, AskingForTheCurrentScreenRunsItsLeaveAndEntryAgain) {
    StartGame();
    Ticks(2);
    TCanvas& canvas = form->DXDraw.Surface().Canvas();
    // The brush and the mouse position get values that entering the menu overwrites, so finding
    // them reset proves the change really ran.
    canvas.Brush.Color = clBlue;
    form->MouseUpPos = TPoint{5, 5};
    form->NextScreen = gsMainMenu;
    ASSERT_TRUE(Tick());
    EXPECT_EQ(canvas.Brush.Color, clSilver); // EnterMenu ran
    EXPECT_EQ(form->MouseUpPos, (TPoint{-1, -1}));
    EXPECT_EQ(form->NextScreen, gsNone);
}

// The drawing check comes before input, the frame and the screen change, so a pending request
// survives until a tick can draw.
TEST_F(TickProtocolTest, TickThatCannotDrawDoesNothingAtAll) {
    StartGame();
    Ticks(2);
    // With restoring made to fail, the lost surfaces stay lost when the tick tries to recover
    // them.
    host.Display.RestoreSucceeds = false;
    host.Display.LoseSurfaces();
    // Escape on the menu would close the form if this tick sampled the keys, which is what the
    // Closed check below relies on.
    HoldKey(kVkEscape);
    form->NextScreen = gsSettings;
    const int presents = host.Display.PresentCount;
    Tick();
    EXPECT_EQ(host.Display.PresentCount, presents);
    EXPECT_FALSE(form->Closed());
    EXPECT_FALSE(form->DXInput.KeyDown(kVkEscape)); // no sample was taken
    EXPECT_EQ(form->NextScreen, gsSettings);
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
}

// Here restoring succeeds, so the loss costs no frame: the same tick recovers and presents once.
TEST_F(TickProtocolTest, LostSurfacesAreRestoredClearedAndTheTickGoesOn) {
    StartGame();
    Ticks(2);
    host.Display.LoseSurfaces();
    const int presents = host.Display.PresentCount;
    ASSERT_TRUE(Tick());
    EXPECT_EQ(host.Display.PresentCount, presents + 1);
    EXPECT_EQ(ShownPixel(400, 500), 255);
}

TEST_F(TickProtocolTest, NoTickRunsWhileTheGameIsNotActive) {
    StartGame();
    Ticks(2);
    const int presents = host.Display.PresentCount;
    inactive = true;
    // Repeated calls show that inactive time does not build up into a tick.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(Tick());
    EXPECT_EQ(host.Display.PresentCount, presents);
    inactive = false;
    // The clock restarts on coming back; ticks follow one interval later.
    EXPECT_FALSE(Tick());
    EXPECT_TRUE(Tick());
    EXPECT_EQ(host.Display.PresentCount, presents + 1);
}

// The captions walk from the menu to the settings, back, and into a battle, so the rule is checked
// on ticks with and without a change.
TEST_F(TickProtocolTest, NextScreenIsNoneAfterEveryTickThatCouldDraw) {
    StartGame();
    // Nothing, "Settings", "Back", "Start", nothing.
    for (const char* caption : {"", "Settings", "Back", "Start", ""}) {
        // An empty caption stands for a tick without a click.
        if (*caption) ClickButton(caption);
        ASSERT_TRUE(Tick());
        EXPECT_EQ(form->NextScreen, gsNone);
        EXPECT_FALSE(form->DXDraw.Surface().Canvas().Bound()) << "the tick releases the canvas";
    }
}

TEST_F(TickProtocolTest, EscapeOnTheMenuClosesTheFormAfterTheFrame) {
    StartGame();
    Ticks(2);
    HoldKey(kVkEscape);
    // Counted before the tick, so the extra present can be credited to the tick that closes the
    // form.
    const int presents = host.Display.PresentCount;
    Tick();
    EXPECT_TRUE(form->Closed());
    EXPECT_TRUE(application->Terminated());
    EXPECT_EQ(application->ExitCode(), 0);
    // Closing only marks the form and application as finished; it does not cut the running tick
    // short.
    EXPECT_EQ(host.Display.PresentCount, presents + 1) << "the closing tick still runs to its end";
}

TEST_F(TickProtocolTest, NoUsableModeReportsTheErrorAndNeverTicks) {
    // Neither mode has the 800x600 size the game asks for, though one matches its 16-bit depth, so
    // the mode change must fail.
    host.Display.Modes = {{640, 480, 16}, {640, 480, 32}};
    StartGame();
    ASSERT_EQ(host.Errors.Messages.size(), 1u);
    EXPECT_EQ(host.Errors.Messages[0], "Display mode cannot be changed (800x600 16bit)");
    EXPECT_TRUE(application->Terminated());
    EXPECT_NE(application->ExitCode(), 0);
    // The timer stays off after the failure, which is why the Tick below has nothing to run.
    EXPECT_FALSE(form->DXTimer.Enabled());
    EXPECT_FALSE(Tick());
    EXPECT_EQ(host.Display.PresentCount, 0);
}

TEST_F(TickProtocolTest, ClosingTheFormSwitchesTheTimerOffAsTheDisplayGoes) {
    StartGame();
    Tick();
    // The form outlives Finalize, so this reference is still valid for the check after it.
    TDXTimer& timer = form->DXTimer;
    EXPECT_TRUE(timer.Enabled());
    form->DXDraw.Finalize();
    EXPECT_FALSE(timer.Enabled());
}

} // namespace
