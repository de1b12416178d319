/*
 * Places, moves, wraps and saves the flying sprites. While Stage is flying, a step runs steering
 * first, so that a new heading or speed counts at once, then motion, wrap-around, the heading
 * frame and the contact tests. The frame shown follows from Angle and the picture's frame count,
 * so a change to either has to recompute it.
 */
#include "sprites/MovingSprite.h"

#include <cmath>
#include <numbers>

#include "platform/SpriteEngine.h"

namespace {
constexpr std::int32_t kMovingLayer = 2;
constexpr std::int32_t kHeadings = 36;
constexpr std::int32_t kHeadingStep = 10;
} // namespace

TMovingSprite::TMovingSprite(TSpriteEngine& parent, SpriteHost& host, std::string_view imageName)
    : TImageSprite(parent), host_(host) {
    if (!imageName.empty()) SetImage(std::string(imageName));
    if (ImageName.empty()) SetImage("Dot");
    // The draws go to X, Y and heading in that order; another order would place sprites
    // differently from the same generator state.
    RandomSource& random = host_.RandomGenerator();
    // Three draws for every sprite, also when the maker moves it afterwards.
    X = random.Next(Engine().SurfaceWidth() - 2) + 1;
    Y = random.Next(Engine().SurfaceHeight() - 2) + 1;
    SetZ(kMovingLayer);
    SetAngle(random.Next(kHeadings) * kHeadingStep);
    Speed = 5.0;
    Age = 0;
    CanCollide = true;
}

TMovingSprite::TMovingSprite(TSpriteEngine& parent, SpriteHost& host, const SpriteState& state)
    : TImageSprite(parent), host_(host) {
    X = state.X;
    Y = state.Y;
    Width = state.Width;
    Height = state.Height;
    CanCollide = state.CanCollide;
    SetZ(state.Z);
    ImageItem = state.ImageItem;
    FrameTotal = state.FrameTotal;
    FramePos = state.FramePos;
    FrameSpeed = state.FrameSpeed;
    FirstFrame = state.FirstFrame;
    FrameLoop = state.FrameLoop;
    Stage = state.Stage;
    // Set directly because SetAngle would replace the restored FramePos, which in an exploding
    // ship is its place in the explosion.
    Angle = state.Angle;
    Speed = state.Speed;
    ImageName = state.ImageName;
    Age = state.Age;
}

void TMovingSprite::Save(SpriteState& state) const {
    // Subclasses call this method before they write their own Kind, which would otherwise be
    // overwritten here.
    state.Kind = SpriteKind::Moving;
    state.X = X;
    state.Y = Y;
    state.Width = Width;
    state.Height = Height;
    state.CanCollide = CanCollide;
    state.Z = Z();
    state.ImageItem = ImageItem;
    state.FrameTotal = FrameTotal;
    state.FramePos = FramePos;
    state.FrameSpeed = FrameSpeed;
    state.FirstFrame = FirstFrame;
    state.FrameLoop = FrameLoop;
    state.Stage = Stage;
    state.Angle = Angle;
    state.Speed = Speed;
    state.ImageName = ImageName;
    state.Age = Age;
}

void TMovingSprite::Advance(std::int32_t moveCount) {
    TImageSprite::Advance(moveCount);
    if (Stage == kStageFlying) {
        DoControl(moveCount);
        const double radians = Angle * std::numbers::pi / 180;
        // Heading 0 moves down, 90 left, 180 up and 270 right: at 90 and speed 5, X drops by 5.
        // The distance does not depend on moveCount.
        Y = Y + std::cos(radians) * Speed;
        X = X + std::cos(radians + std::numbers::pi / 2) * Speed;
        Wrap();
        ShowHeadingFrame();
        CheckContacts();
    }
    // Added last, so steering and contact tests still see the age from before this step.
    Age = AddCount(Age, moveCount);
}

void TMovingSprite::DoControl(std::int32_t /*moveCount*/) {}

void TMovingSprite::SetImage(const std::string& name) {
    ImageName = name;
    TakeFrames(host_.FindPicture(name));
    FirstFrame = 0;
    FrameLoop = false;
    FrameSpeed = 0;
    // The heading is unchanged, but its frame number depends on the new picture's FrameTotal.
    SetAngle(Angle);
}

void TMovingSprite::TakeFrames(const TPictureCollectionItem& item) {
    // Only the address is kept, so the item must outlive its use by the sprite.
    ImageItem = &item;
    Width = item.Width();
    Height = item.Height();
    FrameTotal = item.PatternCount();
}

void TMovingSprite::SetAngle(std::int32_t value) {
    // Corrects by a single turn: -10 becomes 350 and 365 becomes 5.
    if (value >= 360) value -= 360;
    if (value < 0) value += 360;
    Angle = value;
    ShowHeadingFrame();
}

void TMovingSprite::GetState(TMoveState& state) const {
    state.X = X;
    state.Y = Y;
    state.Angle = Angle;
    state.Speed = Speed;
}

TCenter TMovingSprite::GetCenter() const {
    return TCenter{X + Width / 2.0, Y + Height / 2.0};
}

void TMovingSprite::ShowHeadingFrame() {
    // Frame 0 shows heading 180 (moving up); the frame number grows clockwise.
    FramePos = Angle / 360.0 * FrameTotal - FrameTotal / 2.0;
    // Headings below 180 come out negative: with 36 frames, 90 gives 9 - 18 = -9 and so frame 27,
    // while 270 gives 9 directly.
    if (FramePos < FirstFrame) FramePos += FrameTotal;
}

void TMovingSprite::Wrap() {
    // Once the sprite has left one edge completely it comes back in over the opposite one.
    const int surfaceWidth = Engine().SurfaceWidth();
    // The overshoot is kept: with width 24 and surface width 640, X -25 becomes 639 and 641
    // becomes -23.
    if (X < -Width)
        X = X + Width + surfaceWidth;
    else if (X > surfaceWidth)
        X = X - surfaceWidth - Width;
    const int surfaceHeight = Engine().SurfaceHeight();
    if (Y < -Height)
        Y = Y + Height + surfaceHeight;
    else if (Y > surfaceHeight)
        Y = Y - surfaceHeight - Height;
}
