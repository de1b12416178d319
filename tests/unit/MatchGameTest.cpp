// Battles with rules through the real form: pilots fly their seats and theirs alone, never
// drawing from the battle's generator; a match goes from round to round with fresh ships and
// ends on its result, then the menu; hits and kills are the shooter's. Plain rules leave the
// battle as it always was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <unistd.h>

#include "BattleFixture.h"
#include "ReplayCommands.h"
#include "game/MatchBoard.h"
#include "game/MatchReferee.h"
#include "game/PilotCommands.h"
#include "game/RuledBattle.h"
#include "game/StateDigest.h"
#include "record/GameRecorder.h"
#include "replay/ReplayRunner.h"

namespace {

constexpr auto H = PilotLevel::Human;
constexpr auto E = PilotLevel::Easy;
constexpr auto N = PilotLevel::Normal;
constexpr auto D = PilotLevel::Hard;
constexpr auto O = PilotLevel::None;

BattleRules Rules(int rounds, PilotSeats seats, int roundSeconds = 0) {
    BattleRules rules;
    rules.RoundsToWin = std::uint8_t(rounds);
    rules.RoundSeconds = std::uint16_t(roundSeconds);
    rules.Seats = seats;
    return rules;
}

class MatchGameTest : public BattleFixture {
  protected:
    void StartWith(const BattleRules& rules) {
        StartGame();
        form->Rules = rules;
        form->DXWaveList.OnPlay = [this](const std::string& name) { Cues.push_back(name); };
        Tick();
        ClickStart();
    }
    const MatchReferee& Referee() { return *form->Ruled()->Referee(); }
    // Seats 1 and 2 stand still, far apart; seats 3 and 4 are empty.
    void ParkTwo() {
        Park(Ship(1), 100, 100);
        Park(Ship(2), 600, 100);
    }
};

TEST_F(MatchGameTest, PlainRulesLeaveTheBattleAsItWas) {
    StartWith(BattleRules{});
    EXPECT_EQ(form->Ruled(), nullptr);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(Ship(n).PlayerName, "Player" + std::to_string(n));
}

TEST_F(MatchGameTest, PilotsShipsSayTheyAreFlownByTheComputer) {
    StartWith(Rules(0, {H, E, H, D}));
    ASSERT_NE(form->Ruled(), nullptr);
    EXPECT_FALSE(form->Ruled()->Referee());
    const char* names[] = {"Player1", "Player2 (cpu)", "Player3", "Player4 (cpu)"};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(Ship(n).PlayerName, names[n - 1]);
}

// The shared digests of a battle with pilots in seats 2 to 4, with or without a player
// holding every key of those seats.
std::vector<std::uint64_t> PilotedBattle(bool holdPilotsKeys, int frames) {
    HeadlessHost host;
    host.Errors.EchoToStderr = false;
    HeadlessGame game(host);
    game.Start();
    game.Form().Rules = Rules(0, {H, E, N, D});
    game.FramePeriod();
    game.ClickButton("Start");
    game.FramePeriod(); // into the battle, where the keys of seats 2 to 4 are the pilots'
    if (holdPilotsKeys)
        for (int player = 2; player <= 4; ++player)
            for (int key : replay::PlayerKeys(player))
                host.Keyboard.Keys.set(std::size_t(key));
    std::vector<std::uint64_t> digests;
    for (int frame = 0; frame < frames; ++frame) {
        game.FramePeriod();
        digests.push_back(SharedStateDigest(game.Form()));
    }
    return digests;
}

TEST_F(MatchGameTest, PilotsAloneFlyTheirSeatsWhateverKeysArePressed) {
    const auto quiet = PilotedBattle(false, 600);
    EXPECT_EQ(PilotedBattle(true, 600), quiet);
    // And they fly at all: the battle differs from one without them.
    StartWith(BattleRules{});
    std::vector<std::uint64_t> plain;
    for (int frame = 0; frame < 600; ++frame) {
        Tick();
        plain.push_back(SharedStateDigest(*form));
    }
    EXPECT_NE(plain, quiet);
}

TEST_F(MatchGameTest, PilotsNeverDrawFromTheBattlesGenerator) {
    StartWith(BattleRules{});
    PilotCommands pilots(form->Ships, Engine());
    pilots.Seat({E, N, D, D}, 12345);
    int firing = 0;
    for (int frame = 0; frame < 900 && form->CurrentScreen == gsBattle; ++frame) {
        const std::uint32_t before = form->Random.State();
        const TickCommand flown = pilots.Sample();
        EXPECT_EQ(form->Random.State(), before) << "frame " << frame;
        for (const ShipCommand& player : flown.Players)
            firing += player.Has(saFire);
        Tick();
    }
    EXPECT_GT(firing, 0);
}

TEST_F(MatchGameTest, APilotDecidesFromTheStateAndItsSeedAlone) {
    // The same view and seed give the same commands, frame after frame.
    BattleView view;
    view.Ships[0] = {true, 100, 100, 0, 4.0, 100, true};
    view.Ships[1] = {true, 400, 300, 90, 5.0, 60, true};
    view.Missiles.push_back({300, 300, 180, 6.0, 2});
    for (PilotLevel level : {E, N, D})
        for (std::uint32_t seed : {0u, 1u, 99u, 0xffffffffu}) {
            Pilot a(1, level, seed), b(1, level, seed);
            for (int frame = 0; frame < 200; ++frame) {
                view.Ships[1].X = 400 + frame * 3.0;
                ASSERT_EQ(a.Fly(view), b.Fly(view)) << "frame " << frame;
            }
            EXPECT_EQ(a.Target(), 2);
        }
}

TEST_F(MatchGameTest, AHardPilotFacingAStillTargetFiresAndAnEasyOneWaitsForItsReaction) {
    BattleView view;
    // Player 1 heads down the screen (angle 0) at a still ship 200 pixels below it.
    view.Ships[0] = {true, 400, 100, 0, 0.0, 100, true};
    view.Ships[1] = {true, 400, 300, 90, 0.0, 100, false};
    Pilot hard(1, D, 7);
    EXPECT_TRUE(hard.Fly(view).Has(saFire));
    // Well off its line, nobody fires.
    view.Ships[1].X = 700;
    Pilot hard2(1, D, 7);
    const ShipCommand turning = hard2.Fly(view);
    EXPECT_FALSE(turning.Has(saFire));
    EXPECT_TRUE(turning.Has(saTurnLeft) || turning.Has(saTurnRight));
    // The easy pilot saw the target where it was and keeps aiming there for a while.
    view.Ships[1].X = 400;
    Pilot easy(1, E, 7);
    easy.Fly(view);
    view.Ships[1].X = 700;
    EXPECT_TRUE(easy.Fly(view).Has(saFire));
}

TEST_F(MatchGameTest, HitsAndKillsGoToWhoeverFiredTheMissile) {
    StartWith(Rules(3, {H, H, H, H}));
    ParkShips();
    OutliveImmunity();
    // Eleven missiles of player 2 on player 1: ten hits leave it at 0, the eleventh destroys it.
    for (int n = 0; n < 11; ++n) {
        MissileOn(Ship(1)).Owner = 2;
        Tick();
    }
    // One of player 1's own on player 3, and one of player 4 on player 3.
    MissileOn(Ship(3)).Owner = 3;
    Tick();
    MissileOn(Ship(3)).Owner = 4;
    Tick();
    const auto& standings = Referee().Standings();
    EXPECT_EQ(standings[1], (Standing{0, 11, 1}));
    EXPECT_EQ(standings[2], (Standing{0, 0, 0}));
    EXPECT_EQ(standings[3], (Standing{0, 1, 0}));
    EXPECT_EQ(standings[0], (Standing{0, 0, 0}));
}

TEST_F(MatchGameTest, AMatchOfPilotsGoesRoundByRoundToItsResultAndTheMenu) {
    StartWith(Rules(2, {D, N, E, D}));
    int rounds = 1, standingsShown = 0, frames = 0;
    bool resultShown = false;
    MatchPhase was = MatchPhase::Fighting;
    while (form->CurrentScreen == gsBattle && frames < 60 * 60 * 10) {
        Tick();
        ++frames;
        if (form->CurrentScreen != gsBattle) break;
        const MatchReferee& referee = Referee();
        if (referee.Phase() == MatchPhase::Standings && was != MatchPhase::Standings) {
            ++standingsShown;
            // The board is drawn: the panel's silver edge.
            EXPECT_EQ(Pixel(400, 170), Rgb565(clSilver));
        }
        if (referee.Phase() == MatchPhase::Fighting && was == MatchPhase::Standings) {
            ++rounds;
            EXPECT_EQ(referee.Round(), rounds);
            // Fresh ships: four, whole, named, and nothing else on the field.
            ASSERT_EQ(Engine().Count(), 4);
            for (int n = 1; n <= 4; ++n) {
                EXPECT_EQ(Ship(n).Health, 100);
                EXPECT_EQ(Ship(n).Stage, kStageFlying);
            }
            EXPECT_EQ(Ship(3).PlayerName, "Player3 (cpu)");
        }
        if (referee.Phase() == MatchPhase::Result) {
            resultShown = true;
            EXPECT_EQ(Engine().Count(), 0);
            EXPECT_EQ(Pixel(5, 5), 255); // the menus' blue
            EXPECT_EQ(referee.Standings()[std::size_t(referee.MatchWinner() - 1)].RoundWins, 2);
        }
        was = referee.Phase();
    }
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
    EXPECT_TRUE(resultShown);
    EXPECT_EQ(standingsShown, rounds);
    EXPECT_GE(rounds, 2);
    EXPECT_EQ(form->Ruled(), nullptr);
    // The next battle is a match afresh.
    ClickStart();
    EXPECT_EQ(Referee().Round(), 1);
    EXPECT_EQ(Referee().Standings()[0], Standing{});
}

TEST_F(MatchGameTest, EscapeLeavesTheMatchInAnyPhase) {
    StartWith(Rules(1, {D, D, D, D}));
    for (MatchPhase phase : {MatchPhase::Fighting, MatchPhase::RoundEnding, MatchPhase::Standings,
                             MatchPhase::Result}) {
        SCOPED_TRACE(int(phase));
        for (int frame = 0; frame < 20000 && Referee().Phase() != phase; ++frame)
            Tick();
        ASSERT_EQ(Referee().Phase(), phase);
        HoldKey(kVkEscape);
        Tick();
        EXPECT_EQ(form->CurrentScreen, gsMainMenu);
        EXPECT_EQ(form->Ruled(), nullptr);
        ReleaseKey(kVkEscape);
        Tick();
        ClickStart();
        EXPECT_EQ(Referee().Round(), 1);
    }
}

TEST_F(MatchGameTest, EmptySeatsHaveNoShipInAnyRound) {
    StartWith(Rules(2, {H, O, E, O}, 1));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Referee().Round(), round);
        EXPECT_EQ(form->Ships[1], nullptr);
        EXPECT_EQ(form->Ships[3], nullptr);
        ASSERT_NE(form->Ships[0], nullptr);
        ASSERT_NE(form->Ships[2], nullptr);
        EXPECT_EQ(Ship(1).PlayerName, "Player1");
        EXPECT_EQ(Ship(3).PlayerName, "Player3 (cpu)");
        EXPECT_EQ(All<TShipSprite>().size(), 2u);
        // The seat's keys move nothing.
        HoldKey(replay::PlayerKeys(2)[0]);
        while (Referee().Phase() != MatchPhase::Standings)
            Tick();
        ReleaseKey(replay::PlayerKeys(2)[0]);
        while (Referee().Phase() == MatchPhase::Standings)
            Tick();
        if (form->CurrentScreen != gsBattle || Referee().Phase() != MatchPhase::Fighting) break;
    }
    // Nobody's empty seat wins or scores.
    for (std::size_t seat : {1u, 3u})
        EXPECT_EQ(Referee().Standings()[seat], Standing{});
}

