/*
 * Turns the keyboard into one tick's command: a sample refreshes the key state, then reads each
 * player's five keys and Escape from it through the roster.
 */
#include "game/KeyboardCommands.h"

#include "platform/VirtualKeys.h"

TickCommand CommandFromKeys(const TDXInput& input, const ShipRoster& roster) {
    TickCommand command;
    for (std::size_t n = 0; n < command.Players.size(); ++n) {
        const TShipKeys& keys = roster[n].KeyCodes;
        ShipCommand& player = command.Players[n];
        if (input.KeyDown(keys.Fire)) player.Set(saFire);
        if (input.KeyDown(keys.SpeedUp)) player.Set(saSpeedUp);
        if (input.KeyDown(keys.SlowDown)) player.Set(saSlowDown);
        if (input.KeyDown(keys.TurnLeft)) player.Set(saTurnLeft);
        if (input.KeyDown(keys.TurnRight)) player.Set(saTurnRight);
    }
    command.Escape = input.KeyDown(kVkEscape);
    return command;
}

TickCommand KeyboardCommands::Sample() {
    // Update must come first, since CommandFromKeys only reads the state the input already holds.
    input_.Update();
    return CommandFromKeys(input_, roster_);
}
