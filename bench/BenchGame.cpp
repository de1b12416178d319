/*
 * Drives the real game form on a headless host and holds a full battle still for measuring. The
 * constructor starts the game, FillBattle clicks into a battle, tops it up to 40 sprites and
 * records a place and an age for each, and Pin writes those back. Records and sprites are matched
 * by index, so Pin needs FillBattle first and an unchanged set of sprites.
 */
#include "BenchGame.h"

#include <stdexcept>

#include "PlainFrame.h"
#include "sprites/GunSprite.h"
#include "sprites/ShipSprite.h"

namespace {
constexpr int kMostSprites = 40;
} // namespace

bool SoftwarePresentDisplay::SetMode(const DisplayMode& mode, int surfaceWidth, int surfaceHeight) {
    output_.reset(SDL_CreateRGBSurfaceWithFormat(0, mode.Width, mode.Height, mode.BitCount,
                                                 SDL_PIXELFORMAT_RGB565));
    // A surface that could not be made gives false without reaching the presenter.
    return output_ && presenter_.AttachToSurface(*output_, surfaceWidth, surfaceHeight);
}

void SoftwarePresentDisplay::Present(const SDL_Surface& surface) {
    ++PresentCount;
    presenter_.Compose(surface);
    presenter_.Show();
}

BenchGame::BenchGame() {
    errors_.EchoToStderr = true;
    game_.Start();
    form_ = &game_.Form();
    if (!Tick()) throw std::runtime_error("the game did not start");
}

BenchGame::~BenchGame() = default;

bool BenchGame::Tick() {
    return game_.FramePeriod();
}

void BenchGame::FillBattle() {
    ClickButton("Start");
    Tick();
    Tick();
    if (form_->CurrentScreen != gsBattle) throw std::runtime_error("no battle");
    TSpriteEngine& engine = form_->DXSpriteEngine.Engine;
    while (engine.Count() < kMostSprites)
        engine.Create<TGunSprite>(*form_);
    pinned_.clear();
    for (int i = 0; i < engine.Count(); ++i) {
        auto& sprite = dynamic_cast<TMovingSprite&>(engine.Items(i));
        // Without speed, a sprite stays on its recorded place during a tick.
        sprite.Speed = 0;
        // Ships past their immunity, so that the contact tests do all their work.
        const std::int32_t age = dynamic_cast<TShipSprite*>(&sprite) ? 100'000 : 0;
        const SDL_Point at = SpritePlace(i);
        pinned_.push_back({double(at.x), double(at.y), age});
    }
    Pin();
    // Move the pointer off the buttons' places for a plain frame.
    game_.MoveMouse(700, 550);
}

void BenchGame::Pin() {
    TSpriteEngine& engine = form_->DXSpriteEngine.Engine;
    if (engine.Count() != int(pinned_.size())) throw std::runtime_error("a sprite came or went");
    for (int i = 0; i < engine.Count(); ++i) {
        // The static_cast relies on FillBattle, whose dynamic_cast throws for a sprite of another
        // type.
        auto& sprite = static_cast<TMovingSprite&>(engine.Items(i));
        sprite.X = pinned_[std::size_t(i)].x;
        sprite.Y = pinned_[std::size_t(i)].y;
        sprite.Age = pinned_[std::size_t(i)].age;
    }
}
