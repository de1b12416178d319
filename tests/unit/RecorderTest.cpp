// Recordings of games as they run. The loop here calls the game at uneven times, as the real
// one does, with the pointer, keys and focus changing between calls; the recording must play
// back into the same ticks, digest for digest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include <unistd.h>

#include "ReplayCommands.h"
#include "game/GameForm.h"
#include "game/StateDigest.h"
#include "record/GameRecorder.h"
#include "record/RecordingWriter.h"
#include "replay/HeadlessGame.h"
#include "replay/ReplayRunner.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as written, so the comparisons are exact. A file that can't be
// opened reads as an empty string, which then fails the caller's comparison.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RecorderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side off each other's file.
        file = fs::temp_directory_path() /
               ("spacebattle-recording-" + std::to_string(getpid()) + ".replay");
    }
    void TearDown() override { fs::remove(file); }
    fs::path file;
};

// The digest after every tick of a live game, driven at random with `seed`.
std::vector<std::uint64_t> PlayLive(const fs::path& file, std::uint32_t seed) {
    // The host is declared before the game that runs on it, so it is destroyed after it. The loop
    // below drives the game by changing the host's clock, keyboard and pads directly.
    HeadlessHost host;
    host.Errors.EchoToStderr = false;
    HeadlessGame game(host);
    std::vector<std::uint64_t> digests;
    // The recorder is local, so it is gone when this function returns and the caller can read a
    // finished file.
    GameRecorder recorder(file);
    game.Start();
    std::mt19937 random(seed);
    // The remainder is taken by hand because the standard fixes the numbers of mt19937 but not
    // those of its distributions: a seed gives the same game with any standard library.
    auto chance = [&](int n) { return int(random() % std::uint32_t(n)); };
    std::vector<int> keys;
    for (int player = 1; player <= 4; ++player)
        for (int key : replay::PlayerKeys(player))
            keys.push_back(key);
    const MenuButtonEntry start = *FindMenuButton("Start");
    bool active = true;
    for (int pass = 0; pass < 4000; ++pass) {
        host.Time.Now += std::uint32_t(chance(12)); // some passes come too soon for a tick
        // One draw from 0 to 59 picks at most one kind of input for the pass. Values from 24 up
        // change nothing, so more than half of the passes are quiet.
        const int what = chance(60);
        // Pass 20 always presses "Start", so a game gets going early whatever the seed draws.
        if (what == 0 || (pass == 20)) { // "Start", with a press and release of its own
            // Each pointer event goes to both the game and the recorder, with the same point and
            // before this pass calls Idle. An event told to only one of them would make the replay
            // part from the live game.
            game.MoveMouse(start.CentreX(), start.CentreY());
            recorder.PointerMoved(start.CentreX(), start.CentreY());
            game.PressMouse();
            recorder.PointerButton(TMouseButton::mbLeft, true, start.CentreX(), start.CentreY());
            game.ReleaseMouse();
            recorder.PointerButton(TMouseButton::mbLeft, false, start.CentreX(), start.CentreY());
        } else if (what == 1) {
            const int x = chance(800), y = chance(600);
            game.MoveMouse(x, y);
            recorder.PointerMoved(x, y);
        } else if (what < 12) {
            // A flip presses a key that is up and releases one that is down, so keys stay held
            // over many passes.
            host.Keyboard.Keys.flip(std::size_t(keys[std::size_t(chance(int(keys.size())))]));
        } else if (what == 12 && chance(3) == 0) {
            // The second draw happens only when the first gave 12. If it isn't 0, the chain goes
            // on to the "what < 20" branch and sets a pad button instead.
            active = !active;
            // The keyboard's own view of the focus is kept equal to the flag handed to Idle and
            // Idled.
            host.Keyboard.Foreground = active;
        } else if (what == 13) { // pads come and go, some with buttons held
            const int pad = 1 + chance(3);
            if (host.Pads.Connected(pad))
                host.Pads.Disconnect(pad);
            else
                host.Pads.Connect(pad);
        } else if (what < 20) {
            host.Pads.SetButton(1 + chance(3), PadButton(chance(kPadButtonCount)), chance(2) == 0);
        } else if (what < 24) {
            // A draw of 0 to 65535 less 32768 covers the whole 16-bit range, -32768 to 32767.
            host.Pads.SetAxis(1 + chance(3), PadAxis(chance(kPadAxisCount)),
                              std::int16_t(chance(65536) - 32768));
        }
        const bool ticked = game.Application().Idle(active);
        // The recorder looks at the keyboard and pads after the game did. Nothing may change them
        // between the two calls, or the recording would hold input that the tick never saw.
        recorder.Idled(active, ticked, host.Keyboard, &host.Pads);
        if (ticked) digests.push_back(StateDigest(game.Form()));
        // The check comes after the digest is stored, so the tick that closes the game still
        // counts.
        if (game.Closed()) break;
    }
    return digests;
}

