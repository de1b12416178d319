#include "app/Options.h"

#include <array>
#include <vector>

namespace {

// Add an option by adding a row here and a field to Options; the usage follows the table.
const std::array<OptionRow<Options>, 4> kOptionTable{{
    {"--help", OptionValue::None, "", "show the options and the players' keys, and exit",
     [](Options& o, std::optional<std::string_view>) {
         o.help = true;
         return std::string();
     }},
    {"--version", OptionValue::None, "", "show the version and exit",
     [](Options& o, std::optional<std::string_view>) {
         o.version = true;
         return std::string();
     }},
    {"--window", OptionValue::None, "", "play in a window (Alt+Enter: full screen and back)",
     [](Options& o, std::optional<std::string_view>) {
         o.screen = ScreenRequest::Window;
         return std::string();
     }},
    {"--fullscreen", OptionValue::Required, "desktop",
     "full screen at the desktop's resolution, without a mode change",
     [](Options& o, std::optional<std::string_view> value) {
         if (value != "desktop") return std::string("the only value is 'desktop'");
         o.screen = ScreenRequest::Desktop;
         return std::string();
     }},
}};

} // namespace

std::span<const OptionRow<Options>> OptionTable() {
    return kOptionTable;
}

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    auto parsed = ParseArguments(OptionTable(), args);
    CommandLine line;
    line.options = parsed.values;
    if (!parsed.error.empty()) {
        line.action = CommandLineAction::Fail;
        line.error = parsed.error;
    } else if (line.options.help) {
        line.action = CommandLineAction::ShowHelp;
    } else if (line.options.version) {
        line.action = CommandLineAction::ShowVersion;
    }
    return line;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseCommandLine(args);
}
