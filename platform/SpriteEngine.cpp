#include "platform/SpriteEngine.h"

#include <algorithm>

void TSpriteEngine::MoveAll(std::int32_t moveCount) {
    for (TSprite* sprite : Snapshot())
        sprite->Advance(moveCount);
}

void TSpriteEngine::RemoveDead() {
    while (!dead_.empty())
        Free(*dead_.back());
}

void TSpriteEngine::DrawAll() {
    const TBoundingBox surface{0, 0, SurfaceWidth(), SurfaceHeight()};
    for (TSprite* sprite : std::vector<TSprite*>(drawOrder_)) {
        if (Overlaps(sprite->BoundingBox(), surface)) sprite->DrawSelf();
    }
}

void TSpriteEngine::RemoveAll() {
    while (!sprites_.empty())
        Free(*sprites_.back());
}

void TSpriteEngine::Adopt(std::unique_ptr<TSprite> sprite) {
    TSprite& joining = *sprite;
    sprites_.push_back(std::move(sprite));
    PlaceInDrawOrder(joining);
    joining.joined_ = true;
}

void TSpriteEngine::PlaceInDrawOrder(TSprite& sprite) {
    const auto before = std::find_if(drawOrder_.begin(), drawOrder_.end(),
                                     [&](const TSprite* s) { return s->z_ >= sprite.z_; });
    drawOrder_.insert(before, &sprite);
}

void TSpriteEngine::Reorder(TSprite& sprite) {
    std::erase(drawOrder_, &sprite);
    PlaceInDrawOrder(sprite);
}

void TSpriteEngine::Free(TSprite& sprite) {
    std::erase(dead_, &sprite);
    std::erase(drawOrder_, &sprite);
    const auto owned = std::find_if(sprites_.begin(), sprites_.end(),
                                    [&](const auto& s) { return s.get() == &sprite; });
    // Out of every list before it is destroyed, so nothing can reach it half gone.
    std::unique_ptr<TSprite> freed = std::move(*owned);
    sprites_.erase(owned);
    freed.reset();
}

std::vector<TSprite*> TSpriteEngine::Snapshot() const {
    std::vector<TSprite*> present;
    present.reserve(sprites_.size());
    for (const auto& sprite : sprites_)
        present.push_back(sprite.get());
    return present;
}
