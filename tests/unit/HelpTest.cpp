// What the three programs say about themselves: --help and --version without any other
// argument, the keys in force in the game's help, and the script lines the replay's help and
// manual page list, each of which the reader accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ReplayCommandLine.h"
#include "app/SetupCommandLine.h"
#include "app/Version.h"
#include "replay/ReplayScript.h"
#include "settings/KeyPresets.h"

namespace {

namespace fs = std::filesystem;

// The words of a form's arguments that are neither placeholders (capitals) nor optional.
std::vector<std::string> LiteralWords(std::string_view arguments) {
    // Splits the form at white space and keeps a word when it stands outside brackets and holds a
    // lower-case letter. For "N [at T] stop" the words N, [at and T] are dropped and stop is kept.
    std::vector<std::string> literal;
    std::istringstream words{std::string(arguments)};
    // Brackets opened and not yet closed, carried from word to word, because an optional part may
    // span several words.
    int depth = 0;
    for (std::string word; words >> word;) {
        // At most one opening is counted per word, and only at its front, while closings below are
        // counted per character. A form must therefore not put two openings in one word, or the
        // depth goes below zero and the words after it are dropped.
        const bool opens = word.front() == '[';
        depth += opens ? 1 : 0;
        const bool lower = word.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
        // Tested before the closing brackets are taken off, so the last word of an optional part,
        // or one like "[now]", still counts as inside it.
        if (depth == 0 && lower) literal.push_back(word);
        for (char c : word)
            depth -= c == ']' ? 1 : 0;
    }
    return literal;
}

// A player's row of the help's key table, split at runs of two spaces or more.
std::vector<std::string> KeysOf(const std::string& help, int player) {
    // The two spaces after the number are part of the match: the cells start right behind them.
    // With wider padding the first cell would come out empty or with a leading space.
    const std::string head = "  Player " + std::to_string(player) + "  ";
    const std::size_t from = help.find(head);
    // An empty list differs from whatever keys a test expects, so a missing row fails the
    // comparison there.
    if (from == std::string::npos) return {};
    // The length is the newline's position less the start and the label. If the row is the last
    // one and has no newline, the length is huge and substr cuts it at the end of the text.
    const std::string row =
        help.substr(from + head.size(), help.find('\n', from) - from - head.size());
    std::vector<std::string> cells;
    std::size_t at = 0;
    while (at < row.size()) {
        // A single space does not end a cell, which keeps names such as "Keypad 8" whole.
        std::size_t end = row.find("  ", at);
        if (end == std::string::npos) end = row.size();
        cells.push_back(row.substr(at, end - at));
        // Jumps over the whole run of spaces. When nothing but spaces is left this gives npos,
        // which is past the row's size and ends the loop.
        at = row.find_first_not_of(' ', end);
    }
    return cells;
}

using Keys = std::vector<std::string>;

} // namespace

// Holds the table of script line forms and the parser together: a form added to one without the
// other fails here, as does an example that no longer fits its own argument pattern.
TEST(HelpTest, EveryScriptLineFormsExampleIsReadAsThatForm) {
    // With an empty table the loop below would check nothing and pass.
    ASSERT_FALSE(ScriptLineForms().empty());
    for (const ScriptLineForm& form : ScriptLineForms()) {
        SCOPED_TRACE(std::string(form.verb) + " " + std::string(form.arguments));
        EXPECT_FALSE(form.help.empty());
        const std::string example(form.example);
        // Fatal, because the search for the fixed words starts right after the verb's length.
        ASSERT_TRUE(example.starts_with(std::string(form.verb)));
        // The form's fixed words are the example's, in order.
        std::size_t at = form.verb.size();
        // Placeholders and optional parts are left out, since the example puts real values in
        // their place or may omit them.
        for (const std::string& word : LiteralWords(form.arguments)) {
            // The leading space ties the match to the start of a word. Searching on from the last
            // match is what makes the order count.
            at = example.find(" " + word, at);
            ASSERT_NE(at, std::string::npos) << "'" << word << "' is not in " << example;
            // The extra one is for the space that was matched along with the word.
            at += word.size() + 1;
        }
        // A session's lines come after its head line, as in a recording.
        const bool sessionLine = form.verb == "battle" || form.example == "session end";
        std::istringstream script((sessionLine ? "session\n" : "") + example + "\n");
        // Declared outside the macro, whose statement runs in a block of its own, so the result
        // can be looked at afterwards.
        std::vector<ReplayCommand> commands;
        ASSERT_NO_THROW(commands = ParseReplayScript(script));
        ASSERT_FALSE(commands.empty());
        // Lines are counted from 1. The last command must come from the example itself, so a
        // parser that read the head line and skipped the example would fail.
        EXPECT_EQ(commands.back().line, sessionLine ? 2 : 1);
    }
}

// Besides an unknown verb these are near misses, a capital letter and an added s, so a verb must
// match in full and in its letter case.
TEST(HelpTest, AVerbNoFormNamesIsRefused) {
    for (const std::string line : {"jump 3", "Run 3", "runs 3", "battles stop"}) {
        std::istringstream script(line + "\n");
        EXPECT_THROW(ParseReplayScript(script), ReplayScriptError) << line;
    }
}

