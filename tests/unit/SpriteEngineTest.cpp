// The sprite engine's passes, contact test, dead list and drawing order, with probe sprites
// that record what the engine does to them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/DrawSurface.h"
#include "platform/SpriteEngine.h"

namespace {

using Log = std::vector<std::string>;
using Names = std::vector<std::string>;

// Records what the sprite engine does to each sprite, so tests can compare whole passes as lists
// of words. A probe writes its moves, draws and freeing to a log shared by the fixture, keeps the
// names it touched, and runs optional hooks that let a test make, mark or change sprites in the
// middle of a pass. The fixture creates probes through the engine, which owns them: MarkDead only
// marks a sprite, and RemoveDead or RemoveAll frees it. Creation order decides the moves, while
// layers and the time of joining a layer decide the drawing.
class Probe : public TSprite {
  public:
    // Keeps a reference to `log`, which must outlive the probe because the destructor writes to
    // it.
    Probe(TSpriteEngine& parent, Log& log, std::string name, double x, double y, int size = 10)
        : TSprite(parent), Name(std::move(name)), log_(log) {
        X = x;
        Y = y;
        Width = size;
        Height = size;
        SetZ(2); // as every sprite of the game
    }
    ~Probe() override { log_.push_back("free " + Name); }

    void HandleContact(TSprite& other) override {
        Contacts.push_back(static_cast<Probe&>(other).Name);
        // Runs after the name is stored, so a contact is recorded whatever the hook does to either
        // sprite.
        if (OnContact) OnContact(static_cast<Probe&>(other));
    }
    void DrawSelf() override { log_.push_back("draw " + Name); }
    void Advance(std::int32_t moveCount) override {
        log_.push_back("move " + Name + " " + std::to_string(moveCount));
        if (OnAdvance) OnAdvance();
    }
    bool AcceptContact(TSprite& /*other*/) override { return Accepts; }

    std::string Name;
    std::vector<std::string> Contacts;
    std::function<void()> OnAdvance;
    std::function<void(Probe&)> OnContact;
    bool Accepts = true;

  private:
    Log& log_;
};

class SpriteEngineTest : public ::testing::Test {
  protected:
    // The engine owns the probe, so the reference holds only until RemoveDead or RemoveAll frees
    // it. Probes made without a position share one place and so touch each other.
    Probe& Make(const std::string& name, double x = 100, double y = 100, int size = 10) {
        return engine.Create<Probe>(log, name, x, y, size);
    }
    // Empties the log first, so the result holds this pass alone and earlier entries are lost.
    std::vector<std::string> Drawn() {
        log.clear();
        engine.DrawAll();
        return log;
    }
    // The cast is valid only for an engine that holds nothing but probes.
    static std::vector<std::string> NamesOf(const std::vector<TSprite*>& sprites) {
        std::vector<std::string> names;
        for (TSprite* s : sprites)
            names.push_back(static_cast<Probe*>(s)->Name);
        return names;
    }

