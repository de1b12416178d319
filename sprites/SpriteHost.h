#pragma once
// What the battle's sprites need from the game around them: the pictures, the one random
// generator and each player's command; and where they leave what the tick shows and sounds.
// The form provides it; sprites never see the form, and never draw or play anything themselves.

#include <string>

#include "platform/DXImageList.h"
#include "platform/RandomSource.h"
#include "sprites/ShipLabel.h"
#include "sprites/TickCommand.h"

class TGunSprite;
class TShipSprite;

class SpriteHost {
  public:
    // By name, whatever the letter case; throws the catalogue's not-found error.
    virtual const TPictureCollectionItem& FindPicture(const std::string& name) = 0;
    // The sound of that name (any letter case) belongs to the tick being run; it is heard once
    // the tick is over, if the tick is heard at all.
    virtual void Cue(const std::string& name) = 0;
    // A flying ship's label for the frame the tick ends in, drawn under every sprite.
    virtual void ShowLabel(const ShipLabel& label) = 0;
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
