#pragma once
// What must hold after every frame period of the game, whatever the input: the soak test and
// the input fuzzer check it as they play.

#include <optional>
#include <string>

class TGameForm;

// The first rule the form's state breaks, described, or nothing. `ticked`: a tick that could
// draw ran in the period just played.
std::optional<std::string> BrokenRule(const TGameForm& form, bool ticked);
