// rollback-sweep [BATTLES] [FIRST-SEED] [every|turn]: seeded random battles through the real
// game without a screen, each gone back over and run again after every tick. A battle's seats
// are drawn from players at random keys, the three pilot levels and empty seats; two in three
// are matches of 1 to 3 round wins with rounds of 5 to 30 s. After each tick the battle goes
// back 1 to 16 ticks ("every": by each depth, "turn": by the next depth in turn) and must run
// those ticks again into the same digests and cues. Prints a line a battle and a summary;
// exits 1 at any difference.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "RandomBattles.h"
#include "game/GameForm.h"
#include "platform/headless/HeadlessHost.h"
#include "replay/HeadlessGame.h"
#include "replay/SyncTest.h"
#include "sprites/ShipData.h"

namespace {

constexpr int kMostTicks = 40 * HeadlessGame::kFramesPerSecond;

struct Played {
    int ticks = 0;
    bool backToMenu = false;
    std::int64_t rollbacks = 0;
    std::int64_t reruns = 0;
    std::string fault;
};

Played PlayBattle(std::uint32_t seed, const BattleRules& rules, SyncTest::Take take) {
    std::mt19937 random(seed ^ 0x9e3779b9u); // the keys' own stream
    HeadlessHost host;
    host.Errors.EchoToStderr = true;
    HeadlessGame game(host);
    game.Start();
    game.FramePeriod();
    TGameForm& form = game.Form();
    form.Rules = rules;
    form.Random.SetState(seed);
    Played played;
    std::vector<int> depths;
    for (int depth = 1; depth <= 16; ++depth)
        depths.push_back(depth);
    SyncTest test(form, depths, take, [&played] { return played.ticks + 1; });
    game.ClickButton("Start");
    while (played.ticks < kMostTicks && !test.Fault()) {
        PressRandomKeys(random, rules, host);
        game.FramePeriod();
        if (form.CurrentScreen != gsBattle) {
            played.backToMenu = true;
            break;
        }
        ++played.ticks;
    }
    played.rollbacks = test.Rollbacks();
    played.reruns = test.Reruns();
    if (test.Fault()) played.fault = *test.Fault();
    return played;
}

bool ReadNumber(const char* text, std::uint32_t& value) {
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end;
}

} // namespace

int main(int argc, char** argv) {
    std::uint32_t battles = 200, firstSeed = 1;
    SyncTest::Take take = SyncTest::Take::EveryDepth;
    const bool takeKnown =
        argc <= 3 || std::strcmp(argv[3], "every") == 0 || std::strcmp(argv[3], "turn") == 0;
    if (argc > 3 && std::strcmp(argv[3], "turn") == 0) take = SyncTest::Take::OneDepthInTurn;
    if (argc > 4 || !takeKnown || (argc > 1 && (!ReadNumber(argv[1], battles) || battles == 0)) ||
        (argc > 2 && !ReadNumber(argv[2], firstSeed))) {
        std::fprintf(stderr, "usage: rollback-sweep [BATTLES] [FIRST-SEED] [every|turn]\n");
        return 2;
    }
    int good = 0;
    std::int64_t ticks = 0, rollbacks = 0, reruns = 0;
    for (std::uint32_t n = 0; n < battles; ++n) {
        const std::uint32_t seed = firstSeed + n;
        std::mt19937 random(seed);
        const BattleRules rules = DrawRandomRules(random, 3, 5, 30);
        const Played played = PlayBattle(seed, rules, take);
        std::printf("seed %3u  %-57s %5d ticks%s: %s\n", seed, RulesLine(rules).c_str(),
                    played.ticks, played.backToMenu ? " to the menu" : "",
                    played.fault.empty() ? "every rerun as first run" : played.fault.c_str());
        std::fflush(stdout);
        good += played.fault.empty();
        ticks += played.ticks;
        rollbacks += played.rollbacks;
        reruns += played.reruns;
    }
    std::printf("%d of %u battles ran every tick again alike: %lld ticks, %lld rollbacks, %lld "
                "ticks run again\n",
                good, battles, (long long)ticks, (long long)rollbacks, (long long)reruns);
    return good == int(battles) ? 0 : 1;
}
