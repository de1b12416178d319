#pragma once
// What a battle's rules add to it: computer pilots in their seats, and a match of rounds with
// its standings and result. The form holds one while a battle with rules runs; the plain
// battle has none.

#include <array>
#include <optional>
#include <string>

#include "game/BattleRules.h"
#include "game/MatchReferee.h"
#include "game/PilotCommands.h"

class TGameForm;
class TGunSprite;
class TShipSprite;

class RuledBattle {
  public:
    RuledBattle(TGameForm& form, const BattleRules& rules);

    // The form has just made a round's ships: pilots' ships are named so and the pilots are
    // seated afresh, seeded from the battle's generator (read, never drawn from).
    void ShipsMade();
    // In each battle frame, after any agreement: the pilots fly their seats.
    void TakePilotSeats(TickCommand& command) { pilots_.TakeSeats(command); }
    void MissileHit(const TShipSprite& ship, const TGunSprite& missile);
    // After the frame's sprites moved and were drawn: the match moves on and is shown; the end
    // of a round and the match's result are heard ("LevelDone", "HighScore").
    void Frame();

    const BattleRules& Rules() const { return rules_; }
    // Empty without a match.
    const std::optional<MatchReferee>& Referee() const { return referee_; }
    const PilotCommands& Pilots() const { return pilots_; }
    // "Player3", or "Player3 (cpu)" for a pilot's seat.
    std::string PlayerName(int playerNumber) const;

  private:
    FleetState Fleet() const;

    TGameForm& form_;
    BattleRules rules_;
    PilotCommands pilots_;
    std::optional<MatchReferee> referee_;
};
