#pragma once
// Every setting of the file as one row: its table and name, its type and range, its default and
// the field it sets. The reader, the writer, the setup pages' limits and the README's list of
// settings all come from these rows. Add a setting by adding a row in SettingsTable.cpp (and a
// field to Settings).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "settings/Settings.h"

namespace settings {

enum class SettingType {
    Whole,   // a whole number in [low, high]
    Switch,  // true or false
    Choice,  // one of the row's names, held as its place among them
    Key,     // a key's name, held as its virtual-key code; not a key the game keeps
    Host,    // a host name or IPv4 address, with a port or not
    Players, // a list of players, "2,4", held as seat bits
    Secret,  // text kept as written, never quoted back in a message
    Name,    // a session's name: one printable word (net::SessionNameValid), held as text
};

// What a row reads and writes: text for a host, a secret or a name, a number for every other type.
using SettingValue = std::variant<std::int64_t, std::string>;

struct SettingRow {
    // "#" in either name stands for the player or seat, 1 to `count`: "keys.player#".
    std::string_view table;
    std::string_view key;
    SettingType type;
    std::int64_t low = 0, high = 0; // Whole: the range
    // Choice: the names by place, empty past the last.
    std::string_view (*choice)(int place) = nullptr;
    // The value with no file; Key rows take the classic keys, Host rows no host.
    std::int64_t byDefault = 0;
    SettingValue (*get)(const Settings& settings, int n) = nullptr;
    void (*set)(Settings& settings, int n, const SettingValue& value) = nullptr;
    int count = 1;
    bool written = true; // false: only read (a preset, which the keys themselves follow)
    std::string_view help;

    // The names for player or seat n (0-based): "keys.player2", "player2".
    std::string TableOf(int n) const;
    std::string KeyOf(int n) const;
};

std::span<const SettingRow> SettingRows();

// The row of that table and key ("sound", "volume"; "keys.player#", "fire"); throws
// std::logic_error for none, a fault of the program, not of a file.
const SettingRow& SettingRowOf(std::string_view table, std::string_view key);

struct SettingLimits {
    int low, high;
};
// A Whole row's range, for the setup pages.
SettingLimits LimitsOf(std::string_view table, std::string_view key);

// Keys a player's action may not take: Escape leaves a battle and the menus.
bool ReservedKey(std::uint8_t code);
// "Escape is the game's own key (it leaves the battle and the menus)"
std::string ReservedKeyProblem(std::uint8_t code);

// The rows as a Markdown table, one line each, as the README lists them.
std::string SettingsReference();

} // namespace settings
