// The replay runner's faults: output that cannot be written, sound that would not fit its
// file, shots with no frame to take, sound while the game is in the background, and parse
// errors that must print safely whatever the script holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include "MemoryAudio.h"
#include "ReplayCommands.h"
#include "replay/ReplayRunner.h"
#include "replay/ReplayScript.h"
#include "replay/WavFile.h"

namespace {

namespace fs = std::filesystem;
using namespace replay;

// Wraps the text in a stream, as the parser reads from one. A std::string carries its length, so a
// NUL in the script reaches the parser; a ReplayScriptError passes through to the caller.
std::vector<ReplayCommand> Parse(const std::string& text) {
    std::istringstream stream(text);
    return ParseReplayScript(stream);
}

// The words are std::string, not char pointers, because one of them holds a NUL. The name becomes
// part of the test's name, so it must be unique and made of letters and digits.
struct QuoteCase {
    const char* name;
    std::string word;
    std::string quoted;
};

class QuotedWordTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedWordTest, EscapesAndCutsShort) {
    EXPECT_EQ(QuotedWord(GetParam().word), GetParam().quoted);
}

// The quote and the backslash are escaped too, so that neither can be taken for the closing quote
// or for an escape. The limit is 32 bytes: a 33rd is dropped, and the dots that tell of it stand
// outside the quotes. The NUL case gives its length, 3, since a plain literal would end at the
// NUL.
INSTANTIATE_TEST_SUITE_P(Words, QuotedWordTest,
                         ::testing::Values(QuoteCase{"Plain", "jump", "'jump'"},
                                           QuoteCase{"QuoteAndBackslash", "a'b\\c",
                                                     "'a\\x27b\\x5cc'"},
                                           QuoteCase{"TerminalEscape", "\x1b[2J", "'\\x1b[2J'"},
                                           QuoteCase{"Nul", std::string("a\0b", 3), "'a\\x00b'"},
                                           QuoteCase{"HighBytes", "\xc3\xa9", "'\\xc3\\xa9'"},
                                           QuoteCase{"Exactly32", std::string(32, 'x'),
                                                     "'" + std::string(32, 'x') + "'"},
                                           QuoteCase{"Longer", std::string(33, 'x'),
                                                     "'" + std::string(32, 'x') + "'..."}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HostileLine {
    const char* name;
    std::string line;
    const char* shows; // what the message must show of the word
};

class HostileLineTest : public ::testing::TestWithParam<HostileLine> {};

TEST_P(HostileLineTest, TheMessageIsShortPrintableAndNamesTheLineOnce) {
    try {
        Parse("run 1\n" + GetParam().line + "\n");
        FAIL() << "accepted";
    } catch (const ReplayScriptError& error) {
        // The copy from what() ends at the first NUL. A raw NUL in the message would cut it there,
        // and the search for the quoted word below would fail.
        const std::string message = error.what();
        EXPECT_EQ(error.Line(), 2);
        EXPECT_LT(message.size(), 120u) << message;
        // Bytes from 0x80 up fail on either kind of char: where it is signed they are negative and
        // below 0x20, where it is unsigned they are above 0x7e.
        EXPECT_TRUE(std::all_of(message.begin(), message.end(), [](char c) {
            return c >= 0x20 && c < 0x7f;
        })) << message;
        EXPECT_EQ(message.find("line"), std::string::npos) << "the caller names the line";
        EXPECT_NE(message.find(GetParam().shows), std::string::npos) << message;
    }
}

// The literal with the NUL is split so that the 6 is not read as part of the octal escape; its
// length is 9 + 1 + 1 = 11. The two megabyte words check that the message does not grow with the
// script.
INSTANTIATE_TEST_SUITE_P(Lines, HostileLineTest,
                         ::testing::Values(HostileLine{"TerminalTitleEscape", "\x1b]0;owned\x07",
                                                       "'\\x1b]0;owned\\x07'"},
                                           HostileLine{"NulInAKeyCode",
                                                       std::string("keydown 1\0"
                                                                   "6",
                                                                   11),
                                                       "'1\\x006'"},
                                           HostileLine{"MegabyteNumber",
                                                       "run " + std::string(1 << 20, '9'),
                                                       "'99999999999999999999999999999999'..."},
                                           HostileLine{"MegabyteCommand", std::string(1 << 20, 'z'),
                                                       "'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz'..."},
                                           HostileLine{"BadFocus", "focus \x7f", "'\\x7f'"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShotCase {
    const char* name;
    const char* script;
    int line;
    const char* reason;
};

class ShotFaultTest : public ::testing::TestWithParam<ShotCase> {};

// These scripts parse without error; the fault shows only when the runner reaches the shot, and it
// must carry the script line of that shot.
TEST_P(ShotFaultTest, AShotWithNoFrameToTakeFails) {
    ReplayRunner runner(ReplayOptions{});
    try {
        runner.Run(Parse(GetParam().script));
        FAIL() << "the shot was skipped";
    } catch (const ReplayError& error) {
        EXPECT_EQ(error.Line(), GetParam().line);
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ShotFaultTest,
    ::testing::Values(
        ShotCase{"BeforeAnyPeriod", "shot first\nrun 1\n", 1, "no frame has been shown"},
        ShotCase{"WhileTheFirstTickWaits", "focus off\nrun 3\nshot first\n", 3,
                 "no frame has been shown"},
        ShotCase{"AfterTheClose", "run 2\nkeydown 27\nrun 1\nrun 1\nshot late\n", 5,
                 "already closed"},
        ShotCase{"FarAfterTheClose", "run 2\nkeydown 27\nrun 9\nkeyup 27\nshot a\nrun 1\nshot b\n",
                 5, "already closed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShotFaultTest, AShotOfAShownFrameIsTaken) {
    ReplayRunner runner(ReplayOptions{});
    EXPECT_NO_THROW(runner.Run(Parse("run 1\nshot menu\nrun 2\nshot again\n")));
}

// /dev/full opens normally but fails each write that reaches it. A stream buffers its output, so
// one short line might not show the failure; a thousand lines of well over a hundred bytes each
// overflow the buffer many times.
TEST(ReplayOutputTest, AStateLogThatCannotBeWrittenStopsTheRun) {
    std::ofstream full("/dev/full", std::ios::binary);
    ASSERT_TRUE(full.is_open());
    ReplayOptions options;
    options.state = &full;
    options.stateName = "/dev/full";
    ReplayRunner runner(options);
    try {
        runner.Run({Periods(1000)});
        FAIL() << "a thousand lines went nowhere unnoticed";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("cannot write /dev/full"), std::string::npos)
            << error.what();
    }
}

class WavWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from writing to the same
        // file.
        file = fs::temp_directory_path() / ("spacebattle-wav-" + std::to_string(getpid()) + ".wav");
        spec.freq = 44100;
        spec.format = AUDIO_S16SYS;
        spec.channels = 2;
    }
    // Removing a file that does not exist is no error here, so a test need not have created it.
    void TearDown() override { fs::remove(file); }
    std::string Read() {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Reads a little-endian number from its top byte down: 88 13 00 00 gives 0x13, then 0x1388 =
    // 5000. The cast to an unsigned byte stops a byte such as 0x88 from being sign-extended over
    // the others.
    static std::uint32_t Le32(const std::string& bytes, std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
        return value;
    }
    fs::path file;
    SDL_AudioSpec spec{};
};

TEST_F(WavWriterTest, StreamsToTheFileAndFillsInTheSizesAtTheEnd) {
    WavWriter writer(file);
    // One sixtieth of a second: 44100 / 60 = 735 frames of two 16-bit channels, 735 * 4 = 2940
    // bytes.
    const std::vector<std::uint8_t> period(2940, 0x11);
    for (int i = 0; i < 400; ++i)
        writer.Write(spec, period);
    // Most of it is on disk before the end: it was never all held in memory.
    EXPECT_GT(fs::file_size(file), 400u * 2940u - 64u * 1024u);
    writer.Finish(spec);
    // Read while the writer still exists, so Finish itself must have put everything on disk, not
    // the destructor.
    const std::string bytes = Read();
    ASSERT_EQ(bytes.size(), 44u + 400u * 2940u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own 8 leading bytes: 44 bytes of header less 8 is 36, plus the
    // sound.
    EXPECT_EQ(Le32(bytes, 4), 36u + 400u * 2940u);
    EXPECT_EQ(Le32(bytes, 24), 44100u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(Le32(bytes, 40), 400u * 2940u);
}

// Two periods make 4000 bytes; a third would make 6000, over the limit of 5000, and is refused
// whole. Finish is not called, so the sizes in the header must already be right when the exception
// arrives.
TEST_F(WavWriterTest, RefusesToPassTheFormatsLimitAndKeepsWhatFits) {
    WavWriter writer(file, 5000);
    const std::vector<std::uint8_t> period(2000, 0x22);
    writer.Write(spec, period);
    writer.Write(spec, period);
    EXPECT_THROW(writer.Write(spec, period), WavError);
    const std::string bytes = Read();
    ASSERT_EQ(bytes.size(), 44u + 4000u);
    EXPECT_EQ(Le32(bytes, 40), 4000u);
    EXPECT_EQ(WavWriter::kMostDataBytes + 36, 0xFFFFFFFFull) << "the RIFF size is 32 bits";
}

// The device opens, so its failure comes out at Finish; a missing folder already fails in the
// constructor.
TEST_F(WavWriterTest, AFileThatCannotBeWrittenIsAnError) {
    WavWriter writer("/dev/full");
    EXPECT_THROW(writer.Finish(spec), WavError) << "even with no sound, the header is lost";
    EXPECT_THROW(WavWriter(fs::temp_directory_path() / "no-such-folder" / "x.wav"), WavError);
}

// Into a battle; player 1 fires, and the shot is heard for a while unless the game is sent
// to the background first.
MemoryAudio PlayShot(bool backgroundDuringTheShot) {
    MemoryAudio audio;
    ReplayOptions options;
    options.audio = &audio;
    ReplayRunner runner(options);
    Commands script = IntoBattle();
    script.push_back(Key(true, PlayerKeys(1)[0]));
    script.push_back(Periods(19)); // the shot's tick (see ReplayTest)
    // Released before the two runs part, so that what sounds afterwards is the rest of the shot
    // and not a new one.
    script.push_back(Key(false, PlayerKeys(1)[0]));
    if (backgroundDuringTheShot) script.push_back(Focus(false));
    script.push_back(Periods(5));
    script.push_back(Focus(true));
    runner.Run(script);
    return audio;
}

TEST(ReplayAudioTest, TheBackgroundIsSilentAsTheGameMutesThere) {
    const std::size_t perPeriod = 44100 / 60 * sizeof(std::int16_t); // mono
    // The highest absolute sample in a range of periods. Period 21 starts at sample 21 * 735 =
    // 15435, and five periods from there end before sample 19110.
    auto loudest = [&](const MemoryAudio& audio, std::size_t fromPeriod, std::size_t periods) {
        const auto* samples = reinterpret_cast<const std::int16_t*>(audio.Bytes.data());
        int peak = 0;
        for (std::size_t i = fromPeriod * perPeriod / 2; i < (fromPeriod + periods) * perPeriod / 2;
             ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        return peak;
    };
    const MemoryAudio heard = PlayShot(false);
    const MemoryAudio muted = PlayShot(true);
    // IntoBattle runs two periods and the firing 19, so periods 0 to 20 come before the focus is
    // lost.
    const std::size_t firstInBackground = 1 + 1 + 19; // zero-based period
    // Periods in the background must still write their bytes, or the same offset would mean
    // different moments in the two recordings.
    ASSERT_EQ(heard.Bytes.size(), muted.Bytes.size());
    ASSERT_GE(heard.Bytes.size(), (firstInBackground + 5) * perPeriod);
    EXPECT_GT(loudest(muted, 0, firstInBackground), 1000) << "the shot is heard until then";
    // Without this the silence below would prove nothing: the shot might simply have ended by
    // then.
    EXPECT_GT(loudest(heard, firstInBackground, 5), 1000) << "the shot lasts on";
    EXPECT_EQ(loudest(muted, firstInBackground, 5), 0) << "nothing is heard in the background";
}

} // namespace
