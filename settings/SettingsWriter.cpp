/*
 * Turns a Settings value into TOML text and puts that text on disk. SaveSettingsFile formats
 * through FormatSettings, which quotes strings with Quoted, then writes a temporary file and
 * renames it over the real one. A failure to write therefore leaves the earlier file as it was.
 * Errors come back as text to show, with an empty string for success.
 */
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "platform/sdl/KeyNames.h"
#include "settings/KeyPresets.h"
#include "settings/SettingsFile.h"

namespace settings {
namespace {

// TOML basic string; key names and hosts are plain ASCII, but nothing is trusted.
std::string Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (const char c : text) {
        // Unsigned, because a plain char may be negative from 0x80 up and would then pass for a
        // control character; UTF-8 bytes go out unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            quoted += "\\u00";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 0xf];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// Bit n is player n + 1, so seats 0b1010 gives "2,4"; no bits give an empty string.
std::string PlayersText(std::uint8_t seats) {
    std::string text;
    for (int n = 0; n < kPlayerCount; ++n) {
        if (!(seats & (1u << n))) continue;
        if (!text.empty()) text += ",";
        text += std::to_string(n + 1);
    }
    return text;
}

} // namespace

std::string FormatSettings(const Settings& s) {
    std::string text = "# Space Battle settings, written by spacebattle-setup.\n"
                       "# Keys by their names as SDL gives them; see man 6 spacebattle-setup.\n";
    for (int p = 0; p < kPlayerCount; ++p) {
        text += "\n[keys.player" + std::to_string(p + 1) + "]\n";
        for (const ActionField& action : kActions)
            text += std::string(action.name) + " = " +
                    Quoted(VirtualKeyName(s.keys[std::size_t(p)].*action.key)) + "\n";
    }
    text +=
        "\n[pads]\n# The pad (1 = plugged in first) that drives each player; 0: in plug order\n";
    for (int p = 0; p < kPlayerCount; ++p)
        text += "player" + std::to_string(p + 1) + " = " + std::to_string(s.pads[std::size_t(p)]) +
                "\n";
    text += "\n[sound]\nvolume = " + std::to_string(s.volume) +
            "\nbalance = " + (s.balance ? "true" : "false") + "\n";
    text += "\n[display]\nmode = " + Quoted(DisplayModeName(s.display)) + "\n";
    // Width and height are written together or not at all; a zero in either leaves both out.
    if (s.windowWidth && s.windowHeight)
        text += "width = " + std::to_string(s.windowWidth) +
                "\nheight = " + std::to_string(s.windowHeight) + "\n";
    text += "\n[network]\nport = " + std::to_string(s.port) + "\n";
    if (!s.lastHost.empty()) text += "host = " + Quoted(s.lastHost) + "\n";
    if (s.players) text += "players = " + Quoted(PlayersText(s.players)) + "\n";
    text += "\n[match]\nrounds = " + std::to_string(s.matchRounds) + "\n";
    text += "round_seconds = " + std::to_string(s.roundSeconds) + "\n";
    text += "\n[pilots]\n";
    for (int p = 0; p < kPlayerCount; ++p)
        text += std::to_string(p + 1) + " = " + Quoted(PilotName(s.pilots[std::size_t(p)])) + "\n";
    return text;
}

std::string SaveSettingsFile(const std::filesystem::path& file, const Settings& settings) {
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) return "cannot make " + file.parent_path().string() + ": " + error.message();
    }
    // Beside the file, so the rename stays on one file system.
    std::filesystem::path temporary = file;
    // The process id keeps two running programs from writing the same temporary file.
    temporary += ".new-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FormatSettings(settings);
        // Buffered text may fail only when it reaches the disk, so it is flushed before the stream
        // is tested. A failed open is caught by the same test.
        out.flush();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return "cannot write " + temporary.string();
        }
    }
    // The inner block has closed the stream by now, so the complete text is in place before it
    // takes the file's name.
    std::filesystem::rename(temporary, file, error);
    if (error) {
        // Built before the removal, which overwrites `error`.
        const std::string message = "cannot replace " + file.string() + ": " + error.message();
        std::filesystem::remove(temporary, error);
        return message;
    }
    return {};
}

} // namespace settings