TEST_F(MatchGameTest, WhenTimeRunsOutTheShipWithTheMostHealthWins) {
    // Nobody at the keys: two ships that nobody flies, which would drift for ever.
    StartWith(Rules(2, {H, H, O, O}, 3));
    ParkTwo();
    OutliveImmunity();
    MissileOn(Ship(1)).Owner = 2;
    Tick();
    EXPECT_EQ(Ship(1).Health, 90);
    while (Referee().Phase() == MatchPhase::Fighting)
        Tick();
    EXPECT_EQ(Referee().Phase(), MatchPhase::Standings);
    EXPECT_EQ(Referee().RoundFrames(), 3 * 60);
    EXPECT_EQ(Referee().RoundEndedBy(), RoundEnd::TimeUp);
    EXPECT_EQ(Referee().RoundWinner(), 2);
    // The next round: equal health at the end is a draw.
    while (Referee().Phase() == MatchPhase::Standings)
        Tick();
    ASSERT_EQ(Referee().Round(), 2);
    while (Referee().Phase() == MatchPhase::Fighting)
        Tick();
    EXPECT_EQ(Referee().RoundEndedBy(), RoundEnd::TimeUp);
    EXPECT_EQ(Referee().RoundWinner(), 0);
    EXPECT_EQ(Referee().Standings()[1].RoundWins, 1);
    EXPECT_EQ(Referee().Standings()[0].RoundWins, 0);
}

