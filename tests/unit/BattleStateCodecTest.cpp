// A battle sent as bytes plays on, on a machine that only entered a battle by the same rules,
// exactly as it did on the machine that sent it: over every committed replay and seeded battles
// of pilots and players, the battle after many ticks is encoded, decoded into a fresh form that
// entered the battle as a watcher would, and run on from the same commands to the battle's end:
// every tick's shared digest and cues must be the first machine's. Every tick's bytes decode
// and encode back to themselves. Bytes a peer could send that no battle makes are refused by
// name, never restored.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <sstream>

#include "CommittedReplays.h"
#include "RandomBattles.h"
#include "game/GameForm.h"
#include "game/Pilot.h"
#include "game/StateDigest.h"
#include "net/BattleStateCodec.h"
#include "platform/headless/HeadlessHost.h"
#include "replay/HeadlessGame.h"
#include "replay/ReplayRunner.h"
#include "replay/ReplayScript.h"
#include "sprites/GunSprite.h"
#include "sprites/ShipData.h"

namespace {

// What one battle tick left behind: the command it ran, the cues it made and the shared digest
// after it. PlayOn holds a second machine's tick against all three, so that a difference is named
// by its kind.
struct TickSeen {
    TickCommand agreed;
    std::vector<std::string> cues;
    std::uint64_t digest = 0;
};

// One battle as the first machine ran it: every tick, and the battle as bytes after each.
struct BattleRun {
    BattleRules rules;
    std::vector<TickSeen> ticks;
    // Runs parallel to ticks: the Recorder adds one entry to each per tick, so bytes[n] is the
    // battle just after ticks[n].
    std::vector<std::vector<std::uint8_t>> bytes;
};

// Cuts a form's battle ticks into battles as it runs them.
class Recorder {
  public:
    // Takes the form's OnBattleTick for itself, and the handler keeps `this`. The form must
    // therefore outlive the recorder, and the recorder must stay where it was made, which is why
    // copying is deleted.
    explicit Recorder(TGameForm& form) : form_(form) {
        form_.OnBattleTick = [this](const TickCommand& agreed,
                                    const std::vector<std::string>& cues) {
            // The first tick after a time outside battle opens a new run and takes the form's
            // rules as they stand then; later ticks add to that run until BeforePeriod sees the
            // battle left.
            if (!inBattle_) battles.push_back({form_.Rules, {}, {}});
            inBattle_ = true;
            BattleRun& run = battles.back();
            // The digest is taken inside the handler, at the same point where PlayOn takes the
            // watcher's, so both describe the same moment of a tick.
            run.ticks.push_back({agreed, cues, SharedStateDigest(form_)});
            BattleState state;
            form_.SaveBattle(state);
            run.bytes.push_back(net::EncodeBattleState(state, form_.Rules));
        };
    }
    // Without this the form would keep a handler pointing at a destroyed recorder and call it at
    // the next battle tick.
    ~Recorder() { form_.OnBattleTick = nullptr; }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Before every frame period: a battle left has ended.
    void BeforePeriod() {
        // Only lowers the flag; the next battle tick raises it again and starts a new run. If this
        // were not called between two battles, the ticks of both would end up in one run.
        if (form_.CurrentScreen != gsBattle) inBattle_ = false;
    }

    std::vector<BattleRun> battles;

  private:
    TGameForm& form_;
    bool inBattle_ = false;
};

// The commands the first machine's ticks ran, fed to the watcher's.
class Replayed : public CommandSource {
  public:
    // Gives the command last put in place, however often it is asked. PlayOn sets it before every
    // frame period, so a period that runs no tick is offered the same command again.
    TickCommand Sample() override { return command; }
    TickCommand command;
};

// A fresh machine on the menu.
class Watcher {
  public:
    // Goes through the same first steps as the machine that ran the battle: start, then one period
    // to bring up the menu, so that Enter finds a Start button to click.
    Watcher() {
        game_.Start();
        game_.FramePeriod();
    }
    TGameForm& Form() { return game_.Form(); }
    // The pictures come from this form's own image list, so the picture names in the bytes are
    // checked against what the receiving machine has.
    net::PictureLookup Pictures() { return net::PicturesOf(Form().DXImageList); }

