/*
 * Folds the form, its sprites, any match and, on request, the local input and the picture into one
 * 64-bit number by feeding their fields one after another into a running hash. Both public
 * functions go through Compute, whose flag decides whether the parts that belong to one machine
 * are fed in. The values carry no names, so only their place in the sequence tells them apart:
 * adding, dropping or moving a field changes the digests, and two runs compare only if they feed
 * the same sequence.
 */
#include "game/StateDigest.h"

#include <bit>
#include <cstring>
#include <span>
#include <string_view>

#include "game/GameForm.h"
#include "game/RuledBattle.h"
#include "sprites/GunSprite.h"
#include "sprites/ShipSprite.h"

namespace {

// Mixes whole 64-bit words (murmur-style finaliser per word), so that hashing a frame's
// pixels costs a small part of a tick.
class Digest {
  public:
    // Each word is scrambled alone, then folded into the state, which is mixed again before the
    // next word arrives; the same words in another order therefore give another result. The
    // products wrap modulo 2^64, as unsigned arithmetic does.
    void Word(std::uint64_t value) {
        value *= 0x9e3779b97f4a7c15ull;
        value ^= value >> 29;
        state_ = (state_ ^ value) * 0xbf58476d1ce4e5b9ull;
        state_ ^= state_ >> 31;
    }
    void Int(std::int64_t value) { Word(std::uint64_t(value)); }
    // The bit pattern counts, not the numeric value: a drift in the last bit of a double shows,
    // and 0.0 and -0.0 differ although they compare equal.
    void Real(double value) { Word(std::bit_cast<std::uint64_t>(value)); }
    void Flag(bool value) { Word(value ? 1 : 0); }
    void Text(std::string_view text) {
        // Bytes pads its last word with zeros, so without the length a text and the same text with
        // a zero byte after it could feed the same words.
        Word(text.size());
        Bytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    void Bytes(std::span<const std::uint8_t> bytes) {
        std::size_t at = 0;
        for (; at + 8 <= bytes.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + at, 8);
            Word(word);
        }
        // The 0 to 7 bytes left over are padded with zeros, and this word is fed even when none
        // are left: 16 bytes make three words, and so do 19.
        std::uint64_t rest = 0;
        std::memcpy(&rest, bytes.data() + at, bytes.size() - at);
        Word(rest);
    }
    std::uint64_t Value() const { return state_; }

