/*
 * Turns a Settings into the text of its file by walking the rows of SettingRows(), and puts that
 * text in the old file's place. SaveSettingsFile also runs FormatSettings on what it parsed from
 * the old file and compares the bytes, so the same settings must come out as the same text each
 * time. The new text goes to a temporary file that is then renamed over the target, so a failed
 * write leaves the old file as it was.
 */
#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "platform/sdl/KeyNames.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTable.h"

namespace settings {
namespace {

// TOML basic string; key names and hosts are plain ASCII, but nothing is trusted.
std::string Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would pass for
        // control characters below; as unsigned they are 0x80 or more and go through unchanged.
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

// Bit n stands for player n + 1: seats 10 (binary 1010) gives "2,4".
std::string PlayersText(std::int64_t seats) {
    std::string text;
    for (int n = 0; n < kPlayerCount; ++n) {
        if (!(seats & (1 << n))) continue;
        if (!text.empty()) text += ",";
        text += std::to_string(n + 1);
    }
    return text;
}

// The value as the file spells it; empty for one the file cannot hold, which is left out (no
// host, no players, no window size).
std::string Spelled(const SettingRow& row, const SettingValue& value) {
    // The text types must leave before the std::get below, which throws when the variant holds the
    // other alternative.
    if (row.type == SettingType::Host || row.type == SettingType::Secret ||
        row.type == SettingType::Name) {
        const auto& text = std::get<std::string>(value);
        return text.empty() ? "" : Quoted(text);
    }
    const std::int64_t number = std::get<std::int64_t>(value);
    switch (row.type) {
    case SettingType::Whole:
        return number >= row.low && number <= row.high ? std::to_string(number) : "";
    case SettingType::Switch:
        return number ? "true" : "false";
    case SettingType::Choice:
        return Quoted(row.choice(int(number)));
    case SettingType::Key:
        return Quoted(VirtualKeyName(std::uint8_t(number)));
    case SettingType::Players:
        return number ? Quoted(PlayersText(number)) : "";
    case SettingType::Host:
    case SettingType::Secret:
    case SettingType::Name:
        break;
    }
    return "";
}

// Binary, because the result is compared byte for byte. A file that cannot be opened reads as
// empty, which no output of FormatSettings equals, so the caller then tries the backup copy and
// stops if that fails.
std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

std::string FormatSettings(const Settings& s) {
    // Each table once, in the order its first row comes.
    std::vector<std::pair<std::string, std::string>> tables;
    for (const SettingRow& row : SettingRows()) {
        if (!row.written) continue;
        // A row with a count of 4 and "#" in its table name adds one line to each of four tables,
        // so a table's lines are gathered over many rows before any are written out.
        for (int n = 0; n < row.count; ++n) {
            const std::string value = Spelled(row, row.get(s, n));
            if (value.empty()) continue;
            const std::string table = row.TableOf(n);
            auto at = std::find_if(tables.begin(), tables.end(),
                                   [&](const auto& t) { return t.first == table; });
            // The insert may move the vector's storage, so the iterator is taken anew from its
            // result.
            if (at == tables.end()) at = tables.insert(tables.end(), {table, ""});
            at->second += row.KeyOf(n) + " = " + value + "\n";
        }
    }
    // These lines count in the comparison with the old file: after a change to their wording, a
    // file written with the old wording is backed up at its next save.
    std::string text = "# Space Battle settings, written by spacebattle-setup, which keeps no\n"
                       "# comments: a file it saved over is kept beside it, named with .bak.\n"
                       "# Keys by their names as SDL gives them; see man 6 spacebattle-setup.\n";
    for (const auto& [table, lines] : tables)
        text += "\n[" + table + "]\n" + lines;
    return text;
}

std::filesystem::path BackupPath(const std::filesystem::path& file) {
    std::filesystem::path backup = file;
    // Appended to the whole name, not put in place of the extension: a.toml gives a.toml.bak.
    backup += ".bak";
    return backup;
}

// Returns an empty string on success, otherwise a message for the user.
std::string SaveSettingsFile(const std::filesystem::path& file, const Settings& settings) {
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) return "cannot make " + file.parent_path().string() + ": " + error.message();
    }
    // What the player wrote is kept before it is written over; a file that is just what this
    // writer makes of its own settings holds nothing more, and leaves an earlier backup be.
    if (std::filesystem::is_regular_file(file, error)) {
        const std::string old = ReadWhole(file);
        const LoadedSettings read = ParseSettings(old, file.string());
        // A comment or a changed order does not survive parsing and formatting, so either makes
        // the texts differ and the file is backed up.
        if (!read.complete || FormatSettings(read.settings) != old) {
            std::filesystem::copy_file(file, BackupPath(file),
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error)
                return "cannot keep the old file as " + BackupPath(file).string() + ": " +
                       error.message() + "; nothing was saved";
        }
    }
    // Beside the file, so the rename stays on one file system.
    std::filesystem::path temporary = file;
    // The process id keeps two running copies of the program from writing to the same temporary
    // file.
    temporary += ".new-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FormatSettings(settings);
        // Pushes the buffered bytes out so that a full disk shows in the check below; the
        // destructor would not report it. The block then closes the file before the rename.
        out.flush();
        if (!out) {
            std::filesystem::remove(temporary, error);
            return "cannot write " + temporary.string();
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        // Built before the removal, which overwrites the error code.
        const std::string message = "cannot replace " + file.string() + ": " + error.message();
        std::filesystem::remove(temporary, error);
        return message;
    }
    return {};
}

} // namespace settings
