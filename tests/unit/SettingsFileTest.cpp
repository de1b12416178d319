// The settings file: good and bad files, and what the game takes from each. Every bad part is
// named with its line and keeps its default; the rest of the file still counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/VirtualKeys.h"
#include "settings/KeyPresets.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTable.h"

namespace {

namespace fs = std::filesystem;
using settings::LoadedSettings;
using settings::Settings;

// One row of the table test: the bytes of a settings file and what reading them must give. The
// expected result is written as changes to a default Settings, so a row needs to name only what
// differs, and a field changed by mistake still shows up in the comparison.
struct FileCase {
    const char* name;
    std::string text;
    std::function<void(Settings&)> expect; // changes from the defaults
    // Each message must hold the file's name, ':' and this text, in this order.
    std::vector<std::string> messages;
};

// For rows where nothing in the file may take effect, or where there is nothing in it to take.
void NoChange(Settings&) {}

// The rows are built on the first call and kept for the rest of the run, so callers may hold the
// reference. A new row needs its messages in the order the reader gives them, since they are
// compared by position.
const std::vector<FileCase>& FileCases() {
    static const std::vector<FileCase> cases = {
        {"empty", "", NoChange, {}},
        {"comments only", "# nothing yet\n\n", NoChange, {}},
        {"every setting",
         "[keys.player1]\nfire = \"Space\"\nfaster = \"Up\"\nslower = \"Down\"\n"
         "left = \"Left\"\nright = \"Right\"\n"
         "[keys.player3]\nfire = \"Q\"\nfaster = \"E\"\nslower = \"Z\"\nleft = \"X\"\nright = "
         "\"C\"\n"
         "[pads]\nplayer1 = 2\nplayer2 = 1\n"
         "[sound]\nvolume = 35\nbalance = true\n"
         "[display]\nmode = \"window\"\nwidth = 1600\nheight = 1200\n"
         "[network]\nport = 7000\nhost = \"192.168.1.20\"\nplayers = \"2,4\"\nname = \"den\"\n"
         "[match]\nrounds = 3\nround_seconds = 45\n"
         "[pilots]\n2 = \"none\"\n3 = \"easy\"\n4 = \"hard\"\n",
         [](Settings& s) {
             // PackKeys takes its keys in the order fire, faster, slower, left, right, the same
             // order as the lines in the file text above.
             s.keys[0] = PackKeys(kVkSpace, kVkUp, kVkDown, kVkLeft, kVkRight);
             // Players count from 1 in the file and from 0 in the arrays, so [keys.player3] lands
             // in keys[2].
             s.keys[2] = PackKeys('Q', 'E', 'Z', 'X', 'C');
             // Players 3 and 4 have no line in [pads] and stay at 0, which means no fixed pad.
             s.pads = {2, 1, 0, 0};
             s.volume = 35;
             s.balance = true;
             s.display = settings::DisplayMode::Window;
             s.windowWidth = 1600;
             s.windowHeight = 1200;
             s.port = 7000;
             s.lastHost = "192.168.1.20";
             // One bit per player, player 1 in the lowest: "2,4" sets bits 1 and 3, which gives
             // 0b1010.
             s.players = 0b1010;
             s.sessionName = "den";
             s.matchRounds = 3;
             s.roundSeconds = 45;
             // The names in [pilots] are seat numbers from 1, so the line for seat 2 fills
             // pilots[1].
             s.pilots[1] = PilotLevel::None;
             s.pilots[2] = PilotLevel::Easy;
             s.pilots[3] = PilotLevel::Hard;
         },
         {}},
        {"key names in any case, the keypad by SDL's names",
         "[keys.player4]\nfire = \"keypad enter\"\nfaster = \"KEYPAD 9\"\nslower = \"keypad 3\"\n"
         "left = \"Keypad 7\"\nright = \"Keypad 1\"\n",
         [](Settings& s) {
             // "keypad enter" must give the same code as the main Return key, while the keypad
             // digits have codes of their own.
             s.keys[3] = PackKeys(kVkReturn, kVkNumpad9, kVkNumpad3, kVkNumpad7, kVkNumpad1);
         },
         {}},
        {"laptop preset, one key of it changed",
         "[keys.player4]\nfire = \"Space\"\n[keys]\npreset = \"laptop\"\n",
         [](Settings& s) {
             // The preset comes last in the file yet must not undo the single key set before it:
             // the preset is the base and the players' own lines go on top, whatever their order
             // in the text.
             s.keys = settings::FindKeyPreset("laptop")->keys;
             s.keys[3].Fire = kVkSpace;
         },
         {}},
        // A clash keeps the keys as written, for the setup program to show the pair.
        {"right shift reads as shift, player 1's fire",
         "[keys]\npreset = \"laptop\"\n[keys.player4]\nfire = \"Right Shift\"\n",
         [](Settings& s) {
             // The loaded settings hold the clashing pair just as the file asks. Falling back to
             // the classic keys is left to the game and is only announced in the message.
             s.keys = settings::FindKeyPreset("laptop")->keys;
             // The file says "Right Shift", but both shifts share one code here, so the message
             // calls the key Left Shift and the binding meets player 1's fire in the laptop
             // preset.
             s.keys[3].Fire = kVkShift;
         },
         {"4: player 4 fire and player 1 fire are both Left Shift; the game plays on the "
          "classic keys"}},
        {"unknown preset",
         "[keys]\npreset = \"dvorak\"\n",
         NoChange,
         {"2: keys.preset is \"classic\" or \"laptop\", not \"dvorak\"; keeping the default"}},
        {"unknown key name",
         "[keys.player2]\nfire = \"G\"\nleft = \"Hyperdrive\"\n",
         [](Settings& s) { s.keys[1].Fire = 'G'; },
         {"3: keys.player2.left: no key is called \"Hyperdrive\""}},
        {"duplicate binding across players",
         "[keys.player1]\nfire = \"Space\"\n\n[keys.player2]\nfire = \"Space\"\n",
         [](Settings& s) { s.keys[0].Fire = s.keys[1].Fire = kVkSpace; },
         {"5: player 2 fire and player 1 fire are both Space; the game plays on the classic "
          "keys"}},
        {"a key taken from another player's defaults",
         "[keys.player3]\nleft = \"W\"\n",
         [](Settings& s) { s.keys[2].TurnLeft = 'W'; },
         {"2: player 3 turn left and player 1 faster are both W"}},
        // The clash is named on the line that made it, also when the key it meets again is a
        // default further on.
        {"a key that a later player has by default",
         "[sound]\nvolume = 5\n[keys.player1]\nleft = \"J\"\n",
         [](Settings& s) {
             s.volume = 5;
             s.keys[0].TurnLeft = 'J';
         },
         {"4: player 2 turn left and player 1 turn left are both J"}},
        {"two clashes, each on its own line",
         "[keys.player2]\nright = \"Up\"\nfire = \"W\"\n",
         [](Settings& s) {
             // Both new keys meet defaults of other players. The messages come in the order of the
             // lines, not of the players, and in this row the player with the higher number is
             // named first within a pair.
             s.keys[1].TurnRight = kVkUp;
             s.keys[1].Fire = 'W';
         },
         {"2: player 3 faster and player 2 turn right are both Up",
          "3: player 2 fire and player 1 faster are both W"}},
        {"Escape is the game's, whoever asks for it",
         "[keys.player3]\nfire = \"Escape\"\nleft = \"Q\"\n[keys.player1]\nright = \"escape\"\n",
         [](Settings& s) { s.keys[2].TurnLeft = 'Q'; },
         {"2: keys.player3.fire: Escape is the game's own key", "5: keys.player1.right: Escape"}},
        {"out-of-range volume",
         "[sound]\nvolume = 101\nbalance = true\n",
         [](Settings& s) { s.balance = true; },
         {"2: sound.volume must be a whole number from 0 to 100, not 101; keeping the default"}},
        {"negative volume", "[sound]\nvolume = -1\n", NoChange, {"2: sound.volume"}},
        {"wrong types",
         "[sound]\nvolume = \"loud\"\nbalance = 1\n[display]\nmode = 3\n[match]\nrounds = 2.5\n"
         "[keys.player1]\nfire = 16\n",
         NoChange,
         {"2: sound.volume must be a whole number from 0 to 100, not \"loud\"",
          "3: sound.balance must be true or false, not 1", "5: display.mode must be text",
          "7: match.rounds must be a whole number from 0 to 99, not a number with a point",
          "9: keys.player1.fire must be text in quotes, not 16"}},
        {"unknown settings and tables",
         "volume = 3\n[sound]\nloudness = 3\n[colours]\nship = 1\n[keys.player5]\nfire = \"A\"\n"
         "[keys.player1]\njump = \"B\"\n",
         NoChange,
         {"1: 'volume' is not a setting",
          "3: unknown setting 'loudness' in [sound] (volume, "
          "balance)",
          "4: unknown table [colours]",
          "6: unknown setting 'player5' in [keys] (preset, player1, player2, player3, player4)",
          "9: unknown setting 'jump' in [keys.player1] (fire, faster, slower, left, right)"}},
        {"an unknown setting in [match], among good ones",
         "[match]\novertime = 3\nrounds = 4\nzzz = 1\n[pilots]\n1 = \"hard\"\nany = 2\n",
         [](Settings& s) {
             // The unknown names stand before and after this line, so the row fails if one unknown
             // name makes the reader drop the rest of its table.
             s.matchRounds = 4;
             s.pilots[0] = PilotLevel::Hard;
         },
         {"2: unknown setting 'overtime' in [match] (rounds, round_seconds)",
          "4: unknown setting 'zzz' in [match]",
          "7: unknown setting 'any' in [pilots] (1, 2, 3, "
          "4)"}},
        // Every table with a bad line first and good ones after it, in the order the file is
        // read: the good ones all count.
        {"a bad line in each table keeps the good ones after it",
         "[keys.player1]\nfire = \"Warp\"\nfaster = \"Up\"\n"
         "[keys.player2]\nfire = 3\nright = \"Q\"\n"
         "[pads]\nplayer1 = 9\nplayer2 = 3\nplayer3 = 3\nplayer4 = 1\n"
         "[sound]\nvolume = true\nbalance = true\n"
         "[display]\nmode = \"tiny\"\nwidth = 800\nheight = 600\n"
         "[network]\nport = -3\nhost = \"lan.local\"\nplayers = \"1,3\"\n"
         "[pilots]\n1 = \"ace\"\n2 = \"easy\"\n4 = \"hard\"\n"
         "[match]\nrounds = 100\nextra = 1\n",
         [](Settings& s) {
             // This key counts although it clashes with player 3's default, while fire, whose name
             // is unknown, stays at its default.
             s.keys[0].SpeedUp = kVkUp;
             s.keys[1].TurnRight = 'Q';
             // Player 1 asked for pad 9, which is out of range, and gets 0. Players 2 and 3 both
             // asked for pad 3: the first keeps it and the later one drops to 0. Player 4's pad 1
             // is free and is taken.
             s.pads = {0, 3, 0, 1};
             s.balance = true;
             // The size counts even though the mode on the line before it was refused; the two are
             // judged apart.
             s.windowWidth = 800;
             s.windowHeight = 600;
             s.lastHost = "lan.local";
             // "1,3" sets bits 0 and 2.
             s.players = 0b0101;
             s.pilots[1] = PilotLevel::Easy;
             s.pilots[3] = PilotLevel::Hard;
         },
         {"2: keys.player1.fire: no key is called \"Warp\"",
          "3: player 3 faster and player 1 faster are both Up", "5: keys.player2.fire must be text",
          "8: pads.player1 must be a whole number",
          "10: pad 3 drives both player 2 and player 3; player 3 is left to the plug order",
          "13: sound.volume must be a whole number from 0 to 100, not true or false",
          "16: display.mode is", "20: network.port must be a whole number from 1 to 65535",
          "24: pilots.1 is", "28: match.rounds must be a whole number from 0 to 99, not 100",
          "29: unknown setting 'extra' in [match]"}},
        // The player's word is kept exactly as written, and never quoted back in a message.
        {"a password as written",
         "[network]\npassword = \"Rose \\\"bud\\\" \u00fcn\\t end \"\n",
         [](Settings& s) { s.password = "Rose \"bud\" \u00fcn\t end "; },
         {}},
        {"passwords the file cannot hold",
         "[network]\npassword = \"\"\n[match]\nrounds = 2\n",
         [](Settings& s) { s.matchRounds = 2; },
         {"2: network.password must be text of 1 to 256 bytes; keeping the default"}},
        {"a password too long",
         "[network]\npassword = \"" + std::string(257, 'w') + "\"\n",
         NoChange,
         {"2: network.password must be text of 1 to 256 bytes; keeping the default"}},
        {"a password that is a number",
         "[network]\npassword = 1234\n",
         NoChange,
         {"2: network.password must be text in quotes, not 1234"}},
        // A line that breaks the syntax is left aside; the rest of the file still counts.
        {"a typo in a value",
         "[sound]\nvolume = 60x\nbalance = true\n[match]\nrounds = 2\n",
         [](Settings& s) {
             // Volume keeps its default: the reader must not take the 60 from "60x".
             s.balance = true;
             s.matchRounds = 2;
         },
         {"2: "}},
        {"a broken table header takes its lines aside, not into the table before it",
         "[keys.player1]\nfire = \"Space\"\n[keys.player2\nleft = \"Q\"\n[sound]\nvolume = 7\n",
         [](Settings& s) {
             s.keys[0].Fire = kVkSpace;
             s.volume = 7;
         },
         {"3: ", "4: 'left' is left aside: the table it sits in, on line 3, cannot be read"}},
        {"broken syntax keeps the lines around it",
         "[sound]\nvolume = 40\n[display\nmode = \"window\"\n",
         [](Settings& s) { s.volume = 40; },
         {"3: ", "4: 'mode' is left aside"}},
        {"the same setting twice keeps the first",
         "[sound]\nvolume = 40\nvolume = 50\n",
         [](Settings& s) { s.volume = 40; },
         {"3: "}},
        {"several broken lines",
         "[sound]\nvolume = = 4\nbalance = true\n[match]\nrounds = \"3\nx\n[pilots]\n2 = "
         "\"hard\"\n",
         [](Settings& s) {
             // The three broken lines are of different kinds: a doubled sign, a string without its
             // end and a bare word. Each costs one message, and the [pilots] table after them
             // still counts.
             s.balance = true;
             s.pilots[1] = PilotLevel::Hard;
         },
         {"2: ", "5: ", "6: "}},
        // A value left open shows only where the file ends, or at a later line: the line
        // that opened it goes aside, and the lines after it count.
        {"a long string left open",
         "[sound]\nvolume = \"\"\"5\nbalance = true\n[match]\nrounds = 3\n",
         [](Settings& s) {
             s.balance = true;
             s.matchRounds = 3;
         },
         {"2: a value opened here is not closed; this line is left aside"}},
        {"a list left open before a table",
         "[sound]\nvolume = [5\nbalance = true\n[match]\nrounds = 3\n",
         [](Settings& s) {
             s.balance = true;
             s.matchRounds = 3;
         },
         {"2: a value opened here is not closed"}},
        {"more broken lines than are set aside gives up on the file",
         (std::string("[sound]\nvolume = 5\n") +
          [] {
              std::string lines;
              for (int n = 0; n < 40; ++n)
                  lines += "broken line\n";
              return lines;
          }()),
         NoChange,
         {"35: "}},
        {"one pad for two players",
         "[pads]\nplayer1 = 1\nplayer3 = 1\n",
         [](Settings& s) { s.pads[0] = 1; },
         {"3: pad 1 drives both player 1 and player 3"}},
        {"pad out of range",
         "[pads]\nplayer2 = 5\n",
         NoChange,
         {"2: pads.player2 must be a whole number from 0 to 4, not 5"}},
        {"window too small, the other side alone",
         "[display]\nmode = \"desktop\"\nwidth = 100\nheight = 700\n",
         [](Settings& s) { s.display = settings::DisplayMode::Desktop; },
         {"1: [display] needs both width and height", "3: display.width"}},
        {"unknown display mode and pilot",
         "[display]\nmode = \"huge\"\n[pilots]\n2 = \"genius\"\n5 = \"easy\"\n",
         NoChange,
         {"2: display.mode is \"classic\", \"desktop\" or \"window\", not \"huge\"",
          "4: pilots.2 is \"human\", \"easy\", \"normal\", \"hard\" or \"none\", not "
          "\"genius\"",
          "5: unknown setting '5' in [pilots]"}},
        {"round time limits out of range or not numbers",
         "[match]\nround_seconds = 1000\n",
         NoChange,
         {"2: match.round_seconds must be a whole number from 0 to 999, not 1000"}},
        {"a negative round time limit",
         "[match]\nround_seconds = -1\n",
         NoChange,
         {"2: match.round_seconds"}},
        {"a round time limit in words",
         "[match]\nround_seconds = \"90\"\nrounds = 2\n",
         [](Settings& s) { s.matchRounds = 2; },
         {"2: match.round_seconds must be a whole number from 0 to 999, not \"90\""}},
        {"a round time limit with a point",
         "[match]\nround_seconds = 9.5\n",
         NoChange,
         {"2: match.round_seconds must be a whole number from 0 to 999, not a number with a "
          "point"}},
        {"no time limit, an empty seat",
         "[match]\nround_seconds = 0\n[pilots]\n1 = \"none\"\n",
         [](Settings& s) {
             // Zero is inside the range and means no limit, so it must arrive as a value and not
             // be mistaken for a setting that was left out.
             s.roundSeconds = 0;
             s.pilots[0] = PilotLevel::None;
         },
         {}},
        {"an empty seat by another name",
         "[pilots]\n1 = \"empty\"\n",
         NoChange,
         {"2: pilots.1 is \"human\", \"easy\", \"normal\", \"hard\" or \"none\", not "
          "\"empty\""}},
        {"bad network values",
         "[network]\nport = 0\nhost = \"no host here\"\nplayers = \"5\"\n",
         NoChange,
         {"2: network.port", "3: network.host \"no host here\" is not a host name",
          "4: network.players"}},
        {"bad session names",
         "[network]\nname = \"my den\"\n",
         NoChange,
         {"2: network.name \"my den\" is not a session name"}},
        {"a session name too long",
         "[network]\nname = \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"\n",
         NoChange,
         {"2: network.name"}},
        {"an empty session name",
         "[network]\nname = \"\"\n",
         NoChange,
         {"2: network.name \"\" is not a session name"}},
        {"a session name of control characters",
         "[network]\nname = \"a\\u0007b\"\n",
         NoChange,
         {"2: network.name"}},
        {"control characters in a name are not echoed",
         "[keys.player1]\nfire = \"\\u001b[31m\"\n",
         NoChange,
         {"2: keys.player1.fire: no key is called \"?[31m\""}},
    };
    return cases;
}

// Makes an empty folder for one test. The process number keeps test programs running side by side
// apart, and the name does the same for the tests within one program. The caller removes the
// folder at its end; a test that stops early at an ASSERT leaves it behind.
fs::path TempFolder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() /
                            ("spacebattle-settings-" + std::to_string(getpid()) + "-" + name);
    // A run that stopped early may have left a folder of the same name, since process numbers come
    // round again. Removing a path that does not exist is no error.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no exception,
// so a comparison with any text that is not empty then fails in the normal way.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compares messages one by one with what is expected. The ASSERT leaves only this helper, not the
// test that called it, so the remaining rows of a table still run.
void ExpectMessages(const LoadedSettings& loaded, const std::string& name,
                    const std::vector<std::string>& expected) {
    // The count is checked first because the loop below indexes both lists together. The lambda
    // that joins the messages runs only when the check fails.
    ASSERT_EQ(loaded.messages.size(), expected.size()) << [&] {
        std::string all;
        for (const auto& m : loaded.messages)
            all += m + "\n";
        return all;
    }();
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(loaded.messages[i].find(name + ":" + expected[i]), std::string::npos)
            << loaded.messages[i] << "\nshould hold: " << name + ":" + expected[i];
}

// Takes each row through the same steps: write the text, load it, build the expected Settings from
// the defaults, then compare values, messages, the complete flag and the file itself. All rows
// share one path, and each overwrites the file of the row before.
TEST(SettingsFileTest, EachFileGivesItsValuesAndNamesItsBadLines) {
    const fs::path folder = TempFolder("table");
    for (const FileCase& c : FileCases()) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / "settings.toml";
        {
            // The inner block closes the stream, which writes out its buffer, before the loader
            // opens the same path. Binary mode keeps line ends as written for the comparison at
            // the end of the loop.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << c.text;
        }
        const LoadedSettings loaded = settings::LoadSettingsFile(file, true);
        // Starts from the defaults, and the row's function then changes only the fields the file
        // should have set.
        Settings expected;
        c.expect(expected);
        EXPECT_TRUE(loaded.found);
        EXPECT_EQ(loaded.settings, expected);
        ExpectMessages(loaded, file.string(), c.messages);
        // A single message of any kind, a key clash included, means the file was not taken whole.
        EXPECT_EQ(loaded.complete, c.messages.empty());
        // The game only reads: the file is as it was.
        EXPECT_EQ(ReadFile(file), c.text);
    }
    fs::remove_all(folder);
}

