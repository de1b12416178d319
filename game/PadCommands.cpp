/*
 * Turns one sample of the pads into player commands, handing each seat's actions to the player it
 * drives through a one-to-one mapping that SeatPlayersFor builds in two passes, chosen pads first.
 */
#include "game/PadCommands.h"

#include <algorithm>

#include "game/PadControls.h"

static_assert(kPadSeats == kPlayerCount, "each seat drives one player");

SeatPlayers SeatPlayersFor(const std::array<int, kPadSeats>& padOfPlayer) {
    SeatPlayers players;
    players.fill(-1);
    std::array<bool, kPadSeats> taken{};
    for (int player = 0; player < kPadSeats; ++player) {
        const int pad = padOfPlayer[std::size_t(player)];
        if (pad < 1 || pad > kPadSeats || players[std::size_t(pad - 1)] >= 0) continue;
        players[std::size_t(pad - 1)] = player;
        taken[std::size_t(player)] = true;
    }
    // Each first-pass match used up one seat and one player, so every open seat still finds a free
    // player and next stays in range. Choices {2, 0, 0, 0} give seats {1, 0, 2, 3}.
    int next = 0;
    for (int& player : players) {
        if (player >= 0) continue;
        while (taken[std::size_t(next)])
            ++next;
        player = next;
        taken[std::size_t(next)] = true;
    }
    return players;
}

TickCommand PadCommands::Sample() {
    input_.Update();
    const TickCommand bySeat = PadCommand(input_.Seats());
    if (players_ == kPlugOrder) return bySeat;
    TickCommand command;
    command.Escape = bySeat.Escape;
    for (std::size_t seat = 0; seat < players_.size(); ++seat)
        command.Players[std::size_t(players_[seat])] = bySeat.Players[seat];
    return command;
}
