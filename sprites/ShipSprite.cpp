/*
 * Runs a player's ship from command to explosion. In a flying step the base class calls DoControl,
 * which steers and may fire, before it moves the ship and tests contacts. Missile hits lower
 * Health until it falls below zero; then the explosion picture takes over, and Advance marks the
 * ship dead at its last frame.
 */
#include "sprites/ShipSprite.h"

#include <cmath>
#include <numbers>

#include "platform/SpriteEngine.h"
#include "sprites/GunSprite.h"

namespace {
constexpr double kMaxSpeed = 8.0;
constexpr double kMinSpeed = -5.0;
constexpr double kSpeedStep = 0.1;
// Both in move units: 15 and 16 frames.
constexpr std::int32_t kImmunity = 1500;
constexpr std::int32_t kReload = 1500;
constexpr double kLaunchDistance = 55;
constexpr double kLaunchBoost = 2.5;
// Half the missile's frame, so that it is centred on the launch point.
constexpr double kMissileHalfWidth = 12;
constexpr double kMissileHalfHeight = 10;
constexpr double kExplosionFrameSpeed = 0.005;
} // namespace

TShipSprite::TShipSprite(TSpriteEngine& parent, SpriteHost& host) : TMovingSprite(parent, host) {
    TurnStep = 10;
    MaxHealth = 100;
    Health = 100;
}

TShipSprite::TShipSprite(TSpriteEngine& parent, SpriteHost& host, const SpriteState& state)
    : TMovingSprite(parent, host, state) {
    Health = state.Health;
    MaxHealth = state.MaxHealth;
    LastShot = state.LastShot;
    TurnStep = state.TurnStep;
    PlayerName = state.PlayerName;
    PlayerNumber = state.PlayerNumber;
}

void TShipSprite::Save(SpriteState& state) const {
    TMovingSprite::Save(state);
    state.Kind = SpriteKind::Ship;
    state.Health = Health;
    state.MaxHealth = MaxHealth;
    state.LastShot = LastShot;
    state.TurnStep = TurnStep;
    state.PlayerName = PlayerName;
    state.PlayerNumber = PlayerNumber;
}

TShipSprite::~TShipSprite() {
    Host().ShipGone(*this);
}

void TShipSprite::DoControl(std::int32_t moveCount) {
    TMovingSprite::DoControl(moveCount);
    const ShipCommand command = Host().PlayerCommand(PlayerNumber);
    if (command.Has(saSpeedUp)) Speed = Speed + kSpeedStep;
    if (command.Has(saSlowDown)) Speed = Speed - kSpeedStep;
    if (command.Has(saTurnLeft)) SetAngle(Angle - TurnStep);
    if (command.Has(saTurnRight)) SetAngle(Angle + TurnStep);
    // The comparison is strict: after a shot at age 2000, age 3500 is refused and 3600 fires.
    // LastShot starts at 0, so a new ship must also pass age 1500 first.
    if (command.Has(saFire) && AddCount(Age, -kReload) > LastShot) Fire();
    // The missile has already taken the speed from before the limits.
    if (Speed > kMaxSpeed) Speed = kMaxSpeed;
    if (Speed < kMinSpeed) Speed = kMinSpeed;
}

void TShipSprite::Fire() {
    TMoveState state;
    GetState(state);
    const TCenter center = GetCenter();
    const double radians = state.Angle * std::numbers::pi / 180;
    const double px = center.X + std::cos(radians + std::numbers::pi / 2) * kLaunchDistance;
    const double py = center.Y + std::cos(radians) * kLaunchDistance;
    TGunSprite& missile = Engine().Create<TGunSprite>(Host());
    missile.Owner = PlayerNumber;
    missile.Speed = state.Speed + kLaunchBoost;
    missile.SetAngle(state.Angle);
    // With the ship's centre at (300, 200) and heading 180, the launch point is (300, 145) and the
    // missile's top left (288, 135). This replaces the random place from its constructor.
    missile.X = px - kMissileHalfWidth;
    missile.Y = py - kMissileHalfHeight;
    LastShot = Age;
}

void TShipSprite::Advance(std::int32_t moveCount) {
    TMovingSprite::Advance(moveCount);
    // Read after the move, so a ship that blew up during this step's contact tests shows no label.
    if (Stage == kStageFlying) {
        Host().ShowLabel(Label());
    } else if (FramePos >= FrameTotal - 1) {
        Stage = kStageBurntOut;
        MarkDead();
    }
}

void TShipSprite::HandleContact(TSprite& other) {
    auto* missile = dynamic_cast<TGunSprite*>(&other);
    // A ship that is too young or already exploding takes no damage and leaves the missile alive.
    // Owner is not checked, so a ship's own missile can hurt it.
    if (missile && Age >= kImmunity && CanCollide) {
        // Zero health survives: from 100, ten hits of 10 leave 0 and the eleventh sets off the
        // explosion.
        Health -= missile->Damage;
        missile->MarkDead();
        Host().MissileHit(*this, *missile);
        Host().Cue("AsteroidBoom");
    }
    // Also for every further sprite touching an exploding ship in the same test.
    if (Health < 0) Explode();
}

void TShipSprite::Explode() {
    // ImageName stays: only the picture and its frame geometry change.
    TakeFrames(Host().FindPicture("Explosion"));
    FramePos = 0;
    FrameSpeed = kExplosionFrameSpeed;
    Health = -1;
    // Ends steering and motion in TMovingSprite::Advance, and keeps the heading frame from
    // overwriting the explosion's FramePos.
    Stage = kStageExploding;
    CanCollide = false;
    Host().Cue("ShipBoom");
}
