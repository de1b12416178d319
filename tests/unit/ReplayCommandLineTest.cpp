// spacebattle-replay's command line: the script, each option's value, and the same session
// rules as the game's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ReplayCommandLine.h"

namespace {

// One command line and the text its refusal must contain; the arguments are views, so the strings
// behind them must outlive the row.
struct Case {
    std::vector<std::string_view> args;
    std::string error; // part of the message; "" when the arguments are good
};

// Makes the label shown when a row fails. A space follows each argument, so an empty one shows up
// as two spaces in a row.
std::string Joined(const std::vector<std::string_view>& args) {
    std::string joined;
    for (std::string_view arg : args)
        joined += std::string(arg) + " ";
    return joined;
}

} // namespace

// Good command lines only. Each parse is checked for an empty error before its values are read,
// because an ASSERT that fails ends the test there.
TEST(ReplayCommandLineTest, ReadsTheScriptAndEveryOptionsValue) {
    // Both spellings are mixed here, "--shots=dir" and "--audio a.wav", and the script stands
    // between options, so its place must not matter.
    const std::vector<std::string_view> args = {
        "--state",      "s.jsonl", "play.replay", "--shots=dir", "--audio", "a.wav",
        "--last-frame", "f.bmp",   "--host",      "0",           "--peers", "3",
        "--players",    "1,3",     "--realtime",  "--sync-test", "16"};
    const ReplayCommandLine line = ParseReplayCommandLine(args);
    ASSERT_EQ(line.error, "");
    const ReplayArguments& a = line.arguments;
    EXPECT_EQ(a.script, "play.replay");
    EXPECT_EQ(a.state, "s.jsonl");
    EXPECT_EQ(a.shots, "dir");
    EXPECT_EQ(a.audio, "a.wav");
    EXPECT_EQ(a.lastFrame, "f.bmp");
    // Comparing with an optional tells port 0, a value that was given, from no --host at all.
    EXPECT_EQ(a.hostPort, std::optional<std::uint16_t>(0));
    EXPECT_EQ(a.peers, std::optional<int>(3));
    // Player n is bit n - 1: "1,3" sets bits 0 and 2, which makes 0b0101.
    EXPECT_EQ(a.players, 0b0101);
    EXPECT_TRUE(a.realtime);
    // 16 is the top of the accepted range; the refusals below try 17.
    EXPECT_EQ(a.syncTest, std::optional<int>(16));

    // The views point at string literals, so they stay valid after the temporary vector is gone.
    const ReplayCommandLine joining =
        ParseReplayCommandLine(std::vector<std::string_view>{"p", "--join", "host.lan:7600"});
    ASSERT_EQ(joining.error, "");
    ASSERT_TRUE(joining.arguments.join);
    EXPECT_EQ(joining.arguments.join->host, "host.lan");
    EXPECT_EQ(joining.arguments.join->port, 7600);
    EXPECT_FALSE(joining.arguments.password) << "none unless given";
    // The password is accepted when joining and when hosting, as a separate word and after "=".
    // Its space must survive, since the arguments are already split.
    for (const auto& words :
         {std::vector<std::string_view>{"p", "--join", "h", "--password", "a b"},
          std::vector<std::string_view>{"p", "--host", "0", "--password=a b"}}) {
        const ReplayCommandLine withWord = ParseReplayCommandLine(words);
        ASSERT_EQ(withWord.error, "") << Joined(words);
        EXPECT_EQ(withWord.arguments.password, std::optional<std::string>("a b")) << Joined(words);
    }
    // The option comes first here: "7600" must be taken as its value, leaving "p" as the script.
    EXPECT_EQ(ParseReplayCommandLine(std::vector<std::string_view>{"--host", "7600", "p"})
                  .arguments.hostPort,
              std::optional<std::uint16_t>(7600));
    // The one good line without a script; the refusals below show that adding a script to it is an
    // error.
    EXPECT_TRUE(ParseReplayCommandLine(std::vector<std::string_view>{"--print-buttons"})
                    .arguments.printButtons);
}

