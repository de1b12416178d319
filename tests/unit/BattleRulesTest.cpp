// The battle's rules as values: read from the command line and from a script's `rules` line,
// written back, and carried in four bytes; anything from outside that is not a rule is refused
// with a message.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "game/BattleRules.h"
#include "replay/ReplayScript.h"

namespace {

// D is Hard, because H already stands for Human, and O is an empty seat. The byte checks below
// also fix the numbers behind some levels: Human encodes as 0, Easy as 1, Hard as 3 and None as 4.
constexpr auto H = PilotLevel::Human;
constexpr auto E = PilotLevel::Easy;
constexpr auto N = PilotLevel::Normal;
constexpr auto D = PilotLevel::Hard;
constexpr auto O = PilotLevel::None;

// One command line and what must come of it. When `error` is not empty only the error is compared,
// so the rounds and seats of a refused row are fillers.
struct RulesCase {
    std::vector<std::string_view> args;
    std::uint8_t rounds;
    PilotSeats seats;
    // The word "bad" is a marker, not a message: it asks only that the error contain the long
    // sentence about seat lists, kept once in `badList`. Any other text must match in full.
    std::string error;                                   // "" when good
    // An absent option (nullopt) is told apart from a given 0, though both mean no time limit.
    // Rows that leave this field out therefore also check that the option reads as not given.
    std::optional<std::uint16_t> seconds = std::nullopt; // --round-seconds as read
};

// Each row goes through ParseCommandLine by itself, so no row depends on another. Seats missing
// from a list stay Human, and the order of a list does not matter: "4:normal,1:easy" gives {E, H,
// H, N}.
TEST(BattleRulesTest, CommandLineReadsMatchAndPilotsAndRefusesBadValues) {
    // The refused rows pin how strict the reading is: no sign, leading space, exponent or trailing
    // letter in a number, and no capital, stray comma or second digit in a seat list. Leading
    // zeros are allowed and stay decimal, so "007" is 7.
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
        {{"--pilots", "3:None"}, 0, {}, "bad"},
        {{"--pilots", "3:empty"}, 0, {}, "bad"},
        {{"--pilots", "3:none"}, 0, {H, H, O, H}, ""},
        {{"--pilots", "1:none,2:hard,4:none"}, 0, {O, D, H, O}, ""},
        {{"--pilots", "1:none,2:none,3:none"}, 0, {O, O, O, H}, ""},
        {{"--pilots", "1:none,2:none,3:none,4:none"},
         0,
         {},
         "--pilots: every seat is empty: no ship would fly"},
        {{"--pilots", "4:none,4:none"}, 0, {}, "--pilots: seat 4 is listed twice"},
        // A match's round time limit.
        {{"--match", "3", "--round-seconds", "30"}, 3, {H, H, H, H}, "", 30},
        {{"--round-seconds", "0"}, 0, {H, H, H, H}, "", 0},
        {{"--round-seconds=999"}, 0, {H, H, H, H}, "", 999},
        {{"--round-seconds", "007"}, 0, {H, H, H, H}, "", 7},
        {{"--round-seconds", "1000"},
         0,
         {},
         "--round-seconds: '1000' is not a number of seconds from 0 to 999 (0: no time limit)"},
        {{"--round-seconds", "-1"},
         0,
         {},
         "--round-seconds: '-1' is not a number of seconds from 0 to 999 (0: no time limit)"},
        {{"--round-seconds", "9x"},
         0,
         {},
         "--round-seconds: '9x' is not a number of seconds from 0 to 999 (0: no time limit)"},
        {{"--round-seconds", "1e2"},
         0,
         {},
         "--round-seconds: '1e2' is not a number of seconds from 0 to 999 (0: no time limit)"},
        {{"--round-seconds", "+5"},
         0,
         {},
         "--round-seconds: '+5' is not a number of seconds from 0 to 999 (0: no time limit)"},
        {{"--round-seconds="},
         0,
         {},
         "--round-seconds: '' is not a number of seconds from 0 to 999 (0: no time limit)"},
        {{"--round-seconds", " 90"},
         0,
         {},
         "--round-seconds: ' 90' is not a number of seconds from 0 to 999 (0: no time limit)"},
        {{"--round-seconds"}, 0, {}, "--round-seconds needs a value: N"},
        // The host's rules travel with its battles; a joiner has none of its own.
        {{"--pilots", "3:easy", "--host"}, 0, {H, H, E, H}, ""},
        {{"--match", "2", "--host", "7000", "--players", "1"}, 2, {H, H, H, H}, ""},
        {{"--match", "2", "--join", "battle.test"},
         0,
         {},
         "--match, --round-seconds and --pilots are the host's to choose, not a joiner's"},
        {{"--join", "battle.test", "--pilots", "4:hard"},
         0,
         {},
         "--match, --round-seconds and --pilots are the host's to choose, not a joiner's"},
        {{"--join", "battle.test", "--round-seconds", "30"},
         0,
         {},
         "--match, --round-seconds and --pilots are the host's to choose, not a joiner's"},
        {{"--round-seconds", "30", "--host"}, 0, {H, H, H, H}, "", 30},
    };
    // Searched for as a part of the message, so the option's name and the quoted value around it
    // are left unchecked in the "bad" rows.
    const std::string badList =
        "is not a list of seats 1 to 4 with levels easy, normal, hard or none";
    for (const auto& c : cases) {
        // The joined arguments serve only the trace, so that a failure names its row; the parser
        // gets the separate arguments.
        std::string joined;
        for (auto arg : c.args)
            joined += std::string(arg) + " ";
        SCOPED_TRACE("args: " + joined);
        const CommandLine line = ParseCommandLine(c.args);
        if (c.error.empty()) {
            // An unexpected refusal ends the whole test here, printing the parser's error, since
            // the options compared below would mean nothing.
            ASSERT_EQ(line.action, CommandLineAction::Play) << line.error;
            EXPECT_EQ(line.options.rules.RoundsToWin, c.rounds);
            EXPECT_EQ(line.options.rules.Seats, c.seats);
            // The time limit is compared as the option read, apart from `rules`; this test does
            // not look at rules.RoundSeconds.
            EXPECT_EQ(line.options.roundSeconds, c.seconds);
        } else {
            EXPECT_EQ(line.action, CommandLineAction::Fail);
            if (c.error == "bad")
                EXPECT_NE(line.error.find(badList), std::string::npos) << line.error;
            else
                EXPECT_EQ(line.error, c.error);
        }
    }
}