TEST(SettingsFileTest, FilesThatCannotBeReadLeaveEveryDefault) {
    const fs::path folder = TempFolder("unreadable");
    // One path that yields no settings. The flag "found" tells whether something stands at the
    // path at all, so it is true for a folder or an oversized file.
    struct Case {
        const char* name;
        fs::path file;
        bool mustExist;
        std::string message; // "" for none
        bool found;
    };
    // The text before the filler is 20 bytes, so the file exceeds the limit by 20. It is also
    // valid, since the filler is one long comment: a loader that ignored the size would return
    // volume 20 and fail the comparison with the defaults.
    const fs::path big = folder / "big.toml";
    {
        std::ofstream out(big);
        out << "[sound]\nvolume = 20\n" << std::string(settings::kMostSettingsBytes, '#');
    }
    // The first two rows load the same missing path and differ only in mustExist: a missing usual
    // file is normal and passes silently, while a file the player asked for by name has to be
    // reported.
    const std::vector<Case> cases = {
        {"missing, the usual file", folder / "none.toml", false, "", false},
        {"missing, named on the command line", folder / "none.toml", true,
         (folder / "none.toml").string() + ": no such file", false},
        {"a folder", folder, true, folder.string() + ": a folder, not a settings file", true},
        // The system refuses to read from address 0 of a process's memory, root or not.
        {"unreadable", "/proc/self/mem", true, "/proc/self/mem: cannot be read", true},
        {"too large", big, true, big.string() + ": larger than 64 KiB", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadedSettings loaded = settings::LoadSettingsFile(c.file, c.mustExist);
        // Whatever the reason for the failure, no half-read value may remain in the result.
        EXPECT_EQ(loaded.settings, Settings{});
        EXPECT_EQ(loaded.found, c.found);
        if (c.message.empty()) {
            EXPECT_TRUE(loaded.messages.empty());
        } else {
            // Must be an ASSERT, as the next line reads messages[0].
            ASSERT_EQ(loaded.messages.size(), 1u);
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the expected text; the system's reason may follow it.
            EXPECT_EQ(loaded.messages[0].rfind(c.message, 0), 0u) << loaded.messages[0];
        }
    }
    if (geteuid() != 0) { // root reads whatever the mode says
        const fs::path locked = folder / "locked.toml";
        std::ofstream(locked) << "[sound]\nvolume = 20\n";
        // Takes away all permissions once the text is written. The loader must then report the
        // file rather than treat it as missing or empty.
        chmod(locked.c_str(), 0);
        const LoadedSettings loaded = settings::LoadSettingsFile(locked, true);
        EXPECT_EQ(loaded.settings, Settings{});
        ASSERT_EQ(loaded.messages.size(), 1u);
        EXPECT_NE(loaded.messages[0].find("cannot be read"), std::string::npos);
    }
    // The locked file can be deleted as well, because that needs rights on the folder and not on
    // the file.
    fs::remove_all(folder);
}

// An absolute configuration folder wins. If it is unset, empty or relative, the path falls back to
// .config under the home folder, and with no usable home either the result is an empty path.
TEST(SettingsFileTest, PathFollowsTheBaseDirectoryRules) {
    struct Case {
        // A null pointer stands for a variable that is not set, which is a different input from
        // one set to an empty text.
        const char* xdg;
        const char* home;
        const char* path;
    };
    const Case cases[] = {
        {"/x/conf", "/home/a", "/x/conf/spacebattle/settings.toml"},
        {nullptr, "/home/a", "/home/a/.config/spacebattle/settings.toml"},
        {"", "/home/a", "/home/a/.config/spacebattle/settings.toml"},
        {"relative/conf", "/home/a", "/home/a/.config/spacebattle/settings.toml"},
        {"/x/conf", nullptr, "/x/conf/spacebattle/settings.toml"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    // The labels replace a null pointer with a word, as a null cannot be printed as text.
    for (const Case& c : cases)
        EXPECT_EQ(settings::DefaultSettingsPath(c.xdg, c.home), fs::path(c.path))
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// Settings made at random from every field's range are written and read back unchanged.
TEST(SettingsFileTest, WrittenSettingsReadBackTheSame) {
    const fs::path folder = TempFolder("round");
    const auto& presets = settings::KeyPresets();
    // All values are worked out from the seed by plain arithmetic, so a failing seed gives the
    // same settings on the next run. The different divisors make the fields change out of step
    // with one another.
    for (unsigned seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        Settings s;
        s.keys = presets[seed % presets.size()].keys;
        // Swapping two keys keeps every key once.
        std::swap(s.keys[seed % 4].Fire, s.keys[(seed / 4) % 4].TurnLeft);
        // Only player 1 gets a pad. Two players with the same pad would draw a message, and this
        // test expects none.
        s.pads = {int(seed % 5), 0, 0, 0};
        // With 200 seeds and 101 values, the whole range from 0 to 100 is met at least once.
        s.volume = int(seed % 101);
        s.balance = seed % 2;
        s.display = settings::DisplayMode(seed % 3);
        // Width and height are set together or not at all, because the reader refuses one without
        // the other. Each fifth seed leaves both at their defaults. The largest step, at seed 199,
        // is 7363 above the lowest width and 5771 above the lowest height.
        if (seed % 5) {
            s.windowWidth = settings::LimitsOf("display", "width").low + int(seed) * 37;
            s.windowHeight = settings::LimitsOf("display", "height").low + int(seed) * 29;
        }
        // Runs from 1 at seed 0 to 65074 at seed 199, so it stays within the 16 bits of a port. A
        // larger factor or more seeds could wrap round, even to 0, which the reader refuses.
        s.port = std::uint16_t(1 + seed * 327);
        // Each third seed leaves the host empty, so a host that was not given must also survive
        // the round trip.
        s.lastHost = seed % 3 ? "host" + std::to_string(seed) + ".battle.test" : "";
        // Goes through all 16 sets of players, the empty one included.
        s.players = std::uint8_t(seed % 16);
        // Quotes, backslashes, control characters and other scripts, as a player may type.
        s.password = seed % 4 ? "w\"o\\r\td " + std::to_string(seed) + " \u00e9\u2713" : "";
        s.matchRounds = int(seed % (BattleRules::kMostRoundsToWin + 1));
        // The factor 7 spreads the seeds over the range and wraps at its end: with a limit of 999,
        // seed 143 gives 1001 and so 1 second.
        s.roundSeconds = int(seed * 7 % (BattleRules::kMostRoundSeconds + 1));
        // The seed is read as digits to the base 5, one digit for each of the first three seats:
        // seed 38 gives levels 3, 2 and 1. The first 125 seeds meet all combinations.
        s.pilots = {PilotLevel(seed % 5), PilotLevel((seed / 5) % 5), PilotLevel((seed / 25) % 5),
                    PilotLevel::Human};
        // The folder "sub" does not exist before the first save, so the writer has to make it.
        const fs::path file = folder / "sub" / "settings.toml";
        // An empty text means the file was saved; otherwise it holds the reason. Without a saved
        // file the checks below say nothing, hence the ASSERT.
        ASSERT_EQ(settings::SaveSettingsFile(file, s), "");
        const LoadedSettings loaded = settings::LoadSettingsFile(file, true);
        // front() is read only when the check fails, and then there is at least one message.
        EXPECT_TRUE(loaded.messages.empty()) << loaded.messages.front();
        EXPECT_EQ(loaded.settings, s);
    }
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "sub"), fs::directory_iterator{}), 1);
    fs::remove_all(folder);
}

// Two saves that must fail. What counts besides the reason given is that nothing already there is
// harmed and no half-written file stays in the folder.
TEST(SettingsFileTest, SavingIntoAPlaceThatCannotHoldItSaysWhyAndLeavesNothing) {
    const fs::path folder = TempFolder("save");
    // The file's name is taken by a folder: the rename fails and the old folder stays.
    fs::create_directories(folder / "settings.toml" / "inside");
    EXPECT_NE(settings::SaveSettingsFile(folder / "settings.toml", Settings{}), "");
    EXPECT_TRUE(fs::is_directory(folder / "settings.toml" / "inside"));
    // The one entry is the folder named settings.toml; a temporary file left by the failed save
    // would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
    // A folder that cannot be made.
    std::ofstream(folder / "plain") << "x";
    // "plain" is an ordinary file, so no folder of that name can be made to hold the settings.
    EXPECT_NE(settings::SaveSettingsFile(folder / "plain" / "settings.toml", Settings{}), "");
    fs::remove_all(folder);
}

// A file the reader takes whole, made at random: any subset of the settings with values from
// their whole ranges, tables and lines in any order, with comments, blank lines and spacing.
std::string RandomValidFile(std::mt19937& random) {
    // Gives a number from 0 to count - 1; count must be above zero. Each call moves the generator
    // on, so adding or removing one anywhere changes what all later choices give for a seed.
    auto pick = [&](int count) { return int(random() % unsigned(count)); };
    // Both ends are included, which is what the + 1 is for: between(0, 100) takes the remainder by
    // 101.
    auto between = [&](std::int64_t low, std::int64_t high) {
        return low + std::int64_t(random() % std::uint64_t(high - low + 1));
    };
    // The tables with their finished lines, in a vector and not a map because their order is
    // shuffled at the end.
    std::vector<std::pair<std::string, std::vector<std::string>>> tables;
    // Puts one line into its table and makes the table on first use. Each table must appear only
    // once in this list, since TOML does not allow the same table header twice.
    auto add = [&](const std::string& table, const std::string& key, const std::string& value) {
        auto at = std::find_if(tables.begin(), tables.end(),
                               [&](const auto& t) { return t.first == table; });
        // Growing the vector can move its contents, so the position is taken anew from insert.
        if (at == tables.end()) at = tables.insert(tables.end(), {table, {}});
        static const char* const kEquals[] = {" = ", "=", "   =  "};
        std::string line = key + kEquals[pick(3)] + value;
        if (pick(4) == 0) line += "  # the player's note";
        at->second.push_back(line);
    };
    auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    // Writes a key name in small letters, in capitals or as it stands; the reader must take all
    // three for the same key.
    auto withCase = [&](std::string name) {
        const int how = pick(3);
        for (char& c : name)
            c = how == 0 ? char(std::tolower(c)) : how == 1 ? char(std::toupper(c)) : c;
        return name;
    };
    // Keys: none, a preset, or all twenty from distinct names (with or without a preset).
    const int keys = pick(3);
    // A preset may stand alone or beneath a full set of keys, where the players' own lines replace
    // it entirely.
    if (keys >= 1 && pick(2) == 0)
        add("keys", "preset", quoted(settings::KeyPresets()[std::size_t(pick(2))].name));
    if (keys == 2) {
        // Holds 6 + 26 + 9 = 41 names, more than the 20 needed. Escape is left out because the
        // reader refuses it as a player's key.
        std::vector<std::string> names = {"Space", "Up", "Down", "Left", "Right", "Tab"};
        for (char c = 'A'; c <= 'Z'; ++c)
            names.emplace_back(1, c);
        for (int n = 1; n <= 9; ++n)
            names.push_back("Keypad " + std::to_string(n));
        // Taking names from the front of a shuffled list gives no name twice, so no two actions
        // clash.
        std::shuffle(names.begin(), names.end(), random);
        std::size_t next = 0;
        // All five actions of all players are written. If some were left out, a random name could
        // meet a default key and the file would draw a message.
        for (int p = 1; p <= kPlayerCount; ++p)
            for (const settings::ActionField& action : settings::kActions)
                add("keys.player" + std::to_string(p), action.name,
                    quoted(withCase(names[next++])));
    }
    // A shuffled list of the four pads gives no pad to two players. Zero, which a third of the
    // written lines use instead, may repeat.
    std::array<int, kPlayerCount> pads = {1, 2, 3, 4};
    std::shuffle(pads.begin(), pads.end(), random);
    for (int p = 0; p < kPlayerCount; ++p)
        if (pick(2))
            add("pads", "player" + std::to_string(p + 1), std::to_string(pick(3) ? pads[p] : 0));
    if (pick(2)) add("sound", "volume", std::to_string(between(0, 100)));
    if (pick(2)) add("sound", "balance", pick(2) ? "true" : "false");
    static const char* const kModes[] = {"classic", "desktop", "window"};
    if (pick(2)) add("display", "mode", quoted(kModes[pick(3)]));
    // Both sides depend on one choice, as a width or height on its own is refused.
    if (pick(2)) {
        add("display", "width", std::to_string(between(320, 16384)));
        add("display", "height", std::to_string(between(240, 16384)));
    }
    if (pick(2)) add("network", "port", std::to_string(between(1, 65535)));
    static const char* const kHosts[] = {"192.168.1.20", "lan-box.local", "10.0.0.2:7000",
                                         "my_host", "a.b.c.d.example.net:65535"};
    if (pick(2)) add("network", "host", quoted(kHosts[pick(5)]));
    // The list names players 1 to 4 without repeats and in any order, for instance "3,1". The
    // reader must accept an order that a sorted writer would not produce.
    if (pick(2)) {
        std::vector<std::string> players;
        for (int p = 1; p <= kPlayerCount; ++p)
            if (pick(2)) players.push_back(std::to_string(p));
        // The choices above can leave out all four players; one is put in so that the list is not
        // empty.
        if (players.empty()) players.push_back("3");
        std::shuffle(players.begin(), players.end(), random);
        std::string list;
        for (const std::string& player : players)
            list += (list.empty() ? "" : ",") + player;
        add("network", "players", quoted(list));
    }
    if (pick(2)) add("match", "rounds", std::to_string(between(0, BattleRules::kMostRoundsToWin)));
    for (int seat = 1; seat <= kPlayerCount; ++seat)
        if (pick(2))
            add("pilots", std::to_string(seat),
                quoted(std::string(PilotLevelName(PilotLevel(pick(4))))));

    // Shuffling has to wait until the last line is added. It can put [keys.player2] before [keys],
    // or a preset after the keys that replace parts of it.
    std::shuffle(tables.begin(), tables.end(), random);
    std::string text = pick(2) ? "# my settings\n" : "";
    for (auto& [table, lines] : tables) {
        std::shuffle(lines.begin(), lines.end(), random);
        // Adds a blank line before about half of the headers and a comment behind about a third of
        // them. Every line ends in a line break, which the splitting in
        // OneBrokenLineCostsOnlyThatLine relies on.
        text += (pick(2) ? "\n" : "") + ("[" + table + "]") + (pick(3) ? "" : " # mine") + "\n";
        for (const std::string& line : lines)
            text += line + (pick(5) ? "\n" : "\n\n");
    }
    return text;
}

// Joins messages, one per line, for the text of a failed check.
std::string Listed(const std::vector<std::string>& messages) {
    std::string all;
    for (const auto& m : messages)
        all += m + "\n";
    return all;
}

// Any file the reader takes whole is saved into one that reads back the same; the player's
// file, which held more than the writer writes, is kept byte for byte as FILE.bak.
TEST(SettingsFileTest, EveryFileTheReaderTakesIsSavedAsItReads) {
    const fs::path folder = TempFolder("property");
    const fs::path file = folder / "settings.toml";
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        const std::string text = RandomValidFile(random);
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before it is loaded.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const LoadedSettings first = settings::LoadSettingsFile(file, true);
        // Checks the generator as much as the reader: if a new kind of setting makes
        // RandomValidFile write something refused, the test stops here and shows the text.
        ASSERT_TRUE(first.messages.empty()) << text << Listed(first.messages);
        ASSERT_TRUE(first.complete);
        // Clears the backup of the seed before, so the one compared below can only come from this
        // save.
        fs::remove(settings::BackupPath(file));
        ASSERT_EQ(settings::SaveSettingsFile(file, first.settings), "");
        const LoadedSettings again = settings::LoadSettingsFile(file, true);
        EXPECT_TRUE(again.messages.empty()) << Listed(again.messages);
        EXPECT_EQ(again.settings, first.settings) << text << "\nsaved as\n" << ReadFile(file);
        // A text that equals the writer's own output holds nothing that saving would lose, so no
        // backup is demanded for it.
        if (text != settings::FormatSettings(first.settings)) {
            EXPECT_EQ(ReadFile(settings::BackupPath(file)), text);
        }
    }
    fs::remove_all(folder);
}

