// The pointer: its state from the display's events, and its picture drawn over each frame.
#include <gtest/gtest.h>

#include "GameFixture.h"

namespace {

class PointerTest : public GameFixture {
  protected:
    // The shown frame has the pointer picture with its pixel (3, 1) on `tip`; its teal
    // pixels let `under` show through.
    void ExpectPointerAt(TPoint tip, std::uint16_t under) {
        const TBitmap& picture = form->MouseImage.Bitmap();
        ASSERT_FALSE(picture.Empty());
        ASSERT_NE(picture.Pixel(3, 1), clTeal) << "the arrow's tip must show";
        int shown = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                const int sx = tip.X - 3 + x;
                const int sy = tip.Y - 1 + y;
                if (sx < 0 || sy < 0 || sx >= 800 || sy >= 600) continue;
                const TColor colour = picture.Pixel(x, y);
                const std::uint16_t expected = colour == clTeal ? under : Rgb565(colour);
                ASSERT_EQ(ShownPixel(sx, sy), expected) << "picture pixel " << x << "," << y;
                ++shown;
            }
        EXPECT_GT(shown, 0);
    }
};

TEST_F(PointerTest, BeforeAnyMovementTheTipIsAtTheOrigin) {
    StartGame();
    Tick();
    ExpectPointerAt({0, 0}, 255);
}

TEST_F(PointerTest, DrawnLastWithItsTipOnThePointer) {
    StartGame();
    Tick();
    // On the "Exit" box, clear of its caption: the hovered box is all green beneath.
    MoveMouse(150, 110);
    Tick();
    ExpectPointerAt({150, 110}, Rgb565(clGreen));
}

TEST_F(PointerTest, ClippedAtTheBottomRightCorner) {
    StartGame();
    MoveMouse(799, 599);
    Tick();
    ExpectPointerAt({799, 599}, 255);
}

TEST_F(PointerTest, PointerStateFollowsTheEvents) {
    StartGame();
    Tick();
    EXPECT_EQ(form->MouseUpPos, (TPoint{-1, -1})); // the first tick changed screens
    form->DXDraw.MouseMove(12, 34);
    EXPECT_EQ(form->MousePos, (TPoint{12, 34}));
    EXPECT_FALSE(form->MouseIsDown);

    form->DXDraw.MouseDown(TMouseButton::mbLeft, 50, 60);
    EXPECT_TRUE(form->MouseIsDown);
    EXPECT_EQ(form->MousePos, (TPoint{12, 34}));
    EXPECT_EQ(form->MouseUpPos, (TPoint{-1, -1}));

    // The release point is where the release happened, not where the pointer was last seen.
    form->DXDraw.MouseUp(TMouseButton::mbLeft, 70, 80);
    EXPECT_FALSE(form->MouseIsDown);
    EXPECT_EQ(form->MouseUpPos, (TPoint{70, 80}));
    EXPECT_EQ(form->MousePos, (TPoint{12, 34}));
}

} // namespace