// The cut is counted in bytes of the value, not in characters printed. Of the 102 bytes given, 32
// are shown: two as four-character escapes and then 30 of the x's. The dots come after the closing
// quote.
TEST(BattleRulesTest, UnprintableValuesAreQuotedEscapedAndCutShort) {
    const std::string value = "\x01\xff" + std::string(100, 'x');
    const CommandLine line = ParseCommandLine(std::vector<std::string_view>{"--match", value});
    EXPECT_EQ(line.error, "--match: '\\x01\\xff" + std::string(30, 'x') +
                              "'... is not a number of round wins from 1 to 99");
}

// Every way to seat four players, pilots and empty seats (5^4, less all four empty), with a
// few round counts and time limits; and every round count and time limit with a few seatings.
std::vector<BattleRules> EveryRules() {
    std::vector<PilotSeats> seatings;
    // Each code is a four-digit number in base five, one digit per seat with seat 1 lowest, so no
    // seating comes twice.
    for (int code = 0; code < 625; ++code) {
        PilotSeats seats;
        // `rest` loses its lowest digit after each seat. Code 16 gives 16 % 5 = 1 for seat 1
        // (Easy), then 16 / 5 = 3 for seat 2 (Hard), then 0 for seats 3 and 4 (Human).
        for (std::size_t n = 0, rest = std::size_t(code); n < 4; ++n, rest /= 5)
            seats[n] = PilotLevel(rest % 5);
        // Drops just code 624, where all four digits are 4. Decoding refuses that seating, so it
        // could not make the round trip; 624 seatings remain.
        if (!EverySeatEmpty(seats)) seatings.push_back(seats);
    }
    std::vector<BattleRules> all;
    // The casts narrow without loss as long as callers stay within 99 rounds and 999 seconds, the
    // largest values used below.
    const auto add = [&all](int rounds, int seconds, const PilotSeats& seats) {
        BattleRules rules;
        rules.RoundsToWin = std::uint8_t(rounds);
        rules.RoundSeconds = std::uint16_t(seconds);
        rules.Seats = seats;
        all.push_back(rules);
    };
    // 624 seatings with 4 round counts and 4 time limits make 9984 rules.
    for (const PilotSeats& seats : seatings)
        for (int rounds : {0, 1, 3, BattleRules::kMostRoundsToWin})
            for (int seconds : {0, 1, 90, BattleRules::kMostRoundSeconds})
                add(rounds, seconds, seats);
    // The time limit goes in steps of 37, and 27 * 37 = 999, so both ends of the range are met.
    // 100 round counts, 28 limits and 2 seatings add 5600 rules, for 15584 in all.
    for (int rounds = 0; rounds <= BattleRules::kMostRoundsToWin; ++rounds)
        for (int seconds = 0; seconds <= BattleRules::kMostRoundSeconds; seconds += 37)
            for (const PilotSeats& seats : {PilotSeats{}, PilotSeats{O, E, D, O}})
                add(rounds, seconds, seats);
    return all;
}

