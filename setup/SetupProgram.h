#pragma once
// The setup program's window: it edits the settings file until the player saves, plays or quits.

#include <enet/enet.h>

#include <filesystem>
#include <string>
#include <vector>

namespace setup {

// Quit or a failure ends the program; the others start the game, as it is or in a session.
enum class SetupOutcome { Quit, Failed, Play, Host, Join, Watch };

// Runs the window over `file` (read at start, written on Save, Play, Host and Join); the
// Network page looks for sessions at `findAt`.
SetupOutcome RunSetupWindow(const std::filesystem::path& file, const ENetAddress& findAt);

// The game's command line after its program name: `--settings file`, and `--host` or `--join`
// (whose port and host the file gives) for those outcomes, or `--watch watchAt`.
std::vector<std::string> GameArguments(const std::filesystem::path& file, SetupOutcome outcome,
                                       const std::string& watchAt = {});

// Starts the game with GameArguments, not waiting for it; returns an error message or "".
std::string StartGame(const std::filesystem::path& file, SetupOutcome outcome,
                      const std::string& watchAt = {});

} // namespace setup
