// The image catalogue on the game form: lookup, frame geometry and keyed, clipped drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "StoredPicture.h"

namespace {

// A raw value no frame is keyed to, so that see-through pixels show as this.
constexpr std::uint16_t kGround = 0xF81F;

// Copies the raw bytes of all rows, padding included, so two equal snapshots mean that nothing was
// written in between.
std::vector<std::uint8_t> Snapshot(const DrawSurface& surface) {
    const SDL_Surface& sdl = surface.Sdl();
    const auto* bytes = static_cast<const std::uint8_t*>(sdl.pixels);
    return std::vector<std::uint8_t>(bytes, bytes + std::size_t(sdl.pitch) * std::size_t(sdl.h));
}

// One drawing to check. The name serves both for the entry and for its .bmp file, and x and y
// place the frame's top left corner, which may lie off the surface.
struct DrawCase {
    const char* name;
    int frame;
    int x;
    int y;
};

// Lets the test framework print a case readably, both as a parameter and in failure messages.
std::ostream& operator<<(std::ostream& out, const DrawCase& c) {
    return out << c.name << " frame " << c.frame << " at (" << c.x << "," << c.y << ")";
}

class ImageListTest : public GameFixture {
  protected:
    // The display has to be set up before anything is drawn, so a form that is merely loaded would
    // not do here.
    void SetUp() override { StartGame(); }
    TDXImageList& Images() { return form->DXImageList; }
    DrawSurface& Surface() { return form->DXDraw.Surface(); }

