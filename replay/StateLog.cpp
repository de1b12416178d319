/*
 * Turns the form's state after a tick into one line of JSON. The screen, mouse and cues come
 * first, then the battle's sprites, then a digest of the form. A replayed session adds its shared
 * digests, for the tick itself and for ticks caught up before it. Values go straight from the form
 * into one line builder, in a fixed order, so reordering the calls changes the text of every log.
 */
#include "replay/StateLog.h"

#include <cstdio>

#include "game/GameForm.h"
#include "game/StateDigest.h"
#include "replay/JsonLine.h"
#include "sprites/GunSprite.h"
#include "sprites/ShipSprite.h"

namespace {

// The first match wins, so the narrower classes must be tested before TMovingSprite. A sprite of a
// class not named here is reported as the first of these it derives from.
const char* ClassOf(const TSprite& sprite) {
    if (dynamic_cast<const TShipSprite*>(&sprite)) return "TShipSprite";
    if (dynamic_cast<const TGunSprite*>(&sprite)) return "TGunSprite";
    if (dynamic_cast<const TMovingSprite*>(&sprite)) return "TMovingSprite";
    return "TSprite";
}

// The battle's sprites, in the engine's list order.
void WriteSprites(JsonLine& line, TGameForm& form) {
    const TSpriteEngine& engine = form.DXSpriteEngine.Engine;
    line.BeginArray("sprites");
    for (int i = 0; i < engine.Count(); ++i) {
        const TSprite& sprite = engine.Items(i);
        line.BeginObjectInArray()
            .Field("class", std::string_view(ClassOf(sprite)))
            .Field("x", sprite.X)
            .Field("y", sprite.Y)
            .Field("z", std::int64_t(sprite.Z()))
            .Field("width", std::int64_t(sprite.Width))
            .Field("height", std::int64_t(sprite.Height));
        // The fields vary with the class: a plain sprite has no angle or speed, and only a ship
        // has health. A reader has to allow for their absence.
        if (const auto* moving = dynamic_cast<const TMovingSprite*>(&sprite)) {
            line.Field("angle", std::int64_t(moving->Angle))
                .Field("speed", moving->Speed)
                .Field("age", std::int64_t(moving->Age))
                .Field("stage", std::int64_t(moving->Stage))
                .Field("image", std::string_view(moving->ImageName))
                .Field("framePos", moving->FramePos)
                .Field("frameSpeed", moving->FrameSpeed);
        }
        line.Field("dead", sprite.IsDead()).Field("canCollide", sprite.CanCollide);
        if (const auto* ship = dynamic_cast<const TShipSprite*>(&sprite)) {
            line.Field("health", std::int64_t(ship->Health))
                .Field("lastShot", std::int64_t(ship->LastShot))
                .Field("player", std::int64_t(ship->PlayerNumber));
        }
        line.End();
    }
    // With no sprites the array is still written, empty, as it is for cues.
    line.EndArray();
}

} // namespace

std::string StateLine(long long tick, TGameForm& form, const std::vector<std::string>& cues,
                      std::optional<std::uint64_t> shared,
                      std::span<const std::pair<std::int32_t, std::uint64_t>> caughtUp) {
    JsonLine line;
    line.Begin()
        .Field("tick", std::int64_t(tick))
        .Field("screen", GameScreenName(form.CurrentScreen))
        .Field("next", GameScreenName(form.NextScreen))
        .Field("frameCount", std::int64_t(form.FrameCount))
        .Point("mousePos", form.MousePos.X, form.MousePos.Y)
        .Point("mouseUpPos", form.MouseUpPos.X, form.MouseUpPos.Y)
        .Field("mouseIsDown", form.MouseIsDown)
        .Field("closed", form.Closed());
    line.BeginArray("cues");
    for (const std::string& cue : cues)
        line.StringInArray(cue);
    line.EndArray();
    WriteSprites(line, form);
    // Sixteen hex digits and the closing null. Leading zeros are kept, so 255 becomes
    // 00000000000000ff; the digest is written as text because many JSON readers hold numbers as
    // doubles, exact only up to 2^53.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx",
                  static_cast<unsigned long long>(StateDigest(form)));
    line.Field("digest", std::string_view(digest, 16));
    // The field is left out, not written as null, when no recorded battle tick ran.
    if (shared) {
        std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(*shared));
        line.Field("shared", std::string_view(digest, 16));
    }
    if (!caughtUp.empty()) {
        // "FRAME SHARED", as a recording's battle frame line names them.
        line.BeginArray("caughtUp");
        // Oldest or newest, the entries keep the order they were handed over in. Frame 120 with
        // digest 255 gives "120 00000000000000ff": the frame is not padded, the digest is.
        for (const auto& [frame, earlier] : caughtUp) {
            std::snprintf(digest, sizeof digest, "%016llx",
                          static_cast<unsigned long long>(earlier));
            line.StringInArray(std::to_string(frame) + " " + std::string(digest, 16));
        }
        line.EndArray();
    }
    line.End();
    return line.Text();
}
