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

std::uint8_t KeyOf(const KeyTable& keys, int player, int action) {
    return keys[std::size_t(player)].*settings::kActions[std::size_t(action)].key;
}

TEST(SetupKeys, BindsEveryActionOfEveryPlayerAndNothingElse) {
    for (int player = 0; player < kPlayerCount; ++player)
        for (int action = 0; action < setup::kActionCount; ++action) {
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
            EXPECT_EQ(keys, settings::ClassicKeys());
        } else {
            EXPECT_EQ(KeyOf(keys, c.player, c.action), c.key);
        }
    }
}

TEST(SetupKeys, MarksBothEndsOfEveryClashAndOnlyThem) {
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
                    if (p == q && a == b) continue;
                    KeyTable keys = classic;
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
    EXPECT_EQ(marked, 3);
    EXPECT_TRUE(marks[0][0] && marks[2][3] && marks[3][4]);
}

TEST(SetupKeys, PresetsAreChosenAndRecognised) {
    const auto& presets = settings::KeyPresets();
    ASSERT_GE(presets.size(), 2u);
    for (std::size_t n = 0; n < presets.size(); ++n) {
        KeyTable keys = settings::ClassicKeys();
        ASSERT_EQ(setup::BindKey(keys, 1, 2, 'Z'), BindResult::Bound);
        EXPECT_EQ(setup::MatchingPreset(keys), -1) << "own keys are no preset";
        ASSERT_TRUE(setup::ChoosePreset(keys, int(n)));
        EXPECT_EQ(keys, presets[n].keys);
        EXPECT_EQ(setup::MatchingPreset(keys), int(n));
    }
    EXPECT_EQ(setup::MatchingPreset(settings::ClassicKeys()), 0);
    for (const int bad : {-1, int(presets.size()), 1000}) {
        KeyTable keys = presets[1].keys;
        EXPECT_FALSE(setup::ChoosePreset(keys, bad));
        EXPECT_EQ(keys, presets[1].keys);
    }
}

// Every assignment of pads (0..4 each) reached by AssignPad: no pad is chosen twice, the
// player just given a pad has it, and PlayerOfPad agrees with the game's seats.
TEST(SetupPads, AssigningKeepsEachPadWithOnePlayer) {
    for (int start = 0; start < 625; ++start) {
        settings::Settings s;
        int code = start;
        for (int player = 0; player < kPlayerCount; ++player, code /= 5)
            ASSERT_TRUE(setup::AssignPad(s, player, code % 5));
        for (int player = 0; player < kPlayerCount; ++player)
            for (int pad = 0; pad <= settings::kMostPads; ++pad) {
                settings::Settings t = s;
                ASSERT_TRUE(setup::AssignPad(t, player, pad));
                EXPECT_EQ(t.pads[std::size_t(player)], pad);
                std::set<int> chosen;
                for (const int p : t.pads)
                    if (p != 0) {
                        EXPECT_TRUE(chosen.insert(p).second) << "pad " << p << " chosen twice";
                    }
                if (pad != 0) {
                    EXPECT_EQ(setup::PlayerOfPad(t, pad), player);
                }
                std::set<int> driven;
                for (int n = 1; n <= settings::kMostPads; ++n)
                    driven.insert(setup::PlayerOfPad(t, n));
                EXPECT_EQ(driven.size(), std::size_t(kPlayerCount))
                    << "every pad drives its own player";
            }
    }
}

