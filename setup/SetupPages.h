#pragma once
// What the setup program's pages do to the settings, as plain functions that need no screen.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "settings/Settings.h"
#include "settings/SettingsTable.h"

namespace setup {

constexpr int kActionCount = 5;

// Why a key cannot be bound; the binding is kept as it was.
enum class BindResult { Bound, NoSuchAction, NoKey, ReservedKey };
// Gives `player`'s action (0..4, in settings::kActions order) the virtual key `key`. Escape
// leaves a battle and 0 is no key, so neither can be bound.
BindResult BindKey(settings::KeyTable& keys, int player, int action, std::uint8_t key);

// Every binding that shares its key with another one, both ends marked.
using ClashMarks = std::array<std::array<bool, kActionCount>, kPlayerCount>;
ClashMarks MarkClashes(const settings::KeyTable& keys);

// The preset the keys are exactly, as its place in settings::KeyPresets(); -1 when none is.
int MatchingPreset(const settings::KeyTable& keys);
// Takes the keys of the preset at `index`; false (nothing changed) for no such preset.
bool ChoosePreset(settings::KeyTable& keys, int index);

// Pads are known by their plug order, 1 to 4. Which player (0-based) each connected pad
// drives, as the game will seat them.
int PlayerOfPad(const settings::Settings& settings, int pad);
// Has pad `pad` drive `player`: a player another pad was chosen for gives it up, and a pad
// of 0 hands the player back to the plug order. False for values out of range.
bool AssignPad(settings::Settings& settings, int player, int pad);

// The display page's window size. A size the game can use has both sides within the file's
// limits, or both 0 for the game's own size; the settings take only such a size, so that a
// size being typed digit by digit is not undone on the way.
bool WindowSizeUsable(int width, int height);
// Takes the size when it is usable; false (the settings unchanged) when not.
bool ChooseWindowSize(settings::Settings& settings, int width, int height);
// The step buttons: a side moves by `step`, from 0 (the game's own size) up to the smallest
// usable side, and below that back to 0; never past the largest.
int StepWindowSide(int value, int step, const settings::SettingLimits& side);
constexpr int kWindowWidthStep = 160;
constexpr int kWindowHeightStep = 120;

// The network page's seats, as the settings' seat bits.
bool SeatPlays(const settings::Settings& settings, int seat);
void SetSeatPlays(settings::Settings& settings, int seat, bool plays);

// Rounds to win (0 = single battles), kept within the file's limit.
void ChooseMatchRounds(settings::Settings& settings, int rounds);
// A match's round time limit in seconds (0 = none), kept within the file's limit.
void ChooseRoundSeconds(settings::Settings& settings, int seconds);

// The game to start: `spacebattle` in the setup program's own folder when it is there, else
// the bare name for a search of PATH.
std::filesystem::path
GameProgram(const std::filesystem::path& ownFolder,
            const std::function<bool(const std::filesystem::path&)>& isProgram);

} // namespace setup
