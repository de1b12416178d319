// The replay script's pad lines: read, rejected with the line named, and written back.
#include <gtest/gtest.h>

#include <sstream>

#include "replay/PadLines.h"
#include "replay/ReplayScript.h"

namespace {

// Checks the pad lines of a replay script in both directions, through Parse(), which feeds a
// string to the script parser as a stream. Good lines are compared field by field and then written
// back to the same text, and the button and axis names are looked up each way. Bad lines run from
// a table, and each must raise an error that carries its line number and a telling part of the
// message.
std::vector<ReplayCommand> Parse(const std::string& text) {
    std::istringstream stream(text);
    return ParseReplayScript(stream);
}

TEST(PadLinesTest, ReadsEveryPadLineAndWritesItBack) {
    // Uses both ends of the pad numbers, 1 and 8, and of the axis values, -32768 and 32767. The
    // text must be spelled just as PadLineFor() writes it, since the result is compared character
    // by character.
    const std::string script = "pad 1 connect\n"
                               "pad 8 disconnect\n"
                               "pad 2 down a\n"
                               "pad 2 up dpright\n"
                               "pad 3 down start\n"
                               "pad 4 axis leftx -32768\n"
                               "pad 4 axis righttrigger 32767\n"
                               "pad 1 axis lefty 0\n";
    const auto commands = Parse(script);
    using Kind = ReplayCommand::Kind;
    // An ASSERT, because the checks below index up to commands[6] and would read past the end of a
    // shorter list.
    ASSERT_EQ(commands.size(), 8u);
    EXPECT_EQ(commands[0].kind, Kind::PadConnect);
    EXPECT_EQ(commands[0].pad, 1);
    EXPECT_EQ(commands[1].kind, Kind::PadDisconnect);
    EXPECT_EQ(commands[1].pad, 8);
    EXPECT_EQ(commands[2].kind, Kind::PadDown);
    EXPECT_EQ(commands[2].padButton, PadButton::A);
    EXPECT_EQ(commands[3].kind, Kind::PadUp);
    EXPECT_EQ(commands[3].padButton, PadButton::DpadRight);
    EXPECT_EQ(commands[4].padButton, PadButton::Start);
    EXPECT_EQ(commands[5].kind, Kind::PadAxis);
    EXPECT_EQ(commands[5].padAxis, PadAxis::LeftX);
    EXPECT_EQ(commands[5].value, -32768);
    EXPECT_EQ(commands[6].padAxis, PadAxis::TriggerRight);
    EXPECT_EQ(commands[6].value, 32767);
    std::string written;
    for (const ReplayCommand& command : commands)
        written += PadLineFor(command) + "\n";
    EXPECT_EQ(written, script);
}

TEST(PadLinesTest, EveryButtonAndAxisNameGoesBothWays) {
    // Runs over the enum's count, so a button added within it without a name fails here. The cast
    // needs the values to run from 0 without gaps.
    for (int n = 0; n < kPadButtonCount; ++n) {
        const char* name = PadButtonName(PadButton(n));
        // Stops the test before a null pointer is looked up or printed as a string.
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(PadButtonFromName(name), PadButton(n)) << name;
    }
    for (int n = 0; n < kPadAxisCount; ++n) {
        const char* name = PadAxisName(PadAxis(n));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(PadAxisFromName(name), PadAxis(n)) << name;
    }
}

struct BadPadLine {
    const char* text;
    const char* message; // part of what the error says
    // Suffix of the gtest name, so it must be unique and made of letters and digits.
    const char* name;
};

class PadLineErrorTest : public ::testing::TestWithParam<BadPadLine> {};

TEST_P(PadLineErrorTest, NamesTheLineAndWhatIsWrong) {
    try {
        Parse(std::string("run 1\n") + GetParam().text + "\n");
        // Reached only when the parser accepted the line. An exception of another type is not
        // caught below, and gtest reports it as a failure.
        FAIL() << "accepted '" << GetParam().text << "'";
    } catch (const ReplayScriptError& error) {
        EXPECT_EQ(error.Line(), 2);
        // Looks for a part of the message, so a case needs to give only the words that matter to
        // it.
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
            << error.what();
    }
}

// Range cases sit one step outside the limits, such as 0 and 9 for pads and 32768 for an axis. The
// twenty-digit value does not fit in 64 bits either, so it must be rejected and not wrap round.
INSTANTIATE_TEST_SUITE_P(
    Lines, PadLineErrorTest,
    ::testing::Values(
        BadPadLine{"pad", "takes a pad number", "Bare"},
        BadPadLine{"pad 1", "takes a pad number", "NoAction"},
        BadPadLine{"pad 0 connect", "pad number '0' is not a whole number in 1..8", "PadZero"},
        BadPadLine{"pad 9 connect", "pad number '9'", "PadAboveBound"},
        BadPadLine{"pad -1 connect", "pad number '-1'", "PadNegative"},
        BadPadLine{"pad one connect", "pad number 'one'", "PadNotANumber"},
        BadPadLine{"pad 1 connect now", "expected 'pad N connect'", "ExtraWord"},
        BadPadLine{"pad 1 press a", "not 'press'", "UnknownAction"},
        BadPadLine{"pad 1 down", "expected 'pad N down BUTTON'", "MissingButton"},
        BadPadLine{"pad 1 down fire", "no such pad button: 'fire'", "UnknownButton"},
        BadPadLine{"pad 1 down A", "no such pad button: 'A'", "ButtonInCapitals"},
        BadPadLine{"pad 1 up leftx", "no such pad button", "AxisAsButton"},
        BadPadLine{"pad 1 axis lefttrigger", "expected 'pad N axis AXIS VALUE'", "MissingValue"},
        BadPadLine{"pad 1 axis +leftx 5", "no such pad axis: '+leftx'", "SignedAxis"},
        BadPadLine{"pad 1 axis a 5", "no such pad axis", "ButtonAsAxis"},
        BadPadLine{"pad 1 axis leftx 32768",
                   "axis value '32768' is not a whole number in -32768..32767", "AxisAboveRange"},
        BadPadLine{"pad 1 axis leftx -32769", "axis value '-32769'", "AxisBelowRange"},
        BadPadLine{"pad 1 axis leftx 99999999999999999999", "axis value", "AxisOverflows"},
        BadPadLine{"pad 1 axis leftx 1.5", "axis value '1.5'", "AxisNotWhole"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
