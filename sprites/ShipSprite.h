#pragma once
// A player's ship: steered by its player's command, fires missiles, is labelled with its name
// and health, explodes.

#include <cstdint>
#include <string>

#include "sprites/MovingSprite.h"
#include "sprites/ShipLabel.h"

class TShipSprite : public TMovingSprite {
  public:
    TShipSprite(TSpriteEngine& parent, SpriteHost& host);
    TShipSprite(TSpriteEngine& parent, SpriteHost& host, const SpriteState& state);
    // Tells the host, so that nothing keeps pointing at a freed ship.
    ~TShipSprite() override;

    void HandleContact(TSprite& other) override;
    // Moves, then shows its label while it flies, or burns it out at the explosion's end.
    void Advance(std::int32_t moveCount) override;
    // The player's command: speed, heading and shots.
    void DoControl(std::int32_t moveCount) override;
    void Save(SpriteState& state) const override;
    // Its name and health bar as they stand now.
    ShipLabel Label() const { return {PlayerName, X, Y, Width, Height, Health, MaxHealth}; }

    std::int32_t Health = 0;
    std::int32_t MaxHealth = 0;
    std::int32_t LastShot = 0; // Age at the last shot
    std::int32_t TurnStep = 0;
    std::string PlayerName;
    std::uint8_t PlayerNumber = 0;

  private:
    void Fire();
    void Explode();
};
