#include <iostream>
#include <memory>

#include "app/Options.h"
#include "game/GameForm.h"
#include "platform/sdl/SdlRun.h"

int main(int argc, char** argv) {
    // Read the command line before anything opens a display or a sound device.
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLineAction::ShowHelp:
        std::cout << UsageText();
        return 0;
    case CommandLineAction::ShowVersion:
        std::cout << VersionText() << "\n";
        return 0;
    case CommandLineAction::Fail:
        std::cerr << "spacebattle: " << line.error << "\n\n" << UsageText();
        return 2;
    case CommandLineAction::Play:
        break;
    }
    [[maybe_unused]] const Options& options = line.options;
    return RunSdlApplication([](Host& host) { return std::make_unique<TGameForm>(host); });
}
