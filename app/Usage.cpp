/*
 * Builds the game's version, usage and help texts. HelpText finds and loads the settings file,
 * then hands its keys to UsageText, which puts a table of keys per player under the options.
 * Column widths are measured from the very names that are printed, so both passes must go through
 * KeyName.
 */
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/Options.h"
#include "app/Version.h"
#include "platform/sdl/KeyNames.h"
#include "settings/KeyPresets.h"
#include "settings/SettingsFile.h"

namespace {

// SDL names a key by its left-hand side ("Left Shift"); where both sides play as one key, the
// help names the pair.
std::string KeyName(std::uint8_t code) {
    std::string name = VirtualKeyName(code);
    const std::string left = "Left ";
    // The side is dropped only if the "Right " name leads back to the same code. The arrow key
    // "Left" has no space after it and keeps its name.
    if (name.starts_with(left) && VirtualKeyNamed("Right " + name.substr(left.size())) == code)
        name.erase(0, left.size());
    return name.empty() ? "(none)" : name;
}

} // namespace

std::string VersionText() {
    return std::string("spacebattle ") + SPACEBATTLE_VERSION;
}

std::string OptionsUsageText() {
    return "Usage: spacebattle [OPTION]...\n"
           "A four-player space battle for one keyboard.\n"
           "\n"
           "Options:\n" +
           FormatOptionRows(OptionTable());
}

// Works in two passes: the first finds the widest title or key name, the second prints each cell
// padded to that width.
std::string UsageText(const settings::KeyTable& keys, std::string_view keysFrom) {
    std::size_t width = 0;
    for (const auto& action : settings::kActions)
        width = std::max(width, std::string_view(action.title).size());
    for (const TShipKeys& player : keys)
        for (const auto& action : settings::kActions)
            width = std::max(width, KeyName(player.*action.key).size());
    width += 2;
    // The padding is an unsigned subtraction, so a cell wider than `width` would wrap to a huge
    // count; anything new printed through `row` has to be measured above too.
    auto row = [width](std::string head, const auto& cells) {
        for (const std::string& text : cells)
            head += text + std::string(width - text.size(), ' ');
        // Cuts the padding after the last cell; for a row of blanks only, npos + 1 is 0 and the
        // line comes out empty.
        return head.substr(0, head.find_last_not_of(' ') + 1) + "\n";
    };
    std::vector<std::string> titles;
    for (const auto& action : settings::kActions)
        titles.emplace_back(action.title);
    // The 12 blanks match the length of "  Player 1  ", so titles stand over their keys as long as
    // player numbers have one digit.
    std::string text = OptionsUsageText() + "\nKeys, " +
                       (keysFrom.empty() ? std::string("with no settings file")
                                         : "from " + std::string(keysFrom)) +
                       ":\n" + row(std::string(12, ' '), titles);
    for (std::size_t player = 0; player < keys.size(); ++player) {
        std::vector<std::string> names;
        for (const auto& action : settings::kActions)
            names.push_back(KeyName(keys[player].*action.key));
        text += row("  Player " + std::to_string(player + 1) + "  ", names);
    }
    return text +
           "Escape leaves a battle; the menus are worked with the mouse.\n"
           "\n"
           "Keys, pads, volume and the display can be changed in the settings file,\n"
           "$XDG_CONFIG_HOME/spacebattle/settings.toml (~/.config/spacebattle/settings.toml),\n"
           "with spacebattle-setup; options given here go over the file.\n";
}

// --settings goes first, then the default path; with neither, the default-constructed settings
// supply the keys.
std::string HelpText(const Options& options) {
    std::filesystem::path file = options.settings;
    if (file.empty())
        file = settings::DefaultSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    // The keys the game would play with: a bad line keeps its default, as at start.
    const settings::LoadedSettings loaded =
        file.empty() ? settings::LoadedSettings{} : settings::LoadSettingsFile(file, false);
    // Stays empty when no file was found, which UsageText shows as "with no settings file".
    std::string from = loaded.found ? file.string() : std::string();
    if (!loaded.messages.empty()) from += " (it has bad lines; the game names them at start)";
    return UsageText(loaded.settings.keys, from);
}
