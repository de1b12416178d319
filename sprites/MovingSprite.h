#pragma once
// Everything that flies in a battle: heading, speed, wrap-around, heading frames and age.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Sprite.h"
#include "sprites/SpriteHost.h"
#include "sprites/SpriteState.h"

struct TMoveState {
    double X = 0.0;
    double Y = 0.0;
    std::int32_t Angle = 0;
    double Speed = 0.0;
};

struct TCenter {
    double X = 0.0;
    double Y = 0.0;
};

// Stage values.
constexpr std::uint8_t kStageFlying = 0;
constexpr std::uint8_t kStageExploding = 1;
constexpr std::uint8_t kStageBurntOut = 2;

class TMovingSprite : public TImageSprite {
  public:
    // A random place and heading on the engine's surface; the picture "Dot".
    TMovingSprite(TSpriteEngine& parent, SpriteHost& host)
        : TMovingSprite(parent, host, std::string_view{}) {}
    // As saved: no draw from the generator, no picture looked up.
    TMovingSprite(TSpriteEngine& parent, SpriteHost& host, const SpriteState& state);

    void Advance(std::int32_t moveCount) override;
    // Every field a later tick reads; each kind adds its own.
    virtual void Save(SpriteState& state) const;
    // Steering, run in every flying move step before the motion.
    virtual void DoControl(std::int32_t moveCount);

    // Throws the catalogue's not-found error for an unknown name, after storing the name.
    void SetImage(const std::string& name);
    // Takes values from -10 to 369.
    void SetAngle(std::int32_t value);
    void GetState(TMoveState& state) const;
    TCenter GetCenter() const;

    std::uint8_t Stage = kStageFlying;
    std::int32_t Angle = 0;
    double Speed = 0.0;
    std::string ImageName;
    std::int32_t Age = 0; // move counts of all steps taken

  protected:
    // For a subclass that chooses its own picture before the random placement.
    TMovingSprite(TSpriteEngine& parent, SpriteHost& host, std::string_view imageName);

    SpriteHost& Host() const { return host_; }

    // Draws from `item` from now on, with its frame size and count.
    void TakeFrames(const TPictureCollectionItem& item);

    // Counts in move units; wraps rather than overflows, as the game never guards them.
    static std::int32_t AddCount(std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) +
                                         static_cast<std::uint32_t>(b));
    }

  private:
    SpriteHost& host_;

    void ShowHeadingFrame();
    void Wrap();
};
