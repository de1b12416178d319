// The replay runner's script language and its runs on the headless host.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "MemoryAudio.h"
#include "game/GameForm.h"
#include "game/MenuButtons.h"
#include "platform/VirtualKeys.h"
#include "replay/ReplayRunner.h"
#include "replay/ReplayScript.h"
#include "replay/WavFile.h"

namespace {

// Lines are counted from 1 at the start of this text, which the line checks below rely on.
std::vector<ReplayCommand> Parse(const std::string& text) {
    std::istringstream stream(text);
    return ParseReplayScript(stream);
}

// Script lines that click in the middle of the menu button with that caption.
std::string ClickText(std::string_view caption) {
    const MenuButtonEntry button = *FindMenuButton(caption);
    return "move " + std::to_string(button.CentreX()) + " " + std::to_string(button.CentreY()) +
           "\nmousedown left\nmouseup left\n";
}

// The coordinates are deliberately far outside the 800x600 field: the parser takes them as they
// are, negative ones included. The comment after keydown shows that a line may hold both a command
// and a comment.
TEST(ReplayScriptTest, ReadsEveryCommandAndSkipsComments) {
    const auto commands = Parse("# a battle\n"
                                "run 3\n"
                                "\n"
                                "keydown 16   # fire\n"
                                "keyup 16\n"
                                "move -5 99999\n"
                                "mousedown right\n"
                                "mouseup middle\n"
                                "focus off\n"
                                "focus on\n"
                                "shot menu-1\n");
    using Kind = ReplayCommand::Kind;
    // Eleven lines less the comment and the blank one.
    ASSERT_EQ(commands.size(), 9u);
    EXPECT_EQ(commands[0].kind, Kind::Run);
    EXPECT_EQ(commands[0].count, 3);
    EXPECT_EQ(commands[0].line, 2);
    EXPECT_EQ(commands[1].kind, Kind::KeyDown);
    EXPECT_EQ(commands[1].key, 16);
    EXPECT_EQ(commands[2].kind, Kind::KeyUp);
    EXPECT_EQ(commands[3].kind, Kind::Move);
    EXPECT_EQ(commands[3].x, -5);
    EXPECT_EQ(commands[3].y, 99999);
    EXPECT_EQ(commands[4].kind, Kind::MouseDown);
    EXPECT_EQ(commands[4].button, TMouseButton::mbRight);
    EXPECT_EQ(commands[5].button, TMouseButton::mbMiddle);
    EXPECT_EQ(commands[6].kind, Kind::FocusOff);
    EXPECT_EQ(commands[7].kind, Kind::FocusOn);
    EXPECT_EQ(commands[8].kind, Kind::Shot);
    EXPECT_EQ(commands[8].name, "menu-1");
}

// The why is only for the failure message; the name goes into the test's name and must be unique,
// with letters and digits only.
struct BadLine {
    const char* text;
    const char* why;
    const char* name;
};

class ReplayScriptErrorTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ReplayScriptErrorTest, NamesTheLineThatCannotBeParsed) {
    // The bad line is always the third, after a command and a comment. The leading run matters for
    // the session case, which is an error only because a run came before it. The run at the end
    // must not draw the blame to a later line.
    const std::string script =
        std::string("run 1\n# fine so far\n") + GetParam().text + "\nrun 1\n";
    try {
        Parse(script);
        FAIL() << "accepted " << GetParam().why;
    } catch (const ReplayScriptError& error) {
        EXPECT_EQ(error.Line(), 3) << GetParam().why;
    }
}

