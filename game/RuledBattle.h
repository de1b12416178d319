#pragma once
// What a battle's rules add to it: computer pilots in their seats, and a match of rounds with
// its standings and result. The form holds one while a battle with rules runs; the plain
// battle has none.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/BattleRules.h"
#include "game/MatchReferee.h"
#include "game/PilotCommands.h"

class DrawSurface;
class TGunSprite;
class TShipSprite;
class TSpriteEngine;

// All a ruled battle may see of the battle around it and do to it.
class RoundField {
  public:
    // The battle's ships in player order, null where none flies.
    virtual const std::array<TShipSprite*, kPlayerCount>& PlayerShips() const = 0;
    virtual const TSpriteEngine& Sprites() const = 0;
    // The battle's generator, read and never drawn from.
    virtual std::uint32_t RandomState() const = 0;
    // Empties the field and makes a ship for each seat not left empty; they are named (see
    // ShipsMade) and shown from the frame of this tick on.
    virtual void NewRound(const PilotSeats& seats) = 0;
    // Empties the field.
    virtual void ClearField() = 0;
    // As a sprite's cue: heard once the tick is over.
    virtual void Cue(const std::string& name) = 0;
    // The battle ends once this tick is over.
    virtual void BackToMenu() = 0;

  protected:
    ~RoundField() = default;
};

class RuledBattle {
  public:
    RuledBattle(RoundField& field, const BattleRules& rules);

    // The field has just made a round's ships: pilots' ships are named so and the pilots are
    // seated afresh, seeded from the battle's generator.
    void ShipsMade();
    // In each battle tick, after any agreement: the pilots fly their seats.
    void TakePilotSeats(TickCommand& command) { pilots_.TakeSeats(command); }
    void MissileHit(const TShipSprite& ship, const TGunSprite& missile);
    // After the tick's sprites moved and the dead were removed: the match moves on; the end of
    // a round and the match's result are cued ("LevelDone", "HighScore").
    void Judge();
    // Over the drawn frame: the match as the referee left it.
    void DrawBoard(DrawSurface& surface) const;

    // What a later tick reads of the pilots and the match; the rules stay for the battle.
    struct State {
        std::vector<Pilot> Pilots;
        std::optional<MatchReferee> Referee;
    };
    State Save() const { return {pilots_.Pilots(), referee_}; }
    void Restore(const State& state);

    const BattleRules& Rules() const { return rules_; }
    // Empty without a match.
    const std::optional<MatchReferee>& Referee() const { return referee_; }
    const PilotCommands& Pilots() const { return pilots_; }
    // "Player3", or "Player3 (cpu)" for a pilot's seat.
    std::string PlayerName(int playerNumber) const;

  private:
    FleetState Fleet() const;

    RoundField& field_;
    BattleRules rules_;
    PilotCommands pilots_;
    std::optional<MatchReferee> referee_;
};
