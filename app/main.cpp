#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <variant>

#include "app/Options.h"
#include "app/Version.h"
#include "app/WindowIcon.h"
#include "game/GameForm.h"
#include "net/EnetPtr.h"
#include "net/JournalLines.h"
#include "net/NetworkGame.h"
#include "net/SessionFinder.h"
#include "platform/sdl/SdlDevices.h"
#include "platform/sdl/SdlRun.h"
#include "record/GameRecorder.h"
#include "settings/ApplySettings.h"
#include "settings/SettingsFile.h"
#include "sprites/ShipData.h"

namespace {

// The file named by --settings, or the usual one, which may be missing.
settings::LoadedSettings LoadSettings(const Options& options) {
    if (!options.settings.empty()) return settings::LoadSettingsFile(options.settings, true);
    const auto path =
        settings::DefaultSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (path.empty()) return {};
    return settings::LoadSettingsFile(path, false);
}

} // namespace

namespace {

// Before any window: on standard error, and in the error box for a player who started the
// game from a launcher and sees no terminal.
void ShowStartError(const std::string& message) {
    SdlErrorBox([] { return false; }).Show(message);
}

// --find: the sessions that answer within 2 s, one a line; no window, no sound.
int FindSessions(const Options& options) {
    const std::string where = options.findTarget.value_or(net::DefaultFindTarget());
    const auto target = net::ParseFindTarget(where);
    if (const auto* problem = std::get_if<std::string>(&target)) {
        std::cerr << "spacebattle: --find: " << *problem << "\n";
        return 2;
    }
    try {
        const net::EnetLibrary enet;
        net::SessionFinder finder(std::get<ENetAddress>(target));
        finder.Ask();
        finder.CollectUntil(std::chrono::steady_clock::now() + std::chrono::seconds(2));
        for (const net::FoundSession& found : finder.Sessions())
            std::cout << found.Line() << "\n";
        std::cout.flush();
        if (finder.Sessions().empty()) {
            std::cerr << "spacebattle: no session answered at " << where << " within 2 s\n";
            return 1;
        }
        return std::cout ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "spacebattle: --find: " << error.what() << "\n";
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Read the command line before anything opens a display or a sound device.
    const CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLineAction::ShowHelp:
        std::cout << HelpText(line.options);
        return 0;
    case CommandLineAction::ShowVersion:
        std::cout << VersionText() << "\n";
        return 0;
    case CommandLineAction::Find:
        return FindSessions(line.options);
    case CommandLineAction::Fail:
        std::cerr << "spacebattle: " << line.error << "\n\n" << OptionsUsageText();
        return 2;
    case CommandLineAction::Play:
        break;
    }
    const Options& options = line.options;
    // The desktop entry's StartupWMClass names this class. SDL would otherwise take the
    // executable's name, which a renamed copy or a wrapper changes; a user's own setting wins.
    setenv("SDL_VIDEO_X11_WMCLASS", SPACEBATTLE_WM_CLASS, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", SPACEBATTLE_WM_CLASS, 0);
    const settings::LoadedSettings loaded = LoadSettings(options);
    for (const std::string& message : loaded.messages)
        std::cerr << "spacebattle: " << message << "\n";
    // The file's keys as written, unless two actions share one: the classic keys then, so
    // that every player can play until the setup program mends the file.
    settings::Settings chosen = loaded.settings;
    chosen.keys = settings::PlayableKeys(chosen.keys);
    const BattleRules rules = ChosenRules(options, chosen);
    const auto sessionChoice = ChosenSession(options, chosen);
    if (const auto* problem = std::get_if<std::string>(&sessionChoice)) {
        std::cerr << "spacebattle: " << *problem << "\n\n" << UsageText();
        return 2;
    }
    const auto& sessionAsked = std::get<std::optional<SessionChoice>>(sessionChoice);
    ScreenOptions screen;
    screen.Start = ChosenScreen(options, chosen);
    screen.WindowWidth = chosen.windowWidth;
    screen.WindowHeight = chosen.windowHeight;
    screen.IconRgba = WindowIconRgba();
    screen.IconSize = kWindowIconSize;
    std::optional<GameRecorder> recorder;
    if (!options.record.empty()) {
        try {
            recorder.emplace(options.record);
            if (!rules.Plain()) recorder->HeadLine(RulesLine(rules));
        } catch (const std::exception& error) {
            std::cerr << "spacebattle: --record: " << error.what() << "\n";
            return 1;
        }
        // The keys go first, so that the recording replays the same anywhere.
        for (const std::string& head : settings::RecordingHead(chosen))
            recorder->Line(head);
    }
    std::unique_ptr<net::Session> session;
    if (sessionAsked) {
        net::SessionSettings settings;
        settings.seats = sessionAsked->players;
        settings.watch = sessionAsked->watch;
        settings.port = sessionAsked->port;
        settings.rollbackWindow = sessionAsked->rollback;
        settings.inputDelay = sessionAsked->inputDelay;
        settings.password = sessionAsked->password;
        settings.name = sessionAsked->name;
        try {
            if (sessionAsked->host) {
                session = net::Session::Host(settings);
            } else {
                settings.hostName = sessionAsked->hostName;
                session = net::Session::Join(settings);
                if (!session->WaitUntilJoined()) {
                    ShowStartError(session->Message());
                    return 1;
                }
            }
        } catch (const std::exception& error) {
            ShowStartError(error.what());
            return 1;
        }
    }
    // Made with the form and gone after it; the session says goodbye last.
    std::unique_ptr<net::NetworkGame> network;
    const int status = RunSdlApplication(
        [&](Host& host) {
            auto form = std::make_unique<TGameForm>(host);
            settings::BindKeys(chosen.keys, ShipData);
            settings::SetSound(chosen, form->DXSound, form->DXWaveList);
            form->Pads().SetSeatPlayers(settings::PadSeats(chosen));
            form->Rules = rules;
            if (session) {
                network = std::make_unique<net::NetworkGame>(*session, *form);
                if (recorder) {
                    // The battles replay on what every machine ran, the menus on this
                    // machine's input.
                    recorder->Note("recorded in a network session: its battles replay on the "
                                   "commands every machine ran");
                    recorder->Line(net::JournalLine(net::JournalEntry::Head()));
                    network->Journal = [&](const std::string& line) { recorder->Line(line); };
                }
            }
            return form;
        },
        screen, recorder ? &*recorder : nullptr);
    // How the session went back over wrong guesses, and how soon the players' keys acted.
    if (network && recorder) recorder->FinalNote("session " + network->RollbackFigures());
    network.reset();
    // The game played on when the recording failed; its end says so in the status.
    const bool recorded = !recorder || recorder->Finish();
    if (!recorded) std::cerr << "spacebattle: --record: " << options.record << " is incomplete\n";
    if (session && status == 0) {
        // A session that failed, or never played a battle, is no success for a launcher.
        session->Leave();
        std::string problem = session->Fault();
        if (problem.empty() && session->TicksRun() == 0)
            problem = "The session ended before any battle was played";
        if (!problem.empty()) {
            std::cerr << "spacebattle: " << problem << "\n";
            return 1;
        }
    }
    if (!recorded) return status == 0 ? 1 : status;
    return status;
}
