/*
 * Gives sprites their default hooks, contact tests, queued removal and layer changes, and lets
 * image sprites step through and draw their frames. Contact tests and picture drawing both start
 * from BoundingBox, so an override of it moves both. Marking and re-layering reach into the
 * engine's lists, and do so only once the sprite has joined them.
 */
#include "platform/Sprite.h"

#include <cmath>

#include "platform/DXImageList.h"
#include "platform/SpriteEngine.h"

void TSprite::HandleContact(TSprite& /*other*/) {}

void TSprite::DrawSelf() {}

void TSprite::Advance(std::int32_t /*moveCount*/) {}

TBoundingBox TSprite::BoundingBox() const {
    // The cast truncates toward zero, also left of and above the surface.
    const auto left = static_cast<std::int32_t>(X);
    const auto top = static_cast<std::int32_t>(Y);
    return TBoundingBox{left, top, left + Width, top + Height};
}

bool TSprite::AcceptContact(TSprite& /*other*/) {
    return true;
}

std::int32_t TSprite::CheckContacts() {
    if (!joined_ || dead_ || !CanCollide) return 0;
    const TBoundingBox box = BoundingBox();
    std::int32_t contacts = 0;
    // Handlers may create sprites or mark any of them dead; neither changes this list.
    for (TSprite* other : engine_->Snapshot()) {
        // A sprite already marked dead can still be touched here; only the caller's own mark is
        // tested.
        if (!other->CanCollide) continue;
        if (other != this && Overlaps(other->BoundingBox(), box) && AcceptContact(*other) &&
            other->AcceptContact(*this)) {
            ++contacts;
            HandleContact(*other);
        }
    }
    return contacts;
}

void TSprite::MarkDead() {
    if (!joined_ || dead_) return;
    dead_ = true;
    engine_->dead_.push_back(this);
}

void TSprite::SetZ(std::int32_t value) {
    // Going on with an equal layer would move the sprite in front of its equals in the drawing
    // order.
    if (value == z_) return;
    z_ = value;
    if (joined_) engine_->Reorder(*this);
}

void TImageSprite::DrawSelf() {
    if (!ImageItem) return;
    const TBoundingBox box = BoundingBox();
    const int frame = FirstFrame + static_cast<int>(std::trunc(FramePos));
    // Centres the picture: a 30-wide picture in a 40-wide box starts 5 in, and a wider one
    // overhangs both sides.
    ImageItem->Draw(Engine().Surface(), box.Left + (Width - ImageItem->Width()) / 2,
                    box.Top + (Height - ImageItem->Height()) / 2, frame);
}

void TImageSprite::Advance(std::int32_t moveCount) {
    FramePos += FrameSpeed * moveCount;
    if (FrameLoop) {
        if (FrameTotal > 0) {
            FramePos = std::fmod(FramePos, FrameTotal);
            // fmod keeps the sign, so running backwards over 8 frames, -1.5 becomes 6.5.
            if (FramePos < 0) FramePos += FrameTotal;
        }
        return;
    }
    if (FramePos >= FrameTotal) {
        // With FrameTotal 0 this gives -1, which the next test lifts to 0.
        FramePos = FrameTotal - 1;
        FrameSpeed = 0;
    }
    if (FramePos < 0) {
        FramePos = 0;
        FrameSpeed = 0;
    }
}
