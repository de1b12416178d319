// How fast each level of pilot reacts, as the README promises it: easy looks at the battle
// again every 18 to 30 frames, normal every 10 to 18, hard every frame or two. A look shows
// as the pilot taking the nearest ship as its target; which ship is nearest changes every
// frame, round three ships, so every look whose interval is not a multiple of three shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "game/BattleView.h"
#include "game/Pilot.h"

namespace {

std::vector<int> TargetChangeIntervals(PilotLevel level, std::uint32_t seed, int frames) {
    Pilot pilot(1, level, seed);
    BattleView view;
    view.Ships[0] = {true, 400, 300, 0, 0, 100, true};
    std::vector<int> intervals;
    int lastTarget = 0, lastChange = -1;
    for (int frame = 0; frame < frames; ++frame) {
        for (int n = 1; n < 4; ++n) {
            // Ship 2, 3 or 4 in turn is the nearest, 100 px off; the others 250 and 280.
            const int place = (n - 1 + frame) % 3;
            const double distance = place == 0 ? 100 : 220 + 30 * place;
            view.Ships[std::size_t(n)] = {true, 400 + distance, 300, 0, 0, 100, true};
        }
        pilot.Fly(view);
        if (pilot.Target() != lastTarget) {
            if (lastChange >= 0) intervals.push_back(frame - lastChange);
            lastChange = frame;
            lastTarget = pilot.Target();
        }
    }
    return intervals;
}

TEST(PilotReaction, EachLevelLooksAgainAsOftenAsItsLevelSays) {
    struct Case {
        PilotLevel level;
        int fewestFrames, mostFrames; // between two looks
    };
    const Case cases[] = {
        {PilotLevel::Easy, 18, 30}, {PilotLevel::Normal, 10, 18}, {PilotLevel::Hard, 1, 2}};
    for (const Case& c : cases)
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(std::string(PilotLevelName(c.level)) + " seed " + std::to_string(seed));
            const std::vector<int> intervals = TargetChangeIntervals(c.level, seed, 3000);
            ASSERT_GT(intervals.size(), 20u);
            // A change shows one look interval, or several whose sum is; never less than one.
            EXPECT_GE(*std::min_element(intervals.begin(), intervals.end()), c.fewestFrames);
            // Some changes are a single interval: the shortest of them is within the level's.
            EXPECT_LE(*std::min_element(intervals.begin(), intervals.end()), c.mostFrames);
            // Every length in the level's range shows up as a change by itself over enough
            // frames, unless it is a multiple of three.
            std::map<int, int> seen;
            for (const int interval : intervals)
                ++seen[interval];
            for (int length = c.fewestFrames; length <= c.mostFrames; ++length) {
                if (length % 3 != 0) {
                    EXPECT_GT(seen[length], 0) << "no look after " << length << " frames";
                }
            }
        }
}

} // namespace
