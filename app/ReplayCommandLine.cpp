/*
 * Reads the replay program's arguments into ReplayArguments and builds its usage and version
 * texts. Rows check and store one value each through the shared ParseArguments;
 * ParseReplayCommandLine then checks how the options combine and picks the script out of the words
 * that are no option. The optional fields matter for these checks: presence shows that an option
 * was given, even when its value is 0. The first problem found ends up in the result's error, and
 * the caller must look at it before using the arguments.
 */
#include "app/ReplayCommandLine.h"

#include <array>
#include <vector>

#include "app/RollbackOptionRows.h"
#include "app/RuleOptionRows.h"
#include "app/SessionOptionRules.h"
#include "app/Version.h"

namespace {

// For Required rows only, as it dereferences the value without a test. "--state=" arrives as a
// present but empty value and is refused, so a set target holds at least one character. An empty
// return means success.
std::string StoreText(std::optional<std::string>& target, std::optional<std::string_view> value) {
    if (value->empty()) return "the value is empty";
    target = std::string(*value);
    return {};
}

// The row's help and its error message spell this limit out as 16, so all three have to change
// together.
constexpr long kSyncTestDeepest = 16;

// Stops the build when the constant changes, because the help text below holds the number as plain
// text.
static_assert(net::kDiscoveryPort == 7494, "--discovery-port's help names it");

// The order here is the order in the usage. Rows marked Required use v without testing it; turning
// one into Optional means its function must handle a missing value first.
const std::array<OptionRow<ReplayArguments>, 18> kRunAndSessionRows{{
    {"--state", OptionValue::Required, "FILE", "write one JSON line of state per tick to FILE",
     [](ReplayArguments& a, std::optional<std::string_view> v) { return StoreText(a.state, v); }},
    {"--journal", OptionValue::Required, "FILE",
     "in a session, write each confirmed battle tick's commands and shared digest to FILE",
     [](ReplayArguments& a, std::optional<std::string_view> v) { return StoreText(a.journal, v); }},
    {"--shots", OptionValue::Required, "DIR", "write the frames the script asks for to DIR",
     [](ReplayArguments& a, std::optional<std::string_view> v) { return StoreText(a.shots, v); }},
    {"--audio", OptionValue::Required, "FILE", "write the mixed sound to FILE as WAV",
     [](ReplayArguments& a, std::optional<std::string_view> v) { return StoreText(a.audio, v); }},
    {"--last-frame", OptionValue::Required, "FILE.bmp", "write the frame shown last as BMP",
     [](ReplayArguments& a, std::optional<std::string_view> v) {
         return StoreText(a.lastFrame, v);
     }},
    {"--settings", OptionValue::Required, "FILE",
     "play with the keys and pads of this settings file (no file: the classic keys)",
     [](ReplayArguments& a, std::optional<std::string_view> v) {
         return StoreText(a.settings, v);
     }},
    {"--print-buttons", OptionValue::None, "", "list the menu buttons and exit",
     [](ReplayArguments& a, std::optional<std::string_view>) {
         a.printButtons = true;
         return std::string();
     }},
    {"--host", OptionValue::Required, "PORT",
     "take the script into a session hosted on UDP PORT (0: any free port, printed)",
     [](ReplayArguments& a, std::optional<std::string_view> v) {
         // Zero is caught as text before net::ParsePort sees it. The field then holds 0 rather
         // than nothing, so the checks below still count it as hosting.
         if (*v == "0") {
             a.hostPort = 0;
             return std::string();
         }
         const auto port = net::ParsePort(*v);
         if (const auto* problem = std::get_if<std::string>(&port)) return *problem;
         a.hostPort = std::get<std::uint16_t>(port);
         return std::string();
     }},
    {"--join", OptionValue::Required, "HOST[:PORT]", "take the script into the session there",
     [](ReplayArguments& a, std::optional<std::string_view> v) {
         const auto where = net::ParseHostAndPort(*v);
         if (const auto* problem = std::get_if<std::string>(&where)) return *problem;
         // The port is kept just as parsed; unlike in the game's table, no 0 is put in to mark a
         // missing one.
         a.join = std::get<net::HostAndPort>(where);
         return std::string();
     }},
    {"--watch", OptionValue::Required, "HOST[:PORT]",
     "take the script into the session there only to watch, with no players",
     [](ReplayArguments& a, std::optional<std::string_view> v) {
         const auto where = net::ParseHostAndPort(*v);
         if (const auto* problem = std::get_if<std::string>(&where)) return *problem;
         // Only noted here. ParseReplayCommandLine copies it into join once all arguments are
         // read, so the order of --watch and --join on the line makes no difference.
         a.watchAt = std::get<net::HostAndPort>(where);
         return std::string();
     }},
    {"--players", OptionValue::Required, "LIST", "the players this machine drives, e.g. 2,4",
     [](ReplayArguments& a, std::optional<std::string_view> v) {
         const auto seats = net::ParsePlayers(*v);
         if (const auto* problem = std::get_if<std::string>(&seats)) return *problem;
         a.players = std::get<std::uint8_t>(seats);
         return std::string();
     }},
    {"--password", OptionValue::Required, "WORD",
     "hosting: let in only machines that give WORD; joining: the host's WORD",
     [](ReplayArguments& a, std::optional<std::string_view> v) {
         if (auto problem = PasswordProblem(*v); !problem.empty()) return problem;
         a.password = std::string(*v);
         return std::string();
     }},
    {"--name", OptionValue::Required, "NAME",
     "hosting: the session's name that spacebattle --find shows (the machine's name if not "
     "given)",
     [](ReplayArguments& a, std::optional<std::string_view> v) {
         return StoreSessionName(a.name, *v);
     }},
    {"--discovery-port", OptionValue::Required, "PORT",
     "hosting: answer spacebattle --find on UDP PORT (0: not at all; 7494 if not given)",
     [](ReplayArguments& a, std::optional<std::string_view> v) {
         // A stored 0 turns answering off, while an unset field means the option was not given;
         // the two must stay apart.
         if (*v == "0") {
             a.discoveryPort = 0;
             return std::string();
         }
         const auto port = net::ParsePort(*v);
         if (const auto* problem = std::get_if<std::string>(&port)) return *problem;
         a.discoveryPort = std::get<std::uint16_t>(port);
         return std::string();
     }},
    {"--peers", OptionValue::Required, "N", "hosting: wait for N machines in all (1 to 4)",
     [](ReplayArguments& a, std::optional<std::string_view> v) {
         // The whole text must be a number in range: "4" passes, while "5", "3x" and an empty
         // value are all refused. The cast below therefore cannot lose anything.
         const auto count = ParseNumberInRange(*v, 1, 4);
         if (!count) return "'" + std::string(*v) + "' is not a number of machines from 1 to 4";
         a.peers = int(*count);
         return std::string();
     }},
    {"--realtime", OptionValue::None, "", "in a session, keep to 60 ticks a second",
     [](ReplayArguments& a, std::optional<std::string_view>) {
         a.realtime = true;
         return std::string();
     }},
    {"--sync-test", OptionValue::Required, "N",
     "after every battle tick, go back N ticks (1 to 16) and run them again; stop with status 4 "
     "at the first tick that plays differently",
     [](ReplayArguments& a, std::optional<std::string_view> v) {
         // Both ends are allowed, so 1 and 16 pass and 0 and 17 do not.
         const auto depth = ParseNumberInRange(*v, 1, kSyncTestDeepest);
         if (!depth) return "'" + std::string(*v) + "' is not a number of ticks from 1 to 16";
         a.syncTest = int(*depth);
         return std::string();
     }},
}};
// Copies the rows into one constant table that parsing and the usage text share, so an option
// added above shows up in both.
const auto kReplayTable =
    JoinRows(JoinRows(JoinRows(InfoOptionRows<ReplayArguments>(
                                   "show the options and the script's lines, and exit"),
                               kRunAndSessionRows),
                      RollbackOptionRows<ReplayArguments>()),
             RuleOptionRows<ReplayArguments>());

} // namespace

