/*
 * Applies the battle rules to a round field: it names the ships, seats the computer pilots and, in
 * a match only, keeps a referee. ShipsMade needs the field's ships to exist already. MissileHit
 * reports hits to the referee, and Judge shows it the fleet, then carries out its answer through
 * the field. Without a referee, hits, judging and the board do nothing.
 */
#include "game/RuledBattle.h"

#include "game/MatchBoard.h"
#include "sprites/GunSprite.h"
#include "sprites/ShipData.h"
#include "sprites/ShipSprite.h"

RuledBattle::RuledBattle(RoundField& field, const BattleRules& rules)
    : field_(field), rules_(rules), pilots_(field.PlayerShips(), field.Sprites()) {
    if (rules.IsMatch()) referee_.emplace(rules.RoundsToWin, rules.RoundSeconds);
}

std::string RuledBattle::PlayerName(int playerNumber) const {
    std::string name = ShipData[std::size_t(playerNumber - 1)].PlayerName;
    if (IsPilot(rules_.Seat(playerNumber))) name += " (cpu)";
    return name;
}

void RuledBattle::ShipsMade() {
    for (TShipSprite* ship : field_.PlayerShips())
        if (ship) ship->PlayerName = PlayerName(ship->PlayerNumber);
    // Seeding from the field's random state means that the same state and seats give the same
    // pilots again.
    pilots_.Seat(rules_.Seats, field_.RandomState());
}

void RuledBattle::Restore(const State& state) {
    pilots_.Restore(state.Pilots);
    referee_ = state.Referee;
}

void RuledBattle::MissileHit(const TShipSprite& ship, const TGunSprite& missile) {
    // The last argument turns true only below 0, so a ship at exactly 0 health doesn't set it.
    if (referee_) referee_->Hit(missile.Owner, ship.PlayerNumber, ship.Health < 0);
}

FleetState RuledBattle::Fleet() const {
    FleetState fleet{};
    for (std::size_t n = 0; n < fleet.size(); ++n) {
        const TShipSprite* ship = field_.PlayerShips()[n];
        // Missing ships and those in another stage keep the zeroed entry, false with 0 health.
        if (!ship || ship->Stage != kStageFlying) continue;
        fleet[n] = {true, ship->Health};
    }
    return fleet;
}

void RuledBattle::Judge() {
    if (!referee_) return;
    switch (referee_->Frame(Fleet())) {
    case MatchStep::NextRound:
        field_.NewRound(rules_.Seats);
        break;
    case MatchStep::ShowStandings:
        field_.Cue("LevelDone");
        break;
    case MatchStep::ShowResult:
        // The field empties: nothing moves or sounds behind the result but its tune.
        field_.ClearField();
        field_.Cue("HighScore");
        break;
    case MatchStep::ToMenu:
        field_.BackToMenu();
        break;
    case MatchStep::None:
        break;
    }
}

void RuledBattle::DrawBoard(DrawSurface& surface) const {
    if (!referee_) return;
    // An empty seat has no line in the standings.
    DrawMatchBoard(surface, *referee_,
                   [this](int n) { return rules_.Seated(n) ? PlayerName(n) : std::string(); });
}
