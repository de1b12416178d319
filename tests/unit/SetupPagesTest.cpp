// The setup program's pages as plain functions: binding keys, clashes, presets, pads, display,
// network seats, match rounds and where the game is found.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/VirtualKeys.h"
#include "settings/ApplySettings.h"
#include "settings/KeyPresets.h"
#include "setup/SetupPages.h"
#include "setup/TestSound.h"

namespace {

using settings::KeyTable;
using setup::BindResult;

// Each entry of kActions holds a pointer to a member, which turns an action's number into that
// player's key field. Neither index is checked, so callers must pass only players and actions that
// exist.
std::uint8_t KeyOf(const KeyTable& keys, int player, int action) {
    return keys[std::size_t(player)].*settings::kActions[std::size_t(action)].key;
}

TEST(SetupKeys, BindsEveryActionOfEveryPlayerAndNothingElse) {
    for (int player = 0; player < kPlayerCount; ++player)
        for (int action = 0; action < setup::kActionCount; ++action) {
            // Starts from the classic keys for every pair, so a key bound in an earlier round
            // cannot hide a stray write in this one.
            KeyTable keys = settings::ClassicKeys();
            const KeyTable before = keys;
            ASSERT_EQ(setup::BindKey(keys, player, action, 'G'), BindResult::Bound);
            for (int p = 0; p < kPlayerCount; ++p)
                for (int a = 0; a < setup::kActionCount; ++a)
                    EXPECT_EQ(KeyOf(keys, p, a),
                              p == player && a == action ? 'G' : KeyOf(before, p, a))
                        << "bound " << player << "." << action << ", looked at " << p << "." << a;
        }
}

TEST(SetupKeys, RefusesWhatCannotBeBoundAndKeepsTheKeys) {
    struct Case {
        int player, action;
        std::uint8_t key;
        BindResult result;
    };
    // Key 0 and Escape are refused with results of their own. Players and actions are tried one
    // below the first and one past the last. The final two rows show that the lowest and highest
    // other key codes, 1 and 255, can be bound.
    const Case cases[] = {
        {0, 0, 0, BindResult::NoKey},
        {0, 0, kVkEscape, BindResult::ReservedKey},
        {-1, 0, 'G', BindResult::NoSuchAction},
        {kPlayerCount, 0, 'G', BindResult::NoSuchAction},
        {0, -1, 'G', BindResult::NoSuchAction},
        {0, setup::kActionCount, 'G', BindResult::NoSuchAction},
        {3, 4, 255, BindResult::Bound},
        {3, 4, 1, BindResult::Bound},
    };
    for (const Case& c : cases) {
        KeyTable keys = settings::ClassicKeys();
        EXPECT_EQ(setup::BindKey(keys, c.player, c.action, c.key), c.result)
            << c.player << "." << c.action;
        if (c.result != BindResult::Bound) {
            // A refusal must leave the whole table as it was, not just the binding asked for.
            EXPECT_EQ(keys, settings::ClassicKeys());
        } else {
            EXPECT_EQ(KeyOf(keys, c.player, c.action), c.key);
        }
    }
}

TEST(SetupKeys, MarksBothEndsOfEveryClashAndOnlyThem) {
    // The presets must be free of clashes for the second half to hold: it starts from the classic
    // keys, so every mark it sees comes from the one key it changed.
    for (const settings::KeyPreset& preset : settings::KeyPresets()) {
        const setup::ClashMarks none = setup::MarkClashes(preset.keys);
        for (const auto& row : none)
            for (const bool mark : row)
                EXPECT_FALSE(mark) << preset.name;
    }
    // Each binding in turn takes another's key: exactly those two are marked.
    const KeyTable classic = settings::ClassicKeys();
    for (int p = 0; p < kPlayerCount; ++p)
        for (int a = 0; a < setup::kActionCount; ++a)
            for (int q = 0; q < kPlayerCount; ++q)
                for (int b = 0; b < setup::kActionCount; ++b) {
                    // Giving a binding its own key changes nothing and makes no clash, so the two
                    // marks expected below would be wrong for it.
                    if (p == q && a == b) continue;
                    KeyTable keys = classic;
                    // BindKey accepts a key that is already in use. A clash is not refused here
                    // but shown by MarkClashes, and stops the player only on saving.
                    ASSERT_EQ(setup::BindKey(keys, q, b, KeyOf(classic, p, a)), BindResult::Bound);
                    const setup::ClashMarks marks = setup::MarkClashes(keys);
                    for (int x = 0; x < kPlayerCount; ++x)
                        for (int y = 0; y < setup::kActionCount; ++y)
                            EXPECT_EQ(marks[std::size_t(x)][std::size_t(y)],
                                      (x == p && y == a) || (x == q && y == b))
                                << p << "." << a << " onto " << q << "." << b << ", mark " << x
                                << "." << y;
                }
}

TEST(SetupKeys, MarksThreeWayClashes) {
    KeyTable keys = settings::ClassicKeys();
    for (const auto& [player, action] : std::vector<std::pair<int, int>>{{0, 0}, {2, 3}, {3, 4}})
        ASSERT_EQ(setup::BindKey(keys, player, action, 'Q'), BindResult::Bound);
    const setup::ClashMarks marks = setup::MarkClashes(keys);
    int marked = 0;
    for (const auto& row : marks)
        for (const bool mark : row)
            marked += mark;
    // The count and the three named marks work together: three marks in all, at these three
    // places, leaves none anywhere else.
    EXPECT_EQ(marked, 3);
    EXPECT_TRUE(marks[0][0] && marks[2][3] && marks[3][4]);
}

TEST(SetupKeys, PresetsAreChosenAndRecognised) {
    const auto& presets = settings::KeyPresets();
    // The loop over bad numbers below uses presets[1], so the test stops here if there are fewer
    // than two.
    ASSERT_GE(presets.size(), 2u);
    for (std::size_t n = 0; n < presets.size(); ++n) {
        KeyTable keys = settings::ClassicKeys();
        // One key is changed first so that the table matches no preset. Without it, choosing
        // preset 0 would pass even if ChoosePreset did nothing, as the classic keys are that
        // preset.
        ASSERT_EQ(setup::BindKey(keys, 1, 2, 'Z'), BindResult::Bound);
        EXPECT_EQ(setup::MatchingPreset(keys), -1) << "own keys are no preset";
        ASSERT_TRUE(setup::ChoosePreset(keys, int(n)));
        EXPECT_EQ(keys, presets[n].keys);
        EXPECT_EQ(setup::MatchingPreset(keys), int(n));
    }
    EXPECT_EQ(setup::MatchingPreset(settings::ClassicKeys()), 0);
    for (const int bad : {-1, int(presets.size()), 1000}) {
        // Starts from preset 1 rather than 0, so a bad number that quietly fell back to the first
        // preset would be noticed.
        KeyTable keys = presets[1].keys;
        EXPECT_FALSE(setup::ChoosePreset(keys, bad));
        EXPECT_EQ(keys, presets[1].keys);
    }
}

// Every assignment of pads (0..4 each) reached by AssignPad: no pad is chosen twice, the
// player just given a pad has it, and PlayerOfPad agrees with the game's seats.
TEST(SetupPads, AssigningKeepsEachPadWithOnePlayer) {
    // The start number is read as four digits in base 5, one pad choice for each player, and 5 to
    // the power 4 is 625. For example 38 gives pad 3 to player 0, pad 2 to player 1, pad 1 to
    // player 2 and none to player 3. Repeated digits are wanted too: 6 gives pad 1 to player 0 and
    // then to player 1, who must end up with it.
    for (int start = 0; start < 625; ++start) {
        settings::Settings s;
        int code = start;
        for (int player = 0; player < kPlayerCount; ++player, code /= 5)
            ASSERT_TRUE(setup::AssignPad(s, player, code % 5));
        for (int player = 0; player < kPlayerCount; ++player)
            for (int pad = 0; pad <= kPlayerCount; ++pad) {
                // Works on a copy, so each of the tries starts from the same assignment.
                settings::Settings t = s;
                ASSERT_TRUE(setup::AssignPad(t, player, pad));
                EXPECT_EQ(t.pads[std::size_t(player)], pad);
                std::set<int> chosen;
                // Pad 0 means that no pad is chosen. Several players may have it at once, so it is
                // left out of the search for doubles.
                for (const int p : t.pads)
                    if (p != 0) {
                        EXPECT_TRUE(chosen.insert(p).second) << "pad " << p << " chosen twice";
                    }
                if (pad != 0) {
                    EXPECT_EQ(setup::PlayerOfPad(t, pad), player);
                }
                // Pads that nobody chose drive players as well, so all four are asked. The set
                // reaches four entries only if no two pads lead to the same player.
                std::set<int> driven;
                for (int n = 1; n <= kPlayerCount; ++n)
                    driven.insert(setup::PlayerOfPad(t, n));
                EXPECT_EQ(driven.size(), std::size_t(kPlayerCount))
                    << "every pad drives its own player";
            }
    }
}

TEST(SetupPads, PlugOrderAndRefusals) {
    settings::Settings s;
    // With nothing chosen, pads follow plug order. Pads count from 1 and players from 0, so pad 1
    // drives player 0.
    for (int pad = 1; pad <= kPlayerCount; ++pad)
        EXPECT_EQ(setup::PlayerOfPad(s, pad), pad - 1);
    // Pad 0 stands for no pad, and like numbers outside the range it gets -1 instead of a player.
    for (const int pad : {0, -1, kPlayerCount + 1})
        EXPECT_EQ(setup::PlayerOfPad(s, pad), -1);
    // Pad 1 given to player 3: the other pads drive players 1, 2 and 4 in plug order.
    ASSERT_TRUE(setup::AssignPad(s, 2, 1));
    // Player index 2 is taken by pad 1, so pads 2, 3 and 4 fill the free indexes 0, 1 and 3 in
    // that order.
    EXPECT_EQ(setup::PlayerOfPad(s, 1), 2);
    EXPECT_EQ(setup::PlayerOfPad(s, 2), 0);
    EXPECT_EQ(setup::PlayerOfPad(s, 3), 1);
    EXPECT_EQ(setup::PlayerOfPad(s, 4), 3);
    const settings::Settings before = s;
    for (const auto& [player, pad] :
         std::vector<std::pair<int, int>>{{-1, 1}, {4, 1}, {0, -1}, {0, 5}}) {
        EXPECT_FALSE(setup::AssignPad(s, player, pad));
        EXPECT_EQ(s, before);
    }
}

TEST(SetupDisplay, OnlyUsableWindowSizesReachTheSettings) {
    struct Case {
        int width, height;
        bool usable;
    };
    // Both limits are themselves usable: 320 by 240 at the low end and 16384 on either side at the
    // high end. Zero is accepted only for both sides together, as the game's own size, so 0 by 600
    // and 1024 by 0 are refused.
    const Case cases[] = {
        {800, 600, true},    {1600, 1200, true}, {320, 240, true},      {16384, 16384, true},
        {0, 0, true},        {319, 240, false},  {320, 239, false},     {16385, 600, false},
        {800, 16385, false}, {0, 600, false},    {1024, 0, false},      {-5, 600, false},
        {640, -1, false},    {1, 1, false},      {99999, 99999, false},
    };
    for (const Case& c : cases) {
        settings::Settings s;
        // A known size is set beforehand, so a refused one can be seen to leave both sides alone,
        // including the side that was fine by itself.
        s.windowWidth = 1024;
        s.windowHeight = 768;
        EXPECT_EQ(setup::WindowSizeUsable(c.width, c.height), c.usable)
            << c.width << "x" << c.height;
        EXPECT_EQ(setup::ChooseWindowSize(s, c.width, c.height), c.usable);
        EXPECT_EQ(s.windowWidth, c.usable ? c.width : 1024) << c.width << "x" << c.height;
        EXPECT_EQ(s.windowHeight, c.usable ? c.height : 768) << c.width << "x" << c.height;
    }
}

TEST(SetupDisplay, ASizeTypedDigitByDigitIsKept) {
    // From the game's own size (0 and 0): the width typed first, then the height.
    settings::Settings s;
    // The typed values live outside the settings because ChooseWindowSize refuses the sizes on the
    // way. 1024 by 0, 1024 by 7 and 1024 by 76 all leave the settings at 0 by 0, and only 1024 by
    // 768 goes in. A caller that reread the settings after each digit would lose what was typed.
    int width = 0, height = 0;
    for (const int typed : {1, 10, 102, 1024}) {
        width = typed;
        setup::ChooseWindowSize(s, width, height);
    }
    for (const int typed : {7, 76, 768}) {
        height = typed;
        setup::ChooseWindowSize(s, width, height);
    }
    EXPECT_EQ(s.windowWidth, 1024);
    EXPECT_EQ(s.windowHeight, 768);
}

TEST(SetupDisplay, StepsWalkEveryUsableSideAndBackToZero) {
    for (const auto& [step, name] : {std::pair{setup::kWindowWidthStep, "width"},
                                     std::pair{setup::kWindowHeightStep, "height"}}) {
        // The limits come from the settings' own table, so this walk follows them if they change.
        const settings::SettingLimits side = settings::LimitsOf("display", name);
        // Up from 0: the smallest side first, then every step until the largest, never past it.
        int value = 0;
        std::vector<int> seen;
        // The cap of 1000 keeps a step that stalls or misses the largest side from looping
        // forever; the check on the last value then fails instead.
        for (int n = 0; n < 1000 && (seen.empty() || seen.back() != side.high); ++n) {
            value = setup::StepWindowSide(value, step, side);
            seen.push_back(value);
        }
        ASSERT_EQ(seen.front(), side.low);
        ASSERT_EQ(seen.back(), side.high);
        for (const int v : seen)
            EXPECT_TRUE(v >= side.low && v <= side.high) << v;
        // Down from anywhere, typed values too: only usable sides, then 0, and 0 stays.
        for (const int start : {side.high, 99999, 1000, side.low, side.low - 1, 5}) {
            // The start itself may be unusable, above the largest side or in the gap between 0 and
            // the smallest, so only the values after a step are checked. The gap must never be
            // landed in: the step below the smallest side is 0.
            value = start;
            for (int n = 0; n < 1000 && value != 0; ++n) {
                value = setup::StepWindowSide(value, -step, side);
                EXPECT_TRUE(value == 0 || (value >= side.low && value <= side.high))
                    << value << " stepping down from " << start;
            }
            EXPECT_EQ(value, 0) << "from " << start;
            // Zero is the floor of the walk, and another step down must not turn it negative or
            // wrap it round to the largest side.
            EXPECT_EQ(setup::StepWindowSide(0, -step, side), 0);
        }
    }
}

TEST(SetupNetwork, SeatsTurnOnAndOffAlone) {
    // Each of the four seats is one bit of players, seat 0 being the lowest, so 16 values cover
    // every combination. With bits at 5, seats 0 and 2 play, and switching seat 1 either way must
    // leave both playing and seat 3 out.
    for (int bits = 0; bits < 16; ++bits)
        for (int seat = 0; seat < kPlayerCount; ++seat)
            for (const bool plays : {false, true}) {
                settings::Settings s;
                s.players = std::uint8_t(bits);
                setup::SetSeatPlays(s, seat, plays);
                EXPECT_EQ(setup::SeatPlays(s, seat), plays);
                for (int other = 0; other < kPlayerCount; ++other)
                    if (other != seat) {
                        EXPECT_EQ(setup::SeatPlays(s, other), (bits >> other & 1) != 0);
                    }
            }
    settings::Settings s;
    s.players = 0x0f;
    // A seat that does not exist reads as not playing, and setting it is ignored. Seat 8 lies past
    // the end of the eight bits, and players must still be 0x0f afterwards.
    for (const int seat : {-1, kPlayerCount, 8}) {
        setup::SetSeatPlays(s, seat, false);
        EXPECT_FALSE(setup::SeatPlays(s, seat));
    }
    EXPECT_EQ(s.players, 0x0f);
}

TEST(SetupMatch, RoundsStayInRange) {
    // Values outside the range are moved to the nearest end, not refused. The low bits of 1 << 30
    // are all zero, so cutting it down to a small type before limiting it would give 0 instead of
    // the most rounds.
    for (const auto& [asked, kept] : std::vector<std::pair<int, int>>{
             {0, 0},
             {1, 1},
             {3, 3},
             {BattleRules::kMostRoundsToWin, BattleRules::kMostRoundsToWin},
             {BattleRules::kMostRoundsToWin + 1, BattleRules::kMostRoundsToWin},
             {-1, 0},
             {1 << 30, BattleRules::kMostRoundsToWin}}) {
        settings::Settings s;
        setup::ChooseMatchRounds(s, asked);
        EXPECT_EQ(s.matchRounds, kept) << asked;
    }
}

TEST(SetupMatch, RoundSecondsStayInRange) {
    // The same rule as for rounds: -10 becomes 0, and ten seconds past the most becomes the most.
    for (const auto& [asked, kept] : std::vector<std::pair<int, int>>{
             {0, 0},
             {1, 1},
             {90, 90},
             {BattleRules::kMostRoundSeconds, BattleRules::kMostRoundSeconds},
             {BattleRules::kMostRoundSeconds + 10, BattleRules::kMostRoundSeconds},
             {-10, 0},
             {1 << 30, BattleRules::kMostRoundSeconds}}) {
        settings::Settings s;
        setup::ChooseRoundSeconds(s, asked);
        EXPECT_EQ(s.roundSeconds, kept) << asked;
    }
}

TEST(SetupPlay, FindsTheGameBesideItselfElseOnPath) {
    // GameProgram asks the function it is given whether a file exists, so the test needs no real
    // files. Each path it asks about is noted here.
    std::vector<std::filesystem::path> asked;
    const auto present = [&](const std::filesystem::path& p) {
        asked.push_back(p);
        return true;
    };
    const auto absent = [&](const std::filesystem::path& p) {
        asked.push_back(p);
        return false;
    };
    // A folder gives the same form of path with or without a slash at its end.
    EXPECT_EQ(setup::GameProgram("/usr/games/", present), "/usr/games/spacebattle");
    EXPECT_EQ(setup::GameProgram("/opt/sb", present), "/opt/sb/spacebattle");
    // When the game is not in the folder, the bare name is returned, which leaves finding it to
    // the search path.
    EXPECT_EQ(setup::GameProgram("/opt/sb", absent), "spacebattle");
    // The calls above have filled the list, so it is emptied first. The list is what decides this
    // case: joining an empty folder to the name would also give the bare name, and only the list
    // shows that no file was looked for.
    asked.clear();
    EXPECT_EQ(setup::GameProgram("", present), "spacebattle");
    EXPECT_TRUE(asked.empty()) << "no folder: nothing to look at";
}

TEST(SetupSound, TestShotScalesToTheVolume) {
    // Holds both ends of the 16-bit range, and values as small as 1 and -1 that show how the
    // result is rounded.
    const std::vector<Sint16> original{0, 1, -1, 100, -100, 32767, -32768, 12345, -12345};
    // Runs ten past each end, since volumes below 0 must act as 0 and those above 100 as 100.
    for (int volume = -10; volume <= 110; ++volume) {
        // The samples are scaled in place, so each volume needs a new copy; otherwise the losses
        // would add up from one round to the next.
        std::vector<Sint16> samples = original;
        setup::ScaleSamples(samples.data(), samples.size(), volume);
        const int v = std::clamp(volume, 0, 100);
        // The product is worked out as an int because 32767 * 100 does not fit in 16 bits. The
        // division drops the fraction towards zero: at volume 50, -12345 becomes -6172 and -1
        // becomes 0.
        for (std::size_t n = 0; n < samples.size(); ++n)
            EXPECT_EQ(samples[n], Sint16(int(original[n]) * v / 100)) << "volume " << volume;
    }
}

} // namespace
