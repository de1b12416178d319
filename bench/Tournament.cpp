// spacebattle_tournament [ROUNDS] [FIRST-SEED]: seeded one-against-one rounds between computer
// pilots, and of each pilot against a ship nobody flies, through the real game without a
// screen. A round is won by the ship still flying when the other is gone, within 60 s of
// battle; the two swap seats from round to round. Prints each pairing's win rates.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "game/GameForm.h"
#include "platform/headless/HeadlessHost.h"
#include "replay/HeadlessGame.h"
#include "sprites/ShipSprite.h"

namespace {

constexpr int kRoundFrames = 60 * HeadlessGame::kFramesPerSecond;

struct Outcome {
    int winner = 0; // seat 1 or 2; 0 when both went or time ran out
    int frames = 0;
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
        form.Rules.Seats = {first, second, PilotLevel::Human, PilotLevel::Human};
        game_.ClickButton("Start");
        game_.FramePeriod();
        // Seats 3 and 4 sit this one out.
        for (int n = 3; n <= 4; ++n)
            form.Ships[std::size_t(n - 1)]->MarkDead();
        form.DXSpriteEngine.Engine.RemoveDead();
        Outcome outcome;
        for (; outcome.frames < kRoundFrames; ++outcome.frames) {
            game_.FramePeriod();
            const bool one = Flying(1), two = Flying(2);
            if (one && two) continue;
            outcome.winner = one ? 1 : two ? 2 : 0;
            break;
        }
        form.NextScreen = gsMainMenu;
        game_.FramePeriod();
        return outcome;
    }

  private:
    bool Flying(int player) {
        const TShipSprite* ship = game_.Form().Ships[std::size_t(player - 1)];
        return ship && ship->Stage == kStageFlying;
    }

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
    std::printf("%-16s %7s %7s %7s %9s %12s\n", "pairing", "rounds", "wins", "losses", "win rate",
                "mean time");
    for (const Pairing& pairing : pairings) {
        int wins = 0, losses = 0;
        long winFrames = 0;
        for (std::uint32_t round = 0; round < rounds; ++round) {
            // Seats swap every round, so that neither level keeps the first ship's place.
            const bool swap = round % 2 == 1;
            const Outcome outcome = arena.Round(swap ? pairing.b : pairing.a,
                                                swap ? pairing.a : pairing.b, firstSeed + round);
            const int aSeat = swap ? 2 : 1;
            if (outcome.winner == aSeat) {
                ++wins;
                winFrames += outcome.frames;
            } else if (outcome.winner) {
                ++losses;
            }
        }
        const std::string name =
            std::string(Name(pairing.a)) + " v " + std::string(Name(pairing.b));
        std::printf("%-16s %7u %7d %7d %8.1f%% %10.1f s\n", name.c_str(), rounds, wins, losses,
                    100.0 * wins / rounds,
                    wins ? double(winFrames) / wins / HeadlessGame::kFramesPerSecond : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
