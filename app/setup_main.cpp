// spacebattle-setup [--settings FILE]: the settings program, beside the game.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "app/SetupCommandLine.h"
#include "net/SessionFinder.h"
#include "settings/SettingsFile.h"
#include "setup/SetupProgram.h"

// Settles the settings file and the search address, runs the window, and then either exits or
// starts the game, as the window's outcome says.
int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    const SetupCommandLine line = ParseSetupCommandLine(args);
    if (!line.error.empty()) {
        std::cerr << "spacebattle-setup: " << line.error << "\n\n" << SetupUsageText();
        return 2;
    }
    if (line.arguments.help || line.arguments.version) {
        // Help wins when both options are given.
        std::cout << (line.arguments.help ? SetupUsageText() : SetupVersionText() + "\n");
        return std::cout.flush() ? 0 : 1;
    }
    std::filesystem::path file = line.arguments.settings;
    if (file.empty())
        file = settings::DefaultSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (file.empty()) {
        std::cerr
            << "spacebattle-setup: neither XDG_CONFIG_HOME nor HOME is set; give --settings FILE\n";
        return 2;
    }
    const std::string findAt =
        line.arguments.find.empty() ? net::DefaultFindTarget() : line.arguments.find;
    // std::get throws if the parse gave a message instead of an address. Text from --find has
    // already passed this parser in its option row; the default target has to parse as well.
    const setup::SetupOutcome outcome =
        setup::RunSetupWindow(file, std::get<ENetAddress>(net::ParseFindTarget(findAt)));
    if (outcome == setup::SetupOutcome::Quit) return 0;
    if (outcome == setup::SetupOutcome::Failed) return 1;
    // Watching: the host the window kept, as Join takes it from the file.
    std::string watchAt;
    // The window returns just an outcome, so the host is read back from the file it saved. For
    // other outcomes watchAt stays empty.
    if (outcome == setup::SetupOutcome::Watch)
        watchAt = settings::LoadSettingsFile(file, false).settings.lastHost;
    const std::string error = setup::StartGame(file, outcome, watchAt);
    // An empty message means the game was started.
    if (error.empty()) return 0;
    std::cerr << "spacebattle-setup: " << error << "\n";
    return 1;
}
