#pragma once
// A missile: flies straight, speeds up, expires, and carries the damage it does to a ship.

#include <cstdint>

#include "sprites/MovingSprite.h"

class TGunSprite : public TMovingSprite {
  public:
    // Cues "GunShot". The firing ship sets speed, heading and place right afterwards.
    TGunSprite(TSpriteEngine& parent, SpriteHost& host);
    // As saved; cues nothing.
    TGunSprite(TSpriteEngine& parent, SpriteHost& host, const SpriteState& state);

    void Advance(std::int32_t moveCount) override;
    void Save(SpriteState& state) const override;

    std::int32_t Damage = 0;
    std::uint8_t Owner = 0; // the player who fired it
};
