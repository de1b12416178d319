#pragma once
// What the battle's sprites need from the game around them: the pictures, the sounds, the one
// random generator and each player's command. The form provides it; sprites never see the form.

#include <string>

#include "platform/DXImageList.h"
#include "platform/RandomSource.h"
#include "sprites/TickCommand.h"

class TGunSprite;
class TShipSprite;

class SpriteHost {
  public:
    // By name, whatever the letter case; throws the catalogue's not-found error.
    virtual const TPictureCollectionItem& FindPicture(const std::string& name) = 0;
    // Starts the sound of that name (any letter case). With `wait` it returns only once that
    // play has finished, where the output plays on its own. Throws "Wave '<name>' not found".
    virtual void PlayCue(const std::string& name, bool wait) = 0;
    // The one generator of the run.
    virtual RandomSource& RandomGenerator() = 0;
    // What player `playerNumber` (1 to 4) asks for in the frame being run; nothing for others.
    virtual ShipCommand PlayerCommand(int playerNumber) const = 0;
    // `ship` is being freed: whoever keeps it at hand lets go of it now.
    virtual void ShipGone(const TShipSprite& ship) = 0;
    // `missile` has just taken its damage off `ship`; a match keeps the score from this.
    virtual void MissileHit(const TShipSprite& /*ship*/, const TGunSprite& /*missile*/) {}

  protected:
    ~SpriteHost() = default;
};
