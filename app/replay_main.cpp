// spacebattle-replay SCRIPT [--state FILE] [--shots DIR] [--audio FILE] [--last-frame FILE]
//                    [--host PORT [--peers N] | --join HOST[:PORT]] [--players LIST] [--realtime]
//                    [--match N] [--pilots LIST]
// spacebattle-replay --print-buttons
#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <variant>

#include "game/BattleRules.h"
#include "game/GameForm.h"
#include "game/MenuButtons.h"
#include "net/SessionAddress.h"
#include "replay/ReplayRunner.h"
#include "replay/SessionDriver.h"
#include "replay/WavFile.h"

namespace {

constexpr const char* kProgram = "spacebattle-replay: ";

int Usage() {
    std::cerr << "usage: spacebattle-replay SCRIPT [--state FILE] [--shots DIR] [--audio FILE]\n"
                 "       [--last-frame FILE.bmp]\n"
                 "       [--host PORT [--peers N] | --join HOST[:PORT]] [--players LIST] "
                 "[--realtime]\n"
                 "       [--match N] [--pilots LIST]\n"
                 "       spacebattle-replay --print-buttons\n";
    return 2;
}

int Refuse(const std::string& problem) {
    std::cerr << kProgram << problem << "\n";
    return 2;
}

template <class T>
bool Take(const std::variant<T, std::string>& parsed, T& target, std::string& problem) {
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        problem = *error;
        return false;
    }
    target = std::get<T>(parsed);
    return true;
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

// The frame shown last as BMP, as the game writes it for SPACEBATTLE_LAST_FRAME.
void WriteLastFrame(const ReplayRunner& runner, const std::string& file) {
    const SDL_Surface* frame = runner.LastFrame();
    if (!frame) throw std::runtime_error("no frame was shown, so none is written to " + file);
    if (SDL_SaveBMP(const_cast<SDL_Surface*>(frame), file.c_str()) != 0)
        throw std::runtime_error("cannot write " + file + ": " + SDL_GetError());
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> scriptPath, statePath, shotsDir, audioPath, lastFramePath;
    std::optional<std::string> hostPort, joinAddress, peers, players, match, pilots;
    bool realtime = false;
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
        } else if (arg == "--host") {
            if (!value(hostPort)) return Usage();
        } else if (arg == "--join") {
            if (!value(joinAddress)) return Usage();
        } else if (arg == "--peers") {
            if (!value(peers)) return Usage();
        } else if (arg == "--players") {
            if (!value(players)) return Usage();
        } else if (arg == "--match") {
            if (!value(match)) return Usage();
        } else if (arg == "--pilots") {
            if (!value(pilots)) return Usage();
        } else if (arg == "--realtime") {
            realtime = true;
        } else if (arg == "--last-frame") {
            if (!value(lastFramePath)) return Usage();
        } else if (!scriptPath && !arg.starts_with("--")) {
            scriptPath = arg;
        } else {
            return Usage();
        }
    }
    if (!scriptPath) return Usage();

    std::optional<SessionDriverSettings> network;
    std::string problem;
    // A script's own `rules` line takes over from these once it is reached.
    BattleRules rules;
    if (match && !Take(ParseRoundsToWin(*match), rules.RoundsToWin, problem))
        return Refuse("--match: " + problem);
    if (pilots && !Take(ParsePilots(*pilots), rules.Seats, problem))
        return Refuse("--pilots: " + problem);
    if (!rules.Plain() && (hostPort || joinAddress))
        return Refuse("--match and --pilots are for a game on one machine, not yet a session");
    if (hostPort && joinAddress) return Refuse("--host and --join exclude each other");
    if (!hostPort && !joinAddress && (peers || players || realtime))
        return Refuse("--peers, --players and --realtime need --host or --join");
    if (peers && !hostPort) return Refuse("--peers needs --host");
    if (hostPort || joinAddress) {
        network.emplace();
        network->host = hostPort.has_value();
        network->realtime = realtime;
        if (hostPort) {
            // 0 takes any free port, which is then printed; tests use it.
            if (*hostPort == "0")
                network->session.port = 0;
            else if (!Take(net::ParsePort(*hostPort), network->session.port, problem))
                return Refuse("--host: " + problem);
        } else {
            net::HostAndPort where;
            if (!Take(net::ParseHostAndPort(*joinAddress), where, problem))
                return Refuse("--join: " + problem);
            network->session.hostName = where.host;
            network->session.port = where.port;
        }
        if (players && !Take(net::ParsePlayers(*players), network->session.seats, problem))
            return Refuse("--players: " + problem);
        if (peers) {
            const auto count = net::ParsePort(*peers);
            if (!std::holds_alternative<std::uint16_t>(count) || std::get<std::uint16_t>(count) > 4)
                return Refuse("--peers: '" + *peers + "' is not a number of machines from 1 to 4");
            network->peers = std::get<std::uint16_t>(count);
        }
    }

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

    std::unique_ptr<SessionDriver> driver;
    options.beforePeriod = [&driver] { return !driver || driver->WaitForTick(); };
    try {
        std::optional<WavWriter> audio;
        if (audioPath) {
            audio.emplace(*audioPath);
            options.audio = &*audio;
        }
        ReplayRunner runner(options);
        runner.Form().Rules = rules;
        // The session lets go of the form before the form goes.
        struct DriverEnd {
            std::unique_ptr<SessionDriver>& driver;
            ~DriverEnd() { driver.reset(); }
        } driverEnd{driver};
        if (network) {
            driver = std::make_unique<SessionDriver>(*network, runner.Form());
            if (network->host) std::cout << "port " << driver->Port() << std::endl;
        }
        runner.Run(commands);
        if (audio) audio->Finish(runner.AudioSpec());
        if (lastFramePath) WriteLastFrame(runner, *lastFramePath);
        if (statePath) {
            stateFile.close();
            if (!stateFile)
                throw std::runtime_error("cannot write " + *statePath + ": " +
                                         std::strerror(errno));
        }
        if (driver) {
            std::cerr << "spacebattle-replay: session " << driver->Figures() << "\n";
            if (!driver->Problem().empty()) {
                std::cerr << "spacebattle-replay: " << driver->Problem() << "\n";
                return 3;
            }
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
