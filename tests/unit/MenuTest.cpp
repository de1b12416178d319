// The main menu and the settings screen, played through the frame tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "GameFixture.h"
#include "platform/TextRenderer.h"

namespace {

constexpr int kEscape = 27;
constexpr std::uint16_t kMenuBlue = 255;

struct Box {
    const char* caption;
    int left;
    int top;
};
const std::vector<Box> kMenuBoxes{{"Exit", 100, 100}, {"Start", 100, 300}, {"Settings", 300, 300}};
const std::vector<Box> kSettingsBoxes{{"Back", 100, 100}, {"Player1", 200, 100}};

class MenuTest : public GameFixture {
protected:
    void SetUp() override { StartGame(); }

    // A pixel inside the box, clear of its caption.
    std::uint16_t FillOf(const Box& box) { return ShownPixel(box.left + 72, box.top + 22); }
    std::uint16_t OutlineOf(const Box& box) { return ShownPixel(box.left, box.top); }
    void ExpectBoxes(const std::vector<Box>& boxes, TColor fill, TColor outline) {
        for (const Box& box : boxes) {
            EXPECT_EQ(FillOf(box), Rgb565(fill)) << box.caption;
            EXPECT_EQ(OutlineOf(box), Rgb565(outline)) << box.caption;
            EXPECT_EQ(ShownPixel(box.left + 74, box.top + 24), Rgb565(outline)) << box.caption;
            EXPECT_EQ(ShownPixel(box.left + 75, box.top + 25), kMenuBlue) << box.caption;
        }
    }
    void ClickAt(int x, int y) { Click(x, y); }
    // From the first tick to the settings screen's first frame.
    void OpenSettings() {
        Tick();
        ClickAt(310, 310);
        Tick();
        ASSERT_EQ(form->CurrentScreen, gsSettings);
        Tick();
    }
};

TEST_F(MenuTest, FirstFrameHasTheCanvasDefaultsThenTheMenuSettings) {
    Tick();
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
    EXPECT_EQ(form->NextScreen, gsNone);
    ExpectBoxes(kMenuBoxes, clWhite, clBlack);

    Tick();
    ExpectBoxes(kMenuBoxes, clSilver, clGray);
    Tick();
    ExpectBoxes(kMenuBoxes, clSilver, clGray);
}

TEST_F(MenuTest, BackgroundIsTheRawValue255) {
    Ticks(2);
    for (const TPoint p : {TPoint{0, 599}, TPoint{799, 0}, TPoint{50, 50}, TPoint{799, 599}, TPoint{400, 200}}) {
        EXPECT_EQ(Pixel(p.X, p.Y), kMenuBlue);
        EXPECT_EQ(ShownPixel(p.X, p.Y), kMenuBlue);
    }
}

TEST_F(MenuTest, EnterMenuSetsTheFourCanvasSettings) {
    Tick();
    const TCanvas& canvas = form->DXDraw.Surface().Canvas();
    EXPECT_EQ(canvas.Brush.Color, clSilver);
    EXPECT_EQ(canvas.Pen.Color, clGray);
    EXPECT_EQ(canvas.Font.Color, clBlack);
    EXPECT_EQ(canvas.Font.Name, "Moderne");
    EXPECT_EQ(canvas.Font.Size, 8);
    EXPECT_FALSE(canvas.Bound()); // the tick released it
}

TEST_F(MenuTest, ClickChangesClearTheReleasePoint) {
    Tick();
    EXPECT_EQ(form->MouseUpPos, (TPoint{-1, -1}));
    ClickAt(310, 310);
    EXPECT_EQ(form->MouseUpPos, (TPoint{310, 310}));
    Tick();
    EXPECT_EQ(form->CurrentScreen, gsSettings);
    EXPECT_EQ(form->MouseUpPos, (TPoint{-1, -1}));
    EXPECT_EQ(form->MousePos, (TPoint{310, 310}));
}

TEST_F(MenuTest, SettingsScreenHasBackAndPlayer1InTheMenuLook) {
    OpenSettings();
    ExpectBoxes(kSettingsBoxes, clSilver, clGray);
    // The menu's "Start" and "Settings" are gone; the pointer sits where "Settings" was.
    EXPECT_EQ(ShownPixel(172, 322), kMenuBlue);
    EXPECT_EQ(ShownPixel(372, 322), kMenuBlue);
}

TEST_F(MenuTest, BackReturnsToTheMenuWithExitHoveredButNotClicked) {
    OpenSettings();
    ClickAt(120, 110);
    Tick();
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
    for (int frame = 0; frame < 5; ++frame) {
        Tick();
        ASSERT_FALSE(form->Closed()) << frame;
        EXPECT_EQ(FillOf(kMenuBoxes[0]), Rgb565(clGreen));
        EXPECT_EQ(FillOf(kMenuBoxes[1]), Rgb565(clSilver));
    }
    // Only a new release there ends the program.
    PressMouse();
    Tick();
    EXPECT_EQ(FillOf(kMenuBoxes[0]), Rgb565(clRed));
    EXPECT_FALSE(form->Closed());
    ReleaseMouse();
    Tick();
    EXPECT_TRUE(form->Closed());
}

TEST_F(MenuTest, Player1ReportsItsClickToNoEffect) {
    OpenSettings();
    ClickAt(210, 110);
    for (int frame = 0; frame < 5; ++frame) {
        Tick();
        EXPECT_EQ(form->CurrentScreen, gsSettings);
        EXPECT_EQ(form->NextScreen, gsNone);
        EXPECT_FALSE(form->Closed());
        // Press and release fell between two frames: green, never red.
        EXPECT_EQ(FillOf(kSettingsBoxes[1]), Rgb565(clGreen));
    }
}

// A person's Escape lasts several frames: the press that leaves a screen for the menu is
// still down in the menu's first frames. The menu waits to see it up, then acts on the next.
struct HeldEscapeCase {
    TGameScreen from;
    int heldTicks;
};
void PrintTo(const HeldEscapeCase& c, std::ostream* os) {
    *os << (c.from == gsBattle ? "battle" : "settings") << ", held " << c.heldTicks;
}

class HeldEscapeTest : public MenuTest, public ::testing::WithParamInterface<HeldEscapeCase> {
protected:
    void Enter(TGameScreen screen) {
        if (screen == gsSettings) return OpenSettings();
        Ticks(2);
        ClickAt(110, 310); // the pointer stays on "Start" as the battle is left
        Tick();
        ASSERT_EQ(form->CurrentScreen, gsBattle);
        Ticks(2);
    }
};

TEST_P(HeldEscapeTest, EscapeHeldFromAnotherScreenReturnsToTheMenuAndOnlyAFreshPressEnds) {
    const HeldEscapeCase& c = GetParam();
    Enter(c.from);
    HoldKey(kEscape);
    for (int tick = 1; tick <= c.heldTicks; ++tick) {
        Tick();
        ASSERT_EQ(form->CurrentScreen, gsMainMenu) << "tick " << tick;
        ASSERT_FALSE(form->Closed()) << "tick " << tick;
    }
    ReleaseKey(kEscape);
    Tick();
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
    EXPECT_FALSE(form->Closed());
    EXPECT_EQ(FillOf(kMenuBoxes[0]), Rgb565(clSilver)) << "the menu is drawn";
    HoldKey(kEscape);
    Tick();
    EXPECT_TRUE(form->Closed());
    EXPECT_EQ(application->ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldEscapeTest,
    ::testing::Values(HeldEscapeCase{gsBattle, 1}, HeldEscapeCase{gsBattle, 3},
                      HeldEscapeCase{gsBattle, 10}, HeldEscapeCase{gsBattle, 60},
                      HeldEscapeCase{gsSettings, 1}, HeldEscapeCase{gsSettings, 3},
                      HeldEscapeCase{gsSettings, 10}, HeldEscapeCase{gsSettings, 60}),
    [](const auto& info) {
        return std::string(info.param.from == gsBattle ? "Battle" : "Settings") + "Held" +
               std::to_string(info.param.heldTicks);
    });

// The menu's wait is its own: the battle and the settings screen act on an Escape held into
// them in their first frame.
TEST_F(MenuTest, EscapeHeldIntoTheOtherScreensLeavesThemInTheirFirstFrame) {
    OpenSettings();
    HoldKey(kEscape);
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsMainMenu);
    for (const auto& [x, y, screen] : {std::tuple{110, 310, gsBattle}, {310, 310, gsSettings}}) {
        ClickAt(x, y);
        Tick();
        ASSERT_EQ(form->CurrentScreen, screen) << "the click counts while Escape is held";
        Tick();
        EXPECT_EQ(form->CurrentScreen, gsMainMenu) << "left at once";
        EXPECT_FALSE(form->Closed());
    }
}

TEST_F(MenuTest, EscapeOnTheMenuEnds) {
    Ticks(2);
    HoldKey(kEscape);
    Tick();
    EXPECT_TRUE(form->Closed());
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
}

TEST_F(MenuTest, ExitClickEnds) {
    Ticks(2);
    ClickAt(100, 100);
    EXPECT_FALSE(form->Closed());
    Tick();
    EXPECT_TRUE(form->Closed());
}

TEST_F(MenuTest, StartWithEscapeInOneFrameEntersTheBattleThenEnds) {
    Ticks(2);
    ClickAt(110, 310);
    HoldKey(kEscape);
    Tick();
    EXPECT_TRUE(form->Closed());
    // The change still ran: the battle's entry step set its own colours.
    EXPECT_EQ(form->CurrentScreen, gsBattle);
    EXPECT_EQ(form->DXDraw.Surface().Canvas().Brush.Color, clBlack);
    EXPECT_EQ(form->DXDraw.Surface().Canvas().Font.Color, clGreen);
}

TEST_F(MenuTest, StartActsOnceAndKeepsTheMenuFontForTheBattle) {
    Ticks(2);
    ClickAt(110, 310);
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsBattle);
    EXPECT_EQ(form->MouseUpPos, (TPoint{-1, -1}));
    const TCanvas& canvas = form->DXDraw.Surface().Canvas();
    EXPECT_EQ(canvas.Font.Name, "Moderne");
    Ticks(3);
    EXPECT_EQ(form->CurrentScreen, gsBattle);
}

