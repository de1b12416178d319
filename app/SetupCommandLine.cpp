/*
 * Checks the setup program's arguments against one table of rows and builds its help from the same
 * table, so a row added there is both accepted and listed. Each row's function writes into the
 * SetupArguments and returns a message, empty for success. Nothing here prints or exits: the
 * values and the error go back to the caller together.
 */
#include "app/SetupCommandLine.h"

#include <array>

#include "app/Version.h"
#include "net/SessionFinder.h"

namespace {

const std::array<OptionRow<SetupArguments>, 2> kSetupRows{{
    {"--settings", OptionValue::Required, "FILE", "edit FILE instead of the usual settings file",
     [](SetupArguments& a, std::optional<std::string_view> file) {
         // Refused because an empty `settings` already stands for the usual file.
         if (file->empty()) return std::string("the file name is empty");
         a.settings = std::string(*file);
         return std::string();
     }},
    {"--find", OptionValue::Required, "ADDRESS[:PORT]",
     "the Network page looks for sessions there (the local network's broadcast if not given)",
     [](SetupArguments& a, std::optional<std::string_view> value) {
         const auto target = net::ParseFindTarget(*value);
         if (const auto* problem = std::get_if<std::string>(&target)) return *problem;
         // The text is kept, not the parsed address: the parse here serves as a check, and main
         // parses the text again for the window.
         a.find = std::string(*value);
         return std::string();
     }},
}};
const auto kSetupTable =
    JoinRows(InfoOptionRows<SetupArguments>("show the options and exit"), kSetupRows);

} // namespace

std::span<const OptionRow<SetupArguments>> SetupOptionTable() {
    return kSetupTable;
}

SetupCommandLine ParseSetupCommandLine(std::span<const std::string_view> args) {
    auto parsed = ParseArguments(SetupOptionTable(), args);
    return {parsed.values, parsed.error};
}

std::string SetupUsageText() {
    return "Usage: spacebattle-setup [OPTION]...\n"
           "Sets the keys, pads, sound, display, network and match of spacebattle, and saves\n"
           "them to the settings file (or FILE); Play saves and starts the game with them.\n"
           "\n"
           "Options:\n" +
           FormatOptionRows(SetupOptionTable());
}

std::string SetupVersionText() {
    return std::string("spacebattle-setup ") + SPACEBATTLE_VERSION;
}
