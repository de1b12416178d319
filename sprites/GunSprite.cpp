/*
 * Flies a missile with the common sprite motion, ages it a second time in each step, speeds it up
 * and marks it dead once its age passes the lifetime.
 */
#include "sprites/GunSprite.h"

namespace {
// Ageing twice as fast as other sprites, a missile is gone after 141 steps.
constexpr std::int32_t kLifetime = 28000;
constexpr double kSpeedGain = 0.03;
} // namespace

TGunSprite::TGunSprite(TSpriteEngine& parent, SpriteHost& host)
    : TMovingSprite(parent, host, "Missle") {
    Damage = 10;
    Host().Cue("GunShot");
}

TGunSprite::TGunSprite(TSpriteEngine& parent, SpriteHost& host, const SpriteState& state)
    : TMovingSprite(parent, host, state) {
    Damage = state.Damage;
    Owner = state.Owner;
}

void TGunSprite::Save(SpriteState& state) const {
    TMovingSprite::Save(state);
    state.Kind = SpriteKind::Gun;
    state.Damage = Damage;
    state.Owner = Owner;
}

void TGunSprite::Advance(std::int32_t moveCount) {
    TMovingSprite::Advance(moveCount);
    Age = AddCount(Age, moveCount);
    if (Age > kLifetime) MarkDead();
    // Added after the move, so a missile launched at 7.5 covers 7.5 in its first step and 7.53 in
    // the next.
    Speed = Speed + kSpeedGain;
}
