// spacebattle-replay SCRIPT [--state FILE] [--shots DIR] [--audio FILE]
// spacebattle-replay --print-buttons
#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "game/MenuButtons.h"
#include "replay/ReplayRunner.h"
#include "replay/WavFile.h"

namespace {

constexpr const char* kProgram = "spacebattle-replay: ";

int Usage() {
    std::cerr << "usage: spacebattle-replay SCRIPT [--state FILE] [--shots DIR] [--audio FILE]\n"
                 "       spacebattle-replay --print-buttons\n";
    return 2;
}

// One line a button, for scripts that find buttons by caption: screen, caption, left, top,
// width, height, centre x and y, in surface pixels.
int PrintButtons() {
    for (const TMenuButton& b : kMenuButtons)
        std::cout << GameScreenName(b.Screen) << ' ' << b.Caption << ' ' << b.Left << ' ' << b.Top
                  << ' ' << b.Width << ' ' << b.Height << ' ' << b.CentreX() << ' ' << b.CentreY()
                  << '\n';
    return std::cout.flush() ? 0 : 1;
}

// The whole script, or nothing with a message.
std::optional<std::string> ReadScript(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        std::cerr << kProgram << "cannot read " << path << ": it is a folder\n";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (file) text << file.rdbuf();
    if (!file || file.bad()) {
        std::cerr << kProgram << "cannot read " << path << ": " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    return text.str();
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> scriptPath, statePath, shotsDir, audioPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::optional<std::string>& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        if (arg == "--print-buttons" && argc == 2) {
            return PrintButtons();
        } else if (arg == "--state") {
            if (!value(statePath)) return Usage();
        } else if (arg == "--shots") {
            if (!value(shotsDir)) return Usage();
        } else if (arg == "--audio") {
            if (!value(audioPath)) return Usage();
        } else if (!scriptPath && !arg.starts_with("--")) {
            scriptPath = arg;
        } else {
            return Usage();
        }
    }
    if (!scriptPath) return Usage();

    const std::optional<std::string> text = ReadScript(*scriptPath);
    if (!text) return 2;
    std::vector<ReplayCommand> commands;
    try {
        std::istringstream script(*text);
        commands = ParseReplayScript(script);
    } catch (const ReplayScriptError& error) {
        std::cerr << *scriptPath << ":" << error.Line() << ": " << error.what() << "\n";
        return 2;
    }

    std::ofstream stateFile;
    ReplayOptions options;
    if (statePath) {
        stateFile.open(*statePath, std::ios::binary | std::ios::trunc);
        if (!stateFile) {
            std::cerr << kProgram << "cannot write " << *statePath << ": " << std::strerror(errno)
                      << "\n";
            return 2;
        }
        options.state = &stateFile;
        options.stateName = *statePath;
    }
    if (shotsDir) options.shots = *shotsDir;

    try {
        std::optional<WavWriter> audio;
        if (audioPath) {
            audio.emplace(*audioPath);
            options.audio = &*audio;
        }
        ReplayRunner runner(options);
        runner.Run(commands);
        if (audio) audio->Finish(runner.AudioSpec());
        if (statePath) {
            stateFile.close();
            if (!stateFile)
                throw std::runtime_error("cannot write " + *statePath + ": " +
                                         std::strerror(errno));
        }
    } catch (const ReplayError& error) {
        std::cerr << *scriptPath << ":" << error.Line() << ": " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << kProgram << error.what() << "\n";
        return 1;
    }
    return 0;
}