// Pixels of a colour in a box of the frame drawn last.
int CountPixels(TGameForm& form, std::uint16_t colour, int left, int top, int width, int height) {
    const DrawSurface& surface = form.DXDraw.Surface();
    int count = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            count += surface.Pixel(x, y) == colour;
    return count;
}

TEST_F(MatchGameTest, TheTimeLeftShowsInRedForTheLastTenSeconds) {
    StartWith(Rules(2, {H, H, O, O}, 12));
    ParkTwo();
    const std::uint16_t red = Rgb565(clRed);
    // The ships' health bars are red too: look only where the clock goes, under the title.
    const auto clock = [&] { return CountPixels(*form, red, 360, 48, 80, 30); };
    int frame = 1;
    for (; Referee().FramesLeft() > MatchReferee::kClockFrames; ++frame) {
        ASSERT_EQ(clock(), 0) << "frame " << frame;
        Tick();
    }
    EXPECT_GT(clock(), 30);
    EXPECT_EQ(ClockText(Referee()), "0:10");
    while (Referee().Phase() == MatchPhase::Fighting) {
        ASSERT_GT(clock(), 20);
        Tick();
    }
    EXPECT_EQ(clock(), 0);
}

TEST_F(MatchGameTest, ARoundsEndAndTheResultAreHeardAndThePlainBattleIsSilentAsEver) {
    StartWith(Rules(1, {H, H, O, O}, 1));
    ParkTwo();
    while (Referee().Phase() != MatchPhase::Standings)
        Tick();
    // The round ended on its time, 100 against 100: a draw, heard all the same.
    EXPECT_EQ(CountOf("LevelDone"), 1);
    EXPECT_EQ(CountOf("HighScore"), 0);
    while (Referee().Phase() != MatchPhase::Fighting)
        Tick();
    OutliveImmunity();
    MissileOn(Ship(1)).Owner = 2;
    while (Referee().Phase() != MatchPhase::Result)
        Tick();
    EXPECT_EQ(CountOf("LevelDone"), 2);
    EXPECT_EQ(CountOf("HighScore"), 1);
    while (form->CurrentScreen == gsBattle)
        Tick();
    EXPECT_EQ(CountOf("HighScore"), 1);

    // A battle without a match never plays either, pilots or not.
    for (const BattleRules& rules : {BattleRules{}, Rules(0, {D, D, O, E})}) {
        Cues.clear();
        form->Rules = rules;
        ClickStart();
        Ticks(60 * 60);
        EXPECT_EQ(CountOf("LevelDone") + CountOf("HighScore"), 0);
        HoldKey(kVkEscape);
        Tick();
        ReleaseKey(kVkEscape);
        Tick();
    }
}

