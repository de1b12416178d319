// match-sweep [MATCHES] [FIRST-SEED] [ROUNDS-TO-WIN]: seeded four-seat matches of computer pilots
// and empty seats through the real game without a screen, by the match rules a player gets
// (the default round time limit). Every mix of levels over the four seats (easy, normal, hard
// or empty; not all four empty, which no rule reader accepts) comes in turn, each placed on the
// seats in an order drawn from the seed. Each match must go from Start back to the menu by
// itself; one still going after 2 hours of game time counts as never ending. Prints a line a
// match and a summary; exits 1 when a match did not end.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/GameForm.h"
#include "game/RuledBattle.h"
#include "platform/headless/HeadlessHost.h"
#include "replay/HeadlessGame.h"

namespace {

constexpr int kMostFrames = 2 * 60 * 60 * HeadlessGame::kFramesPerSecond;

// The mixes: multisets of four levels drawn from easy, normal, hard and none, in a fixed order.
std::vector<PilotSeats> EveryMix() {
    constexpr std::array<PilotLevel, 4> kLevels{PilotLevel::Easy, PilotLevel::Normal,
                                                PilotLevel::Hard, PilotLevel::None};
    std::vector<PilotSeats> mixes;
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t b = a; b < 4; ++b)
            for (std::size_t c = b; c < 4; ++c)
                for (std::size_t d = c; d < 4; ++d) {
                    const PilotSeats seats{kLevels[a], kLevels[b], kLevels[c], kLevels[d]};
                    if (!EverySeatEmpty(seats)) mixes.push_back(seats);
                }
    return mixes;
}

// The mix on the seats in an order drawn from the seed (Fisher-Yates on the generator's own
// words, the same on every library).
PilotSeats Placed(PilotSeats seats, std::uint32_t seed) {
    std::mt19937 random(seed);
    for (std::size_t n = seats.size() - 1; n > 0; --n)
        std::swap(seats[n], seats[random() % (n + 1)]);
    return seats;
}

struct Played {
    bool ended = false;
    int frames = 0;
    int rounds = 0;
    int nobodyLeft = 0; // rounds whose last ships went together
    int onHealth = 0;   // rounds the time limit ended with a winner on health
    int timeDraws = 0;  // and with equal health
    int winner = 0;
};

Played PlayMatch(const BattleRules& rules, std::uint32_t seed) {
    HeadlessHost host;
    host.Errors.EchoToStderr = true;
    HeadlessGame game(host);
    game.Start();
    game.FramePeriod();
    TGameForm& form = game.Form();
    form.Rules = rules;
    form.Random.SetState(seed);
    game.ClickButton("Start");
    Played played;
    MatchPhase was = MatchPhase::Fighting;
    for (; played.frames < kMostFrames; ++played.frames) {
        game.FramePeriod();
        if (form.CurrentScreen != gsBattle) {
            played.ended = form.CurrentScreen == gsMainMenu;
            break;
        }
        const MatchReferee& referee = *form.Ruled()->Referee();
        if (referee.Phase() == MatchPhase::Standings && was != MatchPhase::Standings) {
            ++played.rounds;
            const bool timeUp = referee.RoundEndedBy() == RoundEnd::TimeUp;
            const bool won = referee.RoundWinner() != 0;
            played.nobodyLeft += !timeUp && !won;
            played.onHealth += timeUp && won;
            played.timeDraws += timeUp && !won;
        }
        played.winner = referee.MatchWinner();
        was = referee.Phase();
    }
    return played;
}

bool ReadNumber(const char* text, std::uint32_t& value) {
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end;
}

} // namespace

int main(int argc, char** argv) {
    std::uint32_t matches = 200, firstSeed = 1, roundsToWin = 3;
    if (argc > 4 || (argc > 1 && (!ReadNumber(argv[1], matches) || matches == 0)) ||
        (argc > 2 && !ReadNumber(argv[2], firstSeed)) ||
        (argc > 3 && (!ReadNumber(argv[3], roundsToWin) || roundsToWin == 0 ||
                      roundsToWin > std::uint32_t(BattleRules::kMostRoundsToWin)))) {
        std::fprintf(stderr, "usage: match-sweep [MATCHES] [FIRST-SEED] [ROUNDS-TO-WIN]\n");
        return 2;
    }
    const std::vector<PilotSeats> mixes = EveryMix();
    int ended = 0, rounds = 0, nobodyLeft = 0, onHealth = 0, timeDraws = 0, longest = 0;
    for (std::uint32_t n = 0; n < matches; ++n) {
        const std::uint32_t seed = firstSeed + n;
        BattleRules rules;
        rules.RoundsToWin = std::uint8_t(roundsToWin);
        rules.RoundSeconds = BattleRules::kDefaultRoundSeconds;
        rules.Seats = Placed(mixes[(seed - 1) % mixes.size()], seed);
        const Played played = PlayMatch(rules, seed);
        std::printf("seed %3u  %-57s %s  %2d rounds: %2d nobody left, %d won on health, %d drawn "
                    "on time; %6.1f s, winner %d\n",
                    seed, RulesLine(rules).c_str(), played.ended ? "menu" : "NEVER ENDED",
                    played.rounds, played.nobodyLeft, played.onHealth, played.timeDraws,
                    double(played.frames) / HeadlessGame::kFramesPerSecond, played.winner);
        std::fflush(stdout);
        ended += played.ended;
        rounds += played.rounds;
        nobodyLeft += played.nobodyLeft;
        onHealth += played.onHealth;
        timeDraws += played.timeDraws;
        longest = std::max(longest, played.frames);
    }
    std::printf("%d of %u matches reached the menu; %d rounds: %d with nobody left, %d won on "
                "health and %d drawn when the time ran out; longest match %.1f s of game time\n",
                ended, matches, rounds, nobodyLeft, onHealth, timeDraws,
                double(longest) / HeadlessGame::kFramesPerSecond);
    return ended == int(matches) ? 0 : 1;
}
