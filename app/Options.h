#pragma once
// The game's command line: what was asked for, as plain values main() hands on.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/OptionParser.h"
#include "game/BattleRules.h"
#include "net/SessionAddress.h"
#include "platform/ScreenOptions.h"
#include "settings/Settings.h"

// How the screen is taken: the default full screen with a mode change, a window (--window), or
// full screen at the desktop's resolution (--fullscreen=desktop).
enum class ScreenRequest { ModeChange, Window, Desktop };

struct Options {
    bool help = false;
    bool version = false;
    std::string record;   // --record FILE: the game is written there as a replay script
    std::string settings; // --settings FILE: read instead of the usual settings file
    ScreenRequest screen = ScreenRequest::ModeChange;
    // A network session: host one (on PORT when given), or join one (HOST[:PORT] when given);
    // what is not given comes from the settings file (ChosenSession).
    bool host = false;
    std::optional<std::uint16_t> hostPort;
    bool join = false;
    std::optional<net::HostAndPort> joinAddress; // port 0 when HOST comes alone
    std::uint8_t players = 0;                    // seat bits; 0: not given
    // --watch HOST[:PORT]: join that session only to watch (then `join` is set too).
    std::optional<net::HostAndPort> watchAt;
    bool watch = false;
    std::optional<std::string> password; // --password WORD, over the settings file's
    std::optional<std::string> name;     // --name: the hosted session's name
    // --find [ADDRESS[:PORT]]: list the sessions that answer there, and exit.
    bool find = false;
    std::optional<std::string> findTarget;
    // --match N and --pilots LIST: the battle's rules; plain without them.
    BattleRules rules;
    // --round-seconds N: a match's round time limit, over the settings file's.
    std::optional<std::uint16_t> roundSeconds;
    // --rollback N and --input-delay N: how the session runs ahead of the others' commands.
    std::optional<int> rollback;
    std::optional<int> inputDelay;
    // Options added to the table in Options.cpp keep their values here.
};

// What main() should do after reading the command line.
enum class CommandLineAction { Play, ShowHelp, ShowVersion, Find, Fail };

struct CommandLine {
    CommandLineAction action = CommandLineAction::Play;
    Options options;
    std::string error; // set when action is Fail
};

std::span<const OptionRow<Options>> OptionTable();

// args are the arguments after the program's name.
CommandLine ParseCommandLine(std::span<const std::string_view> args);
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage line and the options, as shown after a bad command line.
std::string OptionsUsageText();
// The usage, options and the players' keys: `keys`, read from `keysFrom` (empty: no settings
// file).
std::string UsageText(const settings::KeyTable& keys = settings::ClassicKeys(),
                      std::string_view keysFrom = {});
// What --help prints: the usage with the keys of the settings file the game would read.
std::string HelpText(const Options& options);
// "spacebattle 1.0.0"
std::string VersionText();

// How the screen is taken: --window and --fullscreen go over the settings file's display.
ScreenStart ChosenScreen(const Options& options, const settings::Settings& chosen);
// A network session to host or join: the command line's port, host and players, else the
// settings file's. `host` false is joining.
struct SessionChoice {
    bool host = false;
    std::string hostName; // joining
    std::uint16_t port = 0;
    std::uint8_t players = 0; // 0 takes the session's defaults
    int rollback = 0;         // ticks it may run on guesses; 0: lockstep
    std::optional<int> inputDelay;
    std::string password; // hosting: the word asked; joining: the word given; empty: none
    std::string name;     // hosting: empty takes the machine's name
    bool watch = false;   // joining only to watch
};
// Nothing for a game on its own; an error message when --join names no host and neither does
// the file.
std::variant<std::optional<SessionChoice>, std::string>
ChosenSession(const Options& options, const settings::Settings& chosen);
// The battles' rules: --match, --round-seconds and --pilots over the settings file's match and
// pilots (a match's rounds last 90 s at most unless either says otherwise). A joiner has none:
// it plays by the rules the host sends with each battle.
BattleRules ChosenRules(const Options& options, const settings::Settings& chosen);
