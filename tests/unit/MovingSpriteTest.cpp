// Moving sprites on the game form's engine: dealing, heading frames, motion and wrap-around.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GameFixture.h"
#include "sprites/MovingSprite.h"

namespace {

// Checks a moving sprite from creation to wrap-around, on the engine of a real game form. Each
// test starts a game, makes sprites through that form's engine, and then drives them either alone
// with Advance or together with MoveAll. Creation draws position and heading from the form's
// generator, so tests that expect dealt values depend on how many sprites came before. StillAt
// removes that dependence for position and speed, but leaves the dealt heading.
class MovingSpriteTest : public GameFixture {
  protected:
    void SetUp() override { StartGame(); }

    TSpriteEngine& Engine() { return form->DXSpriteEngine.Engine; }
    TMovingSprite& Make() { return Engine().Create<TMovingSprite>(*form); }
    // A sprite with the picture `name` standing still at (x, y).
    TMovingSprite& StillAt(double x, double y, const std::string& name = "Ship1") {
        TMovingSprite& sprite = Make();
        sprite.SetImage(name);
        sprite.X = x;
        sprite.Y = y;
        sprite.Speed = 0;
        return sprite;
    }
};

struct Dealt {
    double x, y;
    int angle;
};
// In order of creation from a fresh generator; one extra draw before them would shift every row.
constexpr Dealt kFirstFour[] = {{1, 19, 300}, {162, 164, 240}, {255, 97, 130}, {340, 50, 170}};

TEST_F(MovingSpriteTest, FirstSpritesOfARunAreDealtTheSameEveryRun) {
    for (int run = 0; run < 2; ++run) {
        for (const Dealt& want : kFirstFour) {
            TMovingSprite& sprite = Make();
            EXPECT_EQ(sprite.X, want.x);
            EXPECT_EQ(sprite.Y, want.y);
            EXPECT_EQ(sprite.Angle, want.angle);
            EXPECT_EQ(sprite.ImageName, "Dot");
            EXPECT_EQ(sprite.Width, 1);
            EXPECT_EQ(sprite.Height, 1);
            EXPECT_EQ(sprite.Z(), 2);
            EXPECT_EQ(sprite.Speed, 5.0);
            EXPECT_EQ(sprite.Age, 0);
            EXPECT_EQ(sprite.Stage, 0);
            EXPECT_TRUE(sprite.CanCollide);
        }
        // The next run is a new program: a new form whose generator starts afresh.
        application->Finish();
        StartGame();
    }
}

TEST_F(MovingSpriteTest, EveryCreationDrawsThreeTimes) {
    const std::uint32_t before = form->Random.State();
    Make();
    // Starts in the same state as the form's generator, which the check for 0 below confirms. The
    // range given to Next is 1 here, so the comparison relies on the state advancing alike for any
    // range.
    RandomSource reference;
    for (int i = 0; i < 3; ++i)
        reference.Next(1);
    EXPECT_EQ(before, 0u);
    EXPECT_EQ(form->Random.State(), reference.State());
}

TEST_F(MovingSpriteTest, SetAngleFoldsIntoOneTurn) {
    const std::pair<int, int> cases[] = {{-10, 350}, {360, 0}, {369, 9}, {0, 0}, {359, 359}};
    TMovingSprite& sprite = Make();
    for (const auto& [given, want] : cases) {
        sprite.SetAngle(given);
        EXPECT_EQ(sprite.Angle, want) << given;
    }
}

TEST_F(MovingSpriteTest, HeadingPicksTheFrameOfThatHeading) {
    // 36 frames of 10 degrees, with frame 0 at heading 180: heading 90 gives (90 + 180) / 10 = 27,
    // and 270 gives 450 - 360 = 90, so frame 9.
    const std::pair<int, int> cases[] = {{180, 0}, {270, 9},  {0, 18},
                                         {90, 27}, {170, 35}, {350, 17}};
    for (const char* name : {"Missle", "Ship3"}) {
        TMovingSprite& sprite = Make();
        sprite.SetImage(name);
        ASSERT_EQ(sprite.FrameTotal, 36);
        for (const auto& [angle, frame] : cases) {
            sprite.SetAngle(angle);
            EXPECT_DOUBLE_EQ(sprite.FramePos, frame) << name << " " << angle;
        }
    }
}

TEST_F(MovingSpriteTest, OneFramePictureAlwaysShowsFrameZero) {
    TMovingSprite& sprite = Make();
    ASSERT_EQ(sprite.FrameTotal, 1);
    for (int angle = -10; angle <= 369; angle += 7) {
        sprite.SetAngle(angle);
        // The position may carry a fraction within the single frame, so only its whole part is
        // compared.
        EXPECT_EQ(std::trunc(sprite.FramePos), 0.0) << angle;
        // Truncation turns -0.5 into a zero that equals 0.0, so a negative position would pass the
        // check above.
        EXPECT_GE(sprite.FramePos, 0.0);
    }
}

TEST_F(MovingSpriteTest, SetImageTakesTheFrameGeometryAndKeepsTheHeading) {
    TMovingSprite& sprite = Make();
    // Set before the picture, so SetImage itself has to work out the frame again for the new frame
    // count.
    sprite.SetAngle(90);
    sprite.SetImage("missle"); // any letter case
    EXPECT_EQ(sprite.ImageName, "missle");
    EXPECT_EQ(sprite.Width, 24);
    EXPECT_EQ(sprite.Height, 20);
    EXPECT_EQ(sprite.FrameTotal, 36);
    EXPECT_EQ(sprite.Angle, 90);
    EXPECT_DOUBLE_EQ(sprite.FramePos, 27);

    // An unknown name is stored, but the picture and its geometry stay.
    EXPECT_THROW(sprite.SetImage("Missile"), std::runtime_error);
    EXPECT_EQ(sprite.ImageName, "Missile");
    EXPECT_EQ(sprite.Width, 24);
    EXPECT_EQ(sprite.FrameTotal, 36);
}

TEST_F(MovingSpriteTest, HeadingSetsTheDirectionOfMotion) {
    struct Case {
        int angle;
        double speed, dx, dy;
    };
    // Heading 0 points towards larger Y and 90 towards smaller X: dx = -speed * sin(angle), dy =
    // speed * cos(angle). For 300 at speed 5 that is 4.33 and 2.5.
    const Case cases[] = {
        {0, 5, 0, 5},
        {90, 5, -5, 0},
        {180, 5, 0, -5},
        {270, 5, 5, 0},
        {0, -2.5, 0, -2.5}, // a negative speed moves backwards
        {300, 5, 5 * std::cos(std::numbers::pi / 6), 2.5},
    };
    for (const Case& c : cases) {
        // A new sprite for each case, so Age starts at 0, and far enough from the edges that no
        // wrap disturbs the distance.
        TMovingSprite& sprite = StillAt(400, 300);
        sprite.SetAngle(c.angle);
        sprite.Speed = c.speed;
        sprite.Advance(100);
        EXPECT_NEAR(sprite.X - 400, c.dx, 1e-9) << c.angle << " " << c.speed;
        EXPECT_NEAR(sprite.Y - 300, c.dy, 1e-9) << c.angle << " " << c.speed;
        EXPECT_EQ(sprite.Age, 100);
    }
}

TEST_F(MovingSpriteTest, WrapsOnlyOnceFullyOffAnEdge) {
    // A wrap shifts by the surface plus the sprite, 832 across or 632 down: -32.5 becomes 799.5
    // and 600.5 becomes -31.5. Exactly -32 or 800 stays, and both axes can wrap in one step.
    struct Case {
        double x, y, wantX, wantY;
    };
    // 32 by 32 on the 800 by 600 surface.
    const Case cases[] = {
        {-32, 10, -32, 10},     {800, 10, 800, 10},     {-32.5, 10, 799.5, 10},
        {800.5, 10, -31.5, 10}, {10, -32, 10, -32},     {10, 600, 10, 600},
        {10, -32.5, 10, 599.5}, {10, 600.5, 10, -31.5}, {-40, -40, 792, 592},
    };
    for (const Case& c : cases) {
        TMovingSprite& sprite = StillAt(c.x, c.y);
        sprite.Advance(100);
        EXPECT_DOUBLE_EQ(sprite.X, c.wantX) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(sprite.Y, c.wantY) << c.x << "," << c.y;
    }
}

// Counts the contacts its own test finds.
class ContactCounter : public TMovingSprite {
  public:
    using TMovingSprite::TMovingSprite;
    // Does not call the base handler, so a contact changes nothing but the count.
    void HandleContact(TSprite& /*other*/) override { ++Contacts; }
    int Contacts = 0;
};

TEST_F(MovingSpriteTest, StandingSpriteStillAgesAndTestsItsContacts) {
    ContactCounter& still = Engine().Create<ContactCounter>(*form);
    still.SetImage("Ship1");
    still.X = 300;
    still.Y = 200;
    still.Speed = 0;
    // Overlaps the 32 by 32 frame of the first sprite by 22 each way.
    StillAt(310, 210);
    for (int frame = 1; frame <= 3; ++frame) {
        Engine().MoveAll(100);
        EXPECT_EQ(still.X, 300);
        EXPECT_EQ(still.Y, 200);
        EXPECT_EQ(still.Age, 100 * frame);
        // One per MoveAll: what the neighbour finds in its own test must not be counted here.
        EXPECT_EQ(still.Contacts, frame);
    }
}

TEST_F(MovingSpriteTest, ExplodingStageNeitherMovesNorTests) {
    ContactCounter& sprite = Engine().Create<ContactCounter>(*form);
    sprite.SetImage("Ship1");
    sprite.X = 300;
    sprite.Y = 200;
    // On the very same spot, so a contact test, if it ran, would have something to find.
    StillAt(300, 200);
    // Speed keeps its dealt 5, so the unchanged position below is due to the stage alone.
    sprite.Stage = 1;
    const double frame = sprite.FramePos;
    Engine().MoveAll(100);
    EXPECT_EQ(sprite.X, 300);
    EXPECT_EQ(sprite.Y, 200);
    EXPECT_EQ(sprite.FramePos, frame);
    EXPECT_EQ(sprite.Contacts, 0);
    EXPECT_EQ(sprite.Age, 100);
}

TEST_F(MovingSpriteTest, CentreIsHalfTheFrameInFromTheCorner) {
    TMovingSprite& dot = Make();
    // The first sprite dealt is a 1 by 1 dot at (1, 19), hence 1 + 0.5 and 19 + 0.5; GetState
    // reports the corner instead.
    const TCenter centre = dot.GetCenter();
    EXPECT_EQ(centre.X, 1.5);
    EXPECT_EQ(centre.Y, 19.5);
    TMoveState state;
    dot.GetState(state);
    EXPECT_EQ(state.X, 1);
    EXPECT_EQ(state.Y, 19);
    EXPECT_EQ(state.Angle, 300);
    EXPECT_EQ(state.Speed, 5.0);
}

} // namespace
