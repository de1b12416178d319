#include "game/RuledBattle.h"

#include "game/GameForm.h"
#include "game/MatchBoard.h"
#include "sprites/GunSprite.h"
#include "sprites/ShipData.h"
#include "sprites/ShipSprite.h"

RuledBattle::RuledBattle(TGameForm& form, const BattleRules& rules)
    : form_(form), rules_(rules), pilots_(form.Ships, form.DXSpriteEngine.Engine) {
    if (rules.IsMatch()) referee_.emplace(rules.RoundsToWin, rules.RoundSeconds);
}

std::string RuledBattle::PlayerName(int playerNumber) const {
    std::string name = ShipData[std::size_t(playerNumber - 1)].PlayerName;
    if (IsPilot(rules_.Seat(playerNumber))) name += " (cpu)";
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

FleetState RuledBattle::Fleet() const {
    FleetState fleet{};
    for (std::size_t n = 0; n < fleet.size(); ++n) {
        const TShipSprite* ship = form_.Ships[n];
        if (!ship || ship->Stage != kStageFlying) continue;
        fleet[n] = {true, ship->Health};
    }
    return fleet;
}

void RuledBattle::Frame() {
    if (!referee_) return;
    TSpriteEngine& engine = form_.DXSpriteEngine.Engine;
    switch (referee_->Frame(Fleet())) {
    case MatchStep::NextRound:
        engine.RemoveAll();
        form_.MakeShips(rules_.Seats);
        ShipsMade();
        break;
    case MatchStep::ShowStandings:
        form_.PlayCue("LevelDone", false);
        break;
    case MatchStep::ShowResult:
        // The field empties: nothing moves or sounds behind the result but its tune.
        engine.RemoveAll();
        form_.PlayCue("HighScore", false);
        break;
    case MatchStep::ToMenu:
        form_.NextScreen = gsMainMenu;
        break;
    case MatchStep::None:
        break;
    }
    // An empty seat has no line in the standings.
    DrawMatchBoard(form_.DXDraw.Surface(), *referee_,
                   [this](int n) { return rules_.Seated(n) ? PlayerName(n) : std::string(); });
}
