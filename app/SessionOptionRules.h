#pragma once
// The rules between the session options, the same in the game and in the replay runner.

#include <optional>
#include <string>
#include <string_view>

#include "net/Discovery.h"
#include "net/Packet.h"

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

// --watch with what it goes without, or "".
inline std::string WatchProblem(bool host, bool join, bool players) {
    if (host || join || players) return "--watch goes without --host, --join and --players";
    return {};
}

// What is wrong with a --password WORD, or "".
inline std::string PasswordProblem(std::string_view word) {
    if (word.empty()) return "the word is empty (without --password, no word is asked)";
    if (word.size() > net::kLongestPassword)
        return "the word is longer than " + std::to_string(net::kLongestPassword) + " bytes";
    return {};
}

// `password`: --password was given.
inline std::string PasswordWithoutSession(bool host, bool join, bool password) {
    if (password && !host && !join) return "--password needs --host or --join";
    return {};
}

// --name: the session's name, as finders print it.
inline std::string StoreSessionName(std::optional<std::string>& target, std::string_view value) {
    if (!net::SessionNameValid(value))
        return "'" + std::string(value) + "' is not a session name: 1 to " +
               std::to_string(net::kMostNameBytes) + " printable characters without spaces";
    target = std::string(value);
    return {};
}