TEST_F(MenuTest, LeavingTheBattleOverStartHoversItWithoutStartingAgain) {
    Ticks(2);
    ClickAt(110, 310);
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsBattle);
    Ticks(2);
    HoldKey(kEscape);
    Tick();
    ReleaseKey(kEscape);
    ASSERT_EQ(form->CurrentScreen, gsMainMenu);
    Tick();
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
    EXPECT_EQ(form->NextScreen, gsNone);
    EXPECT_FALSE(form->Closed());
    // The menu looks as it did before the battle, with "Start" hovered.
    EXPECT_EQ(FillOf(kMenuBoxes[0]), Rgb565(clSilver));
    EXPECT_EQ(OutlineOf(kMenuBoxes[0]), Rgb565(clGray));
    EXPECT_EQ(FillOf(kMenuBoxes[1]), Rgb565(clGreen));
    EXPECT_EQ(ShownPixel(50, 50), kMenuBlue);
}

// The ships' labels draw their bars with a 2-pixel pen and set it back: after a battle the
// menu's outlines are 1 pixel wide again.
TEST_F(MenuTest, OutlinesAreOnePixelWideAfterABattle) {
    Ticks(2);
    ClickAt(110, 310);
    Ticks(3);
    ASSERT_EQ(form->CurrentScreen, gsBattle);
    EXPECT_EQ(form->DXDraw.Surface().Canvas().Pen.Width, 1);
    HoldKey(kEscape);
    Tick();
    ReleaseKey(kEscape);
    MoveMouse(700, 500);
    Ticks(2);
    ASSERT_EQ(form->CurrentScreen, gsMainMenu);
    ExpectBoxes(kMenuBoxes, clSilver, clGray);
    for (const Box& box : kMenuBoxes) {
        EXPECT_EQ(ShownPixel(box.left + 1, box.top + 1), Rgb565(clSilver)) << box.caption;
        EXPECT_EQ(ShownPixel(box.left + 73, box.top + 23), Rgb565(clSilver)) << box.caption;
    }
}