// A match of three pilots and a player at random keys, recorded with its rules at the head.
std::vector<std::uint64_t> RecordMatch(const std::filesystem::path& file, std::uint32_t seed) {
    HeadlessHost host;
    host.Errors.EchoToStderr = false;
    HeadlessGame game(host);
    const BattleRules rules = Rules(2, {H, E, N, D});
    GameRecorder recorder(file);
    recorder.HeadLine(RulesLine(rules));
    game.Start();
    game.Form().Rules = rules;
    std::mt19937 random(seed);
    const std::vector<int> keys = replay::PlayerKeys(1);
    const MenuButtonEntry start = *FindMenuButton("Start");
    std::vector<std::uint64_t> digests;
    for (int pass = 0; pass < 6000 && !game.Closed(); ++pass) {
        host.Time.Now += 17;
        if (pass == 5) {
            game.MoveMouse(start.CentreX(), start.CentreY());
            recorder.PointerMoved(start.CentreX(), start.CentreY());
            game.PressMouse();
            recorder.PointerButton(TMouseButton::mbLeft, true, start.CentreX(), start.CentreY());
            game.ReleaseMouse();
            recorder.PointerButton(TMouseButton::mbLeft, false, start.CentreX(), start.CentreY());
        }
        if (random() % 8 == 0) host.Keyboard.Keys.flip(std::size_t(keys[random() % keys.size()]));
        const bool ticked = game.Application().Idle(true);
        recorder.Idled(true, ticked, host.Keyboard, &host.Pads);
        if (ticked) digests.push_back(StateDigest(game.Form()));
    }
    EXPECT_EQ(game.Form().CurrentScreen, gsMainMenu) << "the match has not ended";
    return digests;
}

