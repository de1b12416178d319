#pragma once
// spacebattle-replay's command line, read through the same option table parser as the game's.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/OptionParser.h"
#include "game/BattleRules.h"
#include "net/SessionAddress.h"

struct ReplayArguments {
    std::string script;
    std::optional<std::string> state, shots, audio, lastFrame, settings, journal;
    bool printButtons = false;
    bool help = false, version = false; // --help, --version: nothing else is done
    // A network session: host on a port (0 takes any free one) or join one.
    std::optional<std::uint16_t> hostPort;
    std::optional<net::HostAndPort> join;
    std::optional<net::HostAndPort> watchAt; // --watch: joins there, only to watch
    bool watch = false;
    std::uint8_t players = 0;                   // seat bits; 0 takes the session's defaults
    std::optional<std::string> password;        // --password WORD
    std::optional<std::string> name;            // hosting: the session's name for finders
    std::optional<std::uint16_t> discoveryPort; // hosting: where finders are answered; 0: not
    std::optional<int> peers;                   // hosting: machines in all before the first tick
    bool realtime = false;
    std::optional<int> syncTest; // ticks to go back after every battle tick
    // A script's own `rules` line takes over from these once it is reached.
    BattleRules rules;
    std::optional<std::uint16_t> roundSeconds; // --round-seconds, as given
    std::optional<int> rollback;               // --rollback; the game's default if not given
    std::optional<int> inputDelay;
};

struct ReplayCommandLine {
    ReplayArguments arguments;
    std::string error; // empty when the arguments are good
};

std::span<const OptionRow<ReplayArguments>> ReplayOptionTable();
ReplayCommandLine ParseReplayCommandLine(std::span<const std::string_view> args);
std::string ReplayUsageText();
// "spacebattle-replay 1.0.0"
std::string ReplayVersionText();
