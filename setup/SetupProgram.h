#pragma once
// The setup program's window: it edits the settings file until the player saves, plays or quits.

#include <filesystem>

namespace setup {

enum class SetupOutcome { Quit, Play, Failed };

// Runs the window over `file` (read at start, written on Save and Play).
SetupOutcome RunSetupWindow(const std::filesystem::path& file);

// Starts the game with `--settings file`, not waiting for it; returns an error message or "".
std::string StartGame(const std::filesystem::path& file);

} // namespace setup