TEST(MatchRecordingTest, ARecordedMatchWithPilotsReplaysIntoTheSameTicks) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("spacebattle-match-" + std::to_string(getpid()) + ".replay");
    for (std::uint32_t seed : {1u, 2u}) {
        const std::vector<std::uint64_t> live = RecordMatch(file, seed);
        std::ifstream script(file);
        const auto commands = ParseReplayScript(script);
        ASSERT_EQ(commands.at(0).kind, ReplayCommand::Kind::Rules);
        std::ostringstream log;
        ReplayOptions options;
        options.state = &log;
        {
            ReplayRunner runner(options);
            runner.Host().Errors.EchoToStderr = false;
            runner.Run(commands);
        }
        std::vector<std::uint64_t> replayed;
        std::istringstream lines(log.str());
        for (std::string line; std::getline(lines, line);) {
            const std::size_t at = line.find(R"("digest":")");
            replayed.push_back(std::stoull(line.substr(at + 10, 16), nullptr, 16));
        }
        ASSERT_GT(live.size(), 1000u);
        const auto [a, b] =
            std::mismatch(live.begin(), live.end(), replayed.begin(), replayed.end());
        EXPECT_TRUE(a == live.end() && b == replayed.end())
            << "seed " << seed << ": the replay parts from the live match at tick "
            << (a - live.begin()) + 1 << " of " << live.size();
    }
    std::filesystem::remove(file);
}

} // namespace
