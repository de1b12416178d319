#include "game/KeyboardCommands.h"

#include "platform/VirtualKeys.h"

TTickCommand CommandFromKeys(const TDXInput& input, const TRoster& roster) {
    TTickCommand command;
    for (std::size_t n = 0; n < command.Players.size(); ++n) {
        const TShipKeys& keys = roster[n].KeyCodes;
        TPlayerCommand& player = command.Players[n];
        if (input.KeyDown(keys.Fire)) player.Set(saFire);
        if (input.KeyDown(keys.SpeedUp)) player.Set(saSpeedUp);
        if (input.KeyDown(keys.SlowDown)) player.Set(saSlowDown);
        if (input.KeyDown(keys.TurnLeft)) player.Set(saTurnLeft);
        if (input.KeyDown(keys.TurnRight)) player.Set(saTurnRight);
    }
    command.Escape = input.KeyDown(kVkEscape);
    return command;
}

TTickCommand KeyboardCommands::Sample() {
    input_.Update();
    return CommandFromKeys(input_, roster_);
}
