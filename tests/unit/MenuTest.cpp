// The main menu and the settings screen, played through the frame tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "GameFixture.h"
#include "game/MenuButtons.h"
#include "platform/TextRenderer.h"
#include "platform/VirtualKeys.h"

namespace {

constexpr std::uint16_t kMenuBlue = 255;

struct Box {
    std::string_view caption;
    int left;
    int top;
};
// The boxes of one screen, from the table the screens draw from.
std::vector<Box> BoxesOf(TGameScreen screen) {
    std::vector<Box> boxes;
    for (const MenuButtonEntry& button : kMenuButtons)
        if (button.Screen == screen) boxes.push_back({button.Caption, button.Left, button.Top});
    return boxes;
}
const std::vector<Box> kMenuBoxes = BoxesOf(gsMainMenu);
const std::vector<Box> kSettingsBoxes = BoxesOf(gsSettings);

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
        ClickButton("Settings");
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
    for (const TPoint p :
         {TPoint{0, 599}, TPoint{799, 0}, TPoint{50, 50}, TPoint{799, 599}, TPoint{400, 200}}) {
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
    ClickButton("Settings");
    const TPoint centre{MenuButton(mbSettings).CentreX(), MenuButton(mbSettings).CentreY()};
    EXPECT_EQ(form->MouseUpPos, centre);
    Tick();
    EXPECT_EQ(form->CurrentScreen, gsSettings);
    EXPECT_EQ(form->MouseUpPos, (TPoint{-1, -1}));
    EXPECT_EQ(form->MousePos, centre);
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
    ClickButton("Back");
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
    ClickButton("Player1");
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
        ClickButton("Start"); // the pointer stays on "Start" as the battle is left
        Tick();
        ASSERT_EQ(form->CurrentScreen, gsBattle);
        Ticks(2);
    }
};

TEST_P(HeldEscapeTest, EscapeHeldFromAnotherScreenReturnsToTheMenuAndOnlyAFreshPressEnds) {
    const HeldEscapeCase& c = GetParam();
    Enter(c.from);
    HoldKey(kVkEscape);
    for (int tick = 1; tick <= c.heldTicks; ++tick) {
        Tick();
        ASSERT_EQ(form->CurrentScreen, gsMainMenu) << "tick " << tick;
        ASSERT_FALSE(form->Closed()) << "tick " << tick;
    }
    ReleaseKey(kVkEscape);
    Tick();
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
    EXPECT_FALSE(form->Closed());
    EXPECT_EQ(FillOf(kMenuBoxes[0]), Rgb565(clSilver)) << "the menu is drawn";
    HoldKey(kVkEscape);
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
    HoldKey(kVkEscape);
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsMainMenu);
    for (const auto& [caption, screen] : {std::pair{"Start", gsBattle}, {"Settings", gsSettings}}) {
        ClickButton(caption);
        Tick();
        ASSERT_EQ(form->CurrentScreen, screen) << "the click counts while Escape is held";
        Tick();
        EXPECT_EQ(form->CurrentScreen, gsMainMenu) << "left at once";
        EXPECT_FALSE(form->Closed());
    }
}

TEST_F(MenuTest, EscapeOnTheMenuEnds) {
    Ticks(2);
    HoldKey(kVkEscape);
    Tick();
    EXPECT_TRUE(form->Closed());
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
}

TEST_F(MenuTest, ExitClickEnds) {
    Ticks(2);
    ClickAt(MenuButton(mbExit).Left, MenuButton(mbExit).Top); // the corner counts
    EXPECT_FALSE(form->Closed());
    Tick();
    EXPECT_TRUE(form->Closed());
}

TEST_F(MenuTest, StartWithEscapeInOneFrameEntersTheBattleThenEnds) {
    Ticks(2);
    ClickButton("Start");
    HoldKey(kVkEscape);
    Tick();
    EXPECT_TRUE(form->Closed());
    // The change still ran: the battle's entry step set its own colours.
    EXPECT_EQ(form->CurrentScreen, gsBattle);
    EXPECT_EQ(form->DXDraw.Surface().Canvas().Brush.Color, clBlack);
    EXPECT_EQ(form->DXDraw.Surface().Canvas().Font.Color, clGreen);
}

TEST_F(MenuTest, StartActsOnceAndKeepsTheMenuFontForTheBattle) {
    Ticks(2);
    ClickButton("Start");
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
    ClickButton("Start");
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsBattle);
    Ticks(2);
    HoldKey(kVkEscape);
    Tick();
    ReleaseKey(kVkEscape);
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
    ClickButton("Start");
    Ticks(3);
    ASSERT_EQ(form->CurrentScreen, gsBattle);
    EXPECT_EQ(form->DXDraw.Surface().Canvas().Pen.Width, 1);
    HoldKey(kVkEscape);
    Tick();
    ReleaseKey(kVkEscape);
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
    ClickButton("Start");
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsBattle);
    Ticks(2);
    ClickButton("Start");
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsBattle);
    HoldKey(kVkEscape);
    Tick();
    ReleaseKey(kVkEscape);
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
    for (const MenuButtonEntry& button : kMenuButtons) {
        const std::string caption(button.Caption);
        EXPECT_LE(5 + canvas.TextWidth(caption), 75 - 1) << caption;
        EXPECT_LE(5 + canvas.TextHeight(caption), 25 - 1) << caption;
        // Legible, not a sliver: at least a few pixels a letter and the line height of 8 points.
        EXPECT_GE(canvas.TextWidth(caption), 4 * int(caption.size())) << caption;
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
    for (const Box& box : kMenuBoxes)
        EXPECT_TRUE(outlineWhole(box)) << box.caption;
    ClickButton("Settings");
    Ticks(2);
    MoveMouse(700, 500);
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsSettings);
    for (const Box& box : kSettingsBoxes)
        EXPECT_TRUE(outlineWhole(box)) << box.caption;
}

} // namespace

namespace {

// The menus' layout as the game has always drawn it; everything else reads it from the table.
TEST(MenuButtonTableTest, HoldsTheLayoutTheMenusAlwaysHad) {
    struct Expected {
        TGameScreen screen;
        const char* caption;
        int left, top, width, height;
    };
    const Expected expected[] = {{gsMainMenu, "Exit", 100, 100, 75, 25},
                                 {gsMainMenu, "Start", 100, 300, 75, 25},
                                 {gsMainMenu, "Settings", 300, 300, 75, 25},
                                 {gsSettings, "Back", 100, 100, 75, 25},
                                 {gsSettings, "Player1", 200, 100, 75, 25}};
    ASSERT_EQ(std::size(expected), kMenuButtons.size());
    for (std::size_t i = 0; i < kMenuButtons.size(); ++i) {
        const MenuButtonEntry& b = kMenuButtons[i];
        const Expected& e = expected[i];
        EXPECT_EQ(b.Screen, e.screen) << e.caption;
        EXPECT_EQ(b.Caption, e.caption);
        EXPECT_EQ((std::array{b.Left, b.Top, b.Width, b.Height}),
                  (std::array{e.left, e.top, e.width, e.height}))
            << e.caption;
        ASSERT_TRUE(FindMenuButton(e.caption).has_value());
        EXPECT_EQ(FindMenuButton(e.caption)->Left, e.left) << "captions are unique";
    }
    EXPECT_FALSE(FindMenuButton("Quit").has_value());
}

} // namespace
