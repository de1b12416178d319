#pragma once

#include <string>

// Starts the sound of that name (any letter case) on the game form's sound list.
// With `wait` it returns only once that play has finished, where the output plays on its own;
// the headless output only moves when pulled, so there it returns at once.
// Throws "Wave '<name>' not found".
void PlayCue(const std::string& name, bool wait);
