#include "sprites/GunSprite.h"

#include "sprites/PlayCue.h"

namespace {
// Ageing twice as fast as other sprites, a missile is gone after 141 steps.
constexpr std::int32_t kLifetime = 28000;
constexpr double kSpeedGain = 0.03;
} // namespace

TGunSprite::TGunSprite(TSpriteEngine& parent) : TMovingSprite(parent, "Missle") {
    Damage = 10;
    PlayCue("GunShot", false);
}

void TGunSprite::Advance(std::int32_t moveCount) {
    TMovingSprite::Advance(moveCount);
    Age = AddCount(Age, moveCount);
    if (Age > kLifetime) MarkDead();
    Speed = Speed + kSpeedGain;
}
