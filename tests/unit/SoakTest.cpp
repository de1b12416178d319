// A long soak: seeded random input of every kind a player or the machine can give (all four
// players' keys, Escape, the pointer anywhere including far off the screen, clicks, focus
// loss), played through the replay runner, with what must always hold checked after every
// frame period. Most of the time goes to battles: the script starts a new one whenever it
// finds itself on a menu, and a new game when Escape closed the last one.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>

#include "ReplayCommands.h"
#include "game/GameForm.h"
#include "replay/GameInvariants.h"
#include "replay/ReplayRunner.h"

namespace {

using namespace replay;

constexpr long kTicks = 100'000;
constexpr std::uint32_t kSeed = 20'261'214;

class Soak {
  public:
    explicit Soak(std::uint32_t seed) : random_(seed) {
        for (int player = 1; player <= 4; ++player)
            for (int key : PlayerKeys(player))
                playerKeys_.push_back(key);
    }

    void Play(long ticks) {
        while (ticks_ < ticks) {
            if (!runner_ || runner_->Closed()) NewGame();
            ASSERT_NO_FATAL_FAILURE(Step());
        }
    }

    long Games() const { return games_; }
    long BattleTicks() const { return battleTicks_; }
    long Battles() const { return battles_; }

  private:
    int Chance(int outOf) { return std::uniform_int_distribution<int>(0, outOf - 1)(random_); }
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    void NewGame() {
        runner_ = std::make_unique<ReplayRunner>(ReplayOptions{});
        runner_->Host().Errors.EchoToStderr = false;
        presents_ = runner_->Host().Display.PresentCount;
        focused_ = true;
        ++games_;
    }

    // A pointer position: mostly on the surface, sometimes just off it, sometimes anywhere an
    // int reaches.
    std::pair<int, int> AnyPlace() {
        switch (Chance(8)) {
        case 0:
            return {Between(INT_MIN, INT_MAX), Between(INT_MIN, INT_MAX)};
        case 1: {
            const int extremes[] = {INT_MIN, INT_MIN + 1, -1'000'000,  -1,
                                    800,     1'000'000,   INT_MAX - 1, INT_MAX};
            return {extremes[Chance(8)], extremes[Chance(8)]};
        }
        case 2:
            return {Between(-100, 900), Between(-100, 700)};
        default:
            return {Between(0, 799), Between(0, 599)};
        }
    }

    // One piece of input, then a few frame periods.
    void Step() {
        Commands script;
        const TGameScreen screen = runner_->Form().CurrentScreen;
        if (screen != gsBattle && focused_ && Chance(4) != 0) {
            // Back into a battle: "Back" leaves the settings, "Start" begins the battle.
            const MenuButtonEntry& start = MenuButton(mbStart);
            if (screen == gsSettings)
                ClickButton(script, "Back");
            else
                Click(script, start.Left + Between(0, start.Width),
                      start.Top + Between(0, start.Height));
        } else {
            const int what = Chance(100);
            if (what < 70) {
                script.push_back(Key(Chance(3) != 0, playerKeys_[std::size_t(Chance(20))]));
            } else if (what < 73) {
                script.push_back(Key(Chance(2) != 0, Chance(256))); // any key code at all
            } else if (what < 83) {
                const auto [x, y] = AnyPlace();
                script.push_back(Move(x, y));
            } else if (what < 90) {
                script.push_back(Button(Chance(2) != 0, TMouseButton(Chance(3))));
            } else if (what < 93) {
                const auto [x, y] = AnyPlace();
                Click(script, x, y);
            } else if (what < 96) {
                focused_ = !focused_;
                script.push_back(Focus(focused_));
            } else if (what < 97) {
                // Escape: back to the menu, held for a few frames as a person holds it; now and
                // then pressed again there, which ends the game.
                script.push_back(Key(true, kVkEscape));
                script.push_back(Periods(Between(1, 9)));
                script.push_back(Key(false, kVkEscape));
                if (Chance(4) == 0) {
                    script.push_back(Periods(1));
                    script.push_back(Key(true, kVkEscape));
                    script.push_back(Periods(1));
                    script.push_back(Key(false, kVkEscape));
                }
            }
        }
        runner_->Run(script);
        ASSERT_NO_FATAL_FAILURE(Check());
        const int periods = Between(1, 40);
        for (int i = 0; i < periods && !runner_->Closed(); ++i) {
            runner_->Run({Periods(1)});
            ASSERT_NO_FATAL_FAILURE(Check());
        }
    }

    void Check() {
        TGameForm& form = runner_->Form();
        const HeadlessHost& host = runner_->Host();
        ASSERT_TRUE(host.Errors.Messages.empty()) << host.Errors.Messages.front();
        const bool ticked = host.Display.PresentCount != presents_;
        if (ticked) {
            ticks_ += host.Display.PresentCount - presents_;
            presents_ = host.Display.PresentCount;
        }
        if (const auto broken = BrokenRule(form, ticked)) FAIL() << *broken;
        if (form.CurrentScreen != gsBattle) {
            lastFrameCount_ = -1;
            return;
        }
        if (ticked) {
            ++battleTicks_;
            if (form.FrameCount == 0)
                ++battles_;
            else
                ASSERT_EQ(form.FrameCount, lastFrameCount_ + 1);
            lastFrameCount_ = form.FrameCount;
        }
    }

    std::mt19937 random_;
    std::vector<int> playerKeys_;
    std::unique_ptr<ReplayRunner> runner_;
    int presents_ = 0;
    bool focused_ = true;
    long ticks_ = 0;
    long games_ = 0;
    long battles_ = 0;
    long battleTicks_ = 0;
    std::int32_t lastFrameCount_ = -1;
};

TEST(SoakTest, AHundredThousandTicksOfRandomInputKeepEveryRule) {
    Soak soak(kSeed);
    ASSERT_NO_FATAL_FAILURE(soak.Play(kTicks));
    // Most of the time went to battles, and the script left and restarted them.
    EXPECT_GT(soak.BattleTicks(), kTicks * 3 / 4);
    EXPECT_GT(soak.Battles(), 10);
    EXPECT_GT(soak.Games(), 1);
    RecordProperty("battles", int(soak.Battles()));
    RecordProperty("games", int(soak.Games()));
}

} // namespace