// A line made unreadable (a doubled '=', a stray '=' before it) costs that line alone: the
// file reads as it would without the line, and the message names the line.
TEST(SettingsFileTest, OneBrokenLineCostsOnlyThatLine) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::vector<std::string> lines;
        {
            const std::string text = RandomValidFile(random);
            std::size_t at = 0;
            while (at < text.size()) {
                // Each line of the generated text ends in a line break, so the search always finds
                // one. The break itself is dropped here and put back by join.
                const std::size_t end = text.find('\n', at);
                lines.push_back(text.substr(at, end - at));
                at = end + 1;
            }
        }
        // The lines that hold a setting. Headers have no '=', and the test for it comes first, so
        // the first character of an empty line is not read.
        std::vector<std::size_t> values;
        for (std::size_t n = 0; n < lines.size(); ++n)
            if (lines[n].find('=') != std::string::npos && lines[n][0] != '#') values.push_back(n);
        // A random file may hold no settings at all; then there is no line to break.
        if (values.empty()) continue;
        const std::size_t broken = values[random() % values.size()];
        // Rebuilds the text with one line exchanged. An empty replacement leaves a blank line, so
        // the lines after it keep their numbers.
        auto join = [&](const std::string& replacement) {
            std::string text;
            for (std::size_t n = 0; n < lines.size(); ++n)
                text += (n == broken ? replacement : lines[n]) + "\n";
            return text;
        };
        std::string bad = lines[broken];
        // Odd seeds turn "volume = 40" into "volume == 40", even ones into "=volume = 40". The
        // first '=' is the right place, as it comes before any value or note.
        if (seed % 2)
            bad.insert(bad.find('='), "=");
        else
            bad = "=" + bad;
        const LoadedSettings withBadLine = settings::ParseSettings(join(bad), "f");
        // The file to compare with may have messages of its own: taking out a width leaves the
        // height alone, and taking out one key can bring back a default that clashes. So the
        // settings are compared in full, but not the messages.
        const LoadedSettings withoutIt = settings::ParseSettings(join(""), "f");
        EXPECT_EQ(withBadLine.settings, withoutIt.settings) << join(bad);
        EXPECT_FALSE(withBadLine.complete);
        // Indexes start at 0 and lines at 1, so index 4 is looked for as "f:5: ".
        const std::string named = "f:" + std::to_string(broken + 1) + ": ";
        EXPECT_TRUE(std::any_of(withBadLine.messages.begin(), withBadLine.messages.end(),
                                [&](const std::string& m) { return m.starts_with(named); }))
            << Listed(withBadLine.messages);
    }
}

