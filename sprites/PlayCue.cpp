/*
 * Plays a named sound from the game form's sound list.
 */
#include "sprites/PlayCue.h"

#include "game/GameForm.h"

void PlayCue(const std::string& name, bool wait) { GameForm->DXWaveList.Find(name).Play(wait); }
