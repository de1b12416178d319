// The battle: a ship for each seat (four in the plain battle), their missiles and explosions.
#include <string>

#include "game/GameForm.h"
#include "game/RuledBattle.h"
#include "sprites/ShipData.h"
#include "sprites/ShipSprite.h"

namespace {
constexpr std::int32_t kMoveCount = 100;
} // namespace

void TGameForm::EnterBattle() {
    FrameCount = 0;
    // The ships write their names with these; the canvas keeps them until set again.
    TCanvas& canvas = DXDraw.Surface().Canvas();
    canvas.Brush.Color = clBlack;
    canvas.Font.Color = clGreen;
    MakeShips(Rules.Seats);
    if (!Rules.Plain()) {
        ruled_ = std::make_unique<RuledBattle>(*this, Rules);
        ruled_->ShipsMade();
    }
}

void TGameForm::MakeShips(const PilotSeats& seats) {
    for (int n = 1; n <= 4; ++n) {
        if (seats[std::size_t(n - 1)] == PilotLevel::None) {
            Ships[std::size_t(n - 1)] = nullptr;
            continue;
        }
        TShipSprite& ship = DXSpriteEngine.Engine.Create<TShipSprite>(*this);
        Ships[std::size_t(n - 1)] = &ship;
        ship.SetImage("Ship" + std::to_string(n));
        const TShipSpriteData& player = ShipData[std::size_t(n - 1)];
        ship.PlayerName = player.PlayerName;
        ship.PlayerNumber = std::uint8_t(n);
    }
}

void TGameForm::BattleFrame() {
    // The frame acts on the input as it is now, not as at the start of the tick.
    SampleCommand(SamplePoint::BattleFrame);
    DrawSurface& surface = DXDraw.Surface();
    surface.Fill(surface.ColorMatch(clBlack));
    TSpriteEngine& engine = DXSpriteEngine.Engine;
    engine.MoveAll(kMoveCount);
    engine.RemoveDead();
    engine.DrawAll();
    if (ruled_) ruled_->Frame();
    if (Command.Escape) NextScreen = gsMainMenu;
    // Wraps as the sprites' counters do, never overflowing.
    FrameCount = std::int32_t(std::uint32_t(FrameCount) + 1u);
    if (Link) Link->BattleTickDone(*this);
}

void TGameForm::LeaveBattle() {
    DXSpriteEngine.Engine.RemoveAll();
    ruled_.reset();
    if (Link) Link->BattleLeft();
}