// A click made in the battle with the pointer on "Start" is forgotten when the battle is
// left: the menu does not start another one.
TEST_F(MenuTest, AClickInTheBattleDoesNotStartTheNextOne) {
    Ticks(2);
    ClickAt(110, 310);
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsBattle);
    Ticks(2);
    ClickAt(110, 310);
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsBattle);
    HoldKey(kEscape);
    Tick();
    ReleaseKey(kEscape);
    ASSERT_EQ(form->CurrentScreen, gsMainMenu);
    for (int frame = 0; frame < 3; ++frame) {
        Tick();
        EXPECT_EQ(form->CurrentScreen, gsMainMenu) << frame;
        EXPECT_EQ(form->NextScreen, gsNone) << frame;
    }
    EXPECT_EQ(FillOf(kMenuBoxes[1]), Rgb565(clGreen)) << "hovered, not clicked";
}

// Every caption stays inside its box, clear of the outline, in the font the menus use.
TEST(MenuCaptionTest, EveryCaptionFitsItsBox) {
    const std::string file = TextRenderer::ResolveFontFile("Moderne");
    EXPECT_TRUE(std::filesystem::exists(file)) << file;

    DrawSurface surface(800, 600);
    TCanvas& canvas = surface.Canvas();
    canvas.Font.Name = "Moderne";
    for (const char* caption : {"Exit", "Start", "Settings", "Back", "Player1"}) {
        EXPECT_LE(5 + canvas.TextWidth(caption), 75 - 1) << caption;
        EXPECT_LE(5 + canvas.TextHeight(caption), 25 - 1) << caption;
        // Legible, not a sliver: at least a few pixels a letter and the line height of 8 points.
        EXPECT_GE(canvas.TextWidth(caption), 4 * int(std::string(caption).size())) << caption;
        EXPECT_GE(canvas.TextHeight(caption), 11) << caption;
    }
}

TEST_F(MenuTest, CaptionsLeaveEveryOutlineWhole) {
    auto outlineWhole = [this](const Box& box) {
        for (int x = box.left; x < box.left + 75; ++x)
            if (ShownPixel(x, box.top) != Rgb565(clGray) ||
                ShownPixel(x, box.top + 24) != Rgb565(clGray))
                return false;
        for (int y = box.top; y < box.top + 25; ++y)
            if (ShownPixel(box.left, y) != Rgb565(clGray) ||
                ShownPixel(box.left + 74, y) != Rgb565(clGray))
                return false;
        return true;
    };
    MoveMouse(700, 500);
    Ticks(2);
    for (const Box& box : kMenuBoxes) EXPECT_TRUE(outlineWhole(box)) << box.caption;
    ClickAt(310, 310);
    Ticks(2);
    MoveMouse(700, 500);
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsSettings);
    for (const Box& box : kSettingsBoxes) EXPECT_TRUE(outlineWhole(box)) << box.caption;
}

} // namespace
