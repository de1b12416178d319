// The battle: a ship for each seat (four in the plain battle), their missiles and explosions.
#include <string>

#include "game/GameForm.h"
#include "game/RuledBattle.h"
#include "game/ShipLabelDrawing.h"
#include "sprites/ShipData.h"
#include "sprites/ShipSprite.h"

namespace {
constexpr std::int32_t kMoveCount = 100;
} // namespace

void TGameForm::EnterBattle() {
    FrameCount = 0;
    // The ships' labels are written with these; the canvas keeps them until set again.
    TCanvas& canvas = DXDraw.Surface().Canvas();
    canvas.Brush.Color = clBlack;
    canvas.Font.Color = clGreen;
    MakeShips(Rules.Seats);
    if (!Rules.Plain()) {
        ruled_ = std::make_unique<RuledBattle>(static_cast<RoundField&>(*this), Rules);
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

// One battle tick. The session planned it before the frame began; the form's frame ends by
// drawing it and playing its sounds, which nothing in the tick reads.
void TGameForm::BattleFrame() {
    // The frame acts on the input as it is now, not as at the start of the tick.
    SampleCommand(SamplePoint::BattleFrame);
    const TickCommand agreed = Command;
    StepBattle(agreed);
    if (OnBattleTick) OnBattleTick(agreed, cues_);
    if (Link) Link->BattleTickDone(*this);
    if (ShowsBattle) DrawBattle();
    SoundTick();
}

void TGameForm::CatchUpBattleTick(const TickCommand& agreed) {
    StepBattle(agreed);
    if (OnBattleTick) OnBattleTick(agreed, cues_);
    if (Link) Link->BattleTickDone(*this);
    // Heard now; the frame that shows it comes with the period's own tick.
    if (ShowsBattle)
        for (const std::string& cue : cues_)
            PlayCue(cue, false);
    cues_.clear();
}

// What every machine runs alike from the agreed command: pilots, move, remove the dead, referee.
void TGameForm::StepBattle(const TickCommand& agreed) {
    Command = agreed;
    if (ruled_) ruled_->TakePilotSeats(Command);
    AdvanceBattle();
}

void TGameForm::AdvanceBattle() {
    labels_.clear();
    TSpriteEngine& engine = DXSpriteEngine.Engine;
    engine.MoveAll(kMoveCount);
    engine.RemoveDead();
    if (ruled_) ruled_->Judge();
    if (Command.Escape) NextScreen = gsMainMenu;
    // Wraps as the sprites' counters do, never overflowing.
    FrameCount = std::int32_t(std::uint32_t(FrameCount) + 1u);
}

void TGameForm::DrawBattle() {
    DrawSurface& surface = DXDraw.Surface();
    surface.Fill(surface.ColorMatch(clBlack));
    // Under the sprites, as the ships left them when they moved.
    for (const ShipLabel& label : labels_)
        DrawShipLabel(surface.Canvas(), label);
    DXSpriteEngine.Engine.DrawAll();
    if (ruled_) ruled_->DrawBoard(surface);
}

void TGameForm::SoundTick() {
    tickCues_.swap(cues_);
    cues_.clear();
    if (ShowsBattle)
        for (const std::string& cue : tickCues_)
            PlayCue(cue, false);
}

void TGameForm::NewRound(const PilotSeats& seats) {
    ClearField();
    MakeShips(seats);
    ruled_->ShipsMade();
    // The round's first frame shows its ships labelled, as every later one does.
    for (const TShipSprite* ship : Ships)
        if (ship) labels_.push_back(ship->Label());
}

void TGameForm::ClearField() {
    DXSpriteEngine.Engine.RemoveAll();
    // What the gone ships showed goes with them.
    labels_.clear();
}

std::vector<std::string> TGameForm::RerunBattleTick(const TickCommand& agreed) {
    // The cues of the tick being shown wait aside; the rerun's are its own.
    std::vector<std::string> waiting;
    waiting.swap(cues_);
    StepBattle(agreed);
    waiting.swap(cues_);
    return waiting;
}

void TGameForm::SaveBattle(BattleState& state) const {
    const TSpriteEngine& engine = DXSpriteEngine.Engine;
    state.Sprites.resize(std::size_t(engine.Count()));
    state.Ships.fill(-1);
    for (int i = 0; i < engine.Count(); ++i) {
        const auto& sprite = dynamic_cast<const TMovingSprite&>(engine.Items(i));
        sprite.Save(state.Sprites[std::size_t(i)]);
        for (std::size_t n = 0; n < Ships.size(); ++n)
            if (Ships[n] == &sprite) state.Ships[n] = i;
    }
    state.Order = engine.SaveOrder();
    state.FrameCount = FrameCount;
    state.Random = Random.State();
    state.Command = Command;
    state.NextScreen = NextScreen;
    state.Ruled.reset();
    if (ruled_) state.Ruled = ruled_->Save();
}

void TGameForm::RestoreBattle(const BattleState& state) {
    TSpriteEngine& engine = DXSpriteEngine.Engine;
    engine.RemoveAll();
    for (const SpriteState& sprite : state.Sprites)
        RestoreSprite(engine, *this, sprite);
    engine.RestoreOrder(state.Order);
    for (std::size_t n = 0; n < Ships.size(); ++n) {
        const int place = state.Ships[n];
        Ships[n] = place < 0 ? nullptr : dynamic_cast<TShipSprite*>(&engine.Items(place));
    }
    FrameCount = state.FrameCount;
    Random.SetState(state.Random);
    Command = state.Command;
    NextScreen = state.NextScreen;
    if (ruled_ && state.Ruled) ruled_->Restore(*state.Ruled);
    labels_.clear();
}

void TGameForm::LeaveBattle() {
    DXSpriteEngine.Engine.RemoveAll();
    ruled_.reset();
    // Nothing of a battle left sounds or shows in the next.
    cues_.clear();
    labels_.clear();
    if (Link) Link->BattleLeft();
}