    // Draws one frame on a ground of kGround and compares every pixel of the surface with
    // what the stored picture says: the frame's cell where it lands, its key left out, and
    // the ground everywhere else. Returns how many pixels the frame covered.
    int ExpectDrawnAlone(const DrawCase& c) {
        const TPictureCollectionItem& item = Images().Find(c.name);
        const StoredPicture stored = StoredPicture::Load(std::string(c.name) + ".bmp");
        // Frames lie row by row in the picture. On one six frames wide, frame 9 is in column 9 % 6
        // = 3 and row 9 / 6 = 1, so with 32-pixel frames its cell starts at 96,32.
        const int columns = stored.width / item.Width();
        const int cellX = (c.frame % columns) * item.Width();
        const int cellY = (c.frame / columns) * item.Height();
        Surface().Fill(kGround);
        item.Draw(Surface(), c.x, c.y, c.frame);
        int covered = 0, wrong = 0;
        for (int y = 0; y < Surface().Height(); ++y)
            for (int x = 0; x < Surface().Width(); ++x) {
                // The pixel's place within the frame. Outside 0 to width or height the ground must
                // still show.
                const int dx = x - c.x, dy = y - c.y;
                std::uint16_t want = kGround;
                if (dx >= 0 && dy >= 0 && dx < item.Width() && dy < item.Height()) {
                    // Both the picture's colour and the key are converted before they are
                    // compared, so the match is made on 16-bit values like those on the surface.
                    const std::uint16_t picture = Rgb565Of(stored.At(cellX + dx, cellY + dy));
                    if (picture != Rgb565Of(item.TransparentColor)) {
                        want = picture;
                        // The loop runs over the surface, so parts of the frame cut off at an edge
                        // are not counted.
                        ++covered;
                    }
                }
                // Reports the first three wrong pixels and merely counts the rest, since a
                // misplaced frame would otherwise flood the output.
                if (Pixel(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << c << ": pixel " << x << "," << y << " is " << Pixel(x, y)
                                  << ", want " << want;
            }
        EXPECT_EQ(wrong, 0) << c;
        return covered;
    }
};

TEST_F(ImageListTest, FindsTheEightEntriesWhateverTheLetterCase) {
    const char* names[] = {"Arrow", "Dot",   "Explosion", "Missle",
                           "Ship1", "Ship2", "Ship3",     "Ship4"};
    // Fatal, and needed besides the lookups: they would not notice a ninth entry.
    ASSERT_EQ(Images().Count(), 8);
    for (int i = 0; i < 8; ++i) {
        std::string lower = names[i], upper = names[i];
        for (char& ch : lower)
            ch = char(std::tolower(ch));
        for (char& ch : upper)
            ch = char(std::toupper(ch));
        TPictureCollectionItem& entry = Images().Find(names[i]);
        EXPECT_EQ(entry.Name, names[i]);
        // Comparing addresses shows that each spelling leads to the same entry, not to an equal
        // one.
        EXPECT_EQ(&Images().Find(lower), &entry) << lower;
        EXPECT_EQ(&Images().Find(upper), &entry) << upper;
        EXPECT_TRUE(entry.Transparent);
        EXPECT_FALSE(entry.SystemMemory);
    }
}

// The names are near misses: another spelling of an entry, a number past the last ship, an empty
// name and a trailing space, which must not be trimmed away.
TEST_F(ImageListTest, UnknownNameRaisesImageNotFound) {
    for (const char* name : {"missile", "Ship5", "", "Missle "}) {
        try {
            Images().Find(name);
            // Reached only when the lookup did not throw. The exception is caught by hand so that
            // its message can be compared, and it must quote the name exactly as asked.
            ADD_FAILURE() << "'" << name << "' was found";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Image '" + std::string(name) + "' not found");
        }
    }
}

// Lookup has to follow the entry's present name. An index built when the entry is added would miss
// both the late name and the new one.
TEST(ImageListNames, NameGivenOrChangedAfterAddIsFound) {
    HeadlessDisplay display;
    TDXDraw draw(display);
    TDXImageList images(draw);
    images.Add().Name = "First";
    TPictureCollectionItem& late = images.Add();
    EXPECT_EQ(&images.Find("FIRST"), &images.Item(0));
    EXPECT_THROW(images.Find("late"), std::runtime_error);
    late.Name = "Late";
    EXPECT_EQ(&images.Find("late"), &late);
    // After the change the old name must stop working as well as the new one start.
    late.Name = "Renamed";
    EXPECT_THROW(images.Find("Late"), std::runtime_error);
    EXPECT_EQ(&images.Find("renamed"), &late);
}

// What an entry should report. Width and height are those of one frame, not of the whole picture.
struct Geometry {
    const char* name;
    int width;
    int height;
    int count;
    TColor transparent;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.name;
}

// Adds a parameter to the existing fixture, so these cases run on the started game with its real
// catalogue.
class ImageGeometryTest : public ImageListTest, public ::testing::WithParamInterface<Geometry> {};

TEST_P(ImageGeometryTest, CutsItsFrameGrid) {
    const Geometry& want = GetParam();
    const TPictureCollectionItem& entry = Images().Find(want.name);
    EXPECT_EQ(entry.Width(), want.width);
    EXPECT_EQ(entry.Height(), want.height);
    EXPECT_EQ(entry.PatternCount(), want.count);
    EXPECT_EQ(entry.TransparentColor, want.transparent);
}

INSTANTIATE_TEST_SUITE_P(Entries, ImageGeometryTest,
                         ::testing::Values(Geometry{"Arrow", 13, 13, 1, clTeal},
                                           Geometry{"Dot", 1, 1, 1, clBlue},
                                           Geometry{"Explosion", 32, 32, 8, clWhite},
                                           Geometry{"Missle", 24, 20, 36, clBlack},
                                           Geometry{"Ship1", 32, 32, 36, clBlack},
                                           Geometry{"Ship2", 32, 32, 36, clBlack},
                                           Geometry{"Ship3", 32, 32, 36, clBlack},
                                           Geometry{"Ship4", 32, 32, 36, clBlack}));

class ImageDrawTest : public ImageListTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(ImageDrawTest, DrawsTheFrameKeyedAndClipped) {
    // At least one pixel must show. Without this a case that is wholly off the surface or all key
    // colour would pass while proving nothing.
    EXPECT_GT(ExpectDrawnAlone(GetParam()), 0);
}

TEST_P(ImageDrawTest, DrawsTheSameAfterTheSurfacesWereLostAndRestored) {
    // The frames must survive a loss of the surfaces: once CanDraw reports true again, the same
    // pixels are expected as before.
    host.Display.LoseSurfaces();
    ASSERT_TRUE(form->DXDraw.CanDraw());
    EXPECT_GT(ExpectDrawnAlone(GetParam()), 0);
}

// Includes first, middle and last frames. Ship4 at 767,567 ends at 798,598 and so fits just inside
// 800 by 600, while at 790 just ten columns are left and at -20 the first 20 are cut.
INSTANTIATE_TEST_SUITE_P(
    Frames, ImageDrawTest,
    ::testing::Values(DrawCase{"Ship1", 0, 100, 100}, DrawCase{"Ship1", 9, 100, 100},
                      DrawCase{"Ship2", 18, 0, 0}, DrawCase{"Ship3", 27, 400, 300},
                      DrawCase{"Ship4", 35, 767, 567}, DrawCase{"Missle", 7, 50, 60},
                      DrawCase{"Missle", 35, 10, 10}, DrawCase{"Explosion", 4, 200, 100},
                      DrawCase{"Explosion", 0, 200, 100}, DrawCase{"Arrow", 0, 300, 300},
                      // Clipped at each edge: only the part on the surface shows.
                      DrawCase{"Explosion", 4, 790, 590}, DrawCase{"Explosion", 4, -8, 0},
                      DrawCase{"Explosion", 4, 0, -8}, DrawCase{"Explosion", 4, -20, -20},
                      DrawCase{"Ship1", 0, 774, 574}, DrawCase{"Ship1", 18, -8, 0},
                      DrawCase{"Ship1", 0, 400, 590}, DrawCase{"Ship1", 9, 780, 300}));

TEST_F(ImageListTest, ClippedAtTheCornerShowsOnlyTheTopLeft10By10) {
    // A frame with nothing see-through makes the shown area countable.
    HeadlessDisplay display;
    // A display and list of its own, so the changes to the entry leave the form's catalogue alone.
    TDXDraw draw(display);
    TDXImageList images(draw);
    TPictureCollectionItem& block = images.Add();
    block.Name = "Block";
    block.Picture.Assign(form->DXImageList.Find("Ship1").Picture);
    block.PatternWidth = block.PatternHeight = 32;
    // Without a key all 32 * 32 pixels are drawn, including those that would be see-through on the
    // ship, so the visible area can be counted.
    block.Transparent = false;
    draw.Width = 800;
    draw.Height = 600;
    draw.Initialize();
    draw.Surface().Fill(kGround);
    // From 790,590 there are 800 - 790 = 10 columns and 600 - 590 = 10 rows left, hence 100
    // pixels.
    block.Draw(draw.Surface(), 790, 590, 0);
    int shown = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (draw.Surface().Pixel(x, y) != kGround) {
                ++shown;
                // Together with the count this fixes the area exactly: 100 pixels within a 10 by
                // 10 corner means that none is missing.
                EXPECT_TRUE(x >= 790 && y >= 590) << x << "," << y;
            }
    EXPECT_EQ(shown, 100);
    draw.Surface().Fill(kGround);
    // Starting 8 to the left cuts 8 of the 32 columns, so 24 columns of 32 rows remain.
    block.Draw(draw.Surface(), -8, 0, 0);
    shown = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (draw.Surface().Pixel(x, y) != kGround) {
                ++shown;
                EXPECT_TRUE(x < 24 && y < 32) << x << "," << y;
            }
    EXPECT_EQ(shown, 24 * 32);
}

TEST_F(ImageListTest, DrawsNothingForDotOrAFrameOutsideTheEntry) {
    // Dot's single pixel is its key colour, so even a valid frame leaves no trace. The others are
    // one step too far: frame 36 of 0 to 35, frame 8 of 0 to 7, or a place where the frame just
    // misses the surface, such as x = -32 for a width of 32.
    const DrawCase nothing[] = {{"Dot", 0, 10, 10},       {"Dot", 0, 799, 599},
                                {"Ship1", 36, 100, 100},  {"Ship1", -1, 100, 100},
                                {"Explosion", 8, 0, 0},   {"Explosion", 4, 800, 0},
                                {"Explosion", 4, -32, 0}, {"Explosion", 4, 0, 600}};
    Surface().Fill(kGround);
    const std::vector<std::uint8_t> before = Snapshot(Surface());
    for (const DrawCase& c : nothing) {
        Images().Find(c.name).Draw(Surface(), c.x, c.y, c.frame);
        // No refill is needed between cases, because each one must leave the surface as it was.
        EXPECT_EQ(Snapshot(Surface()), before) << c;
    }
}

TEST_F(ImageListTest, DrawsNothingWhileTheDisplayHasNoFrames) {
    // A surface apart from the display's, so it can still be drawn on and compared after the
    // display is shut down.
    DrawSurface elsewhere(800, 600);
    elsewhere.Fill(kGround);
    const std::vector<std::uint8_t> before = Snapshot(elsewhere);
    form->DXDraw.Finalize();
    // The frame and position are valid, so the missing display is the one reason for nothing to
    // appear.
    Images().Find("Explosion").Draw(elsewhere, 100, 100, 4);
    EXPECT_EQ(Snapshot(elsewhere), before);
}

TEST(ImageListFrames, NoFramesBeforeTheDisplayIsSetUp) {
    HeadlessHost host;
    host.Errors.EchoToStderr = false;
    // Made directly and not through the fixture, because the display must not have been set up
    // yet.
    TGameForm form(host.Devices);
    DrawSurface elsewhere(800, 600);
    elsewhere.Fill(kGround);
    const std::vector<std::uint8_t> before = Snapshot(elsewhere);
    form.DXImageList.Find("Explosion").Draw(elsewhere, 100, 100, 4);
    EXPECT_EQ(Snapshot(elsewhere), before);
    // The frame count comes from the loaded picture and is known without a display.
    EXPECT_EQ(form.DXImageList.Find("Explosion").PatternCount(), 8);
}

} // namespace