TEST(SetupPads, PlugOrderAndRefusals) {
    settings::Settings s;
    for (int pad = 1; pad <= settings::kMostPads; ++pad)
        EXPECT_EQ(setup::PlayerOfPad(s, pad), pad - 1);
    for (const int pad : {0, -1, settings::kMostPads + 1})
        EXPECT_EQ(setup::PlayerOfPad(s, pad), -1);
    // Pad 1 given to player 3: the other pads drive players 1, 2 and 4 in plug order.
    ASSERT_TRUE(setup::AssignPad(s, 2, 1));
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

TEST(SetupDisplay, WindowSizesStayWithinTheFilesLimits) {
    struct Case {
        int width, height, wantWidth, wantHeight;
    };
    const Case cases[] = {
        {800, 600, 800, 600},
        {1600, 1200, 1600, 1200},
        {1, 1, 320, 240},
        {319, 239, 320, 240},
        {320, 240, 320, 240},
        {99999, 99999, 16384, 16384},
        {16384, 16385, 16384, 16384},
        {0, 0, 0, 0},
        {0, 600, 0, 0},
        {-5, 600, 0, 0},
        {640, -1, 0, 0},
    };
    for (const Case& c : cases) {
        settings::Settings s;
        setup::ChooseDisplay(s, settings::DisplayMode::Window, c.width, c.height);
        EXPECT_EQ(s.display, settings::DisplayMode::Window);
        EXPECT_EQ(s.windowWidth, c.wantWidth) << c.width << "x" << c.height;
        EXPECT_EQ(s.windowHeight, c.wantHeight) << c.width << "x" << c.height;
    }
    // The full-screen modes keep the window's size for a later window.
    for (const auto mode : {settings::DisplayMode::Classic, settings::DisplayMode::Desktop}) {
        settings::Settings s;
        setup::ChooseDisplay(s, settings::DisplayMode::Window, 1024, 768);
        setup::ChooseDisplay(s, mode, 5, 5);
        EXPECT_EQ(s.display, mode);
        EXPECT_EQ(s.windowWidth, 1024);
        EXPECT_EQ(s.windowHeight, 768);
    }
}

TEST(SetupNetwork, SeatsTurnOnAndOffAlone) {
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
    for (const int seat : {-1, kPlayerCount, 8}) {
        setup::SetSeatPlays(s, seat, false);
        EXPECT_FALSE(setup::SeatPlays(s, seat));
    }
    EXPECT_EQ(s.players, 0x0f);
}

TEST(SetupMatch, RoundsStayInRange) {
    for (const auto& [asked, kept] : std::vector<std::pair<int, int>>{
             {0, 0},
             {1, 1},
             {3, 3},
             {settings::kMostMatchRounds, settings::kMostMatchRounds},
             {settings::kMostMatchRounds + 1, settings::kMostMatchRounds},
             {-1, 0},
             {1 << 30, settings::kMostMatchRounds}}) {
        settings::Settings s;
        setup::ChooseMatchRounds(s, asked);
        EXPECT_EQ(s.matchRounds, kept) << asked;
    }
}

TEST(SetupMatch, RoundSecondsStayInRange) {
    for (const auto& [asked, kept] : std::vector<std::pair<int, int>>{
             {0, 0},
             {1, 1},
             {90, 90},
             {settings::kMostRoundSeconds, settings::kMostRoundSeconds},
             {settings::kMostRoundSeconds + 10, settings::kMostRoundSeconds},
             {-10, 0},
             {1 << 30, settings::kMostRoundSeconds}}) {
        settings::Settings s;
        setup::ChooseRoundSeconds(s, asked);
        EXPECT_EQ(s.roundSeconds, kept) << asked;
    }
}

TEST(SetupPlay, FindsTheGameBesideItselfElseOnPath) {
    std::vector<std::filesystem::path> asked;
    const auto present = [&](const std::filesystem::path& p) {
        asked.push_back(p);
        return true;
    };
    const auto absent = [&](const std::filesystem::path& p) {
        asked.push_back(p);
        return false;
    };
    EXPECT_EQ(setup::GameProgram("/usr/games/", present), "/usr/games/spacebattle");
    EXPECT_EQ(setup::GameProgram("/opt/sb", present), "/opt/sb/spacebattle");
    EXPECT_EQ(setup::GameProgram("/opt/sb", absent), "spacebattle");
    asked.clear();
    EXPECT_EQ(setup::GameProgram("", present), "spacebattle");
    EXPECT_TRUE(asked.empty()) << "no folder: nothing to look at";
}

TEST(SetupSound, TestShotScalesToTheVolume) {
    const std::vector<Sint16> original{0, 1, -1, 100, -100, 32767, -32768, 12345, -12345};
    for (int volume = -10; volume <= 110; ++volume) {
        std::vector<Sint16> samples = original;
        setup::ScaleSamples(samples.data(), samples.size(), volume);
        const int v = std::clamp(volume, 0, 100);
        for (std::size_t n = 0; n < samples.size(); ++n)
            EXPECT_EQ(samples[n], Sint16(int(original[n]) * v / 100)) << "volume " << volume;
    }
}

} // namespace
