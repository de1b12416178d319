#pragma once
// One line of the replay runner's state log: the form's state after a tick.

#include <string>
#include <vector>

class TGameForm;

std::string StateLine(long long tick, TGameForm& form, const std::vector<std::string>& cues);
