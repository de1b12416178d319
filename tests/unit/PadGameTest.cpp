// Four people with pads and neither keyboard nor mouse: the menus, a battle, a pad pulled out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "BattleFixture.h"
#include "replay/ReplayRunner.h"
#include "replay/ReplayScript.h"
#include "sprites/ShipData.h"

namespace {

constexpr std::int16_t kFull = 32767;

class PadGameTest : public BattleFixture {
  public:
    void Press(int pad, PadButton button) { host.Pads.SetButton(pad, button, true); }
    void Release(int pad, PadButton button) { host.Pads.SetButton(pad, button, false); }
    void Push(int pad, PadAxis axis, std::int16_t value) { host.Pads.SetAxis(pad, axis, value); }

  protected:
    void ConnectPads(int count) {
        for (int pad = 1; pad <= count; ++pad)
            host.Pads.Connect(pad);
    }
    // The menu button under the pointer would be clicked by a press and release there.
    static bool Inside(TPoint p, int left, int top) {
        return left <= p.X && p.X <= left + 75 && top <= p.Y && p.Y <= top + 25;
    }
    // Steers the pointer with pad 1's stick, at full speed, until it lies in the middle of the
    // 75x25 button at (left, top); false when it never gets there.
    bool StickTo(int left, int top) {
        const TPoint target{left + 37, top + 12};
        for (int tick = 0; tick < 200; ++tick) {
            const TPoint at = form->MousePos;
            const int dx = target.X - at.X;
            const int dy = target.Y - at.Y;
            Push(1, PadAxis::LeftX, std::abs(dx) <= 20 ? 0 : dx < 0 ? -kFull : kFull);
            Push(1, PadAxis::LeftY, std::abs(dy) <= 8 ? 0 : dy < 0 ? -kFull : kFull);
            if (std::abs(dx) <= 20 && std::abs(dy) <= 8) return true;
            Tick();
        }
        return false;
    }
    void ClickWithPad(int pad) {
        Press(pad, PadButton::A);
        Tick();
        EXPECT_TRUE(form->MouseIsDown) << "a pad's press holds the pointer's button down";
        Release(pad, PadButton::A);
        Tick();
    }
    // How far each ship turned over `ticks` frames, in degrees, left negative.
    std::array<int, 4> Turned(int ticks) {
        std::array<int, 4> before{};
        for (int n = 1; n <= 4; ++n)
            before[std::size_t(n - 1)] = Ship(n).Angle;
        Ticks(ticks);
        std::array<int, 4> by{};
        for (int n = 1; n <= 4; ++n) {
            const int turn = (Ship(n).Angle - before[std::size_t(n - 1)] + 360) % 360;
            by[std::size_t(n - 1)] = turn > 180 ? turn - 360 : turn;
        }
        return by;
    }
    // The player whose ship is nearest the newest missile, the one just fired.
    int ShooterOfNewestMissile() {
        const std::vector<TGunSprite*> missiles = All<TGunSprite>();
        if (missiles.empty()) return 0;
        const TGunSprite& missile = *missiles.back();
        int nearest = 0;
        double best = 1e9;
        for (int n = 1; n <= 4; ++n) {
            const double d = std::hypot(Ship(n).X - missile.X, Ship(n).Y - missile.Y);
            if (d < best) {
                best = d;
                nearest = n;
            }
        }
        return nearest;
    }
};

TEST_F(PadGameTest, APadWorksTheMenus) {
    StartGame();
    form->DXWaveList.OnPlay = [this](const std::string& name) { Cues.push_back(name); };
    Tick(); // the main menu
    host.Pads.Connect(1);
    // Settings and back, then Start: a battle, with no key and no mouse event.
    ASSERT_TRUE(StickTo(300, 300))
        << "pointer stuck at " << form->MousePos.X << "," << form->MousePos.Y;
    ClickWithPad(1);
    ASSERT_EQ(form->CurrentScreen, gsSettings);
    ASSERT_TRUE(StickTo(100, 100));
    ClickWithPad(1);
    ASSERT_EQ(form->CurrentScreen, gsMainMenu);
    ASSERT_TRUE(StickTo(100, 300));
    ASSERT_TRUE(Inside(form->MousePos, 100, 300));
    ClickWithPad(1);
    EXPECT_EQ(form->CurrentScreen, gsBattle);
    EXPECT_FALSE(form->MouseIsDown);
}

TEST_F(PadGameTest, StickMovesThePointerOnlyInTheMenus) {
    StartBattle();
    ConnectPads(1);
    const TPoint before = form->MousePos;
    Push(1, PadAxis::LeftX, kFull);
    Ticks(5);
    EXPECT_EQ(form->MousePos, before) << "in a battle the stick steers the ship";
    Push(1, PadAxis::LeftX, 0);
    Press(1, PadButton::Start); // Escape: back to the menu
    Tick();
    ASSERT_EQ(form->CurrentScreen, gsMainMenu);
    Release(1, PadButton::Start);
    Push(1, PadAxis::LeftY, kFull);
    Tick();
    EXPECT_EQ(form->MousePos, (TPoint{before.X, before.Y + kPadPointerFullStep}));
}

// How one pad turns its ship and fires: four pads, four ways.
struct PadWay {
    std::function<void(PadGameTest&, int pad, bool on)> turnLeft;
    std::function<void(PadGameTest&, int pad, bool on)> turnRight;
};

TEST_F(PadGameTest, FourPadsEachTurnAndFireTheirOwnShip) {
    StartBattle();
    ParkShips();
    OutliveImmunity();
    Tick(); // and the first reload
    ConnectPads(4);
    using T = PadGameTest;
    auto button = [](PadButton b) {
        return [b](T& t, int pad, bool on) { on ? t.Press(pad, b) : t.Release(pad, b); };
    };
    auto stick = [](std::int16_t value) {
        return [value](T& t, int pad, bool on) { t.Push(pad, PadAxis::LeftX, on ? value : 0); };
    };
    const PadWay ways[4] = {{button(PadButton::DpadLeft), button(PadButton::DpadRight)},
                            {stick(-kFull), stick(kFull)},
                            {stick(-9000), stick(9000)}, // just past the dead zone
                            {button(PadButton::DpadLeft), stick(kFull)}};
    for (int pad = 1; pad <= 4; ++pad) {
        const PadWay& way = ways[pad - 1];
        way.turnLeft(*this, pad, true);
        std::array<int, 4> turned = Turned(3);
        way.turnLeft(*this, pad, false);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(turned[std::size_t(n - 1)], n == pad ? -30 : 0)
                << "pad " << pad << " turning left, ship " << n;
        way.turnRight(*this, pad, true);
        turned = Turned(2);
        way.turnRight(*this, pad, false);
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(turned[std::size_t(n - 1)], n == pad ? 20 : 0)
                << "pad " << pad << " turning right, ship " << n;

        Cues.clear();
        Press(pad, PadButton::A);
        Tick();
        Release(pad, PadButton::A);
        EXPECT_EQ(CountOf("GunShot"), 1) << "pad " << pad;
        EXPECT_EQ(ShooterOfNewestMissile(), pad);
        Ticks(20); // the next shot is loaded, the missile gone
    }
}

TEST_F(PadGameTest, UnpluggedPadGetsItsShipBack) {
    StartBattle();
    ParkShips();
    ConnectPads(2);
    Press(2, PadButton::DpadRight);
    EXPECT_EQ(Turned(1)[1], 10);
    host.Pads.Disconnect(2); // pulled out while turning: the ship stops turning
    EXPECT_EQ(Turned(1)[1], 0);
    host.Pads.Connect(3); // a third pad takes the next free player, not player 2
    Press(3, PadButton::DpadRight);
    std::array<int, 4> turned = Turned(1);
    EXPECT_EQ(turned[1], 0);
    EXPECT_EQ(turned[2], 10);
    Release(3, PadButton::DpadRight);
    host.Pads.Connect(2);
    Press(2, PadButton::DpadLeft);
    turned = Turned(1);
    EXPECT_EQ(turned, (std::array<int, 4>{0, -10, 0, 0}));
}

// Pads in a replay script steer the ships exactly as the same players' keys do.
std::string StateLog(const std::string& script) {
    std::ostringstream state;
    ReplayOptions options;
    options.state = &state;
    ReplayRunner runner(options);
    std::istringstream text(script);
    runner.Run(ParseReplayScript(text));
    return state.str();
}

TEST(PadReplayTest, FourPadsPlayTheBattleAsTheirKeysWould) {
    ShipRoster roster;
    FillRoster(roster);
    // Each player: which pad input and which key, held from one tick to another.
    struct Hold {
        int player;
        std::string padDown, padUp;
        std::uint8_t TShipKeys::*key;
        int from, to;
    };
    const Hold holds[] = {
        {1, "down dpleft", "up dpleft", &TShipKeys::TurnLeft, 2, 9},
        {1, "down a", "up a", &TShipKeys::Fire, 20, 21},
        {1, "axis righttrigger 32767", "axis righttrigger 0", &TShipKeys::SpeedUp, 5, 30},
        {2, "axis leftx 32767", "axis leftx 0", &TShipKeys::TurnRight, 3, 14},
        {2, "down a", "up a", &TShipKeys::Fire, 22, 23},
        {2, "axis lefty -20000", "axis lefty 0", &TShipKeys::SpeedUp, 10, 40},
        {3, "down dpright", "up dpright", &TShipKeys::TurnRight, 4, 8},
        {3, "down a", "up a", &TShipKeys::Fire, 24, 26},
        {3, "axis lefttrigger 30000", "axis lefttrigger 0", &TShipKeys::SlowDown, 6, 20},
        {4, "axis leftx -32768", "axis leftx 0", &TShipKeys::TurnLeft, 1, 12},
        {4, "down a", "up a", &TShipKeys::Fire, 26, 27},
        {4, "down dpdown", "up dpdown", &TShipKeys::SlowDown, 15, 35},
    };
    std::string pads = "run 1\nmove 110 310\nmousedown left\nmouseup left\nrun 1\n";
    std::string keys = pads;
    for (int pad = 1; pad <= 4; ++pad)
        pads += "pad " + std::to_string(pad) + " connect\n";
    for (int tick = 0; tick <= 45; ++tick) {
        for (const Hold& h : holds) {
            const std::string pad = "pad " + std::to_string(h.player) + " ";
            const int code = roster[std::size_t(h.player - 1)].KeyCodes.*h.key;
            if (tick == h.from) {
                pads += pad + h.padDown + "\n";
                keys += "keydown " + std::to_string(code) + "\n";
            }
            if (tick == h.to) {
                pads += pad + h.padUp + "\n";
                keys += "keyup " + std::to_string(code) + "\n";
            }
        }
        pads += "run 1\n";
        keys += "run 1\n";
    }
    const std::string byPads = StateLog(pads);
    const std::string byKeys = StateLog(keys);
    const std::string idle =
        StateLog("run 1\nmove 110 310\nmousedown left\nmouseup left\nrun 47\n");
    EXPECT_EQ(byPads, byKeys);
    EXPECT_NE(byPads, idle);
    std::size_t shots = 0;
    for (std::size_t at = byPads.find("GunShot"); at != std::string::npos;
         at = byPads.find("GunShot", at + 1))
        ++shots;
    EXPECT_EQ(shots, 4u) << "one shot for each player";
}

} // namespace