// Many cases sit just past a limit: key codes end at 255 and, for keys, start at 1; players go
// from 1 to 4; keys takes the player and then exactly five codes, so "keys 1 1 2 3 4" is one
// short. A number must be used up whole, which rules out "2x", and a coordinate must fit 32 bits,
// which 99999999999 does not.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayScriptErrorTest,
    ::testing::Values(BadLine{"jump 3", "an unknown command", "UnknownCommand"},
                      BadLine{"run", "a missing count", "MissingCount"},
                      BadLine{"run -1", "a negative count", "NegativeCount"},
                      BadLine{"run 2x", "a bad number", "BadNumber"},
                      BadLine{"keydown 256", "a key code above 255", "KeyAbove255"},
                      BadLine{"keydown 1 2", "an extra argument", "ExtraArgument"},
                      BadLine{"move 1", "a missing coordinate", "MissingCoordinate"},
                      BadLine{"move 1 99999999999", "a coordinate beyond 32 bits",
                              "CoordinateBeyond32Bits"},
                      BadLine{"mousedown thumb", "an unknown button", "UnknownButton"},
                      BadLine{"focus maybe", "a bad focus", "BadFocus"},
                      BadLine{"shot ../../etc/x", "a shot name that is a path", "ShotNameIsAPath"},
                      BadLine{"shot a/b", "a shot name with a folder", "ShotNameWithFolder"},
                      BadLine{"keys 5 1 2 3 4 5", "keys of a fifth player", "KeysOfPlayer5"},
                      BadLine{"keys 0 1 2 3 4 5", "keys of player 0", "KeysOfPlayer0"},
                      BadLine{"keys 1 1 2 3 4", "four keys", "FourKeys"},
                      BadLine{"keys 1 1 2 3 4 5 6", "six keys", "SixKeys"},
                      BadLine{"keys 1 0 2 3 4 5", "no key", "KeyCode0"},
                      BadLine{"keys 1 1 2 3 4 256", "a key code above 255", "KeysAbove255"},
                      BadLine{"keys 1 A 2 3 4 5", "a key by letter", "KeysByLetter"},
                      BadLine{"pads 1 2 3", "three pads", "ThreePads"},
                      BadLine{"pads 1 2 3 5", "a fifth pad", "PadFive"},
                      BadLine{"pads 0 0 0 -1", "a negative pad", "NegativePad"},
                      BadLine{"session", "a session after the first run", "SessionAfterRun"},
                      BadLine{"battle stop", "a battle outside a session", "BattleOutsideSession"},
                      BadLine{"session end", "the end of no session", "EndOfNoSession"}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the script on a new runner and returns the whole state log. The stream is declared before
// the runner, so it outlives the runner that writes to it.
std::string RunScript(const std::string& text) {
    std::ostringstream state;
    ReplayOptions options;
    options.state = &state;
    ReplayRunner runner(options);
    runner.Run(Parse(text));
    return state.str();
}

// The newline that ends the last line adds no empty entry, so the size of the result is the number
// of ticks logged.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Three ticks in the menu, then a click that the fourth tick takes: that same tick's line already
// shows the settings screen.
TEST(ReplayRunnerTest, WritesOneStateLinePerTick) {
    const auto lines = Lines(RunScript("run 3\n" + ClickText("Settings") + "run 1\n"));
    ASSERT_EQ(lines.size(), 4u);
    // The digest covers the pixels, and so the machine's fonts: only its form is fixed here.
    const std::string head =
        R"({"tick":1,"screen":"gsMainMenu","next":"gsNone","frameCount":0,"mousePos":[0,0],)"
        R"("mouseUpPos":[-1,-1],"mouseIsDown":false,"closed":false,"cues":[],"sprites":[],)"
        R"("digest":")";
    // After the head come 16 digits of digest, a quote and a brace: 18 characters.
    ASSERT_EQ(lines[0].size(), head.size() + 18) << lines[0];
    EXPECT_EQ(lines[0].substr(0, head.size()), head);
    // The first character that is no hex digit must come right after the 16th, so a shorter digest
    // or one with capitals fails.
    EXPECT_EQ(lines[0].find_first_not_of("0123456789abcdef", head.size()), head.size() + 16);
    EXPECT_EQ(lines[0].substr(head.size() + 16), "\"}");
    EXPECT_NE(lines[1].substr(head.size(), 16), lines[0].substr(head.size(), 16))
        << "the menu's silver comes in the second frame";
    EXPECT_NE(lines[3].find(R"("screen":"gsSettings")"), std::string::npos) << lines[3];
    // The middle of the "Settings" button, where ClickText moved the pointer.
    EXPECT_NE(lines[3].find(R"("mousePos":[337,312])"), std::string::npos) << lines[3];
}

