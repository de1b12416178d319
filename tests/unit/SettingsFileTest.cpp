// The settings file: good and bad files, and what the game takes from each. Every bad part is
// named with its line and keeps its default; the rest of the file still counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/VirtualKeys.h"
#include "settings/KeyPresets.h"
#include "settings/SettingsFile.h"

namespace {

namespace fs = std::filesystem;
using settings::LoadedSettings;
using settings::Settings;

struct FileCase {
    const char* name;
    const char* text;
    std::function<void(Settings&)> expect; // changes from the defaults
    // Each message must hold the file's name, ':' and this text, in this order.
    std::vector<std::string> messages;
};

void NoChange(Settings&) {}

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
         "[network]\nport = 7000\nhost = \"192.168.1.20\"\nplayers = \"2,4\"\n"
         "[match]\nrounds = 3\n"
         "[pilots]\n3 = \"easy\"\n4 = \"hard\"\n",
         [](Settings& s) {
             s.keys[0] = PackKeys(kVkSpace, kVkUp, kVkDown, kVkLeft, kVkRight);
             s.keys[2] = PackKeys('Q', 'E', 'Z', 'X', 'C');
             s.pads = {2, 1, 0, 0};
             s.volume = 35;
             s.balance = true;
             s.display = settings::DisplayMode::Window;
             s.windowWidth = 1600;
             s.windowHeight = 1200;
             s.port = 7000;
             s.lastHost = "192.168.1.20";
             s.players = 0b1010;
             s.matchRounds = 3;
             s.pilots[2] = settings::Pilot::Easy;
             s.pilots[3] = settings::Pilot::Hard;
         },
         {}},
        {"key names in any case, the keypad by SDL's names",
         "[keys.player4]\nfire = \"keypad enter\"\nfaster = \"KEYPAD 9\"\nslower = \"keypad 3\"\n"
         "left = \"Keypad 7\"\nright = \"Keypad 1\"\n",
         [](Settings& s) {
             s.keys[3] = PackKeys(kVkReturn, kVkNumpad9, kVkNumpad3, kVkNumpad7, kVkNumpad1);
         },
         {}},
        {"laptop preset, one key of it changed",
         "[keys.player4]\nfire = \"Space\"\n[keys]\npreset = \"laptop\"\n",
         [](Settings& s) {
             s.keys = settings::FindKeyPreset("laptop")->keys;
             s.keys[3].Fire = kVkSpace;
         },
         {}},
        {"right shift reads as shift, player 1's fire",
         "[keys]\npreset = \"laptop\"\n[keys.player4]\nfire = \"Right Shift\"\n",
         NoChange,
         {"4: player 4 fire and player 1 fire are both Left Shift; keeping the classic keys"}},
        {"unknown preset",
         "[keys]\npreset = \"dvorak\"\n",
         NoChange,
         {"2: no key preset \"dvorak\""}},
        {"unknown key name",
         "[keys.player2]\nfire = \"G\"\nleft = \"Hyperdrive\"\n",
         [](Settings& s) { s.keys[1].Fire = 'G'; },
         {"3: keys.player2.left: no key is called \"Hyperdrive\""}},
        {"duplicate binding across players",
         "[keys.player1]\nfire = \"Space\"\n\n[keys.player2]\nfire = \"Space\"\n",
         NoChange,
         {"5: player 2 fire and player 1 fire are both Space; keeping the classic keys"}},
        {"a key taken from another player's defaults",
         "[keys.player3]\nleft = \"W\"\n",
         NoChange,
         {"2: player 3 turn left and player 1 faster are both W"}},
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
         {"1: 'volume' is not a setting", "3: unknown setting 'loudness' in [sound]",
          "4: unknown table [colours]", "6: unknown setting 'player5' in [keys]",
          "9: unknown action 'jump' in [keys.player1]"}},
        {"broken syntax keeps every default",
         "[sound]\nvolume = 40\n[display\nmode = \"window\"\n",
         NoChange,
         {"3: "}},
        {"the same setting twice is broken syntax",
         "[sound]\nvolume = 40\nvolume = 50\n",
         NoChange,
         {"3: "}},
        {"one pad for two players",
         "[pads]\nplayer1 = 1\nplayer3 = 1\n",
         NoChange,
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
          "4: pilots.2 is \"human\", \"easy\", \"normal\" or \"hard\", not \"genius\"",
          "5: unknown setting '5' in [pilots]"}},
        {"bad network values",
         "[network]\nport = 0\nhost = \"no host here\"\nplayers = \"5\"\n",
         NoChange,
         {"2: network.port", "3: network.host \"no host here\" is not a host name",
          "4: network.players"}},
        {"control characters in a name are not echoed",
         "[keys.player1]\nfire = \"\\u001b[31m\"\n",
         NoChange,
         {"2: keys.player1.fire: no key is called \"?[31m\""}},
    };
    return cases;
}

