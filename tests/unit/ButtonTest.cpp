// The buttons the game draws itself.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "GameFixture.h"

namespace {

// A button of the main menu's size, clear of the menu's own buttons.
constexpr int kLeft = 500;
constexpr int kTop = 400;
constexpr int kWidth = 75;
constexpr int kHeight = 25;

// Starts the game and draws one button through the form onto the game's surface. The button object
// lives for a single DrawTestButton call, so any hover, hold or click state that lasts from one
// frame to the next is kept outside it.
class ButtonTest : public GameFixture {
  protected:
    void SetUp() override {
        StartGame();
        Tick(); // the first tick enters the main menu, whose settings the buttons use
    }

    // One frame's worth of the button: fill, draw, test.
    bool DrawTestButton(const std::string& caption = "Start") {
        // Refilling wipes the last frame, so the pixels a test reads come from this draw alone.
        // The value is a raw pixel, not a TColor, so tests compare it with Pixel directly and not
        // through Rgb565.
        form->DXDraw.Surface().Fill(kBackground);
        TDXBtn button;
        form->MakeButton(caption, kLeft, kTop, kWidth, kHeight, button);
        return form->DrawButton(button);
    }
    // Samples (572, 422), three pixels in from the right and bottom ends: inside the one-pixel
    // outline and clear of a short caption, so it shows the fill colour.
    std::uint16_t BoxFill() { return Pixel(kLeft + kWidth - 3, kTop + kHeight - 3); }

