// spacebattle-replay SCRIPT [OPTION]...: plays an input script through the game without a screen
// or real time. The options are in app/ReplayCommandLine.cpp, the script's lines in
// replay/ReplayScript.cpp.
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/ReplayCommandLine.h"
#include "game/BattleRules.h"
#include "game/GameForm.h"
#include "game/MenuButtons.h"
#include "net/Lockstep.h"
#include "platform/StopSignals.h"
#include "replay/ReplayRunner.h"
#include "replay/ReplayScript.h"
#include "replay/ScriptFile.h"
#include "replay/SessionDriver.h"
#include "replay/SyncTest.h"
#include "replay/WavFile.h"
#include "settings/ApplySettings.h"
#include "settings/SettingsFile.h"
#include "sprites/ShipData.h"

namespace {

constexpr const char* kProgram = "spacebattle-replay: ";

// Status 2 is also what main returns for a script it can't read or parse.
int Usage(const std::string& problem) {
    std::cerr << kProgram << problem << "\n\n" << ReplayUsageText();
    return 2;
}

// --help: the options and every line a script can hold, each line's help in a column of its
// own, wrapped at 80 characters.
int Help() {
    constexpr std::size_t kColumn = 26, kWidth = 80;
    std::cout << ReplayUsageText() << "\nScript lines (# starts a comment):\n";
    for (const ScriptLineForm& form : ScriptLineForms()) {
        std::string line = "  " + std::string(form.verb);
        if (!form.arguments.empty()) line += " " + std::string(form.arguments);
        // Two spaces must part a form from its help. A form of 24 characters, indent included,
        // still shares its line (24 + 2 = 26); one of 25 is printed alone, and its help starts on
        // the next line.
        if (line.size() + 2 > kColumn) {
            std::cout << line << "\n";
            line.clear();
        }
        line.resize(kColumn, ' ');
        std::istringstream words{std::string(form.help)};
        bool first = true;
        for (std::string word; words >> word; first = false) {
            // The 1 is the joining space: a line of 75 characters takes a word of 4 (75 + 1 + 4 =
            // 80) but not one of 5. A line's first word is exempt, so a word too wide for the
            // column is printed whole instead of leaving an empty line before it.
            if (!first && line.size() + 1 + word.size() > kWidth) {
                std::cout << line << "\n";
                line.assign(kColumn, ' ');
                // Keeps the joining space away from the word that opens the new line; the loop's
                // own step sets it back to false afterwards.
                first = true;
            }
            line += (first ? "" : " ") + word;
        }
        std::cout << line << "\n";
    }
    // Flushing before the test lets a failed write, such as to a full disk, show in the exit
    // status.
    return std::cout.flush() ? 0 : 1;
}

// One line a button, for scripts that find buttons by caption: screen, caption, left, top,
// width, height, centre x and y, in surface pixels.
int PrintButtons() {
    for (const MenuButtonEntry& b : kMenuButtons)
        std::cout << GameScreenName(b.Screen) << ' ' << b.Caption << ' ' << b.Left << ' ' << b.Top
                  << ' ' << b.Width << ' ' << b.Height << ' ' << b.CentreX() << ' ' << b.CentreY()
                  << '\n';
    return std::cout.flush() ? 0 : 1;
}

// The frame shown last as BMP, as the game writes it for SPACEBATTLE_LAST_FRAME.
void WriteLastFrame(const ReplayRunner& runner, const std::string& file) {
    const SDL_Surface* frame = runner.LastFrame();
    if (!frame) throw std::runtime_error("no frame was shown, so none is written to " + file);
    // The cast is there because SDL_SaveBMP takes a pointer to a non-const surface.
    if (SDL_SaveBMP(const_cast<SDL_Surface*>(frame), file.c_str()) != 0)
        throw std::runtime_error("cannot write " + file + ": " + SDL_GetError());
}

} // namespace

