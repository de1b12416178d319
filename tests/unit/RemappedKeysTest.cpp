// Games played with other keys: a recording carries the keys at its head, so that it plays back
// into the same ticks on a machine with the classic keys.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/VirtualKeys.h"
#include "replay/ReplayRunner.h"
#include "replay/ReplayScript.h"
#include "settings/ApplySettings.h"
#include "settings/KeyPresets.h"
#include "sprites/ShipData.h"

namespace {

using Kind = ReplayCommand::Kind;

// The path starts at the source folder, so the test runs from any working directory. A failed
// EXPECT doesn't end the function; the caller's check on the number of ticks stops the test then.
std::vector<ReplayCommand> Recording() {
    std::ifstream script(std::string(SPACEBATTLE_SOURCE_DIR) + "/tests/data/fourplayer.replay");
    EXPECT_TRUE(script) << "cannot read the recording";
    return ParseReplayScript(script);
}

// The same actions pressed on the keys of `keys`: each classic key becomes the key that does
// the same for the same player.
std::vector<ReplayCommand> Remapped(const std::vector<ReplayCommand>& commands,
                                    const settings::KeyTable& keys) {
    const settings::KeyTable classic = settings::ClassicKeys();
    std::map<int, int> to;
    // The map goes from key code to key code, without the player. That works because no code is
    // bound twice in the classic table; with a clash the later binding would replace the earlier.
    for (std::size_t p = 0; p < classic.size(); ++p)
        for (const auto& action : settings::kActions)
            to[classic[p].*action.key] = keys[p].*action.key;
    std::vector<ReplayCommand> remapped;
    for (ReplayCommand command : commands) {
        // Only key events with a code in the table change; pointer moves, runs and unbound keys
        // pass through as they are. The count comes first because to[] on an unknown code would
        // insert 0 and return it.
        if ((command.kind == Kind::KeyDown || command.kind == Kind::KeyUp) && to.count(command.key))
            command.key = to[command.key];
        remapped.push_back(command);
    }
    return remapped;
}

// Turns a key table into the commands that open a recording: the lines RecordingHead writes, read
// back by the script parser. All other settings keep their defaults.
std::vector<ReplayCommand> Head(const settings::KeyTable& keys) {
    settings::Settings chosen;
    chosen.keys = keys;
    std::string text;
    for (const std::string& line : settings::RecordingHead(chosen))
        text += line + "\n";
    std::istringstream script(text);
    return ParseReplayScript(script);
}

std::vector<std::string> Digests(const std::vector<ReplayCommand>& commands) {
    std::ostringstream log;
    ReplayOptions options;
    options.state = &log;
    // A new runner for each call, so no game starts from what an earlier one left behind.
    ReplayRunner runner(options);
    runner.Run(commands);
    std::vector<std::string> digests;
    std::istringstream lines(log.str());
    for (std::string line; std::getline(lines, line);)
        digests.push_back(line.substr(line.rfind("\"digest\"")));
    return digests;
}

// Gives the first tick that differs, counted from 1, or 0 when the lists are equal. If one list is
// the start of the other, the answer is the tick after the shorter one: lengths 3 and 5 give 4.
std::size_t FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? 0 : std::size_t(ia - a.begin()) + 1;
}

settings::KeyTable Rotated() {
    // Every player's keys moved to the next player: no key of the table stays with its player.
    const settings::KeyTable classic = settings::ClassicKeys();
    settings::KeyTable rotated;
    // The remainder wraps the last player round to the first: for p = 3, (3 + 1) % 4 = 0. The
    // table only changes places, so it has no clashes either.
    for (std::size_t p = 0; p < rotated.size(); ++p)
        rotated[p] = classic[(p + 1) % rotated.size()];
    return rotated;
}