std::span<const OptionRow<ReplayArguments>> ReplayOptionTable() {
    return kReplayTable;
}

ReplayCommandLine ParseReplayCommandLine(std::span<const std::string_view> args) {
    std::vector<std::string_view> positional;
    // With a positional list given, words without a leading '-' are collected instead of refused.
    // A Required option takes its value first: "--state out.json game.txt" leaves just "game.txt"
    // in the list.
    auto parsed = ParseArguments(ReplayOptionTable(), args, &positional);
    ReplayCommandLine line;
    line.arguments = parsed.values;
    // Both names refer into the result, so every change below lands in what is returned.
    ReplayArguments& a = line.arguments;
    std::string& error = line.error;
    error = parsed.error;
    // WatchProblem needs join as the user gave it, so it is asked before watchAt is copied there.
    if (error.empty() && a.watchAt) {
        error = WatchProblem(a.hostPort.has_value(), a.join.has_value(), a.players != 0);
        a.join = a.watchAt;
        a.watch = true;
    }
    // Taken after the copy above, so watching counts as a session too. The optionals are tested
    // for presence, and a host port of 0 still counts.
    const bool network = a.hostPort || a.join;
    // Leaves before the script is required, so --help works alone. Unknown options, bad values and
    // --watch conflicts have already been found and are still reported.
    if (error.empty() && (a.help || a.version)) return line;
    // Asked before the default round limit is filled in below, so it judges only what the command
    // line gave.
    if (error.empty())
        error = SessionOptionProblem(a.hostPort.has_value(), a.join.has_value(), a.players != 0,
                                     !a.rules.Plain() || a.roundSeconds);
    // As in the game: a match's rounds have the default limit unless told otherwise.
    if (a.rules.IsMatch())
        a.rules.RoundSeconds = a.roundSeconds.value_or(BattleRules::kDefaultRoundSeconds);
    if (error.empty())
        error = PasswordWithoutSession(a.hostPort.has_value(), a.join.has_value(),
                                       a.password.has_value());
    if (error.empty() && a.peers && !a.hostPort) error = "--peers needs --host";
    if (error.empty() && a.name && !a.hostPort) error = "--name needs --host";
    // Presence counts here as well: "--discovery-port=0" without --host is refused although it
    // asks for no answering.
    if (error.empty() && a.discoveryPort && !a.hostPort) error = "--discovery-port needs --host";
    if (error.empty() && a.realtime && !network) error = "--realtime needs --host or --join";
    // Counts the raw arguments, so any companion is refused, be it a script, another option or a
    // second --print-buttons.
    if (error.empty() && a.printButtons && args.size() != 1) error = "--print-buttons goes alone";
    // Exactly one script is needed. For "a.txt b.txt" the message names 'b.txt', the first word
    // too many. With --print-buttons the script stays empty.
    if (error.empty() && !a.printButtons) {
        if (positional.empty())
            error = "no script named";
        else if (positional.size() > 1)
            error = "unexpected argument '" + std::string(positional[1]) + "'";
        else
            a.script = std::string(positional[0]);
    }
    return line;
}

std::string ReplayUsageText() {
    std::string text = "Usage: spacebattle-replay SCRIPT [OPTION]...\n"
                       "       spacebattle-replay --print-buttons\n"
                       "Plays a script through the game without a screen or real time.\n\n"
                       "Options:\n";
    // The option lines come from the table; only the heading above is written by hand.
    return text + FormatOptionRows(ReplayOptionTable());
}

std::string ReplayVersionText() {
    // The left side is made a std::string so that + joins text, which it cannot do for two plain
    // character pointers.
    return std::string("spacebattle-replay ") + SPACEBATTLE_VERSION;
}