    static constexpr std::uint32_t kBackground = 255;
};

TEST_F(ButtonTest, MakeButtonOverwritesEveryField) {
    // Each field starts with a value other than the one asked for, so a field that MakeButton
    // skipped would keep its old value and fail.
    TDXBtn button{"A long old caption", 1, 2, 3, 4};
    form->MakeButton("Exit", 100, 300, 75, 25, button);
    EXPECT_EQ(button.Caption, "Exit");
    EXPECT_EQ(button.Left, 100);
    EXPECT_EQ(button.Top, 300);
    EXPECT_EQ(button.Width, 75);
    EXPECT_EQ(button.Height, 25);
}

enum class Act { Move, Press, Release, Expect };

// One mouse action or one drawn frame. Press and Release use only the button, and Expect uses x as
// a flag, so the helpers below can leave the rest at the defaults.
struct Step {
    Act act;
    int x = 0; // Move: position; Expect: 1 when a click is expected
    int y = 0;
    TMouseButton button = TMouseButton::mbLeft;
};

Step MoveTo(int x, int y) {
    return {Act::Move, x, y};
}
Step Press(TMouseButton b = TMouseButton::mbLeft) {
    return {Act::Press, 0, 0, b};
}
Step Release(TMouseButton b = TMouseButton::mbLeft) {
    return {Act::Release, 0, 0, b};
}
Step Clicked() {
    return {Act::Expect, 1};
}
Step NotClicked() {
    return {Act::Expect, 0};
}

struct ClickCase {
    const char* name;
    std::vector<Step> steps;
};
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonClickTest : public ButtonTest, public ::testing::WithParamInterface<ClickCase> {};

// Draws the button only at Expect steps, so several mouse actions may fall between two frames. The
// cases together pin one rule: a click is reported while the pointer is exactly where the last
// release happened and that place is on the button.
TEST_P(ButtonClickTest, CountsAReleaseWhereThePointerRests) {
    // Numbers the drawn frames from 0, so a failure tells which Expect of the case went wrong.
    int frame = 0;
    for (const Step& step : GetParam().steps) {
        switch (step.act) {
        case Act::Move:
            MoveMouse(step.x, step.y);
            break;
        case Act::Press:
            PressMouse(step.button);
            break;
        case Act::Release:
            ReleaseMouse(step.button);
            break;
        case Act::Expect:
            EXPECT_EQ(DrawTestButton(), step.x == 1) << "frame " << frame;
            ++frame;
            break;
        }
    }
}

// These two edges still belong to the hit area, though the box is drawn only up to them: x counts
// from 500 to 575 and y from 400 to 425, so 576 and 426 are the first misses.
const int kRight = kLeft + kWidth;
const int kBottom = kTop + kHeight;
// The point (520, 410) is far enough inside that moving a few pixels stays on the button. A click
// lost after such a move is due to the move, not to leaving the box.
const int kMidX = kLeft + 20;
const int kMidY = kTop + 10;

// In LostAfterOnePixelAndFoundAgain the release is at (520, 410); the pointer at (521, 410), (520,
// 409) or (519, 411) reports nothing, and back at (520, 410) it reports again. DraggedInCounts
// presses at (460, 360), off the button, which shows that the place of the press does not matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClickTest,
    ::testing::Values(
        ClickCase{"TopLeftCorner", {MoveTo(kLeft, kTop), Press(), Release(), Clicked()}},
        // One column and one row beyond the drawn box still count.
        ClickCase{"BottomRightBeyondTheBox",
                  {MoveTo(kRight, kBottom), Press(), Release(), Clicked()}},
        ClickCase{"LeftNeighbour", {MoveTo(kLeft - 1, kTop), Press(), Release(), NotClicked()}},
        ClickCase{"TopNeighbour", {MoveTo(kLeft, kTop - 1), Press(), Release(), NotClicked()}},
        ClickCase{"RightNeighbour", {MoveTo(kRight + 1, kTop), Press(), Release(), NotClicked()}},
        ClickCase{"BelowNeighbour", {MoveTo(kLeft, kBottom + 1), Press(), Release(), NotClicked()}},
        ClickCase{"HoverAloneIsNoClick", {MoveTo(kMidX, kMidY), NotClicked()}},
        ClickCase{"HeldIsNoClick", {MoveTo(kMidX, kMidY), Press(), NotClicked(), NotClicked()}},
        ClickCase{"KeptWhileThePointerRests",
                  {MoveTo(kMidX, kMidY), Press(), Release(), Clicked(), Clicked(), Clicked()}},
        ClickCase{"LostAfterOnePixelAndFoundAgain",
                  {MoveTo(kMidX, kMidY), Press(), Release(), MoveTo(kMidX + 1, kMidY), NotClicked(),
                   MoveTo(kMidX, kMidY - 1), NotClicked(), MoveTo(kMidX - 1, kMidY + 1),
                   NotClicked(), MoveTo(kMidX, kMidY), Clicked()}},
        ClickCase{
            "DraggedInCounts",
            {MoveTo(kLeft - 40, kTop - 40), Press(), MoveTo(kMidX, kMidY), Release(), Clicked()}},
        ClickCase{"DraggedOutDoesNot",
                  {MoveTo(kMidX, kMidY), Press(), MoveTo(kLeft - 1, kMidY), Release(), NotClicked(),
                   MoveTo(kMidX, kMidY), NotClicked()}},
        ClickCase{"RightButtonCounts",
                  {MoveTo(kMidX, kMidY), Press(TMouseButton::mbRight),
                   Release(TMouseButton::mbRight), Clicked()}},
        ClickCase{"MiddleButtonCounts",
                  {MoveTo(kMidX, kMidY), Press(TMouseButton::mbMiddle),
                   Release(TMouseButton::mbMiddle), Clicked()}},
        ClickCase{"SecondPressAfterAClickStillReports",
                  {MoveTo(kMidX, kMidY), Press(), Release(), Press(), Clicked()}},
        ClickCase{"TheLastReleaseCounts",
                  {MoveTo(kMidX, kMidY), Press(), Release(), MoveTo(kMidX + 5, kMidY), Press(),
                   Release(), Clicked(), MoveTo(kMidX, kMidY), NotClicked()}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, ScreenChangeEndsTheClick) {
    MoveMouse(kMidX, kMidY);
    PressMouse();
    ReleaseMouse();
    // The click has to exist first, or its absence after the screen change would prove nothing.
    ASSERT_TRUE(DrawTestButton());
    form->ChangeScreen(gsSettings);
    // The release point is reset to (-1, -1), which the resting pointer at (520, 410) cannot
    // match, so the old click does not reach the new screen.
    EXPECT_EQ(form->MouseUpPos, (TPoint{-1, -1}));
    EXPECT_FALSE(DrawTestButton());
    PressMouse();
    ReleaseMouse();
    EXPECT_TRUE(DrawTestButton());
}

// Releasing the right button clears the hold although the left one is still down, so the box goes
// back to the hover green instead of the held red.
TEST_F(ButtonTest, ReleasingOneOfTwoHeldButtonsEndsTheHold) {
    MoveMouse(kMidX, kMidY);
    PressMouse(TMouseButton::mbLeft);
    PressMouse(TMouseButton::mbRight);
    ReleaseMouse(TMouseButton::mbRight);
    EXPECT_FALSE(form->MouseIsDown);
    DrawTestButton();
    EXPECT_EQ(BoxFill(), Rgb565(clGreen));
}

// Unlike the release point, the pointer's position and the hold must survive a screen change.
TEST_F(ButtonTest, ScreenChangeKeepsPositionAndHold) {
    MoveMouse(kMidX, kMidY);
    PressMouse();
    form->ChangeScreen(gsMainMenu);
    EXPECT_EQ(form->MousePos, (TPoint{kMidX, kMidY}));
    EXPECT_TRUE(form->MouseIsDown);
}

struct ColourCase {
    const char* name;
    TPoint pointer;
    bool held;
    TColor fill;
};
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonColourTest : public ButtonTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ButtonColourTest, FillShowsHoverAndHold) {
    const ColourCase& c = GetParam();
    MoveMouse(c.pointer.X, c.pointer.Y);
    if (c.held) PressMouse();
    DrawTestButton();
    EXPECT_EQ(BoxFill(), Rgb565(c.fill));
    // The caption's cell is painted in the same colour as the box.
    EXPECT_EQ(Pixel(kLeft + 5, kTop + 5), Rgb565(c.fill));
    // The outline stays gray in each of the cases; only the fill follows the pointer.
    EXPECT_EQ(Pixel(kLeft, kTop), Rgb565(clGray));
    // Hover colours are only for this button; the screen's colour comes back.
    EXPECT_EQ(form->DXDraw.Surface().Canvas().Brush.Color, clSilver);
}

// HoveredBeyondTheBox puts the pointer at (575, 425), outside the drawn box, and still expects
// red: hovering uses the same edges as clicking.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonColourTest,
    ::testing::Values(ColourCase{"Away", {10, 10}, false, clSilver},
                      ColourCase{"AwayWhileHeld", {10, 10}, true, clSilver},
                      ColourCase{"Hovered", {kLeft + 1, kTop + 1}, false, clGreen},
                      ColourCase{"HoveredWhileHeld", {kLeft + 1, kTop + 1}, true, clRed},
                      ColourCase{
                          "HoveredBeyondTheBox", {kLeft + kWidth, kTop + kHeight}, true, clRed}),
    [](const auto& info) { return std::string(info.param.name); });

