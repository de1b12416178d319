// The pointer picture's holder keeps a copy of its own.
#include <gtest/gtest.h>

#include <memory>

#include "GameFixture.h"
#include "assets/Bitm.h"
#include "assets/EmbeddedAssets.h"

namespace {

// Checks that a TBitm holds a separate copy of the bitmap it is given, and that the game's form
// has its pointer picture loaded with teal as the see-through colour. The pictures are decoded
// from the embedded assets by file name.
TBitmap PictureOf(const char* file) {
    TBitmap bitmap;
    bitmap.LoadFromBytes(assets::FindEmbedded(file));
    return bitmap;
}

TEST(Bitm, WritingBitmapCopiesSoTheSourceMayChangeOrGo) {
    TBitm holder;
    EXPECT_TRUE(holder.Bitmap().Empty());
    auto source = std::make_unique<TBitmap>(PictureOf("Pointer.bmp"));
    source->SetTransparentColor(clTeal);
    source->SetTransparent(true);
    holder.SetBitmap(*source);
    ASSERT_NE(holder.Bitmap().Surface(), source->Surface());

    // Read before the source is reloaded, so it keeps the pointer's own colour to compare with
    // later.
    const TColor tip = source->Pixel(3, 1);
    source->LoadFromBytes(assets::FindEmbedded("Dot.bmp"));
    source->SetTransparentColor(clWhite);
    source->SetTransparent(false);
    EXPECT_EQ(holder.Bitmap().Width(), 15);
    EXPECT_EQ(holder.Bitmap().Height(), 15);
    EXPECT_EQ(holder.Bitmap().Pixel(3, 1), tip);
    EXPECT_EQ(holder.Bitmap().TransparentColor(), clTeal);
    EXPECT_TRUE(holder.Bitmap().Transparent());

    // With the source destroyed, a holder that only referred to it would have nothing valid left
    // to read.
    source.reset();
    EXPECT_EQ(holder.Bitmap().Pixel(3, 1), tip);
    EXPECT_EQ(holder.Bitmap().Pixel(0, 0), clTeal);
}

class PointerPictureTest : public GameFixture {};

TEST_F(PointerPictureTest, FormLoadsThePointerAndMakesItsTealSeeThrough) {
    CreateForm();
    const TBitmap& pointer = form->MouseImage.Bitmap();
    EXPECT_EQ(pointer.Width(), 15);
    EXPECT_EQ(pointer.Height(), 15);
    EXPECT_EQ(pointer.Pixel(0, 0), clTeal);
    EXPECT_EQ(pointer.TransparentColor(), clTeal);
    EXPECT_TRUE(pointer.Transparent());
}

} // namespace
