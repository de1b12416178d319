/*
 * Turns the live sprites into plain values for the pilots, ships by player order and missiles in
 * engine order, reading the sprites without changing them.
 */
#include "game/BattleView.h"

#include "platform/SpriteEngine.h"
#include "sprites/GunSprite.h"
#include "sprites/ShipSprite.h"

namespace {
// As the ship's reload: a shot once its age has passed the last shot by this much.
constexpr std::int32_t kReload = 1500;
} // namespace

void LookAtBattle(const std::array<TShipSprite*, kPlayerCount>& ships, const TSpriteEngine& engine,
                  BattleView& view) {
    for (std::size_t n = 0; n < ships.size(); ++n) {
        const TShipSprite* ship = ships[n];
        ShipView& seen = view.Ships[n];
        // The view is reused, so a ship now gone or not flying must not keep its old values.
        seen = ShipView{};
        if (!ship || ship->Stage != kStageFlying) continue;
        const TCenter centre = ship->GetCenter();
        seen.Flying = true;
        seen.X = centre.X;
        seen.Y = centre.Y;
        seen.Angle = ship->Angle;
        seen.Speed = ship->Speed;
        seen.Health = ship->Health;
        // Subtracting unsigned lets the age wrap without signed overflow. With LastShot 400, age
        // 1900 is not yet loaded; 1901 is.
        seen.Loaded =
            std::int32_t(std::uint32_t(ship->Age) - std::uint32_t(kReload)) > ship->LastShot;
    }
    view.Missiles.clear();
    for (int i = 0; i < engine.Count(); ++i) {
        const auto* missile = dynamic_cast<const TGunSprite*>(&engine.Items(i));
        // The cast gives null for sprites that are not missiles; dead ones may still be listed.
        if (!missile || missile->IsDead()) continue;
        const TCenter centre = missile->GetCenter();
        view.Missiles.push_back(
            {centre.X, centre.Y, missile->Angle, missile->Speed, missile->Owner});
    }
}
