#pragma once
// The settings file: where it lives, reading it and writing it. Reading never fails: what cannot
// be read or is bad is named in a message and keeps its default, and every good value of the
// file still counts, also around a line that breaks the syntax. The game only reads the file;
// the setup program writes it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "settings/Settings.h"

namespace settings {

struct LoadedSettings {
    Settings settings;
    // "FILE:LINE: what is wrong and what is used instead", in the file's order.
    std::vector<std::string> messages;
    bool found = false; // a file was there to be read
    // Every line of the file was taken as written: saving over it loses nothing but its
    // comments. False when a line was left aside or the file could not be read; true when there
    // is no file.
    bool complete = true;
};

// $XDG_CONFIG_HOME/spacebattle/settings.toml, or ~/.config/spacebattle/settings.toml when that
// is unset or not an absolute path (as the base directory rules say); empty when neither
// variable gives a place. Either argument may be null.
std::filesystem::path DefaultSettingsPath(const char* xdgConfigHome, const char* home);

// Files larger than this are not settings files.
constexpr std::size_t kMostSettingsBytes = 64 * 1024;

// `name` is the file's name for messages.
LoadedSettings ParseSettings(std::string_view text, const std::string& name);
// A file that is not there is no problem unless it was asked for by name (`mustExist`).
LoadedSettings LoadSettingsFile(const std::filesystem::path& file, bool mustExist);

// The file's text for these settings; ParseSettings reads it back to the same values.
std::string FormatSettings(const Settings& settings);
// Writes beside the file and renames over it, so a crash never leaves half a file. Makes the
// folder when needed. A file there that holds more than FormatSettings would write for it
// (comments, lines left aside, another layout) is first copied to FILE.bak; nothing is written
// when that copy fails. Returns an error message, or "" when written.
std::string SaveSettingsFile(const std::filesystem::path& file, const Settings& settings);
// "settings.toml.bak" beside "settings.toml".
std::filesystem::path BackupPath(const std::filesystem::path& file);

// The keys the game plays on: the file's, or the classic keys while two actions share a key.
KeyTable PlayableKeys(const KeyTable& keys);

} // namespace settings
