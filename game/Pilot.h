#pragma once
// A computer pilot: flies one seat's ship from what it sees of the battle, as a player at the
// keys would. It decides from the view and its own generator alone, so every machine of a
// session and every replay of a recording comes to the same commands.

#include <cstdint>

#include "game/BattleRules.h"
#include "game/BattleView.h"
#include "platform/RandomSource.h"
#include "sprites/TickCommand.h"

// What sets the levels apart.
struct PilotSkill {
    int LookEvery = 1;       // frames between looks at the other ships: the reaction time
    int LookJitter = 0;      // up to this many frames more, at random
    double Lead = 0.0;       // how much of the target's motion the pilot allows for, 0 to 1
    double AimNoise = 0.0;   // degrees of random error in each aim
    double FireMargin = 0.0; // fires when the shot would pass this close to touching, in pixels
    double Range = 0.0;      // and the target is no further than this
    double NearDistance = 0; // closer than this it slows down...
    double FarDistance = 0;  // ...further than this it speeds up
    double SlowSpeed = 0.0;
    double CruiseSpeed = 0.0;
    double FastSpeed = 0.0;
    bool FineAim = false; // picks the heading whose shot comes nearest a hit
    bool Careful = false; // never fires a shot that would come round onto itself
};

PilotSkill SkillOf(PilotLevel level);

class Pilot {
  public:
    // `seed` comes from the battle, never from its own generator.
    Pilot(int playerNumber, PilotLevel level, std::uint32_t seed);

    // The command for the frame about to run.
    ShipCommand Fly(const BattleView& view);

    int PlayerNumber() const { return player_; }
    int Target() const { return target_; }

    // Everything a later frame reads of the pilot, as plain values: the skill is its level's.
    struct State {
        int PlayerNumber = 1;
        PilotLevel Level = PilotLevel::Easy;
        std::uint32_t Random = 0;
        int UntilLook = 0;
        int Target = 0;
        ShipView Seen;
        int SinceSeen = 0;
        double AimError = 0.0;
        int Turning = 0;
        int CloseFrames = 0;
        int CloseHealths = 0;
        int BreakFrames = 0;
    };
    State Save() const;
    // Throws std::invalid_argument for a seat or a target that is no player's, or a level no
    // pilot has: the pilot indexes the ships by them.
    explicit Pilot(const State& state);

  private:
    void Look(const BattleView& view);

    int player_;
    PilotLevel level_;
    PilotSkill skill_;
    RandomSource random_;
    int untilLook_ = 0;
    int target_ = 0;    // the player aimed at; 0 for none
    ShipView seen_;     // the target as last seen
    int sinceSeen_ = 0; // frames since then
    double aimError_ = 0.0;
    int turning_ = 0;      // frames in a row the ship has been turning
    int closeFrames_ = 0;  // frames in a row too close to the target to shoot it, no hits
    int closeHealths_ = 0; // the two ships' health summed, to see hits
    int breakFrames_ = 0;  // frames still to fly straight on, away from it
};