    // Enters a battle by `rules` as a click on Start would.
    bool Enter(const BattleRules& rules) {
        // The rules have to be in place before the click, since the battle is entered by the rules
        // the form holds then.
        Form().Rules = rules;
        game_.ClickButton("Start");
        // The click is acted on by later periods: one frame asks for the battle and the screen
        // changes after that. Eight periods are the limit, so a battle that never comes gives
        // false and not an endless loop.
        for (int n = 0; n < 8 && Form().CurrentScreen != gsBattle; ++n)
            game_.FramePeriod();
        return Form().CurrentScreen == gsBattle;
    }
    bool FramePeriod() { return game_.FramePeriod(); }

  private:
    // Declared before game_, which is built on it: members are made in this order and destroyed in
    // reverse, so the host is there for the game's whole life.
    HeadlessHost host_;
    HeadlessGame game_{host_};
};

// Puts a space behind every cue, so PlayOn can append its next words directly: a single GunShot
// gives "cues GunShot for " and then the expected list.
std::string CueList(const std::vector<std::string>& cues) {
    std::string text;
    for (const std::string& cue : cues)
        text += cue + " ";
    return text;
}

// A watcher given the battle after tick `after` plays on to the battle's end: empty, or where
// it parted from the first machine.
std::string PlayOn(const BattleRun& run, std::size_t after) {
    Watcher watcher;
    TGameForm& form = watcher.Form();
    // The watcher learns the battle from the bytes alone. The rules it enters by are the decoded
    // ones, first checked against those the battle was recorded with.
    const net::DecodedBattle decoded = net::DecodeBattleState(run.bytes[after], watcher.Pictures());
    if (!decoded.Battle) return "refused: " + decoded.Error;
    if (!(decoded.Battle->Rules == run.rules)) return "other rules";
    if (!watcher.Enter(decoded.Battle->Rules)) return "never entered the battle";
    // Restoring comes after entering, because entering sets up a fresh battle that the restored
    // state then replaces; the other way round, the entry would overwrite what was restored.
    form.RestoreBattle(decoded.Battle->State);
    // Checked before any tick runs, to tell a state that was restored wrongly from one that parts
    // only while playing on.
    if (SharedStateDigest(form) != run.ticks[after].digest)
        return "restored unlike the battle after tick " + std::to_string(after);
    Replayed source;
    form.AddCommandSource(source);
    // The state restored is the one after tick `after`, so the next tick to run is the one behind
    // it. When `after` is the last tick, the loop below does not run and only the restore is
    // tested.
    std::size_t next = after + 1;
    std::string fault;
    form.OnBattleTick = [&](const TickCommand& agreed, const std::vector<std::string>& cues) {
        // Keeps the first difference: later ticks would differ as a consequence and hide the
        // cause. The second test keeps ticks beyond the recorded end from reading past the list.
        if (!fault.empty() || next >= run.ticks.size()) return;
        const TickSeen& seen = run.ticks[next];
        const std::string at =
            " at tick " + std::to_string(next) + " from " + std::to_string(after);
        // The command is compared first, since a different command would explain different cues
        // and a different state as well.
        if (!(agreed == seen.agreed))
            fault = "another command" + at;
        else if (cues != seen.cues)
            fault = "cues " + CueList(cues) + "for " + CueList(seen.cues) + at;
        else if (SharedStateDigest(form) != seen.digest)
            fault = "another state" + at;
        ++next;
    };
    // Counts periods and not ticks, as a period need not run a tick. Four periods for each
    // recorded tick is the limit, 3600 for a run of 900 ticks, so a battle that stops ticking ends
    // the loop and is reported below.
    for (int periods = 0;
         next < run.ticks.size() && fault.empty() && periods < 4 * int(run.ticks.size());
         ++periods) {
        // Set before the period, because the tick inside it samples the source. `next` moves on in
        // the handler, so the command changes only once a tick has run.
        source.command = run.ticks[next].agreed;
        watcher.FramePeriod();
    }
    // The handler refers to local variables and the source is one itself, so both are taken off
    // the form before the function returns.
    form.OnBattleTick = nullptr;
    form.RemoveCommandSource(source);
    if (fault.empty() && next < run.ticks.size()) fault = "the watcher's battle stopped early";
    return fault;
}

// Every tick's bytes decode, restore and save back into the same bytes; the battle after 24
// ticks spread over its length (and its first and last) plays on alike.
void CheckBattles(const std::vector<BattleRun>& battles) {
    // An empty list would pass the loops below without checking anything. An empty run is refused
    // for the same reason, and because its size less one would wrap round.
    ASSERT_FALSE(battles.empty());
    for (const BattleRun& run : battles) {
        ASSERT_FALSE(run.ticks.empty());
        // One watcher takes every tick of the run in turn, so each restore must replace all that
        // the one before it left; anything carried over would show up in the bytes saved again.
        Watcher watcher;
        ASSERT_TRUE(watcher.Enter(run.rules));
        for (std::size_t tick = 0; tick < run.bytes.size(); ++tick) {
            const auto decoded = net::DecodeBattleState(run.bytes[tick], watcher.Pictures());
            ASSERT_TRUE(decoded.Battle) << "tick " << tick << ": " << decoded.Error;
            watcher.Form().RestoreBattle(decoded.Battle->State);
            BattleState again;
            watcher.Form().SaveBattle(again);
            // Compares bytes and not states, so a field that is lost or altered on its way through
            // decoding, restoring and saving is caught if it is written at all.
            ASSERT_EQ(net::EncodeBattleState(again, run.rules), run.bytes[tick]) << "tick " << tick;
        }
        const std::size_t last = run.ticks.size() - 1;
        for (std::size_t n = 0; n <= 24; ++n) {
            // Spreads the starting points evenly from the first tick to the last: with last = 100,
            // n = 1 gives 4, n = 12 gives 50 and n = 24 gives 100. A battle of fewer than 25 ticks
            // repeats some of them.
            const std::size_t after = last * n / 24;
            const std::string fault = PlayOn(run, after);
            ASSERT_TRUE(fault.empty()) << RulesLine(run.rules) << ": " << fault;
        }
    }
}

std::vector<BattleRun> RunScript(const std::string& script) {
    std::istringstream in(script);
    const std::vector<ReplayCommand> commands = ParseReplayScript(in);
    // Empty at first: the runner wants its options when it is made, but the recorder needs the
    // form the runner owns. The hook therefore holds the pointer by reference and must not be
    // called before the recorder is set below.
    std::unique_ptr<Recorder> recorder;
    ReplayOptions options;
    options.beforePeriod = [&recorder] {
        recorder->BeforePeriod();
        return true;
    };
    ReplayRunner runner(options);
    recorder = std::make_unique<Recorder>(runner.Form());
    runner.Run(commands);
    // Taken out before the reset, which destroys the recorder along with its list.
    std::vector<BattleRun> battles = std::move(recorder->battles);
    recorder.reset(); // while the runner's form is still there
    return battles;
}

class BattleBytes : public ::testing::TestWithParam<NamedScript> {};

TEST_P(BattleBytes, AWatcherGivenTheBattleAsBytesPlaysOnAlike) {
    CheckBattles(RunScript(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(CommittedAndMatch, BattleBytes,
                         ::testing::ValuesIn(CommittedReplaysAndAPilotMatch()),
                         [](const auto& info) { return info.param.name; });

// The one seed decides the rules, the keys pressed and the form's own generator, so a failing seed
// plays the same battle again.
std::vector<BattleRun> RunSeeded(std::uint32_t seed) {
    std::mt19937 random(seed);
    const BattleRules rules = DrawRandomRules(random, 2, 4, 11);
    HeadlessHost host;
    HeadlessGame game(host);
    game.Start();
    game.FramePeriod();
    TGameForm& form = game.Form();
    // Rules and generator state go in before the click, so the battle is played by them from its
    // first tick.
    form.Rules = rules;
    form.Random.SetState(seed);
    Recorder recorder(form);
    game.ClickButton("Start");
    // Runs at most 30 seconds' worth of frames; a battle still going then is simply cut off and
    // compared up to that point.
    for (int period = 0; period < 30 * HeadlessGame::kFramesPerSecond; ++period) {
        PressRandomKeys(random, rules, host);
        recorder.BeforePeriod();
        game.FramePeriod();
        // The menu is still the current screen in the first periods after the click, so leaving
        // the battle counts as its end only after period 10.
        if (form.CurrentScreen != gsBattle && period > 10) break;
    }
    // The move is spelled out because a member of a local object is not moved from by itself on
    // return; without it every run and its bytes would be copied.
    return std::move(recorder.battles);
}

class SeededBattleBytes : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SeededBattleBytes, AWatcherGivenTheBattleAsBytesPlaysOnAlike) {
    CheckBattles(RunSeeded(GetParam()));
}

// The end of Range is left out, so this runs seeds 1 to 12.
INSTANTIATE_TEST_SUITE_P(Seeds, SeededBattleBytes, ::testing::Range(1u, 13u));

// ----- Bytes no battle makes.

// A battle of four hard pilots in a match, some way in: missiles fly, and the last tick kept
// has a ship exploding if any tick had one.
struct Sample {
    BattleRules rules;
    BattleState state;
};

// Plays a battle until a missile and an exploding sprite are on the field in the same tick, then
// saves it. After 1500 periods without such a tick it saves whatever is there, so the first test
// below checks that the sprites needed are present.
Sample MakeSample(Watcher& watcher) {
    Sample sample;
    // The cases below build on these rules: two rounds to win give the state a referee to spoil,
    // the first three seats give it pilots to swap or repeat, and the last seat stays a player's.
    sample.rules.RoundsToWin = 2;
    sample.rules.RoundSeconds = 30;
    sample.rules.Seats = {PilotLevel::Hard, PilotLevel::Normal, PilotLevel::Easy,
                          PilotLevel::Human};
    // An ASSERT would not compile here: it returns without a value, and this function has one to
    // return.
    EXPECT_TRUE(watcher.Enter(sample.rules));
    TGameForm& form = watcher.Form();
    for (int tick = 0; tick < 1500; ++tick) {
        watcher.FramePeriod();
        bool exploding = false, missile = false;
        for (int n = 0; n < form.DXSpriteEngine.Engine.Count(); ++n) {
            const auto& sprite =
                dynamic_cast<const TMovingSprite&>(form.DXSpriteEngine.Engine.Items(n));
            exploding = exploding || sprite.Stage == kStageExploding;
            missile = missile || dynamic_cast<const TGunSprite*>(&sprite) != nullptr;
        }
        if (exploding && missile) break;
    }
    form.SaveBattle(sample.state);
    return sample;
}

// One way to spoil a good battle. `spoil` changes a copy of the sample, and `error` has to occur
// somewhere in the refusal; an empty `error` occurs in every text, so that case asks only for a
// refusal.
struct BadCase {
    const char* name;
    std::function<void(Sample&)> spoil;
    const char* error; // part of the refusal's name
};

// Gives the sprite's place in the list, or -1 if there is none of the kind. The places in Ships
// and in the drawing order are indexes into the same list.
int FirstOf(const BattleState& state, SpriteKind kind) {
    for (std::size_t n = 0; n < state.Sprites.size(); ++n)
        if (state.Sprites[n].Kind == kind) return int(n);
    return -1;
}

// Throws when the kind is missing, since a case that changed nothing would otherwise fail for a
// misleading reason. The reference lasts only until the sprite list grows.
SpriteState& First(Sample& sample, SpriteKind kind) {
    const int place = FirstOf(sample.state, kind);
    if (place < 0) throw std::logic_error("the sample has no such sprite");
    return sample.state.Sprites[std::size_t(place)];
}

// Each case breaks one rule and leaves the rest of the battle as valid as it can, so that the
// refusal names the value meant and not a side effect.
const std::vector<BadCase>& BadCases() {
    static const std::vector<BadCase> cases = {
        {"kind", [](Sample& s) { s.state.Sprites[0].Kind = SpriteKind(3); }, "no kind"},
        {"too many sprites",
         [](Sample& s) {
             // Stops at one sprite above the limit, the smallest battle that is too large.
             while (s.state.Sprites.size() <= net::kMostBattleSprites) {
                 s.state.Sprites.push_back(First(s, SpriteKind::Gun));
                 // Each added sprite also gets its place in the drawing order. Otherwise the order
                 // would be short as well, and the battle wrong in two ways.
                 s.state.Order.Draw.push_back(int(s.state.Sprites.size()) - 1);
             }
         },
         "more sprites"},
        {"picture name", [](Sample& s) { s.state.Sprites[0].ImageName = "Ship5"; }, "picture"},
        {"picture name's case", [](Sample& s) { s.state.Sprites[0].ImageName = "ship1"; },
         "picture"},
        {"picture name too long",
         [](Sample& s) { s.state.Sprites[0].ImageName = std::string(40, 'A'); }, "picture"},
        {"x not a number",
         [](Sample& s) { s.state.Sprites[0].X = std::numeric_limits<double>::quiet_NaN(); },
         "out of place"},
        {"y infinite",
         [](Sample& s) { s.state.Sprites[0].Y = std::numeric_limits<double>::infinity(); },
         "out of place"},
        {"x far off", [](Sample& s) { s.state.Sprites[0].X = 3e9; }, "out of place"},
        {"speed", [](Sample& s) { s.state.Sprites[0].Speed = 1e6; }, "speed"},
        {"frame", [](Sample& s) { s.state.Sprites[0].FramePos = -1e12; }, "frame"},
        {"frame speed", [](Sample& s) { s.state.Sprites[0].FrameSpeed = 1e300; }, "frame speed"},
        {"first frame", [](Sample& s) { s.state.Sprites[0].FirstFrame = 1000; }, "first frame"},
        {"layer", [](Sample& s) { s.state.Sprites[0].Z = 100000; }, "layer"},
        {"stage", [](Sample& s) { s.state.Sprites[0].Stage = 3; }, "stage"},
        {"a missile exploding", [](Sample& s) { First(s, SpriteKind::Gun).Stage = 1; },
         "exploding"},
        {"heading", [](Sample& s) { s.state.Sprites[0].Angle = 360; }, "heading"},
        {"heading below", [](Sample& s) { s.state.Sprites[0].Angle = -1; }, "heading"},
        {"owner none", [](Sample& s) { First(s, SpriteKind::Gun).Owner = 0; }, "no player"},
        {"owner five", [](Sample& s) { First(s, SpriteKind::Gun).Owner = 5; }, "no player"},
        {"damage", [](Sample& s) { First(s, SpriteKind::Gun).Damage = -5; }, "damage"},
        {"ship's player", [](Sample& s) { First(s, SpriteKind::Ship).PlayerNumber = 9; },
         "no player"},
        {"full health none", [](Sample& s) { First(s, SpriteKind::Ship).MaxHealth = 0; },
         "full health"},
        {"health above full", [](Sample& s) { First(s, SpriteKind::Ship).Health = 101; }, "health"},
        {"health below", [](Sample& s) { First(s, SpriteKind::Ship).Health = -2; }, "health"},
        {"player's name", [](Sample& s) { First(s, SpriteKind::Ship).PlayerName = "a\nb"; },
         "name"},
        {"player's name too long",
         [](Sample& s) { First(s, SpriteKind::Ship).PlayerName = std::string(33, 'x'); }, "name"},
        {"turn", [](Sample& s) { First(s, SpriteKind::Ship).TurnStep = 1000; }, "turn"},
        // The bytes after it are read out of step: refused, under whichever name.
        {"drawing order short", [](Sample& s) { s.state.Order.Draw.pop_back(); }, ""},
        {"drawing order twice", [](Sample& s) { s.state.Order.Draw[1] = s.state.Order.Draw[0]; },
         "drawing order"},
        {"drawing order out of range",
         [](Sample& s) { s.state.Order.Draw[0] = int(s.state.Sprites.size()); }, "drawing order"},
        {"drawing order out of layers",
         [](Sample& s) { s.state.Sprites[std::size_t(s.state.Order.Draw[0])].Z = 50; },
         "layer order"},
        {"dead out of range", [](Sample& s) { s.state.Order.Dead = {int(s.state.Sprites.size())}; },
         "dead"},
        {"dead below", [](Sample& s) { s.state.Order.Dead = {-1}; }, "dead"},
        {"dead twice",
         [](Sample& s) {
             // Place 0 is a valid one, so the repetition is all that is wrong here.
             s.state.Order.Dead = {0, 0};
         },
         "dead twice"},
        {"ship place out of range",
         [](Sample& s) { s.state.Ships[0] = int(s.state.Sprites.size()); }, "ship"},
        {"ship place a missile",
         [](Sample& s) { s.state.Ships[0] = FirstOf(s.state, SpriteKind::Gun); }, "no ship"},
        {"ship place another's", [](Sample& s) { std::swap(s.state.Ships[0], s.state.Ships[1]); },
         "no ship"},
        {"ship place dropped", [](Sample& s) { s.state.Ships[0] = -1; }, "no player's"},
        {"ship place below", [](Sample& s) { s.state.Ships[0] = -2; }, "ship"},
        {"command", [](Sample& s) { s.state.Command.Players[2].Actions = 0x20; }, "command"},
        {"screen settings", [](Sample& s) { s.state.NextScreen = gsSettings; }, "never asks"},
        {"screen none such", [](Sample& s) { s.state.NextScreen = TGameScreen(9); }, "screen"},
        {"rules' part gone", [](Sample& s) { s.state.Ruled.reset(); }, "rules"},
        {"rules' part in the plain battle", [](Sample& s) { s.rules = BattleRules{}; }, "rules"},
        {"match gone", [](Sample& s) { s.state.Ruled->Referee.reset(); }, "match"},
        {"match without the rules' one",
         [](Sample& s) {
             // Zero rounds to win means rules without a match, while the state still carries a
             // referee: the reverse of the case before.
             s.rules.RoundsToWin = 0;
             s.state.Ruled->Referee.reset();
             s.state.Ruled->Referee.emplace(2, 30);
         },
         "match"},
        {"pilot in a player's seat", [](Sample& s) { s.rules.Seats[0] = PilotLevel::Human; },
         "pilot"},
        {"pilots out of seat order",
         [](Sample& s) { std::swap(s.state.Ruled->Pilots[0], s.state.Ruled->Pilots[1]); }, "pilot"},
        {"a pilot too many",
         [](Sample& s) {
             // Adds copies of the first pilot until there are five, one more than a battle has
             // seats.
             auto& pilots = s.state.Ruled->Pilots;
             while (pilots.size() <= 4)
                 pilots.push_back(pilots[0]);
         },
         "pilot"},
        {"kills above hits",
         [](Sample& s) {
             // A referee is changed by saving it, altering the saved state and making a new one
             // from that. The constructor throws on some values, as the last tests show, so only
             // values it lets through can be tried on the decoder this way.
             MatchReferee::State m = s.state.Ruled->Referee->Save();
             m.Standings[0].Kills = m.Standings[0].Hits + 1;
             s.state.Ruled->Referee.emplace(m);
         },
         "kills"},
        {"referee round wins",
         [](Sample& s) {
             MatchReferee::State m = s.state.Ruled->Referee->Save();
             // Two round wins end this match, so a third cannot have been counted.
             m.Standings[1].RoundWins = 3;
             s.state.Ruled->Referee.emplace(m);
         },
         "round wins"},
        {"referee round",
         [](Sample& s) {
             MatchReferee::State m = s.state.Ruled->Referee->Save();
             m.Round = 0;
             s.state.Ruled->Referee.emplace(m);
         },
         "round"},
    };
    return cases;
}

class BadBattleBytes : public ::testing::Test {
  protected:
    // The sample is made in the watcher's battle, so watcher_ must be declared first. Every test
    // gets a fixture of its own and plays the sample anew.
    BadBattleBytes() : sample_(MakeSample(watcher_)) {}
    Watcher watcher_;
    Sample sample_;
};

// The ground the other tests stand on: unless the unspoilt sample is accepted, a refusal of a
// spoilt one proves nothing about the value changed.
TEST_F(BadBattleBytes, TheSampleHasEveryKindOfSpriteAndIsTaken) {
    ASSERT_GE(FirstOf(sample_.state, SpriteKind::Gun), 0);
    ASSERT_GE(FirstOf(sample_.state, SpriteKind::Ship), 0);
    const auto bytes = net::EncodeBattleState(sample_.state, sample_.rules);
    const auto decoded = net::DecodeBattleState(bytes, watcher_.Pictures());
    ASSERT_TRUE(decoded.Battle) << decoded.Error;
    EXPECT_EQ(decoded.Error, "");
}

TEST_F(BadBattleBytes, EachValueNoBattleHasIsRefusedByName) {
    for (const BadCase& bad : BadCases()) {
        // A fresh copy for every case, so that no case inherits the damage of another.
        Sample spoilt = sample_;
        bad.spoil(spoilt);
        // The encoder has to write the bad value as it is; the test is of the decoder, which gets
        // these bytes as a peer would send them.
        const auto bytes = net::EncodeBattleState(spoilt.state, spoilt.rules);
        const auto decoded = net::DecodeBattleState(bytes, watcher_.Pictures());
        EXPECT_FALSE(decoded.Battle) << bad.name;
        EXPECT_NE(decoded.Error.find(bad.error), std::string::npos)
            << bad.name << ": refused as \"" << decoded.Error << "\"";
    }
}

TEST_F(BadBattleBytes, EveryCutAndEveryByteMoreIsRefused) {
    // Also the field emptied, as behind a match's result: cut among the ships' places.
    Sample empty = sample_;
    // With no sprites left, any index would point nowhere, so the drawing order is emptied and
    // every ship's place set to -1, the value for no ship.
    empty.state.Sprites.clear();
    empty.state.Order = {};
    empty.state.Ships.fill(-1);
    const auto none = net::EncodeBattleState(empty.state, empty.rules);
    // The emptied field must be accepted whole; only then is the cut to blame for each refusal
    // below.
    ASSERT_TRUE(net::DecodeBattleState(none, watcher_.Pictures()).Battle);
    for (std::size_t size = 0; size < none.size(); ++size)
        EXPECT_FALSE(
            net::DecodeBattleState(std::span(none).first(size), watcher_.Pictures()).Battle)
            << "cut at " << size;
    const auto bytes = net::EncodeBattleState(sample_.state, sample_.rules);
    // Tries every length from no bytes at all to one short of the whole, so input can end inside
    // any field, and each refusal must also carry a reason.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const auto decoded =
            net::DecodeBattleState(std::span(bytes).first(size), watcher_.Pictures());
        EXPECT_FALSE(decoded.Battle) << "cut at " << size;
        EXPECT_FALSE(decoded.Error.empty());
    }
    // The battle in front is complete and valid, so nothing but the byte behind it can cause the
    // refusal, whatever its value.
    for (const std::uint8_t extra : {0x00, 0x01, 0xFF}) {
        auto longer = bytes;
        longer.push_back(extra);
        const auto decoded = net::DecodeBattleState(longer, watcher_.Pictures());
        EXPECT_FALSE(decoded.Battle);
        EXPECT_EQ(decoded.Error, "bytes left over after the battle");
    }
}

// The place of the one byte two values of a field are written in.
std::size_t PlaceOf(const Sample& sample, const std::function<void(Sample&)>& change) {
    // Finds a field's byte without knowing the layout: encodes the sample and a changed copy, then
    // looks for where the two differ.
    Sample other = sample;
    change(other);
    const auto a = net::EncodeBattleState(sample.state, sample.rules);
    const auto b = net::EncodeBattleState(other.state, other.rules);
    // A change of length would shift all the bytes behind the field and make the comparison
    // meaningless.
    EXPECT_EQ(a.size(), b.size());
    // The size stands for "no difference found", and callers can test for it as an index out of
    // range.
    std::size_t place = a.size();
    for (std::size_t n = 0; n < a.size() && n < b.size(); ++n)
        if (a[n] != b[n]) {
            // `place` has left its starting value only if an earlier byte differed too.
            EXPECT_EQ(place, a.size()) << "more than one byte differs";
            place = n;
        }
    return place;
}

TEST_F(BadBattleBytes, BytesNoEncoderWritesAreRefused) {
    const auto bytes = net::EncodeBattleState(sample_.state, sample_.rules);
    struct ByteCase {
        const char* name;
        std::function<void(Sample&)> change; // finds the byte
        std::uint8_t value;
        const char* error;
    };
    // Each change flips a flag to find its byte, which is then overwritten with a value that is
    // neither 0 nor 1. A bool in the state cannot hold such a value, so it has to be put into the
    // bytes directly.
    const std::vector<ByteCase> cases = {
        {"Escape 2", [](Sample& s) { s.state.Command.Escape = !s.state.Command.Escape; }, 2,
         "Escape"},
        {"colliding 2",
         [](Sample& s) { s.state.Sprites[0].CanCollide = !s.state.Sprites[0].CanCollide; }, 0xFF,
         "colliding"},
        {"looping 2",
         [](Sample& s) { s.state.Sprites[0].FrameLoop = !s.state.Sprites[0].FrameLoop; }, 2,
         "looping"},
    };
    for (const ByteCase& c : cases) {
        const std::size_t place = PlaceOf(sample_, c.change);
        ASSERT_LT(place, bytes.size()) << c.name;
        auto spoilt = bytes;
        spoilt[place] = c.value;
        const auto decoded = net::DecodeBattleState(spoilt, watcher_.Pictures());
        EXPECT_FALSE(decoded.Battle) << c.name;
        EXPECT_NE(decoded.Error.find(c.error), std::string::npos)
            << c.name << ": " << decoded.Error;
    }
    // The format, and rules no battle is played by (every seat empty).
    auto other = bytes;
    // Byte 0 is the format. The rules follow from byte 1, which is where the next case copies its
    // own rules over the valid ones.
    other[0] = 2;
    EXPECT_EQ(net::DecodeBattleState(other, watcher_.Pictures()).Error, "another format of battle");
    BattleRules empty;
    empty.Seats.fill(PilotLevel::None);
    const RulesBytes rules = EncodeRules(empty);
    other = bytes;
    std::copy(rules.begin(), rules.end(), other.begin() + 1);
    EXPECT_EQ(net::DecodeBattleState(other, watcher_.Pictures()).Error,
              "rules no battle is played by");
    // A number in more bytes than it needs: the frame count's last byte with a needless zero.
    const std::size_t frames = PlaceOf(sample_, [](Sample& s) { s.state.FrameCount ^= 1; });
    other = bytes;
    // A set high bit means another byte of the number follows, so this walks from the byte found
    // to the number's last one.
    std::size_t end = frames;
    while (other[end] & 0x80)
        ++end;
    // Marks the last byte as continued and puts a zero behind it: 0x05 becomes 0x85 0x00, the same
    // number in one byte more. Were both accepted, one battle could be written as different bytes.
    other[end] |= 0x80;
    other.insert(other.begin() + std::ptrdiff_t(end) + 1, 0x00);
    EXPECT_EQ(net::DecodeBattleState(other, watcher_.Pictures()).Error, "a frame count");
}

// A pilot and a referee the game could never have refuse to be made, so no value of theirs
// can reach a battle however it came.
TEST(BattleStateRestore, PilotsAndRefereesOfNoPlayerAreRefused) {
    Pilot::State pilot;
    pilot.PlayerNumber = 2;
    pilot.Level = PilotLevel::Hard;
    // The unspoilt pilot must be accepted, so that each throw below comes from the one field
    // changed.
    EXPECT_NO_THROW(Pilot{pilot});
    for (const auto& spoil : std::vector<std::function<void(Pilot::State&)>>{
             [](Pilot::State& p) { p.PlayerNumber = 0; },
             [](Pilot::State& p) { p.PlayerNumber = 5; },
             [](Pilot::State& p) { p.Level = PilotLevel::Human; },
             [](Pilot::State& p) { p.Level = PilotLevel::None; },
             [](Pilot::State& p) { p.Level = PilotLevel(9); },
             [](Pilot::State& p) { p.Target = 2; },
             [](Pilot::State& p) { p.Target = -1; },
             [](Pilot::State& p) { p.Target = 5; },
         }) {
        Pilot::State bad = pilot;
        spoil(bad);
        EXPECT_THROW(Pilot{bad}, std::invalid_argument);
    }
    MatchReferee::State match = MatchReferee(3, 60).Save();
    EXPECT_NO_THROW(MatchReferee{match});
    for (const int winner : {-1, 5, 100}) {
        MatchReferee::State bad = match;
        bad.RoundWinner = winner;
        EXPECT_THROW(MatchReferee{bad}, std::invalid_argument);
        // Starts again from the good state, so the match winner is tested without the bad round
        // winner still in place.
        bad = match;
        bad.MatchWinner = winner;
        EXPECT_THROW(MatchReferee{bad}, std::invalid_argument);
    }
}

TEST(BattleStateRestore, APilotAndARefereeSavedComeBackAlike) {
    // Saved after flying and judging, put back, and asked again: the same answers.
    BattleView view;
    view.Ships[0] = {true, 100, 100, 0, 3, 100, true};
    view.Ships[2] = {true, 300, 200, 90, 4, 80, false};
    Pilot flown(1, PilotLevel::Normal, 77);
    // Flies for a while before saving, so that the saved state is not simply that of a new pilot.
    for (int n = 0; n < 50; ++n)
        flown.Fly(view);
    Pilot copy(flown.Save());
    for (int n = 0; n < 200; ++n) {
        // The other ship moves 300 to the right over the loop, so the two pilots must agree on a
        // changing view and not merely repeat one answer.
        view.Ships[2].X += 1.5;
        // Each pass asks both pilots once with the same view, which keeps them in step; an extra
        // call to either would move its state ahead of the other's.
        ASSERT_EQ(flown.Fly(view), copy.Fly(view)) << n;
    }
    MatchReferee judged(2, 5);
    FleetState fleet{};
    fleet[0] = {true, 50};
    fleet[1] = {true, 60};
    // Gives the referee a hit and a hundred frames to remember before it is saved, so the copy has
    // something to lose.
    judged.Hit(1, 2, false);
    for (int n = 0; n < 100; ++n)
        judged.Frame(fleet);
    MatchReferee again(judged.Save());
    for (int n = 0; n < 2000; ++n)
        ASSERT_EQ(judged.Frame(fleet), again.Frame(fleet)) << n;
    // The frames' answers may agree while the tallies differ, so the standings are compared on
    // their own.
    EXPECT_EQ(judged.Standings(), again.Standings());
}

} // namespace