TEST(BattleRulesTest, EveryRuleSurvivesItsBytesAndItsScriptLine) {
    const std::vector<BattleRules> all = EveryRules();
    // Guards against a generator that yields too little, which would let the loop below pass while
    // checking almost nothing. The first group of EveryRules falls just short of this bound, so
    // both groups are needed.
    ASSERT_GT(all.size(), 10000u);
    for (const BattleRules& rules : all) {
        const RulesBytes bytes = EncodeRules(rules);
        const auto decoded = DecodeRules(bytes);
        // Must come before the dereference below: a refused decoding holds no rules to compare.
        ASSERT_TRUE(decoded);
        ASSERT_EQ(*decoded, rules);
        const std::string line = RulesLine(rules);
        // Splits at white space into the words that ParseRulesWords takes.
        std::istringstream words(line);
        std::vector<std::string> split;
        for (std::string word; words >> word;)
            split.push_back(word);
        ASSERT_EQ(split.front(), "rules");
        // The leading "rules" is the command and not one of its words. For the plain battle
        // nothing follows it, so the parser gets an empty span and must return the default rules.
        const auto parsed = ParseRulesWords(std::span(split).subspan(1));
        // The result is a variant, and std::get below would throw if it held anything but rules.
        ASSERT_TRUE(std::holds_alternative<BattleRules>(parsed)) << line;
        ASSERT_EQ(std::get<BattleRules>(parsed), rules) << line;
    }
    BattleRules plain;
    EXPECT_TRUE(plain.Plain());
    EXPECT_EQ(RulesLine(plain), "rules");
    BattleRules some;
    some.RoundsToWin = 3;
    some.Seats = {H, H, E, D};
    // Human seats are not written, since a seat missing from the list is read back as Human.
    EXPECT_EQ(RulesLine(some), "rules match 3 pilots 3:easy,4:hard");
    // Seats 3 and 4 at bits 16 and 19 of the 24 after the round wins.
    EXPECT_EQ(EncodeRules(some), (RulesBytes{3, 0, 0, 0b00'011'001}));
    some.RoundSeconds = 90;
    some.Seats = {H, H, E, O};
    EXPECT_EQ(RulesLine(some), "rules match 3 round 90 pilots 3:easy,4:none");
    // 90 fits in the low byte of the time limit. In the last byte seat 3 has the low three bits
    // (001, Easy) and seat 4 the next three (100, None).
    EXPECT_EQ(EncodeRules(some), (RulesBytes{3, 90, 0, 0b00'100'001}));
    some.RoundSeconds = 999; // 0x3e7: its top two bits in the third byte
    some.Seats = {O, H, H, H};
    // The time limit takes ten bits: 0xe7 in the second byte and 11 at the bottom of the third.
    // Seat 1's level, 100, starts right above them at bit 10 of the 24.
    EXPECT_EQ(EncodeRules(some), (RulesBytes{3, 0xe7, 0b000'100'11, 0}));
    // Empty seats alone are rules: not the plain battle.
    BattleRules empty;
    empty.Seats = {H, O, H, O};
    EXPECT_FALSE(empty.Plain());
    // Seated counts seats from 1 while the Seats array counts from 0, so seat 2 is Seats[1].
    EXPECT_FALSE(empty.Seated(2));
    EXPECT_TRUE(empty.Seated(3));
    EXPECT_EQ(RulesLine(empty), "rules pilots 2:none,4:none");
}

