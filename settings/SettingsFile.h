#pragma once
// The settings file: where it lives, reading it and writing it. Reading never fails: what cannot
// be read or is bad is named in a message and keeps its default. The game only reads the file;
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
// folder when needed. Returns an error message, or "" when written.
std::string SaveSettingsFile(const std::filesystem::path& file, const Settings& settings);

} // namespace settings
