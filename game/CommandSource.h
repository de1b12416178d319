#pragma once
// Where the players' commands come from.
//
// The form takes a sample of the players' input where the game has always read the keys: at
// the start of every tick, and again at the start of every battle frame. One sample is built
// in TGameForm::SampleCommand, in this order:
//   1. Each source the form holds is asked for its view of the present moment, and the views
//      are OR-ed together with TickCommand::Add. The first source is always the keyboard read
//      through the roster's key table (KeyboardCommands); more are added with
//      TGameForm::AddCommandSource, e.g. the gamepads.
//   2. That is this machine's own command: TGameForm::LocalCommand.
//   3. In a battle frame of a network session, the session link (SessionLink::AgreeCommands)
//      is handed the local command and what it returns replaces it: that is what the ships act
//      on. It sends `local` to its peers and returns the command agreed for this frame.
//      Elsewhere, and without a session, the local command stands.
//   4. In a battle frame with computer pilots (PilotCommands), their seats take the pilots'
//      commands. Pilots read the battle's state, which every machine of a session shares, so
//      they are asked after the agreement and each machine computes the same.
// The result is TGameForm::Command, which the screens (Escape) and the ships (through
// SpriteHost::PlayerCommand) read until the next sample.

#include "sprites/TickCommand.h"

class CommandSource {
  public:
    virtual ~CommandSource() = default;
    // Reads the device as it is now; what it asks for, to be OR-ed into the sample.
    virtual TickCommand Sample() = 0;
};
