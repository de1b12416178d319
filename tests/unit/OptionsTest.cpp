// The command-line parser: a sample table exercises every kind of value, the game's own table
// the actions main() takes.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Version.h"
#include "net/Packet.h"

namespace {

// Runs fixed argument lists through the command-line parser and compares what comes out with
// tables of expected results. The first tests give ParseArguments a three-row table of their own,
// so the general parsing rules are checked apart from the game's options. The later ones call
// ParseCommandLine, which yields an action, an error text and the options. Where a settings file
// also has a say, those options go on with a Settings object to ChosenScreen, ChosenSession or
// ChosenRules, and the merged result is compared. Each case parses afresh and fills its own
// Settings, so the order of cases and tests does not matter.
struct Sample {
    bool flag = false;
    std::string file;
    std::optional<long> port; // set, maybe to 0, when --port was given
};

// Each row ends in a function that stores the value and returns an error text, where an empty
// string means the value was accepted. The parser puts the option's name and a colon before that
// text, so a row words only the complaint: "'0' is not a port (1 to 65535)" comes out as "--port:
// '0' is not a port (1 to 65535)".
const std::array<OptionRow<Sample>, 3> kSampleTable{{
    {"--flag", OptionValue::None, "", "a flag",
     [](Sample& s, std::optional<std::string_view>) {
         s.flag = true;
         return std::string();
     }},
    {"--file", OptionValue::Required, "FILE", "a file",
     [](Sample& s, std::optional<std::string_view> v) {
         // The value is dereferenced without a check because the row is marked Required: "--file"
         // with nothing after it must end in "--file needs a value: FILE" before this function
         // could use a missing value.
         s.file = std::string(*v);
         return std::string();
     }},
    {"--port", OptionValue::Optional, "PORT", "a port",
     [](Sample& s, std::optional<std::string_view> v) {
         // An optional value that was left out arrives as nullopt, which differs from an empty
         // one. A bare "--port" stores 0, while "--port=" arrives as "" and falls through to the
         // number check, which refuses it.
         if (!v) {
             s.port = 0;
             return std::string();
         }
         // The result is empty when the text is not wholly a number in the range, so the port
         // itself tells success from failure on the next line. "7777" is stored, "65536" is out of
         // range, and "77x" is refused for its tail instead of being read as 77.
         s.port = ParseNumberInRange(*v, 1, 65535);
         return s.port ? std::string() : "'" + std::string(*v) + "' is not a port (1 to 65535)";
     }},
}};

// The expected flag, file and port count only when error is empty. In rows that expect an error
// they are not compared, so the parser is free to have stored earlier options before it stopped.
struct SampleCase {
    std::vector<std::string_view> args;
    bool flag;
    std::string file;
    std::optional<long> port;
    std::string error; // "" when the arguments are good
};

TEST(OptionParserTest, ReadsEachKindOfValueAndRejectsBadArguments) {
    // The rows pin how a value is found. A required value takes the next argument whatever it
    // looks like, so "--file --flag" reads a file called "--flag" and leaves the flag unset. An
    // optional value stops at the next option, so "--port --flag" gives port 0 and sets the flag.
    // Option names must match in full: "--flagx" is unknown although "--flag" exists.
    const std::vector<SampleCase> cases = {
        {{}, false, "", std::nullopt, ""},
        {{"--flag"}, true, "", std::nullopt, ""},
        {{"--file", "a.rec"}, false, "a.rec", std::nullopt, ""},
        {{"--file=a.rec", "--flag"}, true, "a.rec", std::nullopt, ""},
        {{"--file", "--flag"},
         false,
         "--flag",
         std::nullopt,
         ""}, // a required value is taken as is
        {{"--port"}, false, "", 0, ""},
        {{"--port", "7777"}, false, "", 7777, ""},
        {{"--port=7777"}, false, "", 7777, ""},
        {{"--port", "--flag"}, true, "", 0, ""}, // an optional value never swallows an option
        {{"--file"}, false, "", std::nullopt, "--file needs a value: FILE"},
        {{"--port", "0"}, false, "", std::nullopt, "--port: '0' is not a port (1 to 65535)"},
        {{"--port", "65536"},
         false,
         "",
         std::nullopt,
         "--port: '65536' is not a port (1 to 65535)"},
        {{"--port=77x"}, false, "", std::nullopt, "--port: '77x' is not a port (1 to 65535)"},
        {{"--port="}, false, "", std::nullopt, "--port: '' is not a port (1 to 65535)"},
        {{"--flag=yes"}, true, "", std::nullopt, "--flag takes no value"},
        {{"--colour"}, false, "", std::nullopt, "unknown option '--colour'"},
        {{"--colour=red"}, false, "", std::nullopt, "unknown option '--colour'"},
        {{"-f"}, false, "", std::nullopt, "unexpected argument '-f'"},
        {{"--"}, false, "", std::nullopt, "unexpected argument '--'"},
        {{"level2"}, false, "", std::nullopt, "unexpected argument 'level2'"},
        {{"--flag", "--flagx"}, true, "", std::nullopt, "unknown option '--flagx'"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (auto arg : c.args)
            joined += std::string(arg) + " ";
        // The trace is added to a failure message raised inside this pass of the loop, which is
        // how a failing row is told from its neighbours.
        SCOPED_TRACE("args: " + joined);
        const auto parsed = ParseArguments<Sample>(kSampleTable, c.args);
        // Compared in full, so the wording of the parser's messages is part of what this test
        // fixes. The game's own messages further down are matched only by a part of their text.
        EXPECT_EQ(parsed.error, c.error);
        if (!c.error.empty()) continue;
        EXPECT_EQ(parsed.values.flag, c.flag);
        EXPECT_EQ(parsed.values.file, c.file);
        EXPECT_EQ(parsed.values.port, c.port);
    }
}

// The help column starts two spaces after the longest left part. "--port [PORT]" has 13
// characters, so help begins 15 characters after the indent and "--flag", with 6, is followed by 9
// spaces. Square brackets mark a value that may be left out. A longer row in the sample table
// would shift the padding of all three lines.
TEST(OptionParserTest, UsageListsEveryRowWithItsValueAndHelpAligned) {
    EXPECT_EQ(FormatOptionRows<Sample>(kSampleTable), "  --flag         a flag\n"
                                                      "  --file FILE    a file\n"
                                                      "  --port [PORT]  a port\n");
}

struct LineCase {
    std::vector<std::string_view> args;
    CommandLineAction action;
};

// The rows set an order of precedence: an error beats a request for help, and help beats the
// version. "--help --nonsense" therefore fails although help came first, which means parsing goes
// on after "--help" has been read.
TEST(CommandLineTest, HelpVersionAndErrorsChooseWhatMainDoes) {
    const std::vector<LineCase> cases = {
        {{}, CommandLineAction::Play},
        {{"--help"}, CommandLineAction::ShowHelp},
        {{"--version"}, CommandLineAction::ShowVersion},
        {{"--version", "--help"}, CommandLineAction::ShowHelp},
        {{"--help", "--nonsense"}, CommandLineAction::Fail},
        {{"--nonsense"}, CommandLineAction::Fail},
        {{"-h"}, CommandLineAction::Fail},
        {{"--help=me"}, CommandLineAction::Fail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no args" : std::string(c.args.front()));
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action);
        // Checks both directions: a failing line must carry a message to show, and a line that
        // does not fail must carry none.
        EXPECT_EQ(line.error.empty(), c.action != CommandLineAction::Fail);
    }
}

// Covers which options may stand together. "--find" goes with neither "--host" nor "--join", and
// "--name" needs "--host", so "--join h --name den" is refused too. "--find --help" shows help,
// since the optional target does not take an option as its value.
TEST(CommandLineTest, FindAndNameKeepTheirValuesAndFollowTheirRules) {
    struct Case {
        std::vector<std::string_view> args;
        CommandLineAction action;
        std::string found; // the error's words, or the find target
    };
    // Used as a name refused for its length alone, as its characters are ordinary letters. The two
    // rows before it are refused for a space and for a control character.
    const std::string tooLong(33, 'x');
    const std::vector<Case> cases = {
        {{"--find"}, CommandLineAction::Find, ""},
        {{"--find", "127.255.255.255"}, CommandLineAction::Find, "127.255.255.255"},
        {{"--find=127.0.0.1:9000"}, CommandLineAction::Find, "127.0.0.1:9000"},
        {{"--find", "--help"}, CommandLineAction::ShowHelp, ""},
        {{"--find", "den.example"}, CommandLineAction::Fail, "not an IPv4 address"},
        {{"--find", "127.0.0.1:0"}, CommandLineAction::Fail, "not a port"},
        {{"--find", "--host"}, CommandLineAction::Fail, "--find goes without"},
        {{"--find", "--join", "h"}, CommandLineAction::Fail, "--find goes without"},
        {{"--host", "--name", "den"}, CommandLineAction::Play, ""},
        {{"--name", "den"}, CommandLineAction::Fail, "--name needs --host"},
        {{"--join", "h", "--name", "den"}, CommandLineAction::Fail, "--name needs --host"},
        {{"--host", "--name", "my den"}, CommandLineAction::Fail, "not a session name"},
        {{"--host", "--name", "den\x01"}, CommandLineAction::Fail, "not a session name"},
        {{"--host", "--name", tooLong}, CommandLineAction::Fail, "not a session name"},
    };
    for (const Case& c : cases) {
        // back() needs at least one argument, so a row with an empty list must not be added here
        // without a guard like the one other loops use.
        SCOPED_TRACE(std::string(c.args.back()));
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << line.error;
        if (c.action == CommandLineAction::Fail) {
            EXPECT_NE(line.error.find(c.found), std::string::npos) << line.error;
        }
        if (c.action == CommandLineAction::Find) {
            // value_or makes a missing target and an empty one compare alike, so the bare "--find"
            // row accepts either.
            EXPECT_EQ(line.options.findTarget.value_or(""), c.found);
        }
    }
    // The name reaches the session, over the settings file's.
    settings::Settings chosen;
    // Gives the file a name of its own, so the two lookups below can tell the sources apart: "den"
    // must win when the command line has a name, and "attic" must show through when it has none.
    chosen.sessionName = "attic";
    const std::vector<std::string_view> named{"--host", "--name", "den"}, bare{"--host"};
    const auto fromLine = ChosenSession(ParseCommandLine(named).options, chosen);
    const auto fromFile = ChosenSession(ParseCommandLine(bare).options, chosen);
    // std::get throws if the result holds an error text instead of a session, which gtest reports
    // as a failure of this test.
    EXPECT_EQ(std::get<std::optional<SessionChoice>>(fromLine)->name, "den");
    EXPECT_EQ(std::get<std::optional<SessionChoice>>(fromFile)->name, "attic");
}

TEST(CommandLineTest, ReadsArgvAfterTheProgramName) {
    // The program name is chosen to look like an option. With a count of 1 the answer must be
    // Play; had argv[0] been read, it would be ShowVersion. The count also bounds the reading, as
    // "--help" sits in the array during that first call but must have no effect.
    const char* argv[] = {"--version", "--help"}; // argv[0] is the program, never an option
    EXPECT_EQ(ParseCommandLine(1, argv).action, CommandLineAction::Play);
    EXPECT_EQ(ParseCommandLine(2, argv).action, CommandLineAction::ShowHelp);
}

TEST(CommandLineTest, UsageShowsEveryOptionTheKeysAndTheSettingsFile) {
    const std::string usage = UsageText();
    // Walks the real option table, so a newly added option is checked here without touching the
    // test.
    for (const auto& row : OptionTable())
        EXPECT_NE(usage.find(row.name), std::string::npos);
    EXPECT_NE(usage.find("Player 4  Keypad +"), std::string::npos);
    EXPECT_NE(usage.find("spacebattle/settings.toml"), std::string::npos);
    // The version is written out in full, so raising the program's version means changing this
    // line as well.
    EXPECT_EQ(VersionText(), "spacebattle 1.0.0");
}

} // namespace

struct ScreenCase {
    std::vector<std::string_view> args;
    ScreenRequest screen;
    // True when parsing must end in Fail; the screen is then not compared.
    bool fails;
};

TEST(CommandLineTest, RecordNamesTheFileTheGameIsWrittenTo) {
    const struct {
        std::vector<std::string_view> args;
        const char* file;
        bool fails;
    } cases[] = {
        {{}, "", false},
        {{"--record", "bug.replay"}, "bug.replay", false},
        {{"--record=bug.replay"}, "bug.replay", false},
        {{"--record"}, "", true},
        {{"--record="}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no args" : std::string(c.args.back()));
        const CommandLine line = ParseCommandLine(c.args);
        // Comparing two truth values catches both mistakes, a bad line let through and a good one
        // refused. The parser's message is printed in the second case to say why.
        EXPECT_EQ(line.action == CommandLineAction::Fail, c.fails) << line.error;
        if (!c.fails) {
            // Without the option the file name is empty. Since "--record=" is refused, an empty
            // name can only mean that no recording was asked for.
            EXPECT_EQ(line.options.record, c.file);
        }
    }
}

// ModeChange is what a line without screen options yields. "--fullscreen" needs its value, and
// "exclusive" is refused while "desktop" is accepted in either spelling, with "=" or as the next
// argument.
TEST(CommandLineTest, WindowAndDesktopFullScreenChooseHowTheScreenIsTaken) {
    const std::vector<ScreenCase> cases = {
        {{}, ScreenRequest::ModeChange, false},
        {{"--window"}, ScreenRequest::Window, false},
        {{"--fullscreen=desktop"}, ScreenRequest::Desktop, false},
        {{"--fullscreen", "desktop"}, ScreenRequest::Desktop, false},
        {{"--fullscreen"}, ScreenRequest::ModeChange, true},
        {{"--fullscreen=exclusive"}, ScreenRequest::ModeChange, true},
        {{"--window=1"}, ScreenRequest::ModeChange, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no args" : std::string(c.args.back()));
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.action == CommandLineAction::Fail, c.fails) << line.error;
        if (!c.fails) {
            EXPECT_EQ(line.options.screen, c.screen);
        }
    }
}

TEST(CommandLineTest, SettingsNamesTheFileReadInsteadOfTheUsualOne) {
    const struct {
        std::vector<std::string_view> args;
        const char* file;
        bool fails;
    } cases[] = {
        {{}, "", false},
        {{"--settings", "mine.toml"}, "mine.toml", false},
        {{"--settings=mine.toml", "--window"}, "mine.toml", false},
        {{"--settings"}, "", true},
        {{"--settings="}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no args" : std::string(c.args.front()));
        const CommandLine line = ParseCommandLine(c.args);
        // As with the recording, an empty file name given on purpose is an error, so that an empty
        // setting can stand for the usual file.
        EXPECT_EQ(line.action == CommandLineAction::Fail, c.fails) << line.error;
        if (!c.fails) {
            EXPECT_EQ(line.options.settings, c.file);
        }
    }
}

TEST(CommandLineTest, ScreenOptionsGoOverTheSettingsFilesDisplay) {
    using settings::DisplayMode;
    // Each row pairs a command line with the file's display mode and gives the start that must
    // win. The first three rows have no option, so the file decides; in the others the option
    // decides whatever the file says.
    const struct {
        std::vector<std::string_view> args;
        DisplayMode file;
        ScreenStart start;
    } cases[] = {
        {{}, DisplayMode::Classic, ScreenStart::ModeChange},
        {{}, DisplayMode::Window, ScreenStart::Window},
        {{}, DisplayMode::Desktop, ScreenStart::Desktop},
        {{"--window"}, DisplayMode::Classic, ScreenStart::Window},
        {{"--window"}, DisplayMode::Desktop, ScreenStart::Window},
        {{"--fullscreen=desktop"}, DisplayMode::Window, ScreenStart::Desktop},
        {{"--fullscreen=desktop"}, DisplayMode::Classic, ScreenStart::Desktop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.args.empty() ? "no args" : c.args.front()) + " over " +
                     settings::DisplayModeName(c.file));
        settings::Settings chosen;
        chosen.display = c.file;
        // A line without screen options parses as ScreenRequest::ModeChange, yet a file asking for
        // Window must still open a window. That request therefore means "nothing chosen" here and
        // gives way to the file.
        EXPECT_EQ(ChosenScreen(ParseCommandLine(c.args).options, chosen), c.start);
    }
}

TEST(CommandLineTest, SessionOptionsKeepTheirValuesAndFollowTheirRules) {
    struct Case {
        std::vector<std::string_view> args;
        bool host;
        // Empty when "--host" came without a port, which leaves the choice to the settings file
        // later on. A port of 0 is refused, so it cannot be used to say the same.
        std::optional<std::uint16_t> hostPort;
        bool join;
        // A bare "--join" sets join but leaves this empty, so the two are checked separately.
        std::optional<std::string> joinHost;
        std::uint16_t joinPort; // 0: none given
        // One bit for each player, with player 1 in the lowest: "4,1" sets bits 3 and 0, giving
        // 0b1001, and "3" gives 0b0100. The order of the list does not matter, and 0 means no
        // players were named.
        std::uint8_t players;
        std::string error; // part of the message; "" when the arguments are good
    };
    const std::vector<Case> cases = {
        {{"--host"}, true, {}, false, {}, 0, 0, ""},
        {{"--host", "7600"}, true, 7600, false, {}, 0, 0, ""},
        {{"--host=1"}, true, 1, false, {}, 0, 0, ""},
        {{"--host", "65535", "--players", "4,1"}, true, 65535, false, {}, 0, 0b1001, ""},
        {{"--host", "--players", "3"}, true, {}, false, {}, 0, 0b0100, ""},
        {{"--join", "battle.test"}, false, {}, true, "battle.test", 0, 0, ""},
        {{"--join=10.0.0.2:7000", "--players=2"}, false, {}, true, "10.0.0.2", 7000, 0b0010, ""},
        {{"--join"}, false, {}, true, {}, 0, 0, ""},
        {{"--join", "--players", "2,3"}, false, {}, true, {}, 0, 0b0110, ""},
        {{"--join", "[::1]:7600"}, false, {}, false, {}, 0, 0, "IPv6"},
        {{"--join", "::1"}, false, {}, false, {}, 0, 0, "IPv6"},
        {{"--join=a:"}, false, {}, false, {}, 0, 0, "empty port"},
        {{"--host", "0"}, false, {}, false, {}, 0, 0, "not a port"},
        {{"--host", "65536"}, false, {}, false, {}, 0, 0, "not a port"},
        {{"--host", "--join", "a"}, false, {}, false, {}, 0, 0, "exclude each other"},
        {{"--join", "--host"}, false, {}, false, {}, 0, 0, "exclude each other"},
        {{"--join", "a", "--host", "7000"}, false, {}, false, {}, 0, 0, "exclude each other"},
        {{"--players", "2"}, false, {}, false, {}, 0, 0, "needs --host or --join"},
        {{"--players", "5", "--host"}, false, {}, false, {}, 0, 0, "not a list of players"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (std::string_view arg : c.args)
            joined += std::string(arg) + " ";
        SCOPED_TRACE("args: " + joined);
        const CommandLine line = ParseCommandLine(c.args);
        if (!c.error.empty()) {
            EXPECT_EQ(line.action, CommandLineAction::Fail);
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
            continue;
        }
        // ASSERT leaves the whole test at the first failure, so later rows do not run. The options
        // of a line that failed to parse would tell nothing.
        ASSERT_EQ(line.action, CommandLineAction::Play) << line.error;
        EXPECT_EQ(line.options.host, c.host);
        EXPECT_EQ(line.options.hostPort, c.hostPort);
        EXPECT_EQ(line.options.join, c.join);
        EXPECT_EQ(line.options.joinAddress.has_value(), c.joinHost.has_value());
        // The line above already reports an address present on one side only. This guard keeps
        // such a mismatch from dereferencing an empty optional.
        if (c.joinHost && line.options.joinAddress) {
            EXPECT_EQ(line.options.joinAddress->host, *c.joinHost);
            EXPECT_EQ(line.options.joinAddress->port, c.joinPort);
        }
        EXPECT_EQ(line.options.players, c.players);
    }
}

// What the command line leaves out of a session comes from the settings file's [network].
TEST(CommandLineTest, SessionsTakeWhatTheCommandLineLeavesFromTheSettingsFile) {
    struct File {
        std::uint16_t port;
        const char* host;
        std::uint8_t players;
    };
    struct Case {
        std::vector<std::string_view> args;
        File file;
        // session tells whether a session is chosen, and host whether it is hosted or joined.
        // Without a session the columns from host to players are not compared.
        bool session, host;
        std::string hostName;
        std::uint16_t port;
        std::uint8_t players;
        std::string error; // part of the message; "" when a session, or none, is chosen
    };
    const File none{7493, "", 0};
    // 0b0101 stands for players 1 and 3. The port and host differ from those in the rows'
    // arguments, so a value taken from the wrong source shows up.
    const File mine{7611, "192.168.1.20", 0b0101};
    // The host text carries a port of its own, which must beat the file's separate one: a bare
    // "--join" goes to lan.box on 7000, not 7611.
    const File withPort{7611, "lan.box:7000", 0};
    const std::vector<Case> cases = {
        {{}, mine, false, false, "", 0, 0, ""}, // a game on its own uses none of it
        {{"--window"}, mine, false, false, "", 0, 0, ""},
        {{"--host"}, none, true, true, "", 7493, 0, ""},
        {{"--host"}, mine, true, true, "", 7611, 0b0101, ""},
        {{"--host", "7600"}, mine, true, true, "", 7600, 0b0101, ""},
        {{"--host", "--players", "2"}, mine, true, true, "", 7611, 0b0010, ""},
        {{"--join"}, mine, true, false, "192.168.1.20", 7611, 0b0101, ""},
        {{"--join"}, withPort, true, false, "lan.box", 7000, 0, ""},
        {{"--join", "other.lan"}, mine, true, false, "other.lan", 7611, 0b0101, ""},
        {{"--join", "other.lan:7001", "--players", "1"},
         mine,
         true,
         false,
         "other.lan",
         7001,
         0b0001,
         ""},
        {{"--join"}, none, false, false, "", 0, 0, "--join needs a host"},
        {{"--join", "--players", "2"}, none, false, false, "", 0, 0, "[network] host"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (std::string_view arg : c.args)
            joined += std::string(arg) + " ";
        SCOPED_TRACE("args: " + joined + "file host " + c.file.host);
        const CommandLine line = ParseCommandLine(c.args);
        // A bare "--join" is a good command line even when the file names no host. The lack is
        // noticed only when options and settings are brought together, so the error rows must pass
        // this check as well.
        ASSERT_EQ(line.action, CommandLineAction::Play) << line.error;
        settings::Settings chosen;
        chosen.port = c.file.port;
        chosen.lastHost = c.file.host;
        chosen.players = c.file.players;
        const auto result = ChosenSession(line.options, chosen);
        if (!c.error.empty()) {
            ASSERT_TRUE(std::holds_alternative<std::string>(result));
            EXPECT_NE(std::get<std::string>(result).find(c.error), std::string::npos)
                << std::get<std::string>(result);
            continue;
        }
        // The streamed std::get runs only when the assertion fails, which is when the result holds
        // the error text. On success it is not evaluated and so cannot throw.
        ASSERT_TRUE(std::holds_alternative<std::optional<SessionChoice>>(result))
            << std::get<std::string>(result);
        const auto& session = std::get<std::optional<SessionChoice>>(result);
        ASSERT_EQ(session.has_value(), c.session);
        if (!session) continue;
        EXPECT_EQ(session->host, c.host);
        EXPECT_EQ(session->hostName, c.hostName);
        EXPECT_EQ(session->port, c.port);
        EXPECT_EQ(session->players, c.players);
    }
}

TEST(CommandLineTest, MatchAndPilotsGoOverTheSettingsFiles) {
    using Pilot = PilotLevel;
    // The first columns are what goes in and the later ones what the rules must hold. Rows that
    // stop early use the defaults below: 90 seconds in the file, no time limit in the rules, and
    // people in the other seats.
    struct Case {
        std::vector<std::string_view> args;
        int fileRounds;
        Pilot fileSeat3;
        int rounds;
        PilotLevel seat3, seat4;
        int fileSeconds = 90;            // the file's round_seconds (its default when not written)
        int seconds = 0;                 // the rules' time limit
        Pilot fileOthers = Pilot::Human; // the file's seats 1, 2 and 4
    };
    constexpr auto H = PilotLevel::Human;
    constexpr auto O = PilotLevel::None;
    // Three things are easy to miss in these rows. "--pilots" replaces the file's seats as a
    // whole, so "4:hard" over a file with seat 3 Easy puts a Human back in seat 3. Values in the
    // file that are too large are cut to the limit and not refused, as with 500 rounds or 5000
    // seconds. A time limit needs a match, so "--round-seconds 30" with no rounds gives 0.
    const Case cases[] = {
        {{}, 0, Pilot::Human, 0, H, H}, // the plain game
        {{}, 3, Pilot::Easy, 3, PilotLevel::Easy, H, 90, 90},
        {{"--match", "5"}, 3, Pilot::Easy, 5, PilotLevel::Easy, H, 90, 90},
        {{"--pilots", "4:hard"}, 3, Pilot::Easy, 3, H, PilotLevel::Hard, 90, 90},
        {{}, 500, Pilot::Hard, BattleRules::kMostRoundsToWin, PilotLevel::Hard, H, 90, 90},
        // The host's file chooses for its session; a joiner plays by what the host sends.
        {{"--host"}, 3, Pilot::Easy, 3, PilotLevel::Easy, H, 90, 90},
        {{"--join", "battle.test"}, 3, Pilot::Easy, 0, H, H, 45, 0},
        // The round time limit: the option over the file, the file over the default; none
        // outside a match.
        {{}, 2, Pilot::Human, 2, H, H, 45, 45},
        {{}, 2, Pilot::Human, 2, H, H, 0, 0},
        {{}, 2, Pilot::Human, 2, H, H, 5000, BattleRules::kMostRoundSeconds},
        {{"--round-seconds", "30"}, 2, Pilot::Human, 2, H, H, 45, 30},
        {{"--round-seconds", "0"}, 2, Pilot::Human, 2, H, H, 45, 0},
        {{"--match", "1", "--round-seconds", "12"}, 0, Pilot::Human, 1, H, H, 45, 12},
        {{"--round-seconds", "30"}, 0, Pilot::Easy, 0, PilotLevel::Easy, H, 45, 0},
        {{}, 0, Pilot::Human, 0, H, H, 45, 0},
        // Empty seats from the file or the command line; every seat empty is nobody's battle,
        // and the seats stay the players'.
        {{}, 0, Pilot::None, 0, O, H},
        {{"--pilots", "3:none,4:none"}, 0, Pilot::Hard, 0, O, O},
        {{}, 2, Pilot::None, 2, O, O, 90, 90, Pilot::None},
        {{}, 2, Pilot::Easy, 2, PilotLevel::Easy, O, 90, 90, Pilot::None},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (auto arg : c.args)
            joined += std::string(arg) + " ";
        SCOPED_TRACE(joined + "/ file rounds " + std::to_string(c.fileRounds) + ", seconds " +
                     std::to_string(c.fileSeconds));
        const CommandLine line = ParseCommandLine(c.args);
        ASSERT_EQ(line.action, CommandLineAction::Play) << line.error;
        settings::Settings chosen;
        chosen.matchRounds = c.fileRounds;
        chosen.roundSeconds = c.fileSeconds;
        // The array runs from seat 1 to seat 4, so fileSeat3 goes third and fileOthers fills the
        // rest. The rules are asked by seat number below, where Seat(3) is the third entry.
        chosen.pilots = {c.fileOthers, c.fileOthers, c.fileSeat3, c.fileOthers};
        const BattleRules rules = ChosenRules(line.options, chosen);
        EXPECT_EQ(int(rules.RoundsToWin), c.rounds);
        EXPECT_EQ(int(rules.RoundSeconds), c.seconds);
        // When the file empties all four seats, the seats fall back to their default value instead
        // of the None the row lists, so they are compared here and the seat checks skipped. The
        // rounds and the time limit still come from the file and have been checked above.
        if (c.fileOthers == Pilot::None && c.fileSeat3 == Pilot::None) {
            EXPECT_EQ(rules.Seats, PilotSeats{});
            continue;
        }
        EXPECT_EQ(rules.Seat(3), c.seat3);
        EXPECT_EQ(rules.Seat(4), c.seat4);
    }
}

// --password goes over the settings file's word, hosting and joining alike; a bad one is
// refused without being quoted back.
TEST(CommandLineTest, APasswordComesFromTheCommandLineElseTheSettingsFile) {
    // The longest password accepted and, below, one byte more, so both sides of the limit are
    // tried. The lengths follow the constant, but the expected message spells out 256 and must be
    // changed with it.
    const std::string longest(net::kLongestPassword, 'w');
    const std::string tooLong(net::kLongestPassword + 1, 'w');
    struct Case {
        std::vector<std::string_view> args;
        std::string fileWord;
        std::string password; // the session's
        std::string error;    // part of the message; "" when the arguments are good
    };
    const std::vector<Case> cases = {
        {{"--host"}, "", "", ""},
        {{"--host"}, "from file", "from file", ""},
        {{"--host", "--password", "given"}, "from file", "given", ""},
        {{"--join", "a", "--password=given here"}, "", "given here", ""},
        {{"--join", "a"}, "from file", "from file", ""},
        {{"--join", "a", "--password", " Spaced "}, "", " Spaced ", ""},
        {{"--host", "--password", longest}, "", longest, ""},
        {{"--host", "--password", tooLong}, "", "", "longer than 256 bytes"},
        {{"--host", "--password", ""}, "", "", "empty"},
        {{"--host", "--password"}, "", "", "needs a value"},
        {{"--password", "given"}, "", "", "--password needs --host or --join"},
    };
    for (const Case& c : cases) {
        std::string joined;
        // Arguments are cut to 20 characters for the trace, which keeps the very long passwords
        // from flooding a failure message.
        for (std::string_view arg : c.args)
            joined += std::string(arg.substr(0, 20)) + " ";
        SCOPED_TRACE("args: " + joined);
        const CommandLine line = ParseCommandLine(c.args);
        if (!c.error.empty()) {
            EXPECT_EQ(line.action, CommandLineAction::Fail);
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
            // These two searches run for each row that expects an error. The long password is made
            // of "w" alone and the last row's is "given", so either would be found if the message
            // repeated it. A message worded with "given" for another reason would fail here too.
            EXPECT_EQ(line.error.find("www"), std::string::npos) << "the word is not quoted";
            EXPECT_EQ(line.error.find("given"), std::string::npos) << "the word is not quoted";
            continue;
        }
        ASSERT_EQ(line.action, CommandLineAction::Play) << line.error;
        settings::Settings chosen;
        chosen.lastHost = "a";
        chosen.password = c.fileWord;
        const auto result = ChosenSession(line.options, chosen);
        ASSERT_TRUE(std::holds_alternative<std::optional<SessionChoice>>(result));
        const auto& session = std::get<std::optional<SessionChoice>>(result);
        ASSERT_TRUE(session);
        // The word is compared exactly, so " Spaced " must keep its blanks at both ends. The
        // file's word counts only when the option is absent; an empty "--password" is an error and
        // not a way to switch the file's word off.
        EXPECT_EQ(session->password, c.password);
    }
}
