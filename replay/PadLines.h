#pragma once
// The replay script's pad lines:
//   pad N connect | pad N disconnect | pad N down BUTTON | pad N up BUTTON | pad N axis AXIS VALUE
// with SDL's game-controller names for buttons and axes, N in 1..HeadlessPads::kMaxPads and
// VALUE in -32768..32767.

#include <string>
#include <vector>

#include "replay/ReplayScript.h"

// `words` is the whole line, "pad" first; throws ReplayScriptError when it is not a pad line.
ReplayCommand ParsePadLine(const std::vector<std::string>& words, int line);
// The line that plays `command` back, for recordings.
std::string PadLineFor(const ReplayCommand& command);
