// The battle's rules as values: read from the command line and from a script's `rules` line,
// written back, and carried in two bytes; anything from outside that is not a rule is refused
// with a message.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "game/BattleRules.h"
#include "replay/ReplayScript.h"

namespace {

constexpr auto H = PilotLevel::Human;
constexpr auto E = PilotLevel::Easy;
constexpr auto N = PilotLevel::Normal;
constexpr auto D = PilotLevel::Hard;

struct RulesCase {
    std::vector<std::string_view> args;
    std::uint8_t rounds;
    PilotSeats seats;
    std::string error; // "" when good
};

TEST(BattleRulesTest, CommandLineReadsMatchAndPilotsAndRefusesBadValues) {
    const std::vector<RulesCase> cases = {
        {{}, 0, {H, H, H, H}, ""},
        {{"--match", "3"}, 3, {H, H, H, H}, ""},
        {{"--match=1"}, 1, {H, H, H, H}, ""},
        {{"--match", "99"}, 99, {H, H, H, H}, ""},
        {{"--pilots", "3:easy,4:hard"}, 0, {H, H, E, D}, ""},
        {{"--pilots=4:normal,1:easy"}, 0, {E, H, H, N}, ""},
        {{"--pilots", "1:hard,2:hard,3:hard,4:hard", "--match", "5"}, 5, {D, D, D, D}, ""},
        {{"--match", "0"}, 0, {}, "--match: '0' is not a number of round wins from 1 to 99"},
        {{"--match", "100"}, 0, {}, "--match: '100' is not a number of round wins from 1 to 99"},
        {{"--match", "-1"}, 0, {}, "--match: '-1' is not a number of round wins from 1 to 99"},
        {{"--match", "2x"}, 0, {}, "--match: '2x' is not a number of round wins from 1 to 99"},
        {{"--match="}, 0, {}, "--match: '' is not a number of round wins from 1 to 99"},
        {{"--match", " 3"}, 0, {}, "--match: ' 3' is not a number of round wins from 1 to 99"},
        {{"--match"}, 0, {}, "--match needs a value: N"},
        {{"--pilots"}, 0, {}, "--pilots needs a value: LIST"},
        {{"--pilots", "3:hard,3:easy"}, 0, {}, "--pilots: seat 3 is listed twice"},
        {{"--pilots", "3:human"}, 0, {}, "bad"},
        {{"--pilots", "5:easy"}, 0, {}, "bad"},
        {{"--pilots", "0:easy"}, 0, {}, "bad"},
        {{"--pilots", "3"}, 0, {}, "bad"},
        {{"--pilots", "3:"}, 0, {}, "bad"},
        {{"--pilots", ":easy"}, 0, {}, "bad"},
        {{"--pilots", "3:Easy"}, 0, {}, "bad"},
        {{"--pilots", "3:easy,"}, 0, {}, "bad"},
        {{"--pilots", ",3:easy"}, 0, {}, "bad"},
        {{"--pilots", "3:easy 4:hard"}, 0, {}, "bad"},
        {{"--pilots", "13:easy"}, 0, {}, "bad"},
        {{"--pilots="}, 0, {}, "bad"},
        // The host's rules travel with its battles; a joiner has none of its own.
        {{"--pilots", "3:easy", "--host"}, 0, {H, H, E, H}, ""},
        {{"--match", "2", "--host", "7000", "--players", "1"}, 2, {H, H, H, H}, ""},
        {{"--match", "2", "--join", "battle.test"},
         0,
         {},
         "--match and --pilots are the host's to choose, not a joiner's"},
        {{"--join", "battle.test", "--pilots", "4:hard"},
         0,
         {},
         "--match and --pilots are the host's to choose, not a joiner's"},
    };
    const std::string badList = "is not a list of seats 1 to 4 with levels easy, normal or hard";
    for (const auto& c : cases) {
        std::string joined;
        for (auto arg : c.args)
            joined += std::string(arg) + " ";
        SCOPED_TRACE("args: " + joined);
        const CommandLine line = ParseCommandLine(c.args);
        if (c.error.empty()) {
            ASSERT_EQ(line.action, CommandLineAction::Play) << line.error;
            EXPECT_EQ(line.options.rules.RoundsToWin, c.rounds);
            EXPECT_EQ(line.options.rules.Seats, c.seats);
        } else {
            EXPECT_EQ(line.action, CommandLineAction::Fail);
            if (c.error == "bad")
                EXPECT_NE(line.error.find(badList), std::string::npos) << line.error;
            else
                EXPECT_EQ(line.error, c.error);
        }
    }
}

TEST(BattleRulesTest, UnprintableValuesAreQuotedEscapedAndCutShort) {
    const std::string value = "\x01\xff" + std::string(100, 'x');
    const CommandLine line = ParseCommandLine(std::vector<std::string_view>{"--match", value});
    EXPECT_EQ(line.error, "--match: '\\x01\\xff" + std::string(30, 'x') +
                              "'... is not a number of round wins from 1 to 99");
}

// Every rule there is: each round count with each of the 256 ways to seat pilots.
std::vector<BattleRules> EveryRules() {
    std::vector<BattleRules> all;
    for (int rounds = 0; rounds <= BattleRules::kMostRoundsToWin; ++rounds)
        for (int seats = 0; seats < 256; ++seats) {
            BattleRules rules;
            rules.RoundsToWin = std::uint8_t(rounds);
            for (std::size_t n = 0; n < 4; ++n)
                rules.Seats[n] = PilotLevel((seats >> (2 * n)) & 3);
            all.push_back(rules);
        }
    return all;
}

TEST(BattleRulesTest, EveryRuleSurvivesItsBytesAndItsScriptLine) {
    for (const BattleRules& rules : EveryRules()) {
        const RulesBytes bytes = EncodeRules(rules);
        const auto decoded = DecodeRules(bytes);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(*decoded, rules);
        const std::string line = RulesLine(rules);
        std::istringstream words(line);
        std::vector<std::string> split;
        for (std::string word; words >> word;)
            split.push_back(word);
        ASSERT_EQ(split.front(), "rules");
        const auto parsed = ParseRulesWords(std::span(split).subspan(1));
        ASSERT_TRUE(std::holds_alternative<BattleRules>(parsed)) << line;
        ASSERT_EQ(std::get<BattleRules>(parsed), rules) << line;
    }
    BattleRules plain;
    EXPECT_TRUE(plain.Plain());
    EXPECT_EQ(RulesLine(plain), "rules");
    BattleRules some;
    some.RoundsToWin = 3;
    some.Seats = {H, H, E, D};
    EXPECT_EQ(RulesLine(some), "rules match 3 pilots 3:easy,4:hard");
    EXPECT_EQ(EncodeRules(some), (RulesBytes{3, 0b11'01'00'00}));
}

TEST(BattleRulesTest, BytesOfTheWrongSizeOrBeyondTheRoundLimitAreRefused) {
    const std::vector<std::vector<std::uint8_t>> bad = {
        {}, {3}, {3, 0, 0}, {100, 0}, {255, 0xff}, {3, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& bytes : bad)
        EXPECT_FALSE(DecodeRules(bytes)) << bytes.size() << " bytes";
    for (int rounds = 0; rounds < 256; ++rounds)
        EXPECT_EQ(DecodeRules(std::vector<std::uint8_t>{std::uint8_t(rounds), 0}).has_value(),
                  rounds <= BattleRules::kMostRoundsToWin);
}

TEST(BattleRulesTest, ScriptRulesLinesAreReadOrNamedWithTheirLine) {
    std::istringstream good(
        "run 1\nrules match 2 pilots 1:easy\nrules pilots 2:hard match 4\nrules\n");
    const auto commands = ParseReplayScript(good);
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[1].kind, ReplayCommand::Kind::Rules);
    EXPECT_EQ(commands[1].rules.RoundsToWin, 2);
    EXPECT_EQ(commands[1].rules.Seats, (PilotSeats{E, H, H, H}));
    EXPECT_EQ(commands[2].rules.RoundsToWin, 4);
    EXPECT_EQ(commands[2].rules.Seats, (PilotSeats{H, D, H, H}));
    EXPECT_TRUE(commands[3].rules.Plain());

    const struct {
        const char* line;
        const char* message;
    } bad[] = {
        {"rules match", "'match' needs a value"},
        {"rules match 0", "'0' is not a number of round wins from 1 to 99"},
        {"rules match 3 match 4", "'match' is given twice"},
        {"rules pilots 1:easy pilots 2:easy", "'pilots' is given twice"},
        {"rules pilots 1:easy,1:hard", "seat 1 is listed twice"},
        {"rules level 3", "rules take 'match N' and 'pilots LIST', not 'level'"},
        {"rules pilots", "'pilots' needs a value"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.line);
        std::istringstream script(std::string("run 1\n") + c.line + "\n");
        try {
            ParseReplayScript(script);
            ADD_FAILURE() << "accepted";
        } catch (const ReplayScriptError& error) {
            EXPECT_EQ(error.Line(), 2);
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

} // namespace