// Refuses bad arguments and a bad script first, opens the outputs next, then builds the runner and
// plays the script. What is left after the run is to finish the files and choose the exit status.
int main(int argc, char** argv) {
    // Skips the program's name. With an argc of 0 the min keeps the start from passing the end,
    // and the list is empty.
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    const ReplayCommandLine line = ParseReplayCommandLine(args);
    if (!line.error.empty()) return Usage(line.error);
    const ReplayArguments& a = line.arguments;
    if (a.help) return Help();
    if (a.version) {
        std::cout << ReplayVersionText() << std::endl;
        return std::cout ? 0 : 1;
    }
    if (a.printButtons) return PrintButtons();
    const std::string* scriptPath = &a.script;
    const std::optional<std::string>& statePath = a.state;
    const std::optional<std::string>& shotsDir = a.shots;
    const std::optional<std::string>& audioPath = a.audio;
    const std::optional<std::string>& lastFramePath = a.lastFrame;

    std::optional<SessionDriverSettings> network;
    // From here on, an engaged `network` is what marks a session run; the journal, the signal
    // check and the driver all test it.
    if (a.hostPort || a.join) {
        network.emplace();
        network->host = a.hostPort.has_value();
        network->realtime = a.realtime;
        // --join is read only when no host port was given, so a->join is known to hold a value in
        // the other branch.
        if (a.hostPort) {
            network->session.port = *a.hostPort;
        } else {
            network->session.hostName = a.join->host;
            network->session.port = a.join->port;
        }
        network->session.seats = a.players;
        network->session.watch = a.watch;
        network->session.rollbackWindow = a.rollback.value_or(0);
        network->session.inputDelay = a.inputDelay;
        network->session.password = a.password.value_or(std::string());
        if (a.name) network->session.name = *a.name;
        if (a.discoveryPort) network->session.discoveryPort = *a.discoveryPort;
        if (a.peers) network->peers = *a.peers;
    }

    std::string unreadable;
    // The script is read and parsed whole before the journal and state files are opened, since
    // opening them truncates: a mistyped script leaves the results of an earlier run as they were.
    const std::optional<std::string> text = ReadScriptFile(*scriptPath, unreadable);
    if (!text) {
        std::cerr << kProgram << unreadable << "\n";
        return 2;
    }
    std::vector<ReplayCommand> commands;
    try {
        std::istringstream script(*text);
        commands = ParseReplayScript(script);
    } catch (const ReplayScriptError& error) {
        std::cerr << *scriptPath << ":" << error.Line() << ": " << error.what() << "\n";
        return 2;
    }

    // Only a file named here: a replay plays the same on every machine. The script's own
    // `keys` lines go over the file's keys.
    settings::Settings chosen;
    // Without --settings, `chosen` keeps its defaults, and these are still applied to the form
    // below.
    if (a.settings) {
        const settings::LoadedSettings loaded = settings::LoadSettingsFile(*a.settings, true);
        for (const std::string& message : loaded.messages)
            std::cerr << kProgram << message << "\n";
        chosen = loaded.settings;
        chosen.keys = settings::PlayableKeys(chosen.keys); // as the game plays them
    }

    std::ofstream journalFile;
    if (a.journal) {
        // The file is created even without a session, but then nothing is written to it, as the
        // lines come through the session's journal callback.
        journalFile.open(*a.journal, std::ios::binary | std::ios::trunc);
        if (!journalFile) {
            std::cerr << kProgram << "cannot write " << *a.journal << ": " << std::strerror(errno)
                      << "\n";
            return 2;
        }
        if (network)
            network->journal = [&journalFile](const std::string& line) {
                journalFile << line << '\n';
            };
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
        // The options hold a bare pointer, so stateFile is declared outside the try block, where
        // it outlives the runner.
        options.state = &stateFile;
        options.stateName = *statePath;
    }
    if (shotsDir) options.shots = *shotsDir;

    // Ctrl-C ends the run at the next frame period, with the files written and the session left.
    const StopSignals stop;
    if (network) network->interrupted = [&stop] { return stop.Received() != 0; };
    std::unique_ptr<SessionDriver> driver;
    std::unique_ptr<SyncTest> syncTest;
    // Captures the two pointers by reference because both are still empty here and are filled in
    // once the form exists. Returning false ends the run. The sync fault and the signal are looked
    // at before WaitForTick, so that a run already due to end doesn't first wait for a tick of the
    // session.
    options.beforePeriod = [&driver, &stop, &syncTest] {
        if (syncTest && syncTest->Fault()) return false;
        return stop.Received() == 0 && (!driver || driver->WaitForTick());
    };
    try {
        // Declared before the runner, which is given a pointer to it, and so destroyed after it.
        std::optional<WavWriter> audio;
        if (audioPath) {
            audio.emplace(*audioPath);
            options.audio = &*audio;
        }
        ReplayRunner runner(options);
        settings::BindKeys(chosen.keys, ShipData);
        settings::SetSound(chosen, runner.Form().DXSound, runner.Form().DXWaveList);
        runner.Form().Pads().SetSeatPlayers(settings::PadSeats(chosen));
        runner.Form().Rules = a.rules;
        if (a.syncTest)
            syncTest = std::make_unique<SyncTest>(runner.Form(), std::vector<int>{*a.syncTest},
                                                  SyncTest::Take::EveryDepth,
                                                  [&runner] { return runner.Ticks() + 1; });
        // Lets go of the form before the runner goes.
        struct SyncTestEnd {
            // The pointer it resets lives outside the try block, for beforePeriod to refer to, and
            // would otherwise outlast the runner and its form. A destructor does this on the early
            // returns and on exceptions too.
            std::unique_ptr<SyncTest>& test;
            ~SyncTestEnd() { test.reset(); }
        } syncTestEnd{syncTest};
        // The session lets go of the form before the form goes.
        struct DriverEnd {
            std::unique_ptr<SessionDriver>& driver;
            // Locals are destroyed in reverse order, so the driver goes first, then the sync test,
            // the runner and the audio writer. Keep these declarations in this order.
            ~DriverEnd() { driver.reset(); }
        } driverEnd{driver};
        if (network) {
            driver = std::make_unique<SessionDriver>(*network, runner.Form());
            // Printed before the run and flushed by endl, so that a program reading this output
            // through a pipe learns the port while the session can still be joined.
            if (network->host) std::cout << "port " << driver->Port() << std::endl;
        }
        runner.Run(commands);
        if (audio) audio->Finish(runner.AudioSpec());
        if (lastFramePath) WriteLastFrame(runner, *lastFramePath);
        if (statePath) {
            // Closing writes out what is still buffered, so a failure at the very end of the file
            // is caught here and ends in status 1 instead of passing unseen.
            stateFile.close();
            if (!stateFile)
                throw std::runtime_error("cannot write " + *statePath + ": " +
                                         std::strerror(errno));
        }
        if (const RecordedSession* recorded = runner.Session())
            std::cerr << kProgram << "a session's recording: " << recorded->BattleTicks()
                      << " battle ticks, " << recorded->DigestsChecked()
                      << " shared digests as recorded\n";
        // The order of these checks ranks the statuses: a sync fault gives 4 even if a signal came
        // as well, and a signal hides a session problem, which gives 3.
        if (syncTest) {
            if (const auto& fault = syncTest->Fault()) {
                std::cerr << kProgram << "sync test: " << *fault << "\n";
                return 4;
            }
            std::cerr << kProgram << "sync test: " << syncTest->Rollbacks() << " rollbacks, "
                      << syncTest->Reruns() << " ticks run again, all as first run\n";
        }
        if (stop.Received() != 0) {
            std::cerr << kProgram << "stopped by a signal\n";
            // The shell's convention for a run ended by a signal: SIGINT, number 2, gives 130. The
            // audio, last frame and state files asked for have been finished by now.
            return 128 + stop.Received();
        }
        if (driver) {
            std::cerr << "spacebattle-replay: session " << driver->Figures() << "\n";
            if (!driver->Problem().empty()) {
                std::cerr << "spacebattle-replay: " << driver->Problem() << "\n";
                return 3;
            }
        }
    } catch (const ReplayError& error) {
        // Points at the script line that failed, in the same path:line: form as the parse errors
        // above. Those return 2, as nothing had run yet; failures inside this block return 1.
        std::cerr << *scriptPath << ":" << error.Line() << ": " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << kProgram << error.what() << "\n";
        return 1;
    }
    return 0;
}