TEST(ReplayCommandLineTest, RefusesWhatTheRulesDoNotAllow) {
    // One byte over the 256 that the password's message names. The rows below hold views of these
    // two strings, so both must be declared before the table and live as long as it does.
    const std::string tooLongWord(257, 'w');
    const std::string tooLongName(33, 'x');
    // Rows that hit an option's own value check first satisfy what the option depends on: "--peers
    // 5" comes with "--host 0", so the refusal is about the 5 and not about a missing host. For
    // --sync-test, 0 and 17 lie just outside the range, and "8x" must not pass as 8.
    const std::vector<Case> cases = {
        {{}, "no script"},
        {{"a", "b"}, "unexpected argument 'b'"},
        {{"a", "--state"}, "needs a value"},
        {{"a", "--nonsense"}, "unknown option"},
        {{"a", "-x"}, "unexpected argument"},
        {{"a", "--host", "7000", "--join", "h"}, "exclude each other"},
        {{"a", "--players", "2"}, "needs --host or --join"},
        {{"a", "--peers", "2"}, "--peers needs --host"},
        {{"a", "--join", "h", "--peers", "2"}, "--peers needs --host"},
        {{"a", "--realtime"}, "--realtime needs"},
        {{"a", "--host", "70000"}, "not a port"},
        {{"a", "--host", "0", "--peers", "5"}, "not a number of machines"},
        {{"a", "--join", "[::1]:7600"}, "IPv6"},
        {{"a", "--print-buttons"}, "goes alone"},
        {{"a", "--state", ""}, "empty"},
        {{"a", "--sync-test", "0"}, "not a number of ticks from 1 to 16"},
        {{"a", "--sync-test", "17"}, "not a number of ticks from 1 to 16"},
        {{"a", "--sync-test", "-1"}, "not a number of ticks from 1 to 16"},
        {{"a", "--sync-test", "8x"}, "not a number of ticks from 1 to 16"},
        {{"a", "--sync-test"}, "needs a value"},
        {{"a", "--password", "w"}, "--password needs --host or --join"},
        {{"a", "--host", "0", "--password", ""}, "empty"},
        {{"a", "--host", "0", "--password"}, "needs a value"},
        {{"a", "--join", "h", "--password", tooLongWord}, "longer than 256 bytes"},
        {{"a", "--name", "den"}, "--name needs --host"},
        {{"a", "--join", "h", "--name", "den"}, "--name needs --host"},
        {{"a", "--host", "0", "--name", "my den"}, "not a session name"},
        {{"a", "--host", "0", "--name", ""}, "not a session name"},
        {{"a", "--host", "0", "--name", tooLongName}, "not a session name"},
        {{"a", "--discovery-port", "9000"}, "--discovery-port needs --host"},
        {{"a", "--host", "0", "--discovery-port", "70000"}, "not a port"},
    };
    for (const Case& c : cases) {
        const ReplayCommandLine line = ParseReplayCommandLine(c.args);
        // Looks for a part of the message, so its wording around that part may change. A row here
        // needs a non-empty text, because an empty one is found in any string.
        EXPECT_NE(line.error.find(c.error), std::string::npos)
            << Joined(c.args) << ": " << line.error;
    }
    // Every option of the table is in the usage.
    const std::string usage = ReplayUsageText();
    // Walks the table itself, so a newly added option is checked without a change here.
    for (const auto& row : ReplayOptionTable())
        EXPECT_NE(usage.find(row.name), std::string::npos) << row.name;
}

// Covers good and refused lines in one table; the error column decides which checks a row gets.
TEST(ReplayCommandLineTest, MatchRulesAsInTheGame) {
    struct RulesCase {
        std::vector<std::string_view> args;
        int rounds;
        int seconds;
        PilotSeats seats;
        std::string error; // part of the message; "" when good
    };
    constexpr auto H = PilotLevel::Human;
    constexpr auto O = PilotLevel::None;
    // An explicit --round-seconds 0 must stay 0 in a match and not turn into the default. Seats
    // that --pilots does not name stay Human, and its entries may come in any order:
    // "3:none,1:hard" gives Hard, Human, None, Human.
    const std::vector<RulesCase> cases = {
        {{"a"}, 0, 0, {}, ""},
        {{"a", "--match", "3"}, 3, BattleRules::kDefaultRoundSeconds, {}, ""},
        {{"a", "--match", "3", "--round-seconds", "20"}, 3, 20, {}, ""},
        {{"a", "--round-seconds=0", "--match=2"}, 2, 0, {}, ""},
        {{"a", "--round-seconds", "20"}, 0, 0, {}, ""}, // no match: no limit to keep
        {{"a", "--pilots", "3:none,1:hard"}, 0, 0, {PilotLevel::Hard, H, O, H}, ""},
        {{"a", "--round-seconds", "1000"}, 0, 0, {}, "not a number of seconds from 0 to 999"},
        {{"a", "--round-seconds", "x"}, 0, 0, {}, "not a number of seconds from 0 to 999"},
        {{"a", "--round-seconds"}, 0, 0, {}, "needs a value"},
        {{"a", "--pilots", "1:none,2:none,3:none,4:none"}, 0, 0, {}, "every seat is empty"},
        {{"a", "--join", "h", "--round-seconds", "5"}, 0, 0, {}, "the host's to choose"},
    };
    for (const RulesCase& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const ReplayCommandLine line = ParseReplayCommandLine(c.args);
        // A refused line is checked for its message only; the rounds, seconds and seats in its row
        // are fillers that are not compared.
        if (!c.error.empty()) {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
            continue;
        }
        // Stops the whole test at a good row that was refused, as the rules of such a line would
        // say nothing.
        ASSERT_EQ(line.error, "");
        EXPECT_EQ(line.arguments.rules.RoundsToWin, c.rounds);
        EXPECT_EQ(line.arguments.rules.RoundSeconds, c.seconds);
        EXPECT_EQ(line.arguments.rules.Seats, c.seats);
    }
}