TEST(RemappedKeysTest, ARecordingWithOtherKeysPlaysIntoTheSameTicks) {
    const std::vector<ReplayCommand> classic = Recording();
    const std::vector<std::string> expected = Digests(classic);
    // Two empty lists would count as equal, so the recording must first prove to be a long game.
    ASSERT_GT(expected.size(), 3000u);
    struct Case {
        const char* name;
        settings::KeyTable keys;
    };
    const Case cases[] = {
        {"laptop", settings::FindKeyPreset("laptop")->keys},
        {"rotated", Rotated()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ReplayCommand> script = Head(c.keys);
        const std::vector<ReplayCommand> remapped = Remapped(classic, c.keys);
        // The head goes in front, because the keys must be bound before the first key event is
        // played.
        script.insert(script.end(), remapped.begin(), remapped.end());
        EXPECT_EQ(FirstDifference(Digests(script), expected), 0u);
        // Without its head the same keys play another game.
        EXPECT_NE(FirstDifference(Digests(remapped), expected), 0u);
    }
}

TEST(RemappedKeysTest, TheHeadNamesEveryPlayersFiveKeysInOrder) {
    settings::Settings chosen;
    chosen.keys = Rotated();
    const std::vector<ReplayCommand> head = Head(chosen.keys);
    // Four Keys commands, one for each player, and a Pads command after them.
    ASSERT_EQ(head.size(), 5u);
    EXPECT_EQ(head[4].kind, Kind::Pads);
    EXPECT_EQ(head[4].padOfPlayer, (std::array<int, 4>{0, 0, 0, 0}));
    for (std::size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(head[p].kind, Kind::Keys);
        EXPECT_EQ(head[p].player, int(p + 1));
        // The order of the five codes is part of the script format: fire, faster, slower, left,
        // right. Swapping two would bind them to the wrong actions.
        const TShipKeys& k = chosen.keys[p];
        EXPECT_EQ(head[p].keyCodes, (std::array<std::uint8_t, 5>{k.Fire, k.SpeedUp, k.SlowDown,
                                                                 k.TurnLeft, k.TurnRight}));
    }
}

TEST(RemappedKeysTest, BindingChangesOnlyThePlayersKeys) {
    ShipRoster roster;
    FillRoster(roster);
    // A copy from before the binding, to tell what BindKeys changed from what it must leave alone.
    const ShipRoster before = roster;
    settings::BindKeys(Rotated(), roster);
    for (std::size_t p = 0; p < 4; ++p) {
        EXPECT_EQ(roster[p].KeyCodes, Rotated()[p]);
        EXPECT_EQ(roster[p].PlayerName, before[p].PlayerName);
    }
    // The fifth entry of the roster has no row in the key table, so its keys must stay as they
    // were.
    EXPECT_EQ(roster[4].KeyCodes, before[4].KeyCodes);
}

TEST(KeyPresetsTest, EveryPresetBindsEachKeyOnceAndLaptopNeedsNoKeypad) {
    for (const settings::KeyPreset& preset : settings::KeyPresets()) {
        SCOPED_TRACE(preset.name);
        EXPECT_TRUE(settings::FindKeyClashes(preset.keys).empty());
        // Compares addresses: the search must return the entry of the table itself. The loop
        // variable has to be a reference for this, as a copy would have another address.
        EXPECT_EQ(settings::FindKeyPreset(preset.name), &preset);
        for (const TShipKeys& keys : preset.keys)
            for (const auto& action : settings::kActions)
                EXPECT_NE(keys.*action.key, 0);
    }
    // The classic keys are the first preset, and are the same table that ClassicKeys returns.
    EXPECT_EQ(settings::KeyPresets().front().keys, settings::ClassicKeys());
    for (const TShipKeys& keys : settings::FindKeyPreset("laptop")->keys)
        for (const auto& action : settings::kActions) {
            const int key = keys.*action.key;
            // The codes from Numpad 0 to Divide lie in one run that holds the keypad's digits and
            // arithmetic keys, so one range check covers them.
            EXPECT_FALSE(key >= kVkNumpad0 && key <= kVkDivide) << key;
        }
}

TEST(KeyPresetsTest, ClashesNameBothBindingsOfTheKey) {
    settings::KeyTable keys = settings::ClassicKeys();
    EXPECT_TRUE(settings::FindKeyClashes(keys).empty());
    // One clash between two players and, on the next line, one within a single player.
    keys[3].TurnLeft = keys[0].Fire;
    keys[1].SpeedUp = keys[1].Fire;
    const auto clashes = settings::FindKeyClashes(keys);
    ASSERT_EQ(clashes.size(), 2u);
    // Player 2's clash comes first although it was made last: the order follows the table, not the
    // changes. Each text names the later binding before the one it collides with.
    EXPECT_EQ(settings::DescribeClash(clashes[0]), "player 2 faster and player 2 fire are both H");
    EXPECT_EQ(settings::DescribeClash(clashes[1]),
              "player 4 turn left and player 1 fire are both Left Shift");
}

} // namespace