fs::path TempFolder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() /
                            ("spacebattle-settings-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void ExpectMessages(const LoadedSettings& loaded, const std::string& name,
                    const std::vector<std::string>& expected) {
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

TEST(SettingsFileTest, EachFileGivesItsValuesAndNamesItsBadLines) {
    const fs::path folder = TempFolder("table");
    for (const FileCase& c : FileCases()) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / "settings.toml";
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << c.text;
        }
        const LoadedSettings loaded = settings::LoadSettingsFile(file, true);
        Settings expected;
        c.expect(expected);
        EXPECT_TRUE(loaded.found);
        EXPECT_EQ(loaded.settings, expected);
        ExpectMessages(loaded, file.string(), c.messages);
        // The game only reads: the file is as it was.
        EXPECT_EQ(ReadFile(file), c.text);
    }
    fs::remove_all(folder);
}

TEST(SettingsFileTest, FilesThatCannotBeReadLeaveEveryDefault) {
    const fs::path folder = TempFolder("unreadable");
    struct Case {
        const char* name;
        fs::path file;
        bool mustExist;
        std::string message; // "" for none
        bool found;
    };
    const fs::path big = folder / "big.toml";
    {
        std::ofstream out(big);
        out << "[sound]\nvolume = 20\n" << std::string(settings::kMostSettingsBytes, '#');
    }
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
        EXPECT_EQ(loaded.settings, Settings{});
        EXPECT_EQ(loaded.found, c.found);
        if (c.message.empty()) {
            EXPECT_TRUE(loaded.messages.empty());
        } else {
            ASSERT_EQ(loaded.messages.size(), 1u);
            EXPECT_EQ(loaded.messages[0].rfind(c.message, 0), 0u) << loaded.messages[0];
        }
    }
    if (geteuid() != 0) { // root reads whatever the mode says
        const fs::path locked = folder / "locked.toml";
        std::ofstream(locked) << "[sound]\nvolume = 20\n";
        chmod(locked.c_str(), 0);
        const LoadedSettings loaded = settings::LoadSettingsFile(locked, true);
        EXPECT_EQ(loaded.settings, Settings{});
        ASSERT_EQ(loaded.messages.size(), 1u);
        EXPECT_NE(loaded.messages[0].find("cannot be read"), std::string::npos);
    }
    fs::remove_all(folder);
}

TEST(SettingsFileTest, PathFollowsTheBaseDirectoryRules) {
    struct Case {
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
    for (const Case& c : cases)
        EXPECT_EQ(settings::DefaultSettingsPath(c.xdg, c.home), fs::path(c.path))
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// Settings made at random from every field's range are written and read back unchanged.
TEST(SettingsFileTest, WrittenSettingsReadBackTheSame) {
    const fs::path folder = TempFolder("round");
    const auto& presets = settings::KeyPresets();
    for (unsigned seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        Settings s;
        s.keys = presets[seed % presets.size()].keys;
        // Swapping two keys keeps every key once.
        std::swap(s.keys[seed % 4].Fire, s.keys[(seed / 4) % 4].TurnLeft);
        s.pads = {int(seed % 5), 0, 0, 0};
        s.volume = int(seed % 101);
        s.balance = seed % 2;
        s.display = settings::DisplayMode(seed % 3);
        if (seed % 5) {
            s.windowWidth = settings::kSmallestWindowWidth + int(seed) * 37;
            s.windowHeight = settings::kSmallestWindowHeight + int(seed) * 29;
        }
        s.port = std::uint16_t(1 + seed * 327);
        s.lastHost = seed % 3 ? "host" + std::to_string(seed) + ".battle.test" : "";
        s.players = std::uint8_t(seed % 16);
        s.matchRounds = int(seed % (settings::kMostMatchRounds + 1));
        s.pilots = {settings::Pilot(seed % 4), settings::Pilot((seed / 4) % 4),
                    settings::Pilot((seed / 16) % 4), settings::Pilot::Human};
        const fs::path file = folder / "sub" / "settings.toml";
        ASSERT_EQ(settings::SaveSettingsFile(file, s), "");
        const LoadedSettings loaded = settings::LoadSettingsFile(file, true);
        EXPECT_TRUE(loaded.messages.empty()) << loaded.messages.front();
        EXPECT_EQ(loaded.settings, s);
    }
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "sub"), fs::directory_iterator{}), 1);
    fs::remove_all(folder);
}

TEST(SettingsFileTest, SavingIntoAPlaceThatCannotHoldItSaysWhyAndLeavesNothing) {
    const fs::path folder = TempFolder("save");
    // The file's name is taken by a folder: the rename fails and the old folder stays.
    fs::create_directories(folder / "settings.toml" / "inside");
    EXPECT_NE(settings::SaveSettingsFile(folder / "settings.toml", Settings{}), "");
    EXPECT_TRUE(fs::is_directory(folder / "settings.toml" / "inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
    // A folder that cannot be made.
    std::ofstream(folder / "plain") << "x";
    EXPECT_NE(settings::SaveSettingsFile(folder / "plain" / "settings.toml", Settings{}), "");
    fs::remove_all(folder);
}

} // namespace
