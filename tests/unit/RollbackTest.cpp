// A battle saved, run on, restored and run again plays as it first did. Every committed replay
// and a match of pilots over all its phases run with the battle gone back by every depth from
// 1 to 16 ticks after every tick, and without: the state logs (every tick's state, the cues
// heard and the digest of the pixels shown) must be the same to the byte, and no rerun tick
// may differ from its first run.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "CommittedReplays.h"
#include "game/GameForm.h"
#include "replay/ReplayRunner.h"
#include "replay/ReplayScript.h"
#include "replay/SyncTest.h"

namespace {

struct Played {
    std::string log;
    std::optional<std::string> fault;
    std::int64_t rollbacks = 0;
};

Played Play(const std::string& script, bool goingBack) {
    std::istringstream in(script);
    const std::vector<ReplayCommand> commands = ParseReplayScript(in);
    std::ostringstream log;
    ReplayOptions options;
    options.state = &log;
    Played played;
    ReplayRunner runner(options);
    std::unique_ptr<SyncTest> test;
    if (goingBack) {
        std::vector<int> depths;
        for (int depth = 1; depth <= 16; ++depth)
            depths.push_back(depth);
        test = std::make_unique<SyncTest>(runner.Form(), depths, SyncTest::Take::EveryDepth,
                                          [&runner] { return runner.Ticks() + 1; });
    }
    runner.Run(commands);
    if (test) {
        played.fault = test->Fault();
        played.rollbacks = test->Rollbacks();
    }
    played.log = log.str();
    return played;
}

class Rollback : public ::testing::TestWithParam<NamedScript> {};

TEST_P(Rollback, EveryTickRunAgainFromEveryDepthPlaysAsFirstRun) {
    const Played first = Play(GetParam().text, false);
    const Played again = Play(GetParam().text, true);
    EXPECT_FALSE(again.fault) << *again.fault;
    EXPECT_GT(again.rollbacks, 1000);
    std::istringstream a(first.log), b(again.log);
    std::string lineA, lineB;
    int tick = 0;
    while (std::getline(a, lineA)) {
        ++tick;
        ASSERT_TRUE(std::getline(b, lineB)) << "the run going back ended at tick " << tick;
        ASSERT_EQ(lineA, lineB) << "tick " << tick;
    }
    EXPECT_FALSE(std::getline(b, lineB)) << "the run going back went on after tick " << tick;
}

INSTANTIATE_TEST_SUITE_P(CommittedAndMatch, Rollback,
                         ::testing::ValuesIn(CommittedReplaysAndAPilotMatch()),
                         [](const auto& info) { return info.param.name; });

} // namespace
