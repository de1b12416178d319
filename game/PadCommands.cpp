#include "game/PadCommands.h"

#include "game/PadControls.h"

TTickCommand PadCommands::Sample() {
    input_.Update();
    return PadCommand(input_.Seats());
}
