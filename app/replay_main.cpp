// spacebattle-replay SCRIPT [--state FILE] [--shots DIR] [--audio FILE]
#include <SDL.h>

#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "replay/ReplayRunner.h"
#include "replay/WavFile.h"

namespace {

int Usage() {
    std::cerr << "usage: spacebattle-replay SCRIPT [--state FILE] [--shots DIR] [--audio FILE]\n";
    return 2;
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
        if (arg == "--state") {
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

    std::ifstream scriptFile(*scriptPath);
    if (!scriptFile) {
        std::cerr << "spacebattle-replay: cannot read " << *scriptPath << "\n";
        return 2;
    }
    std::vector<ReplayCommand> commands;
    try {
        commands = ParseReplayScript(scriptFile);
    } catch (const ReplayScriptError& error) {
        std::cerr << *scriptPath << ":" << error.Line() << ": " << error.what() << "\n";
        return 2;
    }

    std::ofstream stateFile;
    ReplayOptions options;
    if (statePath) {
        stateFile.open(*statePath, std::ios::binary | std::ios::trunc);
        if (!stateFile) {
            std::cerr << "spacebattle-replay: cannot write " << *statePath << "\n";
            return 2;
        }
        options.state = &stateFile;
    }
    if (shotsDir) options.shots = *shotsDir;
    options.recordAudio = audioPath.has_value();

    try {
        ReplayRunner runner(options);
        runner.Run(commands);
        if (audioPath) WriteWav(*audioPath, runner.AudioSpec(), runner.Audio());
    } catch (const std::exception& error) {
        std::cerr << "spacebattle-replay: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
