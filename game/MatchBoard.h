#pragma once
// The match on the battle screen: the round's number as it starts, the time left in its last
// seconds, the round's winner with the standings between rounds, and the result page once the
// match is won. In the game's font and colours: green, silver and red on the black field, black
// on silver over the menus' blue.

#include <functional>
#include <string>

#include "game/MatchReferee.h"

class DrawSurface;

// The line that names a round's end: "Round 2: Player3 (cpu) wins" or "...: nobody is left";
// when the time ran out, "...: Player3 (cpu) wins on health" or "...: time up, a draw".
std::string RoundEndLine(const MatchReferee& referee,
                         const std::function<std::string(int)>& playerName);
// The time left shown over the battle in a round's last 10 s ("0:07"); "" at other times.
std::string ClockText(const MatchReferee& referee);

// Draws what the referee's phase shows, over the frame already drawn; the canvas's settings
// are left as they were found. `playerName` gives "" for an empty seat, which the standings
// leave out.
void DrawMatchBoard(DrawSurface& surface, const MatchReferee& referee,
                    const std::function<std::string(int)>& playerName);