// Whatever a few changed bytes do to a file, reading it ends, names lines of the file, and
// says the file was not read whole exactly when it names something.
TEST(SettingsFileTest, AnyDamageIsNamedByItsLine) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::string text = RandomValidFile(random);
        if (text.empty()) continue;
        // One to five changes; the same place may be hit more than once.
        const int changes = 1 + int(random() % 5);
        for (int n = 0; n < changes; ++n) {
            const std::size_t at = random() % text.size();
            // Characters with a meaning in TOML, line breaks and bytes that do not belong in a
            // text. Drawing from them breaks the syntax far more often than random bytes alone
            // would. The - 1 below leaves out the closing zero of the string.
            static const char kTroublemakers[] = "[]=\"#'\\\n.,{}x \x01\xff";
            text[at] = random() % 2 ? char(random() % 256)
                                    : kTroublemakers[random() % (sizeof kTroublemakers - 1)];
        }
        const LoadedSettings loaded = settings::ParseSettings(text, "f");
        // Counted after the damage, which can add or remove line breaks. The + 1 allows for a
        // message about the very end, after the last break.
        const long lines = std::count(text.begin(), text.end(), '\n') + 1;
        for (const std::string& message : loaded.messages) {
            ASSERT_TRUE(message.starts_with("f:")) << message;
            // The number starts right after "f:" and stol stops at the character behind it. A
            // message without a number makes it throw, which also fails the test.
            const long line = std::stol(message.substr(2));
            EXPECT_TRUE(line >= 1 && line <= lines) << message << "\n" << text;
        }
        EXPECT_EQ(loaded.complete, loaded.messages.empty());
    }
}

