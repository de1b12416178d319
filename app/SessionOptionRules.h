#pragma once
// The rules between the session options, the same in the game and in the replay runner.

#include <string>

// An error message, or "" when the combination is good.
// `rules`: --match, --round-seconds or --pilots was given.
inline std::string SessionOptionProblem(bool host, bool join, bool players, bool rules) {
    if (host && join) return "--host and --join exclude each other";
    if (players && !host && !join) return "--players needs --host or --join";
    // A session plays by the host's rules, which travel with each battle's start.
    if (rules && join)
        return "--match, --round-seconds and --pilots are the host's to choose, not a joiner's";
    return {};
}
