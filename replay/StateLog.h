#pragma once
// One line of the replay runner's state log: the form's state after a tick.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TGameForm;

// `shared`: in the replay of a session's recording, the shared digest after a battle tick the
// recording ran, written as "shared" beside "digest".
// `caughtUp`: the frame count and shared digest of each battle tick the period ran before its
// own (a session's recording may confirm several in one period).
std::string StateLine(long long tick, TGameForm& form, const std::vector<std::string>& cues,
                      std::optional<std::uint64_t> shared = std::nullopt,
                      std::span<const std::pair<std::int32_t, std::uint64_t>> caughtUp = {});
