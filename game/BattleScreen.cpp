// The battle: four ships, their missiles and explosions.
#include "game/GameForm.h"

void TGameForm::EnterBattle() {}

void TGameForm::BattleFrame() {}

void TGameForm::LeaveBattle() {}