// One tick before, none in the five periods without focus, and two from the last three, as the
// first of those only restarts the clock: 1 + 0 + 2 = 3.
TEST(ReplayRunnerTest, NoTicksWhileNotActive) {
    const auto lines = Lines(RunScript("run 1\nfocus off\nrun 5\nfocus on\nrun 3\n"));
    ASSERT_EQ(lines.size(), 3u) << "one before; after focus returns the clock restarts first";
    // The tick number goes on from 1 to 2: periods without a tick are not counted.
    EXPECT_NE(lines[1].find(R"("tick":2)"), std::string::npos);
}

// Two ticks, then the one in which key 27 closes the form. The other 49 periods of that run and
// the 50 after it add no lines, and running on past the close is no error.
TEST(ReplayRunnerTest, StopsOnceTheFormHasClosed) {
    const auto lines = Lines(RunScript("run 2\nkeydown 27\nrun 50\nkeyup 27\nrun 50\n"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[2].find(R"("closed":true)"), std::string::npos);
}

// Each call makes its own runner, so state left over from the first run, or anything taken from
// the real clock, would show as a difference. The digests put the pixels into the comparison as
// well.
TEST(ReplayRunnerTest, SameScriptGivesTheSameLog) {
    const std::string script =
        "run 2\n" + ClickText("Start") + "keydown 16\nkeydown 68\nrun 120\nkeydown 27\nrun 1\n";
    EXPECT_EQ(RunScript(script), RunScript(script));
}

} // namespace

namespace {

// Into a battle, then player 1 fires as soon as the reload allows.
// Tick 3 takes the click; the ship's 17th move step, the first that may fire, is in tick 20.
constexpr int kShotTick = 3 + 17;
// Key 16 is player 1's fire key and stays down. The last run covers ticks 4 to 23, so the shot in
// tick 20 falls inside it. The string is built before main starts, so FindMenuButton must already
// work then.
const std::string kFiringScript =
    "run 2\n" + ClickText("Start") + "run 1\nmove 600 500\nkeydown 16\nrun 20\n";

TEST(ReplayRunnerTest, LogsEveryCueInTheTickThatStartedIt) {
    const auto lines = Lines(RunScript(kFiringScript));
    // Ticks count from 1, so 0 stands for no shot found and cannot match the expected tick.
    int shotTick = 0;
    for (const std::string& line : lines)
        if (line.find(R"("cues":["GunShot"])") != std::string::npos) {
            // The number after the first colon is the tick, as it is the first field of the line;
            // stoi stops at the comma.
            shotTick = std::stoi(line.substr(line.find(':') + 1));
            break;
        }
    EXPECT_EQ(shotTick, kShotTick) << "no single GunShot logged where expected";
}

TEST(ReplayRunnerTest, RecordedAudioHoldsTheCuedSound) {
    MemoryAudio audio;
    ReplayOptions options;
    options.audio = &audio;
    ReplayRunner runner(options);
    runner.Run(Parse(kFiringScript));
    const SDL_AudioSpec& spec = runner.AudioSpec();
    // The bytes are read as 16-bit samples below, which holds only for this format.
    ASSERT_EQ(spec.format, AUDIO_S16SYS);
    const std::vector<std::uint8_t>& bytes = audio.Bytes;
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.data());
    const std::size_t count = bytes.size() / sizeof(std::int16_t);
    // Samples of all channels together, not bytes: 44100 Hz mono at 60 frames a second would give
    // 735.
    const std::size_t perTick =
        std::size_t(spec.freq * spec.channels / ReplayRunner::kFramesPerSecond);
    // Ticks count from 1 and periods from 0, so tick 20 starts after 19 periods. This holds
    // because each period of this script has its tick: the focus is never lost.
    const std::size_t shotAt = (kShotTick - 1) * perTick; // the shot tick's period
    // Keeps the loops below inside the recording.
    ASSERT_GT(count, shotAt + perTick);
    auto loudest = [&](std::size_t from, std::size_t to) {
        int peak = 0;
        for (std::size_t i = from; i < to; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        return peak;
    };
    // Exactly zero, so a sound mixed in even one sample early fails.
    EXPECT_EQ(loudest(0, shotAt), 0) << "silence before the shot";
    EXPECT_GT(loudest(shotAt, shotAt + perTick), 1000) << "the shot is heard in its own tick";
}

} // namespace
