// A battle tick runs apart from drawing and sound: the same script played with the battle
// shown and heard, and played unseen and unheard, must agree on the shared state and on the
// cues of every tick; the shown run must hear exactly the cues its ticks made; and an unseen
// tick must leave the drawing surface as it found it.
#include <gtest/gtest.h>

#include <sstream>

#include "CommittedReplays.h"
#include "game/GameForm.h"
#include "game/StateDigest.h"
#include "replay/ReplayRunner.h"
#include "replay/ReplayScript.h"

namespace {

struct TickSeen {
    std::uint64_t shared = 0;
    std::vector<std::string> cues;
    TGameScreen screen = gsNone;
    friend bool operator==(const TickSeen&, const TickSeen&) = default;
};

std::string Pixels(TGameForm& form) {
    const DrawSurface& surface = form.DXDraw.Surface();
    std::string bytes;
    for (int y = 0; y < surface.Height(); ++y) {
        const auto row = surface.RowBytes(y);
        bytes.append(reinterpret_cast<const char*>(row.data()), row.size());
    }
    return bytes;
}

struct Played {
    std::vector<TickSeen> ticks;
    std::size_t battleTicks = 0;
    std::size_t cues = 0;
};

Played Play(const std::vector<ReplayCommand>& commands, bool shown) {
    Played played;
    ReplayRunner* running = nullptr;
    std::vector<std::string> heard;
    std::string pixelsBefore;
    TGameScreen screenBefore = gsNone;
    bool first = true;
    ReplayOptions options;
    // Called before every frame period: it takes what the period before it left.
    options.beforePeriod = [&] {
        TGameForm& form = running->Form();
        if (!first) {
            played.ticks.push_back({SharedStateDigest(form), form.TickCues(), form.CurrentScreen});
            played.cues += form.TickCues().size();
            if (shown) {
                EXPECT_EQ(heard, form.TickCues()) << "tick " << played.ticks.size();
            }
            const bool battleTick = screenBefore == gsBattle && form.CurrentScreen == gsBattle;
            if (!shown && battleTick) {
                EXPECT_TRUE(Pixels(form) == pixelsBefore)
                    << "an unseen tick drew, tick " << played.ticks.size();
            }
            played.battleTicks += battleTick;
        }
        first = false;
        heard.clear();
        screenBefore = form.CurrentScreen;
        if (!shown && screenBefore == gsBattle) pixelsBefore = Pixels(form);
        return true;
    };
    ReplayRunner runner(options);
    running = &runner;
    runner.Form().ShowsBattle = shown;
    runner.Form().DXWaveList.OnPlay = [&](const std::string& name) { heard.push_back(name); };
    runner.Run(commands);
    return played;
}

std::vector<ReplayCommand> Script(const std::string& text) {
    std::istringstream in(text);
    return ParseReplayScript(in);
}

class UnseenBattle : public ::testing::TestWithParam<NamedScript> {};

TEST_P(UnseenBattle, PlaysIntoTheSameStateAndCuesAsTheShownOne) {
    const std::vector<ReplayCommand> commands = Script(GetParam().text);
    const Played shown = Play(commands, true);
    const Played unseen = Play(commands, false);
    ASSERT_GT(shown.battleTicks, 100u);
    EXPECT_GT(shown.cues, 10u) << "the script should fire and hit";
    ASSERT_EQ(shown.ticks.size(), unseen.ticks.size());
    for (std::size_t t = 0; t < shown.ticks.size(); ++t)
        ASSERT_TRUE(shown.ticks[t] == unseen.ticks[t]) << "the runs part at tick " << t + 1;
}

INSTANTIATE_TEST_SUITE_P(CommittedAndMatch, UnseenBattle,
                         ::testing::ValuesIn(CommittedReplaysAndAPilotMatch()),
                         [](const auto& info) { return info.param.name; });

} // namespace