// Plays the file through a ReplayRunner and reads the digests back from its state log, one from
// each line, in the order of the ticks.
std::vector<std::uint64_t> Replay(const fs::path& file) {
    std::ifstream script(file);
    std::ostringstream log;
    ReplayOptions options;
    options.state = &log;
    ReplayRunner runner(options);
    runner.Host().Errors.EchoToStderr = false;
    runner.Run(ParseReplayScript(script));
    std::vector<std::uint64_t> digests;
    std::istringstream lines(log.str());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(R"("digest":")");
        // The text "digest":" with its quotes is 10 characters long, so the value starts at +10;
        // it is 16 hex digits, a full 64-bit number.
        digests.push_back(std::stoull(line.substr(at + 10, 16), nullptr, 16));
    }
    return digests;
}

TEST_F(RecorderTest, ARecordedGamePlaysBackIntoTheSameTicks) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        const std::vector<std::uint64_t> live = PlayLive(file, seed);
        const std::vector<std::uint64_t> replayed = Replay(file);
        // Guards against a game that hardly ran, whose few ticks would match without proving much.
        ASSERT_GT(live.size(), 300u) << "seed " << seed;
        const auto [a, b] =
            std::mismatch(live.begin(), live.end(), replayed.begin(), replayed.end());
        // mismatch stops at the end of the shorter list, so both ends must be reached: a replay
        // that has one tick too few or too many fails as well.
        EXPECT_TRUE(a == live.end() && b == replayed.end())
            << "seed " << seed << ": the replay parts from the live game at tick "
            << (a - live.begin()) + 1 << " of " << live.size() << " (" << replayed.size()
            << " replayed)";
    }
}

// What the loop reported, as the script the replay runner reads.
struct FakeKeyboard : KeyboardDevice {
    // Set directly by the test; the recorder sees a change at its next Idled call.
    KeyStates Keys;
    bool Open() override { return true; }
    bool IsForeground() override { return true; }
    bool Read(KeyStates& down) override {
        down = Keys;
        return true;
    }
};

TEST_F(RecorderTest, WritesInputBeforeTheTickThatSeesItAndGathersQuietTicks) {
    {
        GameRecorder recorder(file);
        FakeKeyboard keys;
        recorder.Idled(true, false, keys, nullptr); // nothing happened: no line
        recorder.Idled(true, true, keys, nullptr);
        recorder.Idled(true, true, keys, nullptr);
        recorder.PointerMoved(137, 312);
        recorder.PointerButton(TMouseButton::mbLeft, true, 137, 312);
        // The press was where the pointer already stood and needs no move. This release is 3 px
        // further, so a "move 140 312" has to come before the "mouseup".
        recorder.PointerButton(TMouseButton::mbLeft, false, 140, 312); // moved without motion
        keys.Keys.set(16);
        recorder.Idled(true, false, keys, nullptr); // too soon: the key waits for the tick
        recorder.Idled(true, true, keys, nullptr);
        keys.Keys.reset(16);
        // The keyboard still claims the foreground here, so "focus off" can only come from the
        // first argument. The stop gets a "run 1" of its own though nothing ticked, and the second
        // such pass adds nothing.
        recorder.Idled(false, false, keys, nullptr); // the timer stops without a tick
        recorder.Idled(false, false, keys, nullptr);
        recorder.Idled(true, false, keys, nullptr); // and starts afresh without one
        // The pass that restarts the timer counts as a step too: 1 + 61 = 62, written as "run 60"
        // and "run 2", since a line gathers no more than 60.
        for (int i = 0; i < 61; ++i)
            recorder.Idled(true, true, keys, nullptr);
    }
    const std::string text = ReadFile(file);
    // The first line is a comment; only what follows it is compared word for word.
    const std::string body = text.substr(text.find('\n') + 1);
    EXPECT_EQ(text.substr(0, 1), "#");
    EXPECT_EQ(body, "run 2\n"
                    "move 137 312\n"
                    "mousedown left\n"
                    "move 140 312\n"
                    "mouseup left\n"
                    "keydown 16\n"
                    "run 1\n"
                    "focus off\n"
                    "keyup 16\n"
                    "run 1\n"
                    "focus on\n"
                    "run 60\n"
                    "run 2\n");
}

