#pragma once
// Reads a replay script from a path a user gave: a regular file or a pipe, up to a size limit,
// so that a device such as /dev/zero or a runaway pipe cannot fill the memory.

#include <cstddef>
#include <optional>
#include <string>

// Far more than any recording of a long evening (a busy hour is a few megabytes).
inline constexpr std::size_t kScriptSizeLimit = 64u << 20;

// The file's text, or nothing with `problem` saying why ("cannot read PATH: ...").
std::optional<std::string> ReadScriptFile(const std::string& path, std::string& problem,
                                          std::size_t limit = kScriptSizeLimit);
