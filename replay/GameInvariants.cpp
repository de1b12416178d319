/*
 * Checks a form between frame periods and describes the first rule found broken. The screen state
 * comes first, then the engine's totals, then each sprite, and last the numbers of ships and
 * missiles. Outside a battle the check ends early, as the engine must then be empty.
 */
#include "replay/GameInvariants.h"

#include "game/GameForm.h"
#include "sprites/GunSprite.h"
#include "sprites/ShipSprite.h"

namespace {

// The total is exactly the 4 ships and 36 missiles allowed below.
constexpr int kMostSprites = 40;
constexpr int kMostShips = 4;
constexpr int kMostMissiles = 36;
// A missile that has not moved yet stands where it was launched: up to 55 pixels beyond the
// centre of a ship (16 pixels in) that may itself lie partly off the field.
constexpr double kLaunchReach = 16 + 55;

std::string SpriteRule(int index, const std::string& what) {
    return "sprite " + std::to_string(index) + ": " + what;
}

std::optional<std::string> BrokenSpriteRule(const TMovingSprite& sprite, int index, int width,
                                            int height) {
    // Only a missile of age 0 gets the extra reach; once it has aged, the normal bounds apply.
    const bool launched = sprite.Age == 0 && dynamic_cast<const TGunSprite*>(&sprite);
    const double reach = launched ? kLaunchReach : 0;
    // A sprite may lie up to its own size off the field. With a width of 32 on a field 640 wide, X
    // may run from -32 to 640, and for a missile just launched from -103 to 711.
    if (sprite.X < -sprite.Width - reach || sprite.X > width + reach ||
        sprite.Y < -sprite.Height - reach || sprite.Y > height + reach)
        return SpriteRule(index, "off the wrapped field at (" + std::to_string(sprite.X) + ", " +
                                     std::to_string(sprite.Y) + ")");
    // Headings are kept in a half-open range: 0 is valid, while 360 must already have wrapped to
    // 0.
    if (sprite.Angle < 0 || sprite.Angle >= 360)
        return SpriteRule(index, "heading " + std::to_string(sprite.Angle));
    if (sprite.IsDead()) return SpriteRule(index, "dead but not removed");
    return std::nullopt;
}

} // namespace

std::optional<std::string> BrokenRule(const TGameForm& form, bool ticked) {
    if (form.CurrentScreen == gsNone) return "no current screen between ticks";
    // Without a tick a requested change may still be waiting, so this is checked only after one.
    if (ticked && form.NextScreen != gsNone) return "a screen change left asked for after a tick";
    const TSpriteEngine& engine = form.DXSpriteEngine.Engine;
    if (form.CurrentScreen != gsBattle) {
        if (engine.Count() != 0) return "sprites outside a battle";
        return std::nullopt;
    }
    if (engine.Count() > kMostSprites) return std::to_string(engine.Count()) + " sprites";
    if (engine.DeadCount() != 0) return "dead sprites left after the frame";
    int ships = 0;
    int missiles = 0;
    for (int i = 0; i < engine.Count(); ++i) {
        const auto* sprite = dynamic_cast<const TMovingSprite*>(&engine.Items(i));
        if (!sprite) return SpriteRule(i, "not a moving sprite");
        // The comparison adds 1 for a ship and 0 for anything else.
        ships += dynamic_cast<const TShipSprite*>(sprite) != nullptr;
        missiles += dynamic_cast<const TGunSprite*>(sprite) != nullptr;
        if (auto broken =
                BrokenSpriteRule(*sprite, i, engine.SurfaceWidth(), engine.SurfaceHeight()))
            return broken;
    }
    if (ships > kMostShips) return std::to_string(ships) + " ships";
    if (missiles > kMostMissiles) return std::to_string(missiles) + " missiles";
    return std::nullopt;
}
