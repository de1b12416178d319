#pragma once
// One battle sprite as a plain value: every field a later tick reads, for every kind of sprite
// the battle makes. Saved and restored with the battle, so that ticks can be run again.

#include <cstdint>
#include <string>

class SpriteHost;
class TMovingSprite;
class TPictureCollectionItem;
class TSpriteEngine;

enum class SpriteKind : std::uint8_t { Moving, Gun, Ship };

struct SpriteState {
    SpriteKind Kind = SpriteKind::Moving;
    // Every sprite.
    double X = 0.0;
    double Y = 0.0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool CanCollide = true;
    std::int32_t Z = 0;
    // Its picture: the item itself, which an exploding ship has changed from its ImageName's.
    const TPictureCollectionItem* ImageItem = nullptr;
    std::int32_t FrameTotal = 0;
    double FramePos = 0.0;
    double FrameSpeed = 0.0;
    std::int32_t FirstFrame = 0;
    bool FrameLoop = false;
    // Moving.
    std::uint8_t Stage = 0;
    std::int32_t Angle = 0;
    double Speed = 0.0;
    std::string ImageName;
    std::int32_t Age = 0;
    // A missile.
    std::int32_t Damage = 0;
    std::uint8_t Owner = 0;
    // A ship.
    std::int32_t Health = 0;
    std::int32_t MaxHealth = 0;
    std::int32_t LastShot = 0;
    std::int32_t TurnStep = 0;
    std::string PlayerName;
    std::uint8_t PlayerNumber = 0;
};

// Makes the sprite `state` describes, at the end of the engine's list, drawing nothing from the
// generator and cueing nothing. Throws std::invalid_argument for a kind it does not know.
TMovingSprite& RestoreSprite(TSpriteEngine& engine, SpriteHost& host, const SpriteState& state);