    DrawSurface surface{800, 600};
    // Declared before `engine` and so destroyed after it, because probes freed along with the
    // engine still write here.
    Log log;
    TSpriteEngine engine{[this]() -> DrawSurface& { return surface; }};
};

TEST_F(SpriteEngineTest, NewestOfEqualLayerIsDrawnFirstAndLowerLayersBeforeIt) {
    Make("a");
    Make("b");
    Probe& c = Make("c");
    // A new sprite goes in front of those of equal layer: a, then b a, then c b a.
    EXPECT_EQ(Drawn(), (Names{"draw c", "draw b", "draw a"}));

    c.SetZ(3);
    EXPECT_EQ(NamesOf(engine.DrawOrder()), (Names{"b", "a", "c"}));
    // Back to 2: placed before every sprite of equal or greater layer again.
    c.SetZ(2);
    EXPECT_EQ(NamesOf(engine.DrawOrder()), (Names{"c", "b", "a"}));
    // Items() counts in creation order, which layer changes leave alone, so 0 is still `a`.
    Probe& a = static_cast<Probe&>(engine.Items(0));
    a.SetZ(1);
    EXPECT_EQ(NamesOf(engine.DrawOrder()), (Names{"a", "c", "b"}));
    // Setting the same layer does not move it.
    engine.Items(1).SetZ(2);
    // Had `b` been placed again, it would have gone in front of `c`, giving a, b, c.
    EXPECT_EQ(NamesOf(engine.DrawOrder()), (Names{"a", "c", "b"}));
}

TEST_F(SpriteEngineTest, MovePassVisitsOnlySpritesPresentAtItsStartInCreationOrder) {
    Probe& a = Make("a", 100, 100);
    Probe& b = Make("b", 200, 200);
    // `a` makes a sprite right on top of `b`, which moves after it and tests its contacts.
    a.OnAdvance = [&] { Make("new", 200, 200); };
    b.OnAdvance = [&] { b.CheckContacts(); };
    engine.MoveAll(100);
    // The sprite made by `a` is not moved in the pass that made it.
    EXPECT_EQ(log, (Names{"move a 100", "move b 100"}));
    // The contact test has no such limit: `b` already finds the new sprite within the same pass.
    EXPECT_EQ(b.Contacts, (Names{"new"}));
    // Drawn in the same frame, newest first.
    EXPECT_EQ(Drawn(), (Names{"draw new", "draw b", "draw a"}));

    a.OnAdvance = nullptr;
    log.clear();
    engine.MoveAll(100);
    // From the next pass on, the new sprite moves too, after the older ones.
    EXPECT_EQ(log, (Names{"move a 100", "move b 100", "move new 100"}));
}

TEST_F(SpriteEngineTest, BoxesUseTruncatedPositionsAndOnlyStrictOverlapTouches) {
    struct Case {
        double x, y;
        bool touches;
    };
    // The tester's box is X 100..110, Y 100..110.
    const Case cases[] = {
        {90, 100, false},   // meets the left edge
        {110, 100, false},  // meets the right edge
        {100, 90, false},   // meets the top edge
        {100, 110, false},  // meets the bottom edge
        {90.9, 100, false}, // truncated to 90
        {91, 100, true},    {109.9, 109.9, true}, {100, 100, true},
    };
    Probe& tester = Make("t", 100, 100);
    for (const Case& c : cases) {
        Probe& other = Make("o", c.x, c.y);
        // CheckContacts returns the number of sprites touched, here one or none. At 90.9 the box
        // is 90..100 and only meets the tester's edge; untruncated it would reach 100.9 and
        // overlap.
        EXPECT_EQ(tester.CheckContacts(), c.touches ? 1 : 0) << c.x << "," << c.y;
        // Taken away again, so that each case tests against one sprite only.
        other.MarkDead();
        engine.RemoveDead();
    }
}

TEST_F(SpriteEngineTest, NegativePositionsTruncateTowardZero) {
    // -0.5 gives left 0, so a box ending at 0 only meets it.
    Probe& tester = Make("t", -0.5, 5);
    // Its box is -10..0. Rounding the tester's -0.5 down would give a left of -1 and an overlap of
    // one.
    Make("left", -10, 5);
    EXPECT_EQ(tester.BoundingBox(), (TBoundingBox{0, 5, 10, 15}));
    EXPECT_EQ(tester.CheckContacts(), 0);
}

TEST_F(SpriteEngineTest, BothSidesMustAcceptAContact) {
    Probe& tester = Make("t");
    Probe& other = Make("o");
    // Goes through all four combinations; only the last, where both accept, counts as a contact.
    for (bool testerAccepts : {false, true}) {
        for (bool otherAccepts : {false, true}) {
            tester.Accepts = testerAccepts;
            other.Accepts = otherAccepts;
            EXPECT_EQ(tester.CheckContacts(), testerAccepts && otherAccepts ? 1 : 0);
        }
    }
    // Only the tester's handler runs.
    EXPECT_EQ(tester.Contacts, (Names{"o"}));
    EXPECT_TRUE(other.Contacts.empty());
}

TEST_F(SpriteEngineTest, SpritesThatCannotCollideAreLeftOut) {
    Probe& tester = Make("t");
    Probe& other = Make("o");
    // The flag counts on both sides: first the other sprite is left out, then the tester itself
    // finds nothing.
    other.CanCollide = false;
    EXPECT_EQ(tester.CheckContacts(), 0);
    other.CanCollide = true;
    tester.CanCollide = false;
    EXPECT_EQ(tester.CheckContacts(), 0);
    tester.CanCollide = true;
    // A sprite already dead when its test begins touches nothing, though it can still be touched
    // by others.
    tester.MarkDead();
    EXPECT_EQ(tester.CheckContacts(), 0);
}

TEST_F(SpriteEngineTest, TestGoesOnAfterTheTesterDiesOrStopsColliding) {
    Probe& tester = Make("t");
    Make("a");
    Make("b");
    Make("c");
    // Both changes happen while the test is under way. The tester's state counts only at the
    // start, so `c` is still reached after `a` switched collisions off and `b` marked the tester
    // dead.
    tester.OnContact = [&](Probe& other) {
        if (other.Name == "a") tester.CanCollide = false;
        if (other.Name == "b") tester.MarkDead();
    };
    EXPECT_EQ(tester.CheckContacts(), 3);
    EXPECT_EQ(tester.Contacts, (Names{"a", "b", "c"}));
}

TEST_F(SpriteEngineTest, SpritesMadeByAHandlerWaitForTheNextTest) {
    Probe& tester = Make("t");
    Make("a");
    // The late sprite lands on the tester, so only the rule that a test keeps to the sprites
    // present at its start leaves it out.
    tester.OnContact = [&](Probe&) { Make("late"); };
    EXPECT_EQ(tester.CheckContacts(), 1);
    EXPECT_EQ(tester.Contacts, (Names{"a"}));
    tester.OnContact = nullptr;
    // Now `a` and the late sprite both count.
    EXPECT_EQ(tester.CheckContacts(), 2);
}

TEST_F(SpriteEngineTest, DeadSpriteStillTouchesUntilRemoveDead) {
    Probe& tester = Make("t");
    Probe& dead = Make("d");
    dead.MarkDead();
    EXPECT_TRUE(dead.IsDead());
    // Marking does not take a sprite out of other sprites' tests; it stays in the list until
    // RemoveDead.
    EXPECT_EQ(tester.CheckContacts(), 1);
    EXPECT_EQ(engine.Count(), 2);
    engine.RemoveDead();
    EXPECT_EQ(engine.Count(), 1);
    EXPECT_EQ(tester.CheckContacts(), 0);
    // The probe's destructor logged this, so the sprite was really freed and not merely taken off
    // the list.
    EXPECT_EQ(log.back(), "free d");
}

TEST_F(SpriteEngineTest, RemoveDeadFreesMostRecentlyMarkedFirstAndOnlyOnce) {
    Probe& a = Make("a");
    Probe& b = Make("b");
    Make("c");
    Probe& d = Make("d");
    b.MarkDead();
    d.MarkDead();
    a.MarkDead();
    b.MarkDead(); // a second mark changes nothing
    EXPECT_EQ(engine.DeadCount(), 3);
    log.clear();
    engine.RemoveDead();
    // Marked in the order b, d, a and freed in reverse. Had the second mark moved `b` to the end,
    // it would have been freed first.
    EXPECT_EQ(log, (Names{"free a", "free d", "free b"}));
    EXPECT_EQ(engine.DeadCount(), 0);
    ASSERT_EQ(engine.Count(), 1);
    EXPECT_EQ(NamesOf(engine.DrawOrder()), (Names{"c"}));
}

TEST_F(SpriteEngineTest, RemoveAllFreesMostRecentlyCreatedFirst) {
    Make("a");
    // Sits in both the sprite list and the dead list, yet must be freed once.
    Make("b").MarkDead();
    Make("c");
    log.clear();
    engine.RemoveAll();
    // Creation order alone decides here: `b` is not freed ahead of `c` for being dead.
    EXPECT_EQ(log, (Names{"free c", "free b", "free a"}));
    EXPECT_EQ(engine.Count(), 0);
    EXPECT_EQ(engine.DeadCount(), 0);
    EXPECT_TRUE(engine.DrawOrder().empty());
}

TEST_F(SpriteEngineTest, DrawPassSkipsSpritesWhoseBoxMissesTheSurface) {
    struct Case {
        double x, y;
        bool drawn;
    };
    // A box that only meets an edge is not drawn: x -10 gives -10..0, while -9 gives -9..1. On the
    // far side 799.9 truncates to 799 and keeps one column, and 800 has none.
    const Case cases[] = {
        {-10, 0, false}, {-9.9, 0, true}, // -9.9 truncates to -9: one column on the surface
        {800, 0, false}, {799.9, 0, true}, {0, -10, false},       {0, -9, true},
        {0, 600, false}, {0, 599, true},   {-10.5, -10.5, false},
    };
    for (const Case& c : cases) {
        Probe& sprite = Make("s", c.x, c.y);
        EXPECT_EQ(Drawn(), c.drawn ? Names{"draw s"} : Names{}) << c.x << "," << c.y;
        // Freed before the next case, or it would show up in that case's drawing as well.
        sprite.MarkDead();
        engine.RemoveDead();
    }
}

TEST_F(SpriteEngineTest, ImageSpriteAnimationStopsAtTheLastFrameOrAtZero) {
    struct Case {
        double pos, speed;
        int total;
        double wantPos, wantSpeed;
    };
    // Advance(100) adds 100 times the speed. From 6.5 that gives 7.0, inside the 8 frames. From
    // 7.5 it gives 8.0, so the position goes back to 7 and the speed to 0. From 0.2 backwards it
    // gives -0.3, held at 0. A position already past the count, 9.0, is pulled back even at rest,
    // while 7.9 stays.
    const Case cases[] = {
        {6.5, 0.005, 8, 7.0, 0.005}, // reaches the last frame and keeps going
        {7.0, 0.005, 8, 7.5, 0.005},
        {7.5, 0.005, 8, 7.0, 0.0}, // reaching the count: held on the
                                   // last
        {9.0, 0.0, 8, 7.0, 0.0},
        {7.9, 0.0, 8, 7.9, 0.0},
        {0.2, -0.005, 8, 0.0, 0.0},
        {18.0, 0.0, 36, 18.0, 0.0},
        {0.5, 0.0, 1, 0.5, 0.0},
    };
    for (const Case& c : cases) {
        TImageSprite& sprite = engine.Create<TImageSprite>();
        sprite.FrameTotal = c.total;
        sprite.FramePos = c.pos;
        sprite.FrameSpeed = c.speed;
        sprite.Advance(100);
        // The frame position is fractional and is not rounded to a whole frame.
        EXPECT_DOUBLE_EQ(sprite.FramePos, c.wantPos) << c.pos << " " << c.speed;
        EXPECT_DOUBLE_EQ(sprite.FrameSpeed, c.wantSpeed) << c.pos << " " << c.speed;
    }
}

TEST_F(SpriteEngineTest, MarkingAndMakingDuringAPassIsSafe) {
    // Every sprite marks itself and makes a replacement; the pass must not see the new ones.
    for (int i = 0; i < 8; ++i)
        Make("s" + std::to_string(i));
    for (int round = 0; round < 5; ++round) {
        // Collected before the pass, since the hooks add sprites while it runs.
        std::vector<Probe*> present;
        for (int i = 0; i < engine.Count(); ++i)
            present.push_back(&static_cast<Probe&>(engine.Items(i)));
        for (Probe* p : present) {
            // Captures `p` by value, because the loop variable is gone by the time the hook runs.
            // Replacements get no hook until the next round.
            p->OnAdvance = [this, p] {
                p->MarkDead();
                p->CheckContacts();
                // Adds to the engine's lists while MoveAll is still going through them.
                Make(p->Name);
            };
        }
        engine.MoveAll(100);
        // Eight marked sprites and their eight replacements; 24 or more would mean the pass had
        // also moved the new ones.
        EXPECT_EQ(engine.Count(), 16);
        engine.RemoveDead();
        EXPECT_EQ(engine.Count(), 8);
        engine.DrawAll();
    }
}

// A saved battle keeps the drawing order and the dead list as places; put back over sprites
// made again in list order, they are as before, also where a layer moved a sprite after it
// joined (which making them again in order alone would lose).
TEST_F(SpriteEngineTest, OrderSavedAndRestoredOverSpritesMadeAgain) {
    for (const char* name : {"a", "b", "c", "d"})
        Make(name);
    // `a` goes to the end, and `c` goes to the front and stays there when it returns to layer 2.
    // That turns d, c, b, a into c, d, b, a.
    engine.Items(0).SetZ(3);
    engine.Items(2).SetZ(1);
    engine.Items(2).SetZ(2);
    // Marked `d` first and `b` second, so the dead list differs from both creation and drawing
    // order.
    engine.Items(3).MarkDead();
    engine.Items(1).MarkDead();
    const TSpriteEngine::Order order = engine.SaveOrder();
    const Names drawn = NamesOf(engine.DrawOrder());
    ASSERT_EQ(drawn, (Names{"c", "d", "b", "a"}));

    engine.RemoveAll();
    for (const char* name : {"a", "b", "c", "d"})
        Make(name);
    // Shows that the restore has work to do: sprites merely made again are drawn d, c, b, a.
    ASSERT_NE(NamesOf(engine.DrawOrder()), drawn);
    // Works by place in the list, so the sprites must have been made again in the same order as
    // before.
    engine.RestoreOrder(order);
    EXPECT_EQ(NamesOf(engine.DrawOrder()), drawn);
    EXPECT_EQ(engine.SaveOrder(), order);
    // The dead go as they were marked: the most recently marked first.
    log.clear();
    engine.RemoveDead();
    // Restoring marked the new `d` and `b` as dead too, as they were never marked by hand.
    EXPECT_EQ(log, (Names{"free b", "free d"}));
}

TEST_F(SpriteEngineTest, AnOrderThatDoesNotFitTheSpritesIsRefusedAndChangesNothing) {
    for (const char* name : {"a", "b", "c"})
        Make(name);
    const TSpriteEngine::Order kept = engine.SaveOrder();
    // Each order is the drawing list, then the dead list, as places in creation order. Three
    // sprites allow 0 to 2, each exactly once in the drawing list. The last two cases have a valid
    // drawing list, so only the dead place can be the reason for refusal.
    const struct {
        const char* what;
        TSpriteEngine::Order order;
    } kBad[] = {
        {"too few", {{0, 1}, {}}},         {"too many", {{0, 1, 2, 0}, {}}},
        {"twice", {{0, 1, 1}, {}}},        {"below", {{0, 1, -1}, {}}},
        {"beyond", {{0, 1, 3}, {}}},       {"dead beyond", {{2, 1, 0}, {3}}},
        {"dead below", {{2, 1, 0}, {-1}}},
    };
    for (const auto& bad : kBad) {
        EXPECT_THROW(engine.RestoreOrder(bad.order), std::invalid_argument) << bad.what;
        // Compared after each refusal, so an order that was partly applied before the throw would
        // show up.
        EXPECT_EQ(engine.SaveOrder(), kept) << bad.what;
    }
}

} // namespace