// An empty error shows that a missing script is no mistake when help or the version is asked for.
TEST(HelpTest, HelpAndVersionGoWithoutAScript) {
    const std::vector<std::string_view> help = {"--help"}, version = {"--version"};
    EXPECT_EQ(ParseReplayCommandLine(help).error, "");
    EXPECT_TRUE(ParseReplayCommandLine(help).arguments.help);
    EXPECT_EQ(ParseReplayCommandLine(version).error, "");
    EXPECT_TRUE(ParseReplayCommandLine(version).arguments.version);
    EXPECT_EQ(ReplayVersionText(), std::string("spacebattle-replay ") + SPACEBATTLE_VERSION);
    EXPECT_EQ(SetupVersionText(), std::string("spacebattle-setup ") + SPACEBATTLE_VERSION);
}

// Runs a table of argument lists through the parser. Good lines have all their fields compared,
// bad ones just their message.
TEST(HelpTest, SetupCommandLine) {
    struct Case {
        std::vector<std::string_view> args;
        bool help, version;
        std::string settings;
        std::string error; // part of the message; "" when the arguments are good
    };
    // Covers both spellings of a value, "--settings FILE" and "--settings=FILE". A value left out
    // and an empty one give different messages, and "-h" is treated as a stray argument, not as an
    // unknown option.
    const std::vector<Case> cases = {
        {{}, false, false, "", ""},
        {{"--help"}, true, false, "", ""},
        {{"--version"}, false, true, "", ""},
        {{"--settings", "a.toml"}, false, false, "a.toml", ""},
        {{"--settings=b.toml", "--help"}, true, false, "b.toml", ""},
        {{"--settings"}, false, false, "", "--settings needs a value: FILE"},
        {{"--settings", ""}, false, false, "", "the file name is empty"},
        {{"--window"}, false, false, "", "unknown option '--window'"},
        {{"-h"}, false, false, "", "unexpected argument '-h'"},
        {{"a.toml"}, false, false, "", "unexpected argument 'a.toml'"},
        {{"--help=yes"}, false, false, "", "--help takes no value"},
    };
    for (const Case& c : cases) {
        const SetupCommandLine line = ParseSetupCommandLine(c.args);
        SCOPED_TRACE(c.args.empty() ? "no arguments" : std::string(c.args.front()));
        // The message is matched in part, so its wording around the fragment may change. What the
        // parser left in the arguments is not checked for a bad line.
        if (!c.error.empty()) {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
            continue;
        }
        EXPECT_EQ(line.error, "");
        EXPECT_EQ(line.arguments.help, c.help);
        EXPECT_EQ(line.arguments.version, c.version);
        EXPECT_EQ(line.arguments.settings, c.settings);
    }
    // An option added to the table must also turn up in the usage text.
    for (const auto& row : SetupOptionTable())
        EXPECT_NE(SetupUsageText().find(row.name), std::string::npos) << row.name;
}

// The row's cells come in the order fire, up, down, left, right. Without arguments the text falls
// back to the classic keys and says that no settings file was used.
TEST(HelpTest, UsageShowsTheKeysItIsGiven) {
    settings::KeyTable keys = settings::FindKeyPreset("laptop")->keys;
    const std::string laptop = UsageText(keys, "/home/p/settings.toml");
    EXPECT_NE(laptop.find("Keys, from /home/p/settings.toml:"), std::string::npos);
    // Player 3 fires with Ctrl (either side), Player 4 steers with [ ' ; and \.
    EXPECT_EQ(KeysOf(laptop, 3), (Keys{"Ctrl", "Up", "Down", "Left", "Right"})) << laptop;
    EXPECT_EQ(KeysOf(laptop, 4), (Keys{"Return", "[", "'", ";", "\\"})) << laptop;
    const std::string classic = UsageText();
    EXPECT_NE(classic.find("Keys, with no settings file:"), std::string::npos);
    EXPECT_EQ(KeysOf(classic, 1), (Keys{"Shift", "W", "S", "A", "D"})) << classic;
    EXPECT_EQ(KeysOf(classic, 4),
              (Keys{"Keypad +", "Keypad 8", "Keypad 5", "Keypad 4", "Keypad 6"}))
        << classic;
}

TEST(HelpTest, HelpReadsTheSettingsFileTheGameWould) {
    const fs::path folder =
        fs::temp_directory_path() /
        ("spacebattle-help-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Accepts a folder that is already there, so one left by a run that stopped early does no
    // harm.
    fs::create_directories(folder);
    const fs::path file = folder / "keys.toml";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // help reads it.
    std::ofstream(file) << "[keys.player1]\nfire = \"Space\"\n[keys.player2]\nleft = \"F\"\n";
    Options options;
    options.settings = file.string();
    const std::string help = HelpText(options);
    EXPECT_NE(help.find("Keys, from " + file.string() + ":"), std::string::npos) << help;
    // The file sets one key for each of two players. Their other four keys must stay at the
    // defaults, here W, S, A and D.
    EXPECT_EQ(KeysOf(help, 1), (Keys{"Space", "W", "S", "A", "D"})) << help;
    EXPECT_EQ(KeysOf(help, 2), (Keys{"H", "I", "K", "F", "L"})) << help;
    // A bad line keeps its default, as in the game, and the help says the file has bad lines.
    std::ofstream(file) << "[keys.player1]\nfire = \"No Such Key\"\n";
    // The same path now holds other text, so this also shows that the file is read again on each
    // call.
    const std::string bad = HelpText(options);
    EXPECT_EQ(KeysOf(bad, 1), (Keys{"Shift", "W", "S", "A", "D"})) << bad;
    EXPECT_NE(bad.find("it has bad lines"), std::string::npos) << bad;
    // No file there: the classic keys, said so.
    options.settings = (folder / "missing.toml").string();
    EXPECT_NE(HelpText(options).find("Keys, with no settings file:"), std::string::npos);
    // The checks above are not fatal, so the folder is removed even when one of them fails.
    fs::remove_all(folder);
}
