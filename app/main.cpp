#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "app/Options.h"
#include "app/Version.h"
#include "game/GameForm.h"
#include "net/NetworkGame.h"
#include "platform/sdl/SdlRun.h"
#include "record/GameRecorder.h"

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
    const Options& options = line.options;
    // The desktop entry's StartupWMClass names this class. SDL would otherwise take the
    // executable's name, which a renamed copy or a wrapper changes; a user's own setting wins.
    setenv("SDL_VIDEO_X11_WMCLASS", SPACEBATTLE_WM_CLASS, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", SPACEBATTLE_WM_CLASS, 0);
    ScreenOptions screen;
    if (options.screen == ScreenRequest::Window) screen.Start = ScreenStart::Window;
    if (options.screen == ScreenRequest::Desktop) screen.Start = ScreenStart::Desktop;
    std::optional<GameRecorder> recorder;
    if (!options.record.empty()) {
        try {
            recorder.emplace(options.record);
            if (!options.rules.Plain()) recorder->HeadLine(RulesLine(options.rules));
        } catch (const std::exception& error) {
            std::cerr << "spacebattle: --record: " << error.what() << "\n";
            return 1;
        }
    }
    std::unique_ptr<net::Session> session;
    if (options.hostPort || options.join) {
        net::SessionSettings settings;
        settings.seats = options.players;
        try {
            if (options.hostPort) {
                settings.port = *options.hostPort;
                session = net::Session::Host(settings);
            } else {
                settings.hostName = options.join->host;
                settings.port = options.join->port;
                session = net::Session::Join(settings);
                if (!session->WaitUntilJoined()) {
                    std::cerr << "spacebattle: " << session->Message() << "\n";
                    return 1;
                }
            }
        } catch (const std::exception& error) {
            std::cerr << "spacebattle: " << error.what() << "\n";
            return 1;
        }
    }
    // Made with the form and gone after it; the session says goodbye last.
    std::unique_ptr<net::NetworkGame> network;
    return RunSdlApplication(
        [&](Host& host) {
            auto form = std::make_unique<TGameForm>(host);
            form->Rules = options.rules;
            if (session) {
                network = std::make_unique<net::NetworkGame>(*session, *form);
                if (recorder) {
                    // Only this machine's input plays back; the journal lines show the
                    // session's commands and digests beside it.
                    recorder->Note("recorded in a network session: the lines below replay this "
                                   "machine's input alone");
                    network->Journal = [&](const std::string& line) { recorder->Note(line); };
                }
            }
            return form;
        },
        screen, recorder ? &*recorder : nullptr);
}
