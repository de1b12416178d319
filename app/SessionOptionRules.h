#pragma once
// The rules between the session options, the same in the game and in the replay runner.

#include <string>

// An error message, or "" when the combination is good.
inline std::string SessionOptionProblem(bool host, bool join, bool players) {
    if (host && join) return "--host and --join exclude each other";
    if (players && !host && !join) return "--players needs --host or --join";
    return {};
}
