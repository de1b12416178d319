// A machine that guesses the other machines' commands and goes back when a guess proves wrong
// must end where a machine that waited for every command ends: the same state after every tick
// whose commands it guessed right, the same state once all have arrived, and every sound the
// battle made heard (late at worst), none twice. Two forms play the same seeded commands: one
// with all of them at once, one learning the other players' commands 1 to 8 ticks late.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "game/BattleRewind.h"
#include "game/GameForm.h"
#include "game/StateDigest.h"
#include "platform/headless/HeadlessHost.h"
#include "replay/HeadlessGame.h"

namespace {

// A form in a battle by these rules and generator state, its ticks run by hand.
class BattleGame {
  public:
    BattleGame(const BattleRules& rules, std::uint32_t seed) {
        game_.Start();
        game_.FramePeriod();
        form().Rules = rules;
        form().Random.SetState(seed);
        game_.ClickButton("Start");
        game_.FramePeriod();
        EXPECT_EQ(form().CurrentScreen, gsBattle);
    }
    TGameForm& form() { return game_.Form(); }

  private:
    HeadlessHost host_;
    HeadlessGame game_{host_};
};

// Seeded commands for every player, each changing now and then as a player's keys do.
std::vector<TickCommand> Commands(std::uint32_t seed, int ticks) {
    std::mt19937 random(seed);
    std::vector<TickCommand> commands(std::size_t(ticks) + 1);
    for (std::size_t t = 1; t < commands.size(); ++t) {
        commands[t] = commands[t - 1];
        for (ShipCommand& player : commands[t].Players)
            if (random() % 6 == 0) player.Actions = std::uint8_t(random() % 32);
    }
    return commands;
}

// Player 1's command from `own`, the others' from `others`.
TickCommand Mixed(const TickCommand& own, const TickCommand& others) {
    TickCommand mixed = others;
    mixed.Players[0] = own.Players[0];
    return mixed;
}

using Heard = std::map<std::uint32_t, std::vector<std::string>>;

bool Within(std::vector<std::string> part, std::vector<std::string> whole) {
    std::sort(part.begin(), part.end());
    std::sort(whole.begin(), whole.end());
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

struct RewindCase {
    const char* name;
    BattleRules rules;
};

BattleRules Match() {
    BattleRules rules;
    rules.RoundsToWin = 2;
    rules.RoundSeconds = 6;
    rules.Seats = {PilotLevel::Human, PilotLevel::Hard, PilotLevel::Normal, PilotLevel::Human};
    return rules;
}

class BattleRewindTest : public ::testing::TestWithParam<RewindCase> {};

TEST_P(BattleRewindTest, GuessingAndGoingBackEndsWhereWaitingEnds) {
    constexpr int kTicks = 900;
    constexpr int kMostLate = 8;
    int comparedEarly = 0, corrections = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<TickCommand> truth = Commands(seed, kTicks);
        // The machine that waits for every command.
        BattleGame waiting(GetParam().rules, seed);
        std::vector<std::uint64_t> digest(kTicks + 1);
        Heard made;
        for (std::uint32_t t = 1; t <= kTicks; ++t) {
            made[t] = waiting.form().RerunBattleTick(truth[t]);
            digest[t] = SharedStateDigest(waiting.form());
        }
        // When the other players' commands of each tick reach the guessing machine.
        std::mt19937 random(seed * 7919u);
        std::vector<std::uint32_t> arrives(kTicks + 1, 0);
        for (std::uint32_t t = 1; t <= kTicks; ++t)
            arrives[t] = std::max(arrives[t - 1], t + 1 + std::uint32_t(random() % kMostLate));

        BattleGame guessing(GetParam().rules, seed);
        BattleRewind rewind(guessing.form(), kMostLate);
        rewind.Begin();
        Heard heard;
        std::uint32_t known = 0; // the others' commands are known up to this tick
        const auto guess = [&](std::uint32_t t) {
            return Mixed(truth[t], known ? truth[known] : TickCommand{});
        };
        const auto learn = [&](std::uint32_t upTo) {
            std::uint32_t wrong = 0;
            for (std::uint32_t t = known + 1; t <= upTo && t < rewind.NextTick(); ++t)
                if (!wrong && !(rewind.CommandOf(t) == truth[t])) wrong = t;
            known = upTo;
            if (!wrong) return;
            std::vector<TickCommand> again;
            for (std::uint32_t t = wrong; t < rewind.NextTick(); ++t)
                again.push_back(t <= known ? truth[t] : guess(t));
            for (const auto& late : rewind.Correct(wrong, again))
                heard[late.tick].push_back(late.name);
        };
        for (std::uint32_t t = 1; t <= kTicks; ++t) {
            std::uint32_t arrived = known;
            while (arrived < t - 1 && arrives[arrived + 1] <= t)
                ++arrived;
            learn(arrived);
            ASSERT_LE(t - known, std::uint32_t(kMostLate)) << "ran too far ahead";
            const TickCommand command = guess(t);
            heard[t] = guessing.form().RerunBattleTick(command);
            rewind.Ran(command, heard[t]);
            // Going back over the same commands changes nothing and makes nothing heard again.
            if (t % 50 == 0) {
                std::vector<TickCommand> same;
                for (std::uint32_t u = rewind.Oldest(); u <= t; ++u)
                    same.push_back(rewind.CommandOf(u));
                const std::uint64_t before = SharedStateDigest(guessing.form());
                ASSERT_TRUE(rewind.Correct(rewind.Oldest(), same).empty()) << "tick " << t;
                ASSERT_EQ(SharedStateDigest(guessing.form()), before) << "tick " << t;
            }
            bool allRight = true;
            for (std::uint32_t u = known + 1; u <= t; ++u)
                allRight = allRight && rewind.CommandOf(u) == truth[u];
            if (allRight) {
                ASSERT_EQ(SharedStateDigest(guessing.form()), digest[t]) << "tick " << t;
                ++comparedEarly;
            }
        }
        learn(kTicks);
        ASSERT_EQ(SharedStateDigest(guessing.form()), digest[kTicks]);
        for (std::uint32_t t = 1; t <= kTicks; ++t)
            ASSERT_TRUE(Within(made[t], heard[t])) << "a sound of tick " << t << " went unheard";
        corrections += int(rewind.Corrections());
    }
    // The guesses were wrong often enough to go back, and right often enough to compare.
    EXPECT_GT(corrections, 100);
    EXPECT_GT(comparedEarly, 300);
}

INSTANTIATE_TEST_SUITE_P(Battles, BattleRewindTest,
                         ::testing::Values(RewindCase{"plain", BattleRules{}},
                                           RewindCase{"matchWithPilots", Match()}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
