/*
 * Turns a saved sprite value back into a live sprite: its Kind picks the class, and the engine
 * creates that class from the host and the state.
 */
#include "sprites/SpriteState.h"

#include <stdexcept>

#include "platform/SpriteEngine.h"
#include "sprites/GunSprite.h"
#include "sprites/ShipSprite.h"

TMovingSprite& RestoreSprite(TSpriteEngine& engine, SpriteHost& host, const SpriteState& state) {
    switch (state.Kind) {
    case SpriteKind::Moving:
        return engine.Create<TMovingSprite>(host, state);
    case SpriteKind::Gun:
        return engine.Create<TGunSprite>(host, state);
    case SpriteKind::Ship:
        return engine.Create<TShipSprite>(host, state);
    }
    // Reached only when Kind holds none of the three enumerators.
    throw std::invalid_argument("no such kind of sprite");
}
