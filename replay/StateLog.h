#pragma once
// One line of the replay runner's state log: the form's state after a tick.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TGameForm;

// `shared`: in the replay of a session's recording, the shared digest after a battle tick the
// recording ran, written as "shared" beside "digest".
std::string StateLine(long long tick, TGameForm& form, const std::vector<std::string>& cues,
                      std::optional<std::uint64_t> shared = std::nullopt);
