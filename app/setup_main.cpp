// spacebattle-setup [--settings FILE]: the settings program, beside the game.
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "settings/SettingsFile.h"
#include "setup/SetupProgram.h"

namespace {

int Usage(std::ostream& out, int status) {
    out << "usage: spacebattle-setup [--settings FILE]\n"
           "Sets the keys, pads, sound, display, network and match of spacebattle, and saves\n"
           "them to the settings file (or FILE); Play saves and starts the game with them.\n";
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path file;
    for (int n = 1; n < argc; ++n) {
        const std::string_view arg = argv[n];
        if (arg == "--help" || arg == "-h") return Usage(std::cout, 0);
        if (arg == "--settings" && n + 1 < argc && argv[n + 1][0] != '\0') {
            file = argv[++n];
            continue;
        }
        if (arg == "--settings")
            std::cerr << "spacebattle-setup: --settings needs a FILE\n";
        else
            std::cerr << "spacebattle-setup: unknown option '" << arg << "'\n";
        return Usage(std::cerr, 2);
    }
    if (file.empty())
        file = settings::DefaultSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (file.empty()) {
        std::cerr
            << "spacebattle-setup: neither XDG_CONFIG_HOME nor HOME is set; give --settings FILE\n";
        return 2;
    }
    const setup::SetupOutcome outcome = setup::RunSetupWindow(file);
    if (outcome == setup::SetupOutcome::Quit) return 0;
    if (outcome == setup::SetupOutcome::Failed) return 1;
    const std::string error = setup::StartGame(file, outcome);
    if (error.empty()) return 0;
    std::cerr << "spacebattle-setup: " << error << "\n";
    return 1;
}
