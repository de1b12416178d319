/*
 * Keeps three lists over the same sprites: the owning one in creation order, the drawing order by
 * layer, and the queue of the dead. Adopt enters a sprite in the first two, TSprite::MarkDead
 * fills the third, and Free takes it out of all three. Moving and drawing walk copies of the
 * lists, so sprites made meanwhile do not disturb the walk. Freeing one during a walk would leave
 * its pointer dangling in the copy, which is why deaths wait for RemoveDead.
 */
#include "platform/SpriteEngine.h"

#include <algorithm>
#include <stdexcept>

void TSpriteEngine::MoveAll(std::int32_t moveCount) {
    for (TSprite* sprite : Snapshot())
        sprite->Advance(moveCount);
}

void TSpriteEngine::RemoveDead() {
    // Free takes the sprite off this queue, which is what ends the loop.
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

TSpriteEngine::Order TSpriteEngine::SaveOrder() const {
    const auto placeOf = [this](const TSprite* sprite) {
        for (std::size_t i = 0; i < sprites_.size(); ++i)
            if (sprites_[i].get() == sprite) return int(i);
        return -1;
    };
    Order order;
    order.Draw.reserve(drawOrder_.size());
    for (const TSprite* sprite : drawOrder_)
        order.Draw.push_back(placeOf(sprite));
    for (const TSprite* sprite : dead_)
        order.Dead.push_back(placeOf(sprite));
    return order;
}

void TSpriteEngine::RestoreOrder(const Order& order) {
    const int count = Count();
    // Everything is checked before anything changes, so a throw leaves the engine as it was. For
    // three sprites {2, 0, 1} passes, {0, 0, 1} fails as a repeat and {0, 1} fails on the count.
    std::vector<bool> drawn(sprites_.size(), false);
    for (const int place : order.Draw) {
        if (place < 0 || place >= count || drawn[std::size_t(place)])
            throw std::invalid_argument("a drawing order that does not fit the sprites");
        drawn[std::size_t(place)] = true;
    }
    if (order.Draw.size() != sprites_.size())
        throw std::invalid_argument("a drawing order that does not fit the sprites");
    for (const int place : order.Dead)
        if (place < 0 || place >= count)
            throw std::invalid_argument("a dead sprite that is not there");
    drawOrder_.clear();
    for (const int place : order.Draw)
        drawOrder_.push_back(sprites_[std::size_t(place)].get());
    // MarkDead ignores a sprite that is already dead, so the old marks must go before the saved
    // queue is rebuilt.
    for (const auto& sprite : sprites_)
        sprite->dead_ = false;
    dead_.clear();
    for (const int place : order.Dead)
        sprites_[std::size_t(place)]->MarkDead();
}

void TSpriteEngine::Adopt(std::unique_ptr<TSprite> sprite) {
    TSprite& joining = *sprite;
    sprites_.push_back(std::move(sprite));
    PlaceInDrawOrder(joining);
    // Set last: until now SetZ, say from a constructor, only stored the layer that the line above
    // sorts by.
    joining.joined_ = true;
}

void TSpriteEngine::PlaceInDrawOrder(TSprite& sprite) {
    // Stops at the first equal or higher layer: a new 3 among 1, 3, 3, 5 goes straight after the
    // 1.
    const auto before = std::find_if(drawOrder_.begin(), drawOrder_.end(),
                                     [&](const TSprite* s) { return s->z_ >= sprite.z_; });
    drawOrder_.insert(before, &sprite);
}

void TSpriteEngine::Reorder(TSprite& sprite) {
    // Taken out first, since its old entry already carries the new layer and would mislead the
    // search.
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
