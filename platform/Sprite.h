#pragma once
// The sprites of the engine: the plain sprite and the sprite that shows frames of a picture.

#include <cstdint>

class TSpriteEngine;
class TPictureCollectionItem;

// Right and bottom lie outside the box.
struct TBoundingBox {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const TBoundingBox&, const TBoundingBox&) = default;
};

// Boxes that only meet at an edge do not overlap.
constexpr bool Overlaps(const TBoundingBox& a, const TBoundingBox& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

class TSprite {
  public:
    // Made only through TSpriteEngine::Create, which owns what it makes.
    explicit TSprite(TSpriteEngine& parent) : engine_(&parent) {}
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;
    virtual ~TSprite() = default;

    virtual void HandleContact(TSprite& other);
    virtual void DrawSelf();
    virtual void Advance(std::int32_t moveCount);
    virtual TBoundingBox BoundingBox() const;
    virtual bool AcceptContact(TSprite& other);

    // Calls HandleContact for every sprite touching this one; returns how many did.
    std::int32_t CheckContacts();
    // Queues the sprite for the engine's next RemoveDead; it stays in every pass until then.
    void MarkDead();

    std::int32_t Z() const { return z_; }
    // A new layer re-sorts the drawing order.
    void SetZ(std::int32_t value);
    bool IsDead() const { return dead_; }
    TSpriteEngine& Engine() const { return *engine_; }

    double X = 0.0;
    double Y = 0.0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool CanCollide = true;

  private:
    friend class TSpriteEngine;

    TSpriteEngine* engine_;
    std::int32_t z_ = 0;
    bool dead_ = false;
    bool joined_ = false; // in the engine's lists; false while still being made
};

class TImageSprite : public TSprite {
  public:
    using TSprite::TSprite;

    void DrawSelf() override;
    // Frame animation only.
    void Advance(std::int32_t moveCount) override;

    const TPictureCollectionItem* ImageItem = nullptr;
    std::int32_t FrameTotal = 0;
    double FramePos = 0.0;
    double FrameSpeed = 0.0; // frames per move-count unit
    std::int32_t FirstFrame = 0;
    bool FrameLoop = false;
};
