// spacebattle_tournament [ROUNDS] [FIRST-SEED]: seeded one-against-one rounds between computer
// pilots, and of each pilot against a ship nobody flies, through the real game without a
// screen and by the real match rules: a one-round match with seats 3 and 4 empty and the
// default round time limit (90 s). A round is won by the ship still flying 2 s after the
// other is gone, or, when the time runs out, by the ship with the more health left; equal
// health is a draw. The two swap seats from round to round. Prints each pairing's figures; a
// round still going 10 s past the limit counts as cut off, which the rules should never let
// happen, and the program then exits with status 1.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "game/GameForm.h"
#include "game/RuledBattle.h"
#include "platform/headless/HeadlessHost.h"
#include "replay/HeadlessGame.h"

namespace {

constexpr int kLimitFrames = BattleRules::kDefaultRoundSeconds * HeadlessGame::kFramesPerSecond;
constexpr int kCutOffFrames = kLimitFrames + 10 * HeadlessGame::kFramesPerSecond;

struct Outcome {
    int winner = 0;      // seat 1 or 2; 0 for a draw, both gone, or a cut-off
    int frames = 0;      // of battle until the round was decided
    bool timeUp = false; // decided by the time limit
    bool cutOff = false; // the round never ended
};

class Arena {
  public:
    Arena() {
        host_.Errors.EchoToStderr = true;
        game_.Start();
        game_.FramePeriod();
    }

    Outcome Round(PilotLevel first, PilotLevel second, std::uint32_t seed) {
        TGameForm& form = game_.Form();
        form.Random.SetState(seed);
        form.Rules = BattleRules{};
        form.Rules.RoundsToWin = 1;
        form.Rules.RoundSeconds = BattleRules::kDefaultRoundSeconds;
        // Seats 3 and 4 sit this one out: no ships.
        form.Rules.Seats = {first, second, PilotLevel::None, PilotLevel::None};
        game_.ClickButton("Start");
        game_.FramePeriod();
        Outcome outcome;
        outcome.cutOff = true;
        for (int frame = 0; frame < kCutOffFrames; ++frame) {
            game_.FramePeriod();
            const MatchReferee& referee = *form.Ruled()->Referee();
            if (referee.Phase() == MatchPhase::Fighting) outcome.frames = referee.RoundFrames();
            if (referee.Phase() != MatchPhase::Standings) continue;
            outcome.winner = referee.RoundWinner();
            outcome.timeUp = referee.RoundEndedBy() == RoundEnd::TimeUp;
            outcome.cutOff = false;
            break;
        }
        form.NextScreen = gsMainMenu;
        game_.FramePeriod();
        return outcome;
    }

  private:
    HeadlessHost host_;
    HeadlessGame game_{host_};
};

struct Pairing {
    PilotLevel a;
    PilotLevel b; // Human: a ship nobody flies
};

std::string_view Name(PilotLevel level) {
    return level == PilotLevel::Human ? "idle" : PilotLevelName(level);
}

bool ReadNumber(const char* text, std::uint32_t& value) {
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end;
}

} // namespace

int main(int argc, char** argv) {
    std::uint32_t rounds = 200, firstSeed = 1;
    if (argc > 3 || (argc > 1 && (!ReadNumber(argv[1], rounds) || rounds == 0)) ||
        (argc > 2 && !ReadNumber(argv[2], firstSeed))) {
        std::fprintf(stderr, "usage: spacebattle_tournament [ROUNDS] [FIRST-SEED]\n");
        return 2;
    }
    const Pairing pairings[] = {
        {PilotLevel::Hard, PilotLevel::Normal}, {PilotLevel::Normal, PilotLevel::Easy},
        {PilotLevel::Hard, PilotLevel::Easy},   {PilotLevel::Hard, PilotLevel::Hard},
        {PilotLevel::Easy, PilotLevel::Human},  {PilotLevel::Normal, PilotLevel::Human},
        {PilotLevel::Hard, PilotLevel::Human},
    };
    Arena arena;
    // draws: rounds nobody won, both ships gone or equal health when the time ran out; on time:
    // rounds the time limit decided, of them drawn: on equal health.
    std::printf("%-16s %6s %6s %6s %6s %7s %6s %7s %9s %10s\n", "pairing", "rounds", "wins",
                "losses", "draws", "on time", "drawn", "cut off", "win rate", "mean time");
    int cutOffs = 0;
    for (const Pairing& pairing : pairings) {
        int wins = 0, losses = 0, draws = 0, onTime = 0, drawnOnTime = 0, cutOff = 0;
        long winFrames = 0;
        for (std::uint32_t round = 0; round < rounds; ++round) {
            // Seats swap every round, so that neither level keeps the first ship's place.
            const bool swap = round % 2 == 1;
            const Outcome outcome = arena.Round(swap ? pairing.b : pairing.a,
                                                swap ? pairing.a : pairing.b, firstSeed + round);
            const int aSeat = swap ? 2 : 1;
            onTime += outcome.timeUp;
            drawnOnTime += outcome.timeUp && !outcome.winner;
            if (outcome.cutOff) {
                ++cutOff;
            } else if (outcome.winner == aSeat) {
                ++wins;
                winFrames += outcome.frames;
            } else if (outcome.winner) {
                ++losses;
            } else {
                ++draws;
            }
        }
        cutOffs += cutOff;
        const std::string name =
            std::string(Name(pairing.a)) + " v " + std::string(Name(pairing.b));
        std::printf("%-16s %6u %6d %6d %6d %7d %6d %7d %8.1f%% %8.1f s\n", name.c_str(), rounds,
                    wins, losses, draws, onTime, drawnOnTime, cutOff, 100.0 * wins / rounds,
                    wins ? double(winFrames) / wins / HeadlessGame::kFramesPerSecond : 0.0);
        std::fflush(stdout);
    }
    return cutOffs ? 1 : 0;
}