  private:
    std::uint64_t state_ = 0x53706163'65426174ull;
};

// A tag per kind of sprite, so that a ship and a missile with equal fields still differ.
enum class SpriteKind : std::uint8_t { Plain, Image, Moving, Gun, Ship };

void AddSprite(Digest& d, const TSprite& sprite) {
    const auto* image = dynamic_cast<const TImageSprite*>(&sprite);
    const auto* moving = dynamic_cast<const TMovingSprite*>(&sprite);
    const auto* gun = dynamic_cast<const TGunSprite*>(&sprite);
    const auto* ship = dynamic_cast<const TShipSprite*>(&sprite);
    // Tested from ship down to image, so a sprite that passes several casts gets the most specific
    // tag. The blocks below test each cast separately, so such a sprite feeds every block that
    // fits it.
    const SpriteKind kind = ship     ? SpriteKind::Ship
                            : gun    ? SpriteKind::Gun
                            : moving ? SpriteKind::Moving
                            : image  ? SpriteKind::Image
                                     : SpriteKind::Plain;
    d.Int(std::int64_t(kind));
    d.Real(sprite.X);
    d.Real(sprite.Y);
    d.Int(sprite.Z());
    d.Int(sprite.Width);
    d.Int(sprite.Height);
    d.Flag(sprite.IsDead());
    d.Flag(sprite.CanCollide);
    if (image) {
        d.Int(image->FrameTotal);
        d.Real(image->FramePos);
        d.Real(image->FrameSpeed);
        d.Int(image->FirstFrame);
        d.Flag(image->FrameLoop);
        // Only whether an image is set goes in; its address may differ between runs that played
        // the same.
        d.Flag(image->ImageItem != nullptr);
    }
    if (moving) {
        d.Int(moving->Stage);
        d.Int(moving->Angle);
        d.Real(moving->Speed);
        d.Text(moving->ImageName);
        d.Int(moving->Age);
    }
    if (gun) d.Int(gun->Damage);
    if (ship) {
        d.Int(ship->Health);
        d.Int(ship->MaxHealth);
        d.Int(ship->LastShot);
        d.Int(ship->TurnStep);
        d.Text(ship->PlayerName);
        d.Int(ship->PlayerNumber);
    }
}

// Packs the whole command into one word: the escape flag first, then eight bits further for each
// player in order. With Escape set and actions 1 and 2 for the first two players, the word goes
// 0x1, 0x101, 0x10102.
void AddCommand(Digest& d, const TickCommand& command) {
    std::uint64_t word = command.Escape ? 1 : 0;
    for (const ShipCommand& player : command.Players)
        word = word << 8 | player.Actions;
    d.Word(word);
}

// A match's rules and score are part of what the machines of a session agree on.
void AddMatch(Digest& d, const RuledBattle& ruled) {
    for (const std::uint8_t byte : EncodeRules(ruled.Rules()))
        d.Int(byte);
    const auto& referee = ruled.Referee();
    // Fed before the early return, so that a ruled battle without a match still records that it
    // has none.
    d.Flag(referee.has_value());
    if (!referee) return;
    d.Int(int(referee->Phase()));
    d.Int(referee->Round());
    d.Int(referee->RoundWinner());
    d.Int(int(referee->RoundEndedBy()));
    d.Int(referee->MatchWinner());
    d.Int(referee->PhaseFrames());
    d.Int(referee->RoundFrames());
    for (const Standing& standing : referee->Standings()) {
        d.Int(standing.RoundWins);
        d.Int(standing.Hits);
        d.Int(standing.Kills);
    }
}

void AddCanvas(Digest& d, const TCanvas& canvas) {
    d.Word(canvas.Pen.Color);
    d.Int(canvas.Pen.Width);
    d.Word(canvas.Brush.Color);
    d.Text(canvas.Font.Name);
    d.Int(canvas.Font.Size);
    d.Word(canvas.Font.Color);
}

std::uint64_t Compute(const TGameForm& form, bool withLocal) {
    Digest d;
    d.Int(form.CurrentScreen);
    d.Int(form.NextScreen);
    d.Int(form.FrameCount);
    d.Flag(form.MenuEscapeArmed);
    d.Flag(form.Closed());
    d.Flag(form.DXTimer.Enabled());
    d.Word(form.Random.State());
    AddCommand(d, form.Command);
    if (withLocal) {
        AddCommand(d, form.LocalCommand);
        d.Int(form.MousePos.X);
        d.Int(form.MousePos.Y);
        d.Int(form.MouseUpPos.X);
        d.Int(form.MouseUpPos.Y);
        d.Flag(form.MouseIsDown);
    }
    const TSpriteEngine& engine = form.DXSpriteEngine.Engine;
    // The count goes ahead of the sprites, whose number of fields varies with their kind. They
    // follow in the engine's order, so equal sprites in a different order digest differently.
    d.Int(engine.Count());
    for (int i = 0; i < engine.Count(); ++i)
        AddSprite(d, engine.Items(i));
    // Only a ruled battle adds anything: the plain battle's digests stay as they always were.
    if (const RuledBattle* ruled = form.Ruled()) AddMatch(d, *ruled);
    const bool drawn = form.DXDraw.HasSurface();
    // Whether a surface exists enters both digests, although its contents enter only the local
    // one: machines sharing a session must agree on this flag too.
    d.Flag(drawn);
    if (drawn && withLocal) {
        const DrawSurface& surface = form.DXDraw.Surface();
        AddCanvas(d, surface.Canvas());
        d.Int(surface.Width());
        d.Int(surface.Height());
        // Row by row, so that nothing depends on how the rows lie in memory relative to each
        // other.
        for (int y = 0; y < surface.Height(); ++y)
            d.Bytes(surface.RowBytes(y));
    }
    return d.Value();
}

} // namespace

std::uint64_t StateDigest(const TGameForm& form) {
    return Compute(form, true);
}

std::uint64_t SharedStateDigest(const TGameForm& form) {
    return Compute(form, false);
}
