#pragma once
// The sprite engine of the battle: owns its sprites, moves, culls and draws them.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/DXDraw.h"
#include "platform/Sprite.h"

class TSpriteEngine {
  public:
    // Where the sprites draw; asked afresh at each use, so the size follows the display.
    using SurfaceSource = std::function<DrawSurface&()>;

    explicit TSpriteEngine(SurfaceSource surface) : surface_(std::move(surface)) {}
    ~TSpriteEngine() { RemoveAll(); }
    TSpriteEngine(const TSpriteEngine&) = delete;
    TSpriteEngine& operator=(const TSpriteEngine&) = delete;

    // Makes a sprite with this engine as its parent and takes it over: it joins the end of
    // the sprite list and its place in the drawing order.
    template <class T, class... Args> T& Create(Args&&... args) {
        auto sprite = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& made = *sprite;
        Adopt(std::move(sprite));
        return made;
    }

    // Advance of every sprite present when the pass begins, in creation order.
    void MoveAll(std::int32_t moveCount);
    // Frees the sprites marked dead, the most recently marked first.
    void RemoveDead();
    // DrawSelf of every sprite touching the surface, in the drawing order.
    void DrawAll();
    // Frees every sprite, the most recently created first.
    void RemoveAll();

    // The drawing order and the sprites marked dead, as places in the sprite list: with the
    // sprites themselves, all a saved battle needs of the engine.
    struct Order {
        std::vector<int> Draw;
        std::vector<int> Dead;
        friend bool operator==(const Order&, const Order&) = default;
    };
    Order SaveOrder() const;
    // Over the same sprites, in the same list order, as when saved. Throws
    // std::invalid_argument for an order that does not fit them.
    void RestoreOrder(const Order& order);

    int Count() const { return int(sprites_.size()); }
    TSprite& Items(int index) const { return *sprites_.at(std::size_t(index)); }
    // Lowest Z first; among equal Z the newest first.
    const std::vector<TSprite*>& DrawOrder() const { return drawOrder_; }
    int DeadCount() const { return int(dead_.size()); }

    DrawSurface& Surface() const { return surface_(); }
    int SurfaceWidth() const { return Surface().Width(); }
    int SurfaceHeight() const { return Surface().Height(); }

  private:
    friend class TSprite;

    void Adopt(std::unique_ptr<TSprite> sprite);
    void PlaceInDrawOrder(TSprite& sprite);
    void Reorder(TSprite& sprite);
    void Free(TSprite& sprite);
    // The sprites as they are now; passes walk this so that sprites made during them wait.
    std::vector<TSprite*> Snapshot() const;

    SurfaceSource surface_;
    std::vector<std::unique_ptr<TSprite>> sprites_;
    std::vector<TSprite*> drawOrder_;
    std::vector<TSprite*> dead_;
};

// The form's sprite engine component, bound to the display.
class TDXSpriteEngine {
  public:
    explicit TDXSpriteEngine(TDXDraw& draw)
        : Engine([&draw]() -> DrawSurface& { return draw.Surface(); }) {}

    TSpriteEngine Engine;
};