// The box fills columns 500 to 574 and rows 400 to 424. Gray is expected along its border, and
// bare background in column 499, column 575 and row 425.
TEST_F(ButtonTest, BoxCoversWidthByHeightWithItsOutline) {
    DrawTestButton();
    for (int x = kLeft; x < kLeft + kWidth; ++x) {
        EXPECT_EQ(Pixel(x, kTop), Rgb565(clGray)) << x;
        EXPECT_EQ(Pixel(x, kTop + kHeight - 1), Rgb565(clGray)) << x;
        EXPECT_EQ(Pixel(x, kTop + kHeight), kBackground) << x;
    }
    for (int y = kTop; y < kTop + kHeight; ++y) {
        EXPECT_EQ(Pixel(kLeft, y), Rgb565(clGray)) << y;
        EXPECT_EQ(Pixel(kLeft + kWidth - 1, y), Rgb565(clGray)) << y;
        EXPECT_EQ(Pixel(kLeft + kWidth, y), kBackground) << y;
        EXPECT_EQ(Pixel(kLeft - 1, y), kBackground) << y;
    }
}

// The caption, written on its own at (Left + 5, Top + 5) on a box-coloured ground, is
// exactly what the button shows there.
TEST_F(ButtonTest, CaptionSitsFivePixelsIntoTheBox) {
    DrawTestButton("Settings");
    TCanvas& canvas = form->DXDraw.Surface().Canvas();
    const int width = canvas.TextWidth("Settings");
    const int height = canvas.TextHeight("Settings");

    // Big enough for the text to go at the same coordinates as on the game's surface, so pixels
    // can be compared one to one.
    DrawSurface reference(800, 600);
    reference.Fill(reference.ColorMatch(clSilver));
    // Taken from the game's canvas, so that both texts have the same face, size and colour.
    reference.Canvas().Font = canvas.Font;
    reference.Canvas().Brush.Color = clSilver;
    reference.Canvas().TextOut(kLeft + 5, kTop + 5, "Settings");
    int ink = 0;
    // Stays one pixel inside the box, since the reference has no outline to match.
    for (int y = kTop + 1; y < kTop + kHeight - 1; ++y)
        for (int x = kLeft + 1; x < kLeft + kWidth - 1; ++x) {
            ASSERT_EQ(Pixel(x, y), reference.Pixel(x, y)) << "at (" << x << ", " << y << ")";
            ink += Pixel(x, y) == Rgb565(clBlack) ? 1 : 0;
        }
    // Guards against two blank grounds matching each other.
    EXPECT_GT(ink, 0);
    // The caption's cell, with its offset of 5, must end before the outline, which sits at offset
    // 74 across and 24 down.
    EXPECT_LE(5 + width, kWidth - 1);
    EXPECT_LE(5 + height, kHeight - 1);
}

TEST_F(ButtonTest, LongCaptionRunsPastTheBox) {
    const std::string caption = "A caption far too long for its box";
    DrawTestButton(caption);
    const int end = kLeft + 5 + form->DXDraw.Surface().Canvas().TextWidth(caption);
    // If the caption fitted, there would be no columns past the box to count.
    ASSERT_GT(end, kLeft + kWidth);
    int inkBeyond = 0;
    // Starts at column 575, past the box's own pixels, so any black found there is caption ink.
    for (int y = kTop + 5; y < kTop + kHeight; ++y)
        for (int x = kLeft + kWidth; x < end; ++x)
            inkBeyond += Pixel(x, y) == Rgb565(clBlack) ? 1 : 0;
    EXPECT_GT(inkBeyond, 0);
    // The first column after the measured width is untouched: the overflow ends with the text's
    // cell.
    EXPECT_EQ(Pixel(end, kTop + 5), kBackground);
}

} // namespace
