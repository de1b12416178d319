#pragma once
// The match on the battle screen: the round's number as it starts, the round's winner with the
// standings between rounds, and the result page once the match is won. In the game's font and
// colours: green and silver on the black field, black on silver over the menus' blue.

#include <functional>
#include <string>

#include "game/MatchReferee.h"

class DrawSurface;

// The line that names a round's end: "Round 2: Player3 (cpu) wins" or "...: nobody is left".
std::string RoundEndLine(const MatchReferee& referee,
                         const std::function<std::string(int)>& playerName);

// Draws what the referee's phase shows, over the frame already drawn; the canvas's settings
// are left as they were found.
void DrawMatchBoard(DrawSurface& surface, const MatchReferee& referee,
                    const std::function<std::string(int)>& playerName);
