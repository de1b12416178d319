#include "game/RuledBattle.h"

#include "game/GameForm.h"
#include "game/MatchBoard.h"
#include "sprites/GunSprite.h"
#include "sprites/ShipData.h"
#include "sprites/ShipSprite.h"

RuledBattle::RuledBattle(TGameForm& form, const BattleRules& rules)
    : form_(form), rules_(rules), pilots_(form.Ships, form.DXSpriteEngine.Engine) {
    if (rules.IsMatch()) referee_.emplace(rules.RoundsToWin);
}

std::string RuledBattle::PlayerName(int playerNumber) const {
    std::string name = ShipData[std::size_t(playerNumber - 1)].PlayerName;
    if (rules_.Seat(playerNumber) != PilotLevel::Human) name += " (cpu)";
    return name;
}

void RuledBattle::ShipsMade() {
    for (TShipSprite* ship : form_.Ships)
        if (ship) ship->PlayerName = PlayerName(ship->PlayerNumber);
    pilots_.Seat(rules_.Seats, form_.Random.State());
}

void RuledBattle::MissileHit(const TShipSprite& ship, const TGunSprite& missile) {
    if (referee_) referee_->Hit(missile.Owner, ship.PlayerNumber, ship.Health < 0);
}

std::array<bool, kPlayerCount> RuledBattle::Flying() const {
    std::array<bool, kPlayerCount> flying{};
    for (std::size_t n = 0; n < flying.size(); ++n)
        flying[n] = form_.Ships[n] && form_.Ships[n]->Stage == kStageFlying;
    return flying;
}

void RuledBattle::Frame() {
    if (!referee_) return;
    TSpriteEngine& engine = form_.DXSpriteEngine.Engine;
    switch (referee_->Frame(Flying())) {
    case MatchStep::NextRound:
        engine.RemoveAll();
        form_.MakeShips();
        ShipsMade();
        break;
    case MatchStep::ShowResult:
        // The field empties: nothing moves or sounds behind the result.
        engine.RemoveAll();
        break;
    case MatchStep::ToMenu:
        form_.NextScreen = gsMainMenu;
        break;
    case MatchStep::ShowStandings:
    case MatchStep::None:
        break;
    }
    DrawMatchBoard(form_.DXDraw.Surface(), *referee_, [this](int n) { return PlayerName(n); });
}
