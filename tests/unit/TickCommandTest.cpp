// The tick's command record: keys through the roster, the sources the form samples, the
// battle's agreement hook, and ships that let go of their entry when freed.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "BattleFixture.h"
#include "game/KeyboardCommands.h"
#include "game/RuledBattle.h"
#include "game/SessionLink.h"
#include "platform/DXInput.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessHost.h"
#include "sprites/ShipData.h"

namespace {

// Each of the twenty roster keys gives one action of one player, and nothing else.
TEST(CommandFromKeysTest, EachRosterKeyGivesOneActionOfOnePlayer) {
    ShipRoster roster;
    FillRoster(roster);
    const ShipAction actions[] = {saFire, saSpeedUp, saSlowDown, saTurnLeft, saTurnRight};
    for (int player = 0; player < kPlayerCount; ++player) {
        const TShipKeys& keys = roster[std::size_t(player)].KeyCodes;
        const std::uint8_t codes[] = {keys.Fire, keys.SpeedUp, keys.SlowDown, keys.TurnLeft,
                                      keys.TurnRight};
        for (std::size_t a = 0; a < std::size(actions); ++a) {
            HeadlessKeyboard keyboard;
            TDXInput input(keyboard);
            keyboard.Keys.set(codes[a]);
            input.Update();
            TickCommand want;
            want.Players[std::size_t(player)].Set(actions[a]);
            EXPECT_EQ(CommandFromKeys(input, roster), want)
                << "player " << player + 1 << " key " << int(codes[a]);
        }
    }
}

TEST(CommandFromKeysTest, EscapeAloneAndEveryKeyTogether) {
    ShipRoster roster;
    FillRoster(roster);
    HeadlessKeyboard keyboard;
    TDXInput input(keyboard);
    keyboard.Keys.set(kVkEscape);
    input.Update();
    TickCommand escape;
    escape.Escape = true;
    EXPECT_EQ(CommandFromKeys(input, roster), escape);

    keyboard.Keys.set();
    input.Update();
    const TickCommand all = CommandFromKeys(input, roster);
    for (const ShipCommand& player : all.Players)
        EXPECT_EQ(player.Actions, kAllShipActions);
    EXPECT_TRUE(all.Escape);
}

TEST(CommandFromKeysTest, KeysTheRosterDoesNotListGiveNothing) {
    ShipRoster roster;
    FillRoster(roster);
    HeadlessKeyboard keyboard;
    TDXInput input(keyboard);
    for (int code : {1, 13, 32, 90, 255})
        keyboard.Keys.set(std::size_t(code));
    input.Update();
    EXPECT_EQ(CommandFromKeys(input, roster), TickCommand{});
    // An empty roster entry lists key 0, which is never down.
    ShipRoster empty;
    keyboard.Keys.set();
    input.Update();
    EXPECT_EQ(CommandFromKeys(input, empty).Players[0].Actions, 0);
}

// A source that gives the same command every time and counts how often it is asked.
class FixedSource : public CommandSource {
  public:
    TickCommand Sample() override {
        ++Samples;
        return Gives;
    }
    TickCommand Gives;
    int Samples = 0;
};

// A session that plans what a test tells it and agrees what `agree` returns.
struct ScriptedLink : SessionLink {
    std::function<TickCommand(const TickCommand&)> agree = [](const TickCommand& c) { return c; };
    SessionTick next;
    int ticksDone = 0;
    SessionTick PlanTick(TGameScreen) override { return std::exchange(next, SessionTick{}); }
    TickCommand AgreeCommands(const TickCommand& local) override { return agree(local); }
    bool StartClicked(const BattleRules&, std::uint32_t) override { return true; }
    void BattleTickDone(const TGameForm&) override { ++ticksDone; }
    bool TicksConfirmed() const override { return true; }
    void BattleLeft() override {}
    std::string MenuLine() const override { return {}; }
    std::string WaitLine() const override { return {}; }
    void FormGone() override {}
};

class CommandSeamTest : public BattleFixture {
  protected:
    void TearDown() override {
        if (form) form->AttachSession(nullptr);
        BattleFixture::TearDown();
    }
    ScriptedLink link;
    static TickCommand PlayerDoes(int player, ShipAction action) {
        TickCommand command;
        command.Players[std::size_t(player - 1)].Set(action);
        return command;
    }
};

// The samples are taken where the game always read the keys: once at the start of every
// tick, and once more at the start of every battle frame.
TEST_F(CommandSeamTest, SourcesAreSampledOncePerTickAndAgainInEachBattleFrame) {
    CreateForm();
    FixedSource source;
    form->AddCommandSource(source);
    application->ShowMainForm();
    Tick();
    EXPECT_EQ(source.Samples, 1) << "a menu tick";
    ClickStart();
    EXPECT_EQ(source.Samples, 2) << "the menu tick that starts the battle";
    Tick();
    EXPECT_EQ(source.Samples, 4) << "a battle tick";
    form->RemoveCommandSource(source);
    Tick();
    EXPECT_EQ(source.Samples, 4) << "removed: asked no more";
}

// What an added source asks for is OR-ed with the keys: both players' ships act on it.
TEST_F(CommandSeamTest, AnAddedSourceAddsToTheKeyboard) {
    StartBattle();
    FixedSource pad;
    pad.Gives = PlayerDoes(2, saTurnRight);
    form->AddCommandSource(pad);
    const int angle1 = Ship(1).Angle;
    const int angle2 = Ship(2).Angle;
    HoldKey(65); // player 1 turns left
    Tick();
    EXPECT_EQ(Ship(1).Angle, (angle1 + 350) % 360);
    EXPECT_EQ(Ship(2).Angle, (angle2 + 10) % 360);
    TickCommand both = PlayerDoes(1, saTurnLeft);
    both.Add(pad.Gives);
    EXPECT_EQ(form->LocalCommand, both);
    EXPECT_EQ(form->Command, both);
    form->RemoveCommandSource(pad);
}

TEST_F(CommandSeamTest, EscapeFromAnySourceLeavesTheBattle) {
    StartBattle();
    FixedSource source;
    source.Gives.Escape = true;
    form->AddCommandSource(source);
    Tick();
    EXPECT_EQ(form->CurrentScreen, gsMainMenu);
    form->RemoveCommandSource(source);
}

// The hook sees this machine's command and what it returns is all the ships act on.
TEST_F(CommandSeamTest, TheAgreedCommandReplacesTheLocalOneInBattleFrames) {
    StartBattle();
    std::vector<TickCommand> sent;
    link.agree = [&](const TickCommand& local) {
        sent.push_back(local);
        return PlayerDoes(3, saTurnRight);
    };
    form->AttachSession(&link);
    const int angle1 = Ship(1).Angle;
    const int angle3 = Ship(3).Angle;
    HoldKey(65); // player 1 turns left here, but the agreement says otherwise
    HoldKey(kVkEscape);
    Tick();
    ASSERT_EQ(sent.size(), 1u) << "once per battle frame, not for the tick's first sample";
    TickCommand local = PlayerDoes(1, saTurnLeft);
    local.Escape = true;
    EXPECT_EQ(sent[0], local);
    EXPECT_EQ(form->LocalCommand, local);
    EXPECT_EQ(form->Command, PlayerDoes(3, saTurnRight));
    EXPECT_EQ(Ship(1).Angle, angle1);
    EXPECT_EQ(Ship(3).Angle, (angle3 + 10) % 360);
    EXPECT_EQ(form->CurrentScreen, gsBattle) << "the local Escape was not agreed";
}

TEST_F(CommandSeamTest, TheHookLeavesMenusAlone) {
    CreateForm();
    int calls = 0;
    link.agree = [&](const TickCommand& local) {
        ++calls;
        return local;
    };
    form->AttachSession(&link);
    application->ShowMainForm();
    Ticks(3);
    EXPECT_EQ(calls, 0);
}

// Every machine enters a battle the session starts: a click or Escape on this machine in the
// same tick does not keep it out (it would be dropped for never running the battle).
struct SameTickCase {
    const char* name;
    bool fromSettings;
    const char* click; // null: Escape
};

class SessionStartTest : public CommandSeamTest,
                         public ::testing::WithParamInterface<SameTickCase> {};

TEST_P(SessionStartTest, WinsOverAScreenAskedForInTheSameTick) {
    CreateForm();
    form->AttachSession(&link);
    application->ShowMainForm();
    Tick();
    if (GetParam().fromSettings) {
        ClickButton("Settings");
        Tick();
        ASSERT_EQ(form->CurrentScreen, gsSettings);
    }
    BattleRules rules;
    rules.RoundsToWin = 2;
    link.next.change = SessionScreenChange{gsBattle, 777, rules};
    if (GetParam().click)
        ClickButton(GetParam().click);
    else
        HoldKey(kVkEscape);
    Tick();
    EXPECT_EQ(form->CurrentScreen, gsBattle);
    EXPECT_EQ(form->Rules, rules);
}

INSTANTIATE_TEST_SUITE_P(SameTick, SessionStartTest,
                         ::testing::Values(SameTickCase{"settingsClicked", false, "Settings"},
                                           SameTickCase{"backClicked", true, "Back"},
                                           SameTickCase{"escapeInSettings", true, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// The session only says what happens; the form changes its screens and waits itself.
TEST_F(CommandSeamTest, TheFormAppliesTheSessionsScreenChangesAndWaits) {
    CreateForm();
    form->AttachSession(&link);
    application->ShowMainForm();
    Tick();
    BattleRules rules;
    rules.RoundsToWin = 2;
    rules.Seats[3] = PilotLevel::Hard;
    link.next.change = SessionScreenChange{gsBattle, 12345, rules};
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsBattle) << "entered at the end of the tick";
    EXPECT_EQ(form->Rules, rules);
    ASSERT_NE(form->Ruled(), nullptr);
    EXPECT_EQ(form->Ruled()->Rules(), rules);
    // The battle's first draws came from the session's generator state.
    RandomSource expected;
    expected.SetState(12345);
    for (int draw = 0; draw < 3 * kPlayerCount; ++draw)
        expected.Next(800);
    EXPECT_EQ(form->Random.State(), expected.State());
    Tick();
    const int frames = form->FrameCount;
    EXPECT_EQ(link.ticksDone, 1);
    link.next.run = false;
    Tick();
    EXPECT_EQ(form->FrameCount, frames) << "a waiting tick runs nothing";
    EXPECT_EQ(link.ticksDone, 1);
    link.next.change = SessionScreenChange{};
    link.next.change->screen = gsMainMenu;
    Tick();
    EXPECT_EQ(form->CurrentScreen, gsMainMenu) << "a stop takes the battle away at once";
}

TEST_F(CommandSeamTest, OnlyPlayersOneToFourHaveACommand) {
    StartBattle();
    FixedSource source;
    source.Gives.Players.fill(ShipCommand{kAllShipActions});
    form->AddCommandSource(source);
    Tick();
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(form->PlayerCommand(n).Actions, kAllShipActions) << n;
    for (int n : {0, 5, -1, 255})
        EXPECT_EQ(form->PlayerCommand(n).Actions, 0) << n;
    form->RemoveCommandSource(source);
}

// A freed ship leaves no pointer behind: reading through a stale entry is what the
// sanitizer build catches.
TEST_F(CommandSeamTest, ShipsEntriesAreClearedWhenTheirShipsAreFreed) {
    StartBattle();
    ParkShips();
    OutliveImmunity();
    Ship(2).Health = 0;
    MissileOn(Ship(2));
    Ticks(16); // hit, fourteen explosion frames, burnt out and freed
    ASSERT_EQ(All<TShipSprite>().size(), 3u);
    EXPECT_EQ(form->Ships[1], nullptr);
    int health = 0;
    for (const TShipSprite* ship : form->Ships)
        if (ship) health += ship->Health;
    EXPECT_EQ(health, 300);
    EXPECT_EQ(&Ship(1), All<TShipSprite>()[0]);

    HoldKey(kVkEscape);
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsMainMenu);
    for (const TShipSprite* ship : form->Ships)
        EXPECT_EQ(ship, nullptr);
}

} // namespace