// Decoding takes exactly four bytes, and must refuse any value that EncodeRules could not have
// made from valid rules, the two spare top bits included.
TEST(BattleRulesTest, MalformedBytesAreRefused) {
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {3},
        {3, 0}, // the two bytes of before the time limit
        {3, 0, 0},
        {3, 0, 0, 0, 0},
        {100, 0, 0, 0}, // beyond 99 round wins
        {255, 0xff, 0xff, 0xff},
        {3, 0xe8, 0x03, 0},                // 1000 seconds
        {3, 0xff, 0x03, 0},                // 1023 seconds
        {3, 0, 0b0001'0100, 0},            // seat 1 at level 5
        {3, 0, 0b0001'1100, 0},            // seat 1 at level 7
        {3, 0, 0, 0b0011'1000},            // seat 4 at level 7
        {3, 0, 0, 0b0100'0000},            // a spare bit
        {3, 0, 0, 0b1000'0000},            // the other
        {3, 0, 0b1001'0000, 0b00'100'100}, // every seat empty
        {3, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& bytes : bad) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_FALSE(DecodeRules(bytes));
    }
    // Tries all 256 values of the first byte. Here 0 is good, as it stands for a battle without a
    // match, although "--match 0" is refused when typed.
    for (int rounds = 0; rounds < 256; ++rounds)
        EXPECT_EQ(DecodeRules(std::vector<std::uint8_t>{std::uint8_t(rounds), 0, 0, 0}).has_value(),
                  rounds <= BattleRules::kMostRoundsToWin);
    // Each seat's level in turn, the others the players': 0 to 4 are levels, 5 to 7 are not.
    for (unsigned seat = 0; seat < 4; ++seat)
        for (unsigned level = 0; level < 8; ++level) {
            // Ten bits of time limit come first, then three bits per seat. Level 5 for the second
            // seat is 5 << 13 = 0xa000, which makes the bytes {1, 0, 0xa0, 0}.
            const std::uint32_t bits = level << (10 + 3 * seat);
            // The 24 bits go lowest byte first. The shift is at least 10, so the time limit stays
            // 0 and only the level can cause a refusal.
            const std::vector<std::uint8_t> bytes{1, std::uint8_t(bits), std::uint8_t(bits >> 8),
                                                  std::uint8_t(bits >> 16)};
            const auto rules = DecodeRules(bytes);
            // Level 4 passes for each seat because the other three stay Human, so the field is
            // never wholly empty.
            ASSERT_EQ(rules.has_value(), level <= 4) << seat << " " << level;
            if (rules) {
                EXPECT_EQ(rules->Seats[seat], PilotLevel(level));
            }
        }
}

// The good script shows that the parts of a line may come in either order; each bad line must be
// refused with its exact message and its line number.
TEST(BattleRulesTest, ScriptRulesLinesAreReadOrNamedWithTheirLine) {
    std::istringstream good(
        "run 1\nrules match 2 pilots 1:easy\nrules pilots 2:hard match 4\nrules\n"
        "rules round 30 match 2 pilots 1:none,3:hard\nrules match 1 round 0\n");
    const auto commands = ParseReplayScript(good);
    // Stops the test if a line was lost or split, as the indexing below would otherwise go wrong.
    // Command n comes from line n + 1.
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[1].kind, ReplayCommand::Kind::Rules);
    EXPECT_EQ(commands[1].rules.RoundsToWin, 2);
    EXPECT_EQ(commands[1].rules.Seats, (PilotSeats{E, H, H, H}));
    EXPECT_EQ(commands[2].rules.RoundsToWin, 4);
    EXPECT_EQ(commands[2].rules.Seats, (PilotSeats{H, D, H, H}));
    // A bare "rules" gives the plain battle, with nothing carried over from the "match 4" of the
    // line before.
    EXPECT_TRUE(commands[3].rules.Plain());
    EXPECT_EQ(commands[3].rules.RoundSeconds, 0);
    EXPECT_EQ(commands[2].rules.RoundSeconds, 0); // no "round": no time limit, as before one
    EXPECT_EQ(commands[4].rules.RoundsToWin, 2);
    EXPECT_EQ(commands[4].rules.RoundSeconds, 30);
    EXPECT_EQ(commands[4].rules.Seats, (PilotSeats{O, H, D, H}));
    // An explicit "round 0" is accepted and equals leaving the part out, whereas "match 0" is
    // refused in the table below.
    EXPECT_EQ(commands[5].rules.RoundSeconds, 0);

    const struct {
        const char* line;
        // The whole message, without the line number, which the error carries separately.
        const char* message;
    } bad[] = {
        {"rules match", "'match' needs a value"},
        {"rules match 0", "'0' is not a number of round wins from 1 to 99"},
        {"rules match 3 match 4", "'match' is given twice"},
        {"rules pilots 1:easy pilots 2:easy", "'pilots' is given twice"},
        {"rules pilots 1:easy,1:hard", "seat 1 is listed twice"},
        {"rules level 3", "rules take 'match N', 'round SECONDS' and 'pilots LIST', not 'level'"},
        {"rules pilots", "'pilots' needs a value"},
        {"rules round", "'round' needs a value"},
        {"rules round 90 round 80", "'round' is given twice"},
        {"rules round 1000", "'1000' is not a number of seconds from 0 to 999 (0: no time limit)"},
        {"rules round -5", "'-5' is not a number of seconds from 0 to 999 (0: no time limit)"},
        {"rules round 9x", "'9x' is not a number of seconds from 0 to 999 (0: no time limit)"},
        {"rules round 0x10", "'0x10' is not a number of seconds from 0 to 999 (0: no time limit)"},
        {"rules match 2 round", "'round' needs a value"},
        {"rules Round 90", "rules take 'match N', 'round SECONDS' and 'pilots LIST', not 'Round'"},
        {"rules pilots 1:none,2:none,3:none,4:none", "every seat is empty: no ship would fly"},
        {"rules pilots 1:empty",
         "'1:empty' is not a list of seats 1 to 4 with levels easy, normal, hard or none, such "
         "as 3:easy,4:none"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.line);
        std::istringstream script(std::string("run 1\n") + c.line + "\n");
        try {
            ParseReplayScript(script);
            // Reached only when nothing was thrown. It records the failure and lets the remaining
            // lines be tried.
            ADD_FAILURE() << "accepted";
        } catch (const ReplayScriptError& error) {
            EXPECT_EQ(error.Line(), 2);
            // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

} // namespace