// For each row the file is saved over twice. The first save must keep a copy if the text held more
// than the writer would write, and the second must not replace that copy with the writer's own
// output.
TEST(SettingsFileTest, SavingKeepsWhatThePlayerWroteAsABackup) {
    const fs::path folder = TempFolder("backup");
    const fs::path file = folder / "settings.toml";
    const fs::path backup = settings::BackupPath(file);
    EXPECT_EQ(backup, folder / "settings.toml.bak");
    struct Case {
        const char* name;
        std::string text;
        // True where the text is not what FormatSettings would give, be it for a comment or for a
        // line the reader cannot use.
        bool backedUp;
    };
    // Makes a file in the writer's own form whose values still differ from the ones saved over it.
    // Changed values alone are therefore no reason for a backup.
    Settings changed;
    changed.volume = 12;
    const std::vector<Case> cases = {
        {"comments", "# loud, for the party\n[sound]\nvolume = 90\n", true},
        {"a bad line", "[sound]\nvolume = 900\n", true},
        {"a broken line", "[sound]\nvolume = 9x\n", true},
        {"the writer's own file", settings::FormatSettings(changed), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one path, so a backup from the row before would hide a missing one.
        fs::remove(backup);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        Settings s;
        s.balance = true;
        ASSERT_EQ(settings::SaveSettingsFile(file, s), "");
        EXPECT_EQ(settings::LoadSettingsFile(file, true).settings, s);
        EXPECT_EQ(fs::exists(backup), c.backedUp);
        if (c.backedUp) {
            EXPECT_EQ(ReadFile(backup), c.text);
        }
        // Saving again over the writer's own file leaves the player's backup be.
        s.volume = 33;
        ASSERT_EQ(settings::SaveSettingsFile(file, s), "");
        // For the last row this also shows that a second save does not start a backup where the
        // first made none.
        EXPECT_EQ(fs::exists(backup), c.backedUp);
        if (c.backedUp) {
            EXPECT_EQ(ReadFile(backup), c.text);
        }
    }
    // No backup can be made: nothing is written over the player's file.
    fs::remove(backup);
    // A folder with something in it stands where the backup should go, so no file can take its
    // name.
    fs::create_directories(backup / "inside");
    const std::string mine = "# mine\n[sound]\nvolume = 1\n";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << mine;
    // Keeping the player's text comes before saving: without a backup the save must report a
    // failure and leave the file byte for byte, as the next check shows.
    EXPECT_NE(settings::SaveSettingsFile(file, Settings{}), "");
    EXPECT_EQ(ReadFile(file), mine);
    fs::remove_all(folder);
}

// Reads the README from the source tree, whose path the build has to define as a string. If the
// file is missing the text is empty and the tests that search it fail.
std::string Readme() {
    return ReadFile(fs::path(SPACEBATTLE_SOURCE_DIR) / "README.md");
}

// The README's list of settings is the table's, row for row.
TEST(SettingsTableTest, TheReadmeListsEveryRow) {
    // The expected list is generated from the settings table, so a changed row there calls for the
    // same change in the README. The failure message prints the text to paste in.
    const std::string table = settings::SettingsReference();
    EXPECT_NE(Readme().find(table), std::string::npos)
        << "README.md's list of settings should read:\n"
        << table;
}

// The README's example file reads without a message.
TEST(SettingsTableTest, TheReadmesExampleFileReads) {
    const std::string readme = Readme();
    // The search for the example starts from this heading, so a TOML block in an earlier part of
    // the README is not taken by mistake.
    const std::size_t section = readme.find("### Settings");
    ASSERT_NE(section, std::string::npos);
    const std::size_t start = readme.find("```toml\n", section);
    ASSERT_NE(start, std::string::npos);
    // The opening mark with its line break is 8 characters long, so start + 8 is the first
    // character of the example, and the search from there finds the closing mark and not the
    // opening one again.
    const std::size_t end = readme.find("```", start + 8);
    const LoadedSettings loaded =
        settings::ParseSettings(readme.substr(start + 8, end - start - 8), "README.md");
    EXPECT_TRUE(loaded.messages.empty()) << Listed(loaded.messages);
    // An example that sets nothing would also read without messages, so at least one value has to
    // differ from the defaults.
    EXPECT_NE(loaded.settings, Settings{});
}

} // namespace