// Hands over whatever the test put in Seats, so a pad can change in any way between two ticks.
struct FakePads : GamepadDevice {
    PadSeatStates Seats;
    void Read(PadSeatStates& seats) override { seats = Seats; }
};

TEST_F(RecorderTest, WritesPadsBySeatInTheScriptsOwnLines) {
    {
        GameRecorder recorder(file);
        FakeKeyboard keys;
        FakePads pads;
        // Seats count from 0 and the script's pads from 1, so index 1 is "pad 2". The reference
        // lets the changes below reach the recorder through pads.
        PadState& second = pads.Seats[1];
        second.Connected = true;
        second.Set(PadButton::A, true);
        second.Set(PadAxis::LeftX, -32768);
        recorder.Idled(true, true, keys, &pads);
        second.Set(PadButton::A, false);
        second.Set(PadButton::DpadLeft, true);
        recorder.Idled(true, true, keys, &pads);
        // An empty state clears the connection, the held button and the axis at once, but only
        // "disconnect" is written. After the new "connect" no button or axis lines follow, as the
        // pad comes back at rest.
        second = PadState{}; // pulled out with a button held
        recorder.Idled(true, true, keys, &pads);
        second.Connected = true;
        recorder.Idled(true, true, keys, &pads);
    }
    const std::string text = ReadFile(file);
    const std::string body = text.substr(text.find('\n') + 1);
    EXPECT_EQ(body, "pad 2 connect\n"
                    "pad 2 down a\n"
                    "pad 2 axis leftx -32768\n"
                    "run 1\n"
                    "pad 2 up a\n"
                    "pad 2 down dpleft\n"
                    "run 1\n"
                    "pad 2 disconnect\n"
                    "run 1\n"
                    "pad 2 connect\n"
                    "run 1\n");
    std::istringstream script(text);
    // The 11 lines of the body give one command each, and the comment line at the top gives none.
    EXPECT_EQ(ParseReplayScript(script).size(), 11u) << "the replay reads every line";
}

TEST_F(RecorderTest, TheWriterHandsEverythingToTheSystemAsItGoes) {
    RecordingWriter writer(file);
    writer.Append("run 1\n");
    writer.Append("keydown 16\n");
    writer.Drain();
    // The writer is still open here, so the text must have left it through Drain and not through
    // its destructor.
    EXPECT_EQ(ReadFile(file), "run 1\nkeydown 16\n") << "on disk while the game still runs";
    EXPECT_TRUE(writer.Healthy());
}

TEST_F(RecorderTest, AWriteThatFailsIsReportedAndTheGameGoesOn) {
    // On Linux this device opens normally but fails each write as if the disk were full, so the
    // error comes after the constructor has succeeded.
    RecordingWriter writer("/dev/full");
    writer.Append(std::string(10000, 'x'));
    writer.Drain();
    EXPECT_FALSE(writer.Healthy());
    // Neither call may throw or hang after the failure; reaching the next line is the check.
    writer.Append("run 1\n"); // still takes what comes
    writer.Drain();
    // A file that can't even be opened is another matter: the constructor itself throws, before
    // there is anything to record.
    EXPECT_THROW(RecordingWriter(fs::temp_directory_path() / "no-such-folder" / "x.replay"),
                 std::runtime_error);
}

} // namespace
