// A network session's recording replays as a whole: the journal's script lines read back as
// they were written, bad ones are refused, and two headless games in one session on 127.0.0.1,
// each recorded as the game records itself, replay into the battle ticks and shared digests
// both machines ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "game/GameForm.h"
#include "game/MenuButtons.h"
#include "game/StateDigest.h"
#include "net/JournalLines.h"
#include "net/NetworkGame.h"
#include "platform/VirtualKeys.h"
#include "replay/HeadlessGame.h"
#include "replay/RecordedSession.h"
#include "replay/ReplayRunner.h"
#include "replay/ReplayScript.h"
#include "unit/TwoSessions.h"

using namespace net;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> WordsOf(const std::string& line) {
    std::istringstream stream(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

JournalEntry ReadBack(const JournalEntry& entry) {
    const auto parsed = ParseJournalWords(WordsOf(JournalLine(entry)));
    if (const auto* problem = std::get_if<std::string>(&parsed))
        ADD_FAILURE() << JournalLine(entry) << ": " << *problem;
    return std::get<JournalEntry>(parsed);
}

TEST(JournalLinesTest, EveryFrameReadsBackAsWritten) {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> actions(0, kAllShipActions);
    const std::int32_t frames[] = {0, 1, 59, 1 << 20, INT32_MAX, INT32_MIN, -1};
    const std::uint64_t digests[] = {0, 1, 0x00ff00ff00ff00ffull, UINT64_MAX};
    for (int n = 0; n < 500; ++n) {
        TickCommand command;
        for (ShipCommand& player : command.Players)
            player.Actions = std::uint8_t(actions(random));
        command.Escape = n % 7 == 0;
        const JournalEntry written = JournalEntry::Frame(frames[n % 7], command, digests[n % 4]);
        const JournalEntry read = ReadBack(written);
        ASSERT_EQ(read.kind, JournalEntry::Kind::BattleFrame) << JournalLine(written);
        ASSERT_EQ(read.frame, written.frame) << JournalLine(written);
        ASSERT_EQ(read.command, written.command) << JournalLine(written);
        ASSERT_EQ(read.digest, written.digest) << JournalLine(written);
    }
    // A hand-written frame may leave the digest out: nothing is checked then.
    JournalEntry plain = JournalEntry::Frame(3, TickCommand{}, 0);
    plain.digest.reset();
    EXPECT_EQ(JournalLine(plain), "battle frame 3 commands 0 0 0 0");
    EXPECT_FALSE(ReadBack(plain).digest);
}

TEST(JournalLinesTest, StartsStopsAndEndsReadBackAsWritten) {
    BattleRules match;
    match.RoundsToWin = 3;
    match.Seats[2] = PilotLevel::Easy;
    match.Seats[3] = PilotLevel::Hard;
    for (const std::uint32_t state : {0u, 1u, 0x80000000u, UINT32_MAX}) {
        for (const BattleRules& rules : {BattleRules{}, match}) {
            const JournalEntry read = ReadBack(JournalEntry::Start(state, rules));
            EXPECT_EQ(read.kind, JournalEntry::Kind::BattleStart);
            EXPECT_EQ(read.randomState, state);
            EXPECT_EQ(read.rules, rules);
        }
    }
    EXPECT_EQ(JournalLine(JournalEntry::Start(7, match)),
              "battle start 7 match 3 pilots 3:easy,4:hard");
    // The reason is a comment for people, on one line whatever it holds.
    EXPECT_EQ(JournalLine(JournalEntry::Stop("The machines disagree\nfrom tick 9")),
              "battle stop  # The machines disagree from tick 9");
    EXPECT_EQ(ReadBack(JournalEntry::Stop("x # y")).kind, JournalEntry::Kind::BattleStop);
    EXPECT_EQ(ReadBack(JournalEntry::End("Lost the host")).kind, JournalEntry::Kind::SessionEnd);
    EXPECT_EQ(JournalLine(JournalEntry::Head()), "session");
    EXPECT_EQ(ReadBack(JournalEntry::Head()).kind, JournalEntry::Kind::Session);
}

TEST(JournalLinesTest, ABattlesStateReadsBackAsWrittenUpToItsBound) {
    std::mt19937 random(7);
    for (const std::size_t size :
         {std::size_t(1), std::size_t(2), std::size_t(3000), kMaxSnapshotBytes}) {
        std::vector<std::uint8_t> state(size);
        for (std::uint8_t& byte : state)
            byte = std::uint8_t(random());
        const JournalEntry read = ReadBack(JournalEntry::State(state));
        EXPECT_EQ(read.kind, JournalEntry::Kind::BattleState) << size;
        EXPECT_EQ(read.state, state) << size;
    }
    EXPECT_EQ(JournalLine(JournalEntry::State({0x00, 0xAB, 0x0F})), "battle state 00ab0f");
    const std::vector<std::string> tooLong{"battle", "state",
                                           std::string(2 * kMaxSnapshotBytes + 2, 'a')};
    EXPECT_TRUE(std::holds_alternative<std::string>(ParseJournalWords(tooLong)));
}

struct BadSessionLine {
    const char* text;
    const char* name;
};

class SessionLineErrorTest : public ::testing::TestWithParam<BadSessionLine> {};

TEST_P(SessionLineErrorTest, NamesTheLineThatCannotBeParsed) {
    std::istringstream script(std::string("session\nrun 1\n# fine so far\n") + GetParam().text +
                              "\nrun 1\n");
    try {
        ParseReplayScript(script);
        FAIL() << "accepted " << GetParam().text;
    } catch (const ReplayScriptError& error) {
        EXPECT_EQ(error.Line(), 4) << GetParam().text;
        EXPECT_NE(std::string(error.what()), "") << GetParam().text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SessionLineErrorTest,
    ::testing::Values(
        BadSessionLine{"session", "SessionTwice"}, BadSessionLine{"session begin", "SessionBegin"},
        BadSessionLine{"session end now", "SessionEndWithMore"},
        BadSessionLine{"battle", "BattleAlone"}, BadSessionLine{"battle go", "UnknownBattleLine"},
        BadSessionLine{"battle stop now", "StopWithMore"},
        BadSessionLine{"battle start", "StartWithoutState"},
        BadSessionLine{"battle start -1", "NegativeState"},
        BadSessionLine{"battle start 4294967296", "StateBeyond32Bits"},
        BadSessionLine{"battle start 0x10", "HexState"},
        BadSessionLine{"battle start 5 match 0", "MatchOfNoRounds"},
        BadSessionLine{"battle start 5 pilots 5:easy", "PilotInSeat5"},
        BadSessionLine{"battle start 5 speed 3", "UnknownRule"},
        BadSessionLine{"battle frame 1 commands 0 0 0", "ThreePlayers"},
        BadSessionLine{"battle frame 1 commands 0 0 0 32", "ActionsAbove31"},
        BadSessionLine{"battle frame 1 commands 0 0 0 -1", "NegativeActions"},
        BadSessionLine{"battle frame 1 commands 0 0 0 x", "ActionsByLetter"},
        BadSessionLine{"battle frame 1 orders 0 0 0 0", "NoCommandsWord"},
        BadSessionLine{"battle frame 2147483648 commands 0 0 0 0", "FrameBeyond32Bits"},
        BadSessionLine{"battle frame one commands 0 0 0 0", "FrameByLetter"},
        BadSessionLine{"battle frame 1 commands 0 0 0 0 digest", "DigestWithoutValue"},
        BadSessionLine{"battle frame 1 commands 0 0 0 0 digest 123", "ShortDigest"},
        BadSessionLine{"battle frame 1 commands 0 0 0 0 digest 0123456789abcdef0", "LongDigest"},
        BadSessionLine{"battle frame 1 commands 0 0 0 0 digest 0123456789abcdeg", "DigestNotHex"},
        BadSessionLine{"battle frame 1 commands 0 0 0 0 digest +123456789abcdef", "SignedDigest"},
        BadSessionLine{"battle frame 1 commands 0 0 0 0 escape escape", "EscapeTwice"},
        BadSessionLine{"battle frame 1 commands 0 0 0 0 digest 0123456789abcdef escape",
                       "EscapeAfterDigest"},
        BadSessionLine{"battle frame 1 commands 0 0 0 0 0", "FivePlayers"},
        BadSessionLine{"battle state", "StateWithoutBytes"},
        BadSessionLine{"battle state 0", "StateOfHalfAByte"},
        BadSessionLine{"battle state 0g", "StateNotHex"},
        BadSessionLine{"battle state -1", "StateSigned"},
        BadSessionLine{"battle state 00 11", "StateInTwoWords"},
        BadSessionLine{"battle state 0x00", "StateWithAPrefix"}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's recorder, for a game driven here: each frame period's journal lines, then the
// input the period sampled, then its `run`.
struct RecordedMachine {
    explicit RecordedMachine(std::unique_ptr<Session> joined) : session(std::move(joined)) {
        host.Errors.EchoToStderr = false;
        game.Start();
        network = std::make_unique<NetworkGame>(*session, game.Form());
        network->Journal = [this](const std::string& line) {
            journal += line + "\n";
            if (line.rfind("battle frame ", 0) == 0) frames.push_back(line);
        };
    }
    ~RecordedMachine() { network.reset(); }

    // As the real game's loop: the timer ticks every period; the form itself waits for the
    // other machine in a battle.
    void Period() {
        const bool ticked = game.FramePeriod();
        script += journal + input;
        journal.clear();
        input.clear();
        if (ticked) script += "run 1\n";
    }
    void Key(std::uint8_t code, bool down) {
        host.Keyboard.Keys.set(code, down);
        input += (down ? "keydown " : "keyup ") + std::to_string(code) + "\n";
    }
    void Click(std::string_view caption) {
        const MenuButtonEntry button = *FindMenuButton(caption);
        game.ClickButton(caption);
        input += "move " + std::to_string(button.CentreX()) + " " +
                 std::to_string(button.CentreY()) + "\nmousedown left\nmouseup left\n";
    }

    HeadlessHost host;
    HeadlessGame game{host};
    std::unique_ptr<Session> session;
    std::unique_ptr<NetworkGame> network;
    std::string script = "session\n";
    std::string journal; // this period's lines
    std::string input;   // what this period samples
    std::vector<std::string> frames;
};

// "battle frame N commands ... digest X" -> "N X"
std::string FrameAndDigest(const std::string& line) {
    const auto words = WordsOf(line);
    return words[2] + " " + words.back();
}

struct Replayed {
    std::vector<std::string> frames; // "N X": the frame count and shared digest of each tick
    std::int64_t checked = 0;
    std::int32_t lastFrameCount = 0;
    std::uint64_t lastDigest = 0;
};

Replayed Replay(const std::string& script) {
    std::istringstream text(script);
    const auto commands = ParseReplayScript(text);
    std::ostringstream state;
    ReplayOptions options;
    options.state = &state;
    ReplayRunner runner(options);
    runner.Run(commands);
    Replayed replayed;
    replayed.checked = runner.Session()->DigestsChecked();
    replayed.lastFrameCount = runner.Form().FrameCount;
    replayed.lastDigest = StateDigest(runner.Form());
    std::istringstream lines(state.str());
    for (std::string line; std::getline(lines, line);) {
        const auto shared = line.find("\"shared\":\"");
        if (shared == std::string::npos) continue;
        const auto count = line.find("\"frameCount\":") + 13;
        replayed.frames.push_back(line.substr(count, line.find(',', count) - count) + " " +
                                  line.substr(shared + 10, 16));
    }
    return replayed;
}

class SessionReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TwoSessions two = ConnectTwoSessions();
        ASSERT_EQ(two.joiner->CurrentPhase(), Session::Phase::Menu) << two.joiner->Message();
        host = std::make_unique<RecordedMachine>(std::move(two.host));
        joiner = std::make_unique<RecordedMachine>(std::move(two.joiner));
    }
    // Both machines' periods until `done`, for at most 20 s of real time.
    template <typename Done> bool RunUntil(Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            if (host) host->Period();
            if (joiner) joiner->Period();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    // A battle from the host's Start: player 1 (host) and 2 (joiner) fire and turn, then
    // change keys halfway; Escape on the host brings both back to the menu.
    void PlayBattle(std::size_t frames) {
        const std::size_t before = host->frames.size();
        host->Key(kVkShift, true);
        host->Key(kVkD, true);
        joiner->Key(kVkH, true);
        joiner->Key(kVkJ, true);
        host->Click("Start");
        ASSERT_TRUE(RunUntil([&] { return joiner->frames.size() >= before + frames / 2; }));
        host->Key(kVkD, false);
        host->Key(kVkA, true);
        joiner->Key(kVkJ, false);
        // Each machine hangs for a moment: the other's periods pass waiting for it, and
        // its recording must wait there too.
        for (RecordedMachine* running : {host.get(), joiner.get()}) {
            for (int n = 0; n < 60; ++n) {
                running->Period();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        ASSERT_TRUE(RunUntil([&] { return joiner->frames.size() >= before + frames; }));
        host->Key(kVkEscape, true);
        ASSERT_TRUE(RunUntil([&] {
            return host->game.Form().CurrentScreen == gsMainMenu &&
                   joiner->game.Form().CurrentScreen == gsMainMenu;
        }));
        for (RecordedMachine* machine : {host.get(), joiner.get()})
            for (std::uint8_t key : {kVkShift, kVkA, kVkD, kVkH, kVkJ, kVkEscape})
                if (machine->host.Keyboard.Keys.test(key)) machine->Key(key, false);
        for (int n = 0; n < 5; ++n)
            RunUntil([] { return true; });
    }

    std::unique_ptr<RecordedMachine> host;
    std::unique_ptr<RecordedMachine> joiner;
};

TEST_F(SessionReplayTest, EachMachinesRecordingReplaysIntoTheLiveBattles) {
    PlayBattle(120);
    PlayBattle(90);
    // Both ran the same battle ticks, on the same commands, to the same shared digests.
    ASSERT_EQ(host->frames, joiner->frames);
    std::vector<std::string> live;
    for (const std::string& line : host->frames)
        live.push_back(FrameAndDigest(line));
    ASSERT_GE(live.size(), 210u);
    const std::string hostScript = host->script;
    // The host leaves: the joined machine plays a battle of its own from its menu.
    host.reset();
    ASSERT_TRUE(RunUntil([&] { return joiner->session->CurrentPhase() == Session::Phase::Ended; }));
    joiner->Period();
    joiner->Click("Start");
    for (int n = 0; n < 40; ++n)
        joiner->Period();
    ASSERT_EQ(joiner->game.Form().CurrentScreen, gsBattle);
    EXPECT_GT(joiner->game.Form().FrameCount, 30);
    EXPECT_NE(joiner->script.find("\nsession end"), std::string::npos);

    const std::array<const std::string*, 2> scripts{&hostScript, &joiner->script};
    for (const std::string* script : scripts) {
        const std::string name = script == &hostScript ? "the host's" : "the joiner's";
        Replayed replayed;
        try {
            replayed = Replay(*script);
        } catch (const ReplayError& error) {
            FAIL() << name << " recording, line " << error.Line() << ": " << error.what();
        }
        EXPECT_EQ(replayed.frames, live) << name;
        EXPECT_EQ(replayed.checked, std::int64_t(live.size())) << name;
    }
    // The joiner's own battle after the session played on its local input, as it ran.
    const Replayed joined = Replay(joiner->script);
    EXPECT_EQ(joined.lastFrameCount, joiner->game.Form().FrameCount);
    EXPECT_EQ(joined.lastDigest, StateDigest(joiner->game.Form()));
}

TEST_F(SessionReplayTest, ACorruptedCommandFailsAtItsTick) {
    PlayBattle(80);
    // Player 2's actions of frame 40 as another machine might have run them.
    const std::string& frame = joiner->frames[39];
    ASSERT_EQ(frame.rfind("battle frame 40 commands ", 0), 0u) << frame;
    const auto at = joiner->script.find(frame);
    ASSERT_NE(at, std::string::npos);
    const int line = int(std::count(joiner->script.begin(), joiner->script.begin() + at, '\n')) + 1;
    auto words = WordsOf(frame);
    words[5] = std::to_string(std::stoi(words[5]) ^ saFire);
    std::string corrupted;
    for (const std::string& word : words)
        corrupted += (corrupted.empty() ? "" : " ") + word;
    std::string script = joiner->script;
    script.replace(at, frame.size(), corrupted);
    try {
        Replay(script);
        FAIL() << "the corrupted command replayed without a word";
    } catch (const ReplayError& error) {
        EXPECT_EQ(error.Line(), line);
        EXPECT_NE(std::string(error.what()).find("battle frame 40: "), std::string::npos)
            << error.what();
    }
    // And a frame the battle never ran: the replay says where it left the recording.
    script = joiner->script;
    script.insert(at, "battle frame 40 commands 0 0 0 0\n");
    try {
        Replay(script);
        FAIL() << "a frame too many replayed without a word";
    } catch (const ReplayError& error) {
        EXPECT_EQ(error.Line(), line + 1) << error.what();
    }
}

TEST_F(SessionReplayTest, BattlesReplayByTheRulesTheyWerePlayedBy) {
    // Both machines fly seat 3 by a computer pilot; the replay starts with plain rules.
    BattleRules pilots;
    pilots.Seats[2] = PilotLevel::Hard;
    host->game.Form().Rules = pilots;
    joiner->game.Form().Rules = pilots;
    PlayBattle(90);
    ASSERT_EQ(host->frames, joiner->frames);
    EXPECT_NE(host->script.find("\nbattle start "), std::string::npos);
    EXPECT_NE(host->script.find(" pilots 3:hard\n"), std::string::npos);
    std::vector<std::string> live;
    for (const std::string& line : host->frames)
        live.push_back(FrameAndDigest(line));
    // The pilot flew: seat 3 acted in the battle.
    EXPECT_TRUE(std::any_of(host->frames.begin(), host->frames.end(),
                            [](const std::string& f) { return WordsOf(f)[6] != "0"; }));
    for (const std::string& script : {host->script, joiner->script})
        EXPECT_EQ(Replay(script).frames, live);
}

TEST_F(SessionReplayTest, ADesyncIsInTheRecordingOfTheMachineThatWentAstray) {
    PlayBattle(40);
    host->Click("Start");
    ASSERT_TRUE(RunUntil([&] { return joiner->frames.size() >= 100; }));
    joiner->game.Form().Random.Next(2); // nothing a recording holds: the joiner goes astray
    const std::int32_t astray = joiner->game.Form().FrameCount;
    ASSERT_EQ(joiner->game.Form().CurrentScreen, gsBattle);
    ASSERT_TRUE(RunUntil([&] {
        return host->script.find("\nbattle stop ") != std::string::npos &&
               joiner->script.find("\nbattle stop ") != std::string::npos;
    }));
    for (int n = 0; n < 10; ++n)
        RunUntil([] { return true; });
    ASSERT_EQ(host->game.Form().CurrentScreen, gsMainMenu);
    // The host's recording plays through the stop back to the menu, as the host did.
    ReplayOptions options;
    ReplayRunner runner(options);
    std::istringstream hostScript(host->script);
    runner.Run(ParseReplayScript(hostScript));
    EXPECT_EQ(runner.Form().CurrentScreen, gsMainMenu);
    EXPECT_EQ(runner.Session()->BattleTicks(), std::int64_t(host->frames.size()));
    // The joiner's recording names the first tick it ran astray.
    try {
        Replay(joiner->script);
        FAIL() << "the astray machine's recording replayed without a word";
    } catch (const ReplayError& error) {
        const std::string frame = "battle frame " + std::to_string(astray + 1) + ": the replay's";
        EXPECT_EQ(std::string(error.what()).rfind(frame, 0), 0u) << error.what();
    }
}

TEST(SessionReplayAloneTest, AHandWrittenSessionPlaysItsBattleOnItsLines) {
    ReplayOptions options;
    ReplayRunner runner(options);
    std::istringstream script("session\nrun 2\nbattle start 5\nrun 1\n"
                              "battle frame 1 commands 17 0 0 9\nrun 1\nrun 30\n"
                              "battle frame 2 commands 1 0 0 0 escape\nrun 1\nrun 3\n");
    runner.Run(ParseReplayScript(script));
    EXPECT_EQ(runner.Session()->BattleTicks(), 2);
    EXPECT_EQ(runner.Session()->DigestsChecked(), 0);
    EXPECT_EQ(runner.Form().CurrentScreen, gsMainMenu) << "left on the recorded Escape";
    EXPECT_EQ(runner.Form().FrameCount, 2) << "the battle waited where no frame was recorded";
}

struct MisplacedLines {
    const char* script; // after "session\nrun 2\n", lines 3 on
    int line;
    const char* says;
    const char* name;
};

class MisplacedSessionLinesTest : public ::testing::TestWithParam<MisplacedLines> {};

TEST_P(MisplacedSessionLinesTest, EndTheReplayAtTheirLine) {
    ReplayOptions options;
    ReplayRunner runner(options);
    std::istringstream script(std::string("session\nrun 2\n") + GetParam().script);
    const auto commands = ParseReplayScript(script);
    try {
        runner.Run(commands);
        FAIL() << "played " << GetParam().name;
    } catch (const ReplayError& error) {
        EXPECT_EQ(error.Line(), GetParam().line) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().says), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, MisplacedSessionLinesTest,
    ::testing::Values(
        MisplacedLines{"battle frame 1 commands 0 0 0 0\nrun 1\n", 3, "did not play",
                       "FrameInTheMenu"},
        MisplacedLines{"battle stop\nrun 1\n", 3, "has none", "StopInTheMenu"},
        MisplacedLines{"battle start 5\nrun 1\nbattle start 6\nrun 1\n", 5, "is in one",
                       "StartInABattle"},
        MisplacedLines{"battle start 5\nbattle start 6\nrun 1\n", 4, "a second screen change",
                       "TwoStartsInOnePeriod"},
        MisplacedLines{"battle start 5\nrun 1\nbattle frame 2 commands 0 0 0 0\nrun 1\n", 5,
                       "ran frame 1", "FrameSkipped"},
        // A period may confirm several ticks, and each must then be the next to run.
        MisplacedLines{"battle start 5\nrun 1\nbattle frame 1 commands 0 0 0 0\n"
                       "battle frame 2 commands 0 0 0 0\nrun 1\nbattle frame 4 commands 0 0 0 "
                       "0\nrun 1\n",
                       8, "ran frame 3", "TwoFramesInOnePeriodThenOneSkipped"},
        MisplacedLines{"battle start 5\nrun 1\nbattle frame 1 commands 0 0 0 0\n"
                       "battle frame 3 commands 0 0 0 0\nrun 1\n",
                       6, "ran frame 2", "SkippedWithinOnePeriod"},
        MisplacedLines{"battle start 5\nrun 1\nbattle frame 1 commands 0 0 0 0\nbattle stop\n"
                       "battle frame 2 commands 0 0 0 0\nrun 1\n",
                       7, "did not play", "FrameAfterAStopInOnePeriod"},
        MisplacedLines{"battle start 5\nrun 1\nsession end\nrun 1\n"
                       "battle frame 1 commands 0 0 0 0\nrun 1\n",
                       7, "did not play", "FrameAfterTheEnd"},
        MisplacedLines{"battle start 5\nrun 1\nbattle frame 1 commands 0 0 0 0 digest "
                       "0000000000000000\nrun 1\n",
                       5, "differs from the recorded 0000000000000000", "WrongDigest"}),
    [](const auto& info) { return std::string(info.param.name); });

// The form enters a battle at the end of the tick that asked for it. A recorded start that
// comes while one is asked for and not yet entered is refused as one in a battle is: taken, it
// would overwrite that battle's generator and rules, and one battle would replay for two
// recorded starts without a word. Asked of the session directly, for every pair of the screen
// shown and the one the form is about to enter.
TEST(SessionReplayAloneTest, AStartIsTakenOnlyWhenNoBattleIsShownOrAboutToBeEntered) {
    const TGameScreen screens[] = {gsMainMenu, gsBattle, gsSettings, gsNone};
    for (const TGameScreen shown : screens) {
        for (const TGameScreen next : screens) {
            SCOPED_TRACE(std::string(GameScreenName(shown)) + ", about to enter " +
                         std::string(GameScreenName(next)));
            ReplayOptions options;
            ReplayRunner runner(options);
            TGameForm& form = runner.Form();
            const std::uint32_t state = form.Random.State();
            RecordedSession session(form);
            form.NextScreen = next;
            session.Take(JournalEntry::Start(12345, BattleRules{}), 7);
            const SessionTick tick = session.PlanTick(shown);
            const bool inOne = shown == gsBattle || next == gsBattle;
            if (inOne) {
                EXPECT_FALSE(tick.change) << "a second start went to the form";
                try {
                    session.CheckPeriod();
                    ADD_FAILURE() << "a start was taken while a battle was on";
                } catch (const ReplayError& error) {
                    EXPECT_EQ(error.Line(), 7);
                    EXPECT_NE(std::string(error.what()).find("is in one"), std::string::npos)
                        << error.what();
                }
            } else {
                ASSERT_TRUE(tick.change);
                EXPECT_EQ(tick.change->screen, gsBattle);
                EXPECT_EQ(tick.change->randomState, 12345u);
                EXPECT_NO_THROW(session.CheckPeriod());
            }
            EXPECT_EQ(form.Random.State(), state) << "the form moves only by the change";
        }
    }
}

TEST(SessionReplayAloneTest, ASessionsRecordingIsNotPlayedIntoAnotherSession) {
    ReplayOptions options;
    ReplayRunner runner(options);
    RecordedSession other(runner.Form()); // as a live session would be
    std::istringstream script("session\nrun 1\n");
    EXPECT_THROW(runner.Run(ParseReplayScript(script)), ReplayError);
}

} // namespace

// Players 1 and 2 in, 3 and 4 free for a machine that comes in during the battle.
class NewcomerReplayTest : public SessionReplayTest {
  protected:
    void SetUp() override {
        TwoSessions two = ConnectTwoSessions(0b0001, 0b0010);
        ASSERT_EQ(two.joiner->CurrentPhase(), Session::Phase::Menu) << two.joiner->Message();
        host = std::make_unique<RecordedMachine>(std::move(two.host));
        joiner = std::make_unique<RecordedMachine>(std::move(two.joiner));
    }
    template <typename Done> bool RunAllUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            for (RecordedMachine* machine : {host.get(), joiner.get(), newcomer.get()})
                machine->Period();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    // The newcomer (or watcher) came in mid-battle and showed only ticks the host confirmed;
    // its recording replays from the state it came in at, every tick's digest checked.
    void ExpectTheNewcomerReplaysFromItsState() {
        ASSERT_NE(newcomer->script.find("\nbattle state "), std::string::npos);
        std::vector<std::string> live;
        for (const std::string& line : newcomer->frames)
            live.push_back(FrameAndDigest(line));
        ASSERT_FALSE(live.empty());
        ASSERT_GT(std::stoi(live.front()), 100) << "it came in mid-battle";
        std::vector<std::string> players;
        for (const std::string& line : host->frames)
            players.push_back(FrameAndDigest(line));
        for (const std::string& frame : live)
            EXPECT_NE(std::find(players.begin(), players.end(), frame), players.end()) << frame;
        Replayed replayed;
        try {
            replayed = Replay(newcomer->script);
        } catch (const ReplayError& error) {
            FAIL() << "line " << error.Line() << ": " << error.what();
        }
        // Every tick it journalled had its digest checked; the ticks it caught up on ran within
        // one period, whose state line shows only its last.
        EXPECT_EQ(replayed.checked, std::int64_t(live.size()));
        ASSERT_FALSE(replayed.frames.empty());
        for (const std::string& frame : replayed.frames)
            EXPECT_NE(std::find(live.begin(), live.end(), frame), live.end()) << frame;
        EXPECT_EQ(replayed.frames.back(), live.back());
    }
    std::unique_ptr<RecordedMachine> newcomer;
};

TEST_F(NewcomerReplayTest, ANewcomersRecordingReplaysFromTheStateItCameInAt) {
    host->Key(kVkShift, true);
    joiner->Key(kVkH, true);
    host->Click("Start");
    ASSERT_TRUE(RunUntil([&] { return joiner->frames.size() >= 100; }));
    SessionSettings joining = QuickSession();
    joining.port = host->session->Port();
    joining.seats = 0b1100;
    newcomer = std::make_unique<RecordedMachine>(Session::Join(joining));
    newcomer->Key(kVkNumpad0, true);
    newcomer->Key(kVkAdd, true);
    ASSERT_TRUE(RunAllUntil([&] { return newcomer->frames.size() >= 150; }));
    host->Key(kVkEscape, true);
    ASSERT_TRUE(RunAllUntil([&] { return newcomer->game.Form().CurrentScreen == gsMainMenu; }));
    for (int n = 0; n < 5; ++n)
        newcomer->Period();
    ExpectTheNewcomerReplaysFromItsState();
}

// A watcher's recording replays the battle it was shown: from the host's state, every tick
// with its digest checked, whether the watcher stays to the battle's end or leaves by Escape.
class WatcherReplayTest : public NewcomerReplayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WatcherReplayTest, AWatchersRecordingReplaysFromTheStateItWasSent) {
    const bool leavesByEscape = GetParam();
    host->Key(kVkShift, true);
    joiner->Key(kVkH, true);
    host->Click("Start");
    ASSERT_TRUE(RunUntil([&] { return joiner->frames.size() >= 100; }));
    SessionSettings watching = QuickSession();
    watching.port = host->session->Port();
    watching.watch = true;
    newcomer = std::make_unique<RecordedMachine>(Session::Join(watching));
    // Its own keys move nothing: they are in its recording all the same.
    newcomer->Key(kVkNumpad0, true);
    ASSERT_TRUE(RunAllUntil([&] { return newcomer->frames.size() >= 150; }));
    if (leavesByEscape)
        newcomer->Key(kVkEscape, true);
    else
        host->Key(kVkEscape, true);
    ASSERT_TRUE(RunAllUntil([&] { return newcomer->game.Form().CurrentScreen == gsMainMenu; }));
    for (int n = 0; n < 5; ++n)
        newcomer->Period();
    ExpectTheNewcomerReplaysFromItsState();
}

INSTANTIATE_TEST_SUITE_P(StaysOrLeaves, WatcherReplayTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "LeavesByEscape" : "StaysToTheEnd");
});
