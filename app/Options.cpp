/*
 * Turns the game's command line into an Options value and an action for the caller, then merges
 * those options with the settings file. Table rows store single values as ParseArguments meets
 * them, and ParseCommandLine afterwards checks the combinations no single row can see. The Chosen
 * functions run later, on the Options it returns and on loaded settings: a field left unset means
 * "not given" and lets the file's value through. Both tables are constants and the functions keep
 * no state between calls.
 */
#include "app/Options.h"

#include <algorithm>

#include "app/RollbackOptionRows.h"
#include "app/RuleOptionRows.h"
#include "app/SessionOptionRules.h"
#include "net/SessionFinder.h"

#include <array>
#include <vector>

namespace {

// Add an option by adding a row here and a field to Options; the usage follows the table.
const std::array<OptionRow<Options>, 11> kSessionAndScreenRows{{
    {"--window", OptionValue::None, "", "play in a window (Alt+Enter: full screen and back)",
     [](Options& o, std::optional<std::string_view>) {
         o.screen = ScreenRequest::Window;
         return std::string();
     }},
    {"--fullscreen", OptionValue::Required, "desktop",
     "full screen at the desktop's resolution, without a mode change",
     [](Options& o, std::optional<std::string_view> value) {
         if (value != "desktop") return std::string("the only value is 'desktop'");
         o.screen = ScreenRequest::Desktop;
         return std::string();
     }},
    {"--record", OptionValue::Required, "FILE",
     "write the game as played to FILE, for spacebattle-replay",
     [](Options& o, std::optional<std::string_view> file) {
         // A Required row may dereference without a test, since ParseArguments refuses the option
         // before calling store when no value came. An empty value still gets here: "--record="
         // gives a present view of length 0.
         if (file->empty()) return std::string("the file name is empty");
         o.record = std::string(*file);
         return std::string();
     }},
    {"--settings", OptionValue::Required, "FILE",
     "read the settings from FILE instead of the usual settings file",
     [](Options& o, std::optional<std::string_view> file) {
         if (file->empty()) return std::string("the file name is empty");
         o.settings = std::string(*file);
         return std::string();
     }},
    {"--host", OptionValue::Optional, "PORT",
     "host a network session on UDP PORT (the settings file's port if not given)",
     [](Options& o, std::optional<std::string_view> value) {
         // Set before the value is looked at, as a bare --host is enough to host. hostPort then
         // stays unset and ChosenSession takes the file's port.
         o.host = true;
         if (!value) return std::string();
         const auto port = net::ParsePort(*value);
         // The net parsers return either the value or a message in one variant. A held string is
         // the message, and ParseArguments puts the option's name in front of it.
         if (const auto* problem = std::get_if<std::string>(&port)) return *problem;
         o.hostPort = std::get<std::uint16_t>(port);
         return std::string();
     }},
    {"--join", OptionValue::Optional, "HOST[:PORT]",
     "join the network session hosted there (the settings file's host if not given)",
     [](Options& o, std::optional<std::string_view> value) {
         o.join = true;
         if (!value) return std::string();
         const auto where = net::ParseHostAndPort(*value);
         if (const auto* problem = std::get_if<std::string>(&where)) return *problem;
         o.joinAddress = std::get<net::HostAndPort>(where);
         // Port 0: none given, the settings file's then.
         if (value->find(':') == std::string_view::npos) o.joinAddress->port = 0;
         return std::string();
     }},
    {"--watch", OptionValue::Required, "HOST[:PORT]",
     "watch the network session hosted there, taking no players (Escape leaves)",
     [](Options& o, std::optional<std::string_view> value) {
         const auto where = net::ParseHostAndPort(*value);
         if (const auto* problem = std::get_if<std::string>(&where)) return *problem;
         o.watchAt = std::get<net::HostAndPort>(where);
         // As for --join, port 0 marks "no port written", judged by the missing ':' in the text.
         // ChosenSession replaces that 0 with the settings file's port.
         if (value->find(':') == std::string_view::npos) o.watchAt->port = 0;
         return std::string();
     }},
    {"--players", OptionValue::Required, "LIST",
     "in a session, the players this machine drives, e.g. 2,4",
     [](Options& o, std::optional<std::string_view> value) {
         const auto seats = net::ParsePlayers(*value);
         if (const auto* problem = std::get_if<std::string>(&seats)) return *problem;
         o.players = std::get<std::uint8_t>(seats);
         return std::string();
     }},
    {"--password", OptionValue::Required, "WORD",
     "hosting: let in only machines that give WORD; joining: the host's WORD (over the settings "
     "file's)",
     [](Options& o, std::optional<std::string_view> value) {
         if (auto problem = PasswordProblem(*value); !problem.empty()) return problem;
         o.password = std::string(*value);
         return std::string();
     }},
    {"--name", OptionValue::Required, "NAME",
     "hosting: the session's name that --find shows (the machine's name if not given)",
     [](Options& o, std::optional<std::string_view> value) {
         return StoreSessionName(o.name, *value);
     }},
    {"--find", OptionValue::Optional, "ADDRESS[:PORT]",
     "list the sessions that answer within 2 s, asking at ADDRESS (the local network's "
     "broadcast if not given), and exit",
     [](Options& o, std::optional<std::string_view> value) {
         o.find = true;
         if (!value) return std::string();
         const auto target = net::ParseFindTarget(*value);
         if (const auto* problem = std::get_if<std::string>(&target)) return *problem;
         // The parsed target serves only as a check here; what is kept is the text as typed. A
         // bare --find leaves findTarget unset, which stays distinct from an address given.
         o.findTarget = std::string(*value);
         return std::string();
     }},
}};
// The joining order is the order of the usage lines. Lookup takes the first row with a matching
// name, so a second row of the same name further down would never be reached.
const auto kOptionTable = JoinRows(
    JoinRows(JoinRows(InfoOptionRows<Options>("show the options and the players' keys, and exit"),
                      kSessionAndScreenRows),
             RollbackOptionRows<Options>()),
    RuleOptionRows<Options>());

} // namespace

// The span points into the constant table above, which lives until the program ends, so no caller
// has to keep a copy.
std::span<const OptionRow<Options>> OptionTable() {
    return kOptionTable;
}

// No positional list is passed, so a bare word such as "demo" is an error here. Each later check
// runs only while the error is empty, which keeps the first message found.
CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    auto parsed = ParseArguments(OptionTable(), args);
    CommandLine line;
    line.options = parsed.values;
    // This has to look at join before the next block sets it; afterwards --watch alone could not
    // be told from --watch with --join.
    if (parsed.error.empty() && line.options.watchAt)
        parsed.error = WatchProblem(line.options.host, line.options.join, line.options.players);
    if (parsed.error.empty() && line.options.watchAt) {
        // A watcher joins as any machine does, with no players.
        line.options.join = true;
        // The address takes the same path as one from --join, so ChosenSession needs no case of
        // its own for finding the watched host.
        line.options.joinAddress = line.options.watchAt;
        line.options.watch = true;
    }
    // From here on a watcher counts as a joiner. The last argument says whether battle rules were
    // given on the command line; the settings file plays no part yet.
    if (parsed.error.empty())
        parsed.error =
            SessionOptionProblem(line.options.host, line.options.join, line.options.players,
                                 !line.options.rules.Plain() || line.options.roundSeconds);
    if (parsed.error.empty())
        parsed.error = PasswordWithoutSession(line.options.host, line.options.join,
                                              line.options.password.has_value());
    // A --watch is covered as well, because it has set join by now.
    if (parsed.error.empty() && line.options.find &&
        (line.options.host || line.options.join || line.options.players || line.options.name))
        parsed.error = "--find goes without --host, --join, --players and --name";
    if (parsed.error.empty() && line.options.name && !line.options.host)
        parsed.error = "--name needs --host";
    // An error goes before every other action, so "--help --bogus" fails instead of showing help.
    // Among good lines help beats version and version beats find, whatever their order; with none
    // of them the action stays Play.
    if (!parsed.error.empty()) {
        line.action = CommandLineAction::Fail;
        line.error = parsed.error;
    } else if (line.options.help) {
        line.action = CommandLineAction::ShowHelp;
    } else if (line.options.version) {
        line.action = CommandLineAction::ShowVersion;
    } else if (line.options.find) {
        line.action = CommandLineAction::Find;
    }
    return line;
}

// Starts at 1 to leave out the program's name; an argc of 0 or 1 gives an empty list, which parses
// to Play. The views point into argv, so it must stay alive during the call.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseCommandLine(args);
}

// ScreenRequest::ModeChange doubles as "neither option given", so that value alone lets the
// settings file decide.
ScreenStart ChosenScreen(const Options& options, const settings::Settings& chosen) {
    if (options.screen == ScreenRequest::Window) return ScreenStart::Window;
    if (options.screen == ScreenRequest::Desktop) return ScreenStart::Desktop;
    switch (chosen.display) {
    case settings::DisplayMode::Window:
        return ScreenStart::Window;
    case settings::DisplayMode::Desktop:
        return ScreenStart::Desktop;
    case settings::DisplayMode::Classic:
        break;
    }
    // Reached for the Classic display, which is the one case that leaves the switch without
    // returning.
    return ScreenStart::ModeChange;
}

BattleRules ChosenRules(const Options& options, const settings::Settings& chosen) {
    // A joiner plays by the rules each battle's start brings from the host.
    if (options.join) return options.rules;
    // A RoundsToWin of 0 means not given and takes the file's count. The file's numbers are
    // clamped before they are narrowed: 300 cut straight to eight bits would become 44. The rounds
    // are settled before IsMatch is asked, so that the time limit is decided on the final count.
    BattleRules rules = options.rules;
    if (rules.RoundsToWin == 0)
        rules.RoundsToWin =
            std::uint8_t(std::clamp(chosen.matchRounds, 0, BattleRules::kMostRoundsToWin));
    // A time limit means something in a match only; the plain battle keeps none.
    if (rules.IsMatch())
        rules.RoundSeconds = options.roundSeconds.value_or(
            std::uint16_t(std::clamp(chosen.roundSeconds, 0, BattleRules::kMostRoundSeconds)));
    // Seat rules from the command line replace the file's pilots as a whole; the two are not mixed
    // seat by seat. The loop needs an entry in chosen.pilots for each seat.
    if (!rules.HasSeatRules()) {
        for (std::size_t seat = 0; seat < rules.Seats.size(); ++seat)
            rules.Seats[seat] = chosen.pilots[seat];
        // Every seat empty is nobody's battle: the seats stay the players'.
        if (EverySeatEmpty(rules.Seats)) rules.Seats = {};
    }
    return rules;
}

// There are three results: an empty optional for a game without a session, a filled one for a
// session, or a string with the error. Callers must tell the empty optional from the error.
std::variant<std::optional<SessionChoice>, std::string>
ChosenSession(const Options& options, const settings::Settings& chosen) {
    if (!options.host && !options.join) return std::optional<SessionChoice>();
    SessionChoice session;
    session.host = options.host;
    session.players = options.players ? options.players : chosen.players;
    session.watch = options.watch;
    // Needed after the line that picks the players, since a watcher gives none and would otherwise
    // pick up the file's.
    if (session.watch) session.players = 0;
    // Tests whether the option was given, not its value: a rollback of 0 on the command line
    // chooses lockstep even when the file says 8.
    session.rollback = options.rollback.value_or(chosen.rollback);
    // The file's delay is for rollback; in lockstep the delay follows the round trip unless
    // the command line fixes it.
    session.inputDelay = options.inputDelay;
    // Must follow the choice of rollback. With 8 and a delay of 2 in the file, a command-line
    // rollback of 0 leaves the delay unset, while a given delay of 0 counts as given and stays.
    if (!session.inputDelay && session.rollback > 0) session.inputDelay = chosen.inputDelay;
    session.password = options.password.value_or(chosen.password);
    if (options.host) {
        session.port = options.hostPort.value_or(chosen.port);
        session.name = options.name.value_or(chosen.sessionName);
        return session;
    }
    // An address on the command line makes the file's host irrelevant, so a bad lastHost is not
    // even parsed. For "--join=box" the stored port is 0 and the file's port is used; "box:5000"
    // keeps 5000.
    if (options.joinAddress) {
        session.hostName = options.joinAddress->host;
        session.port = options.joinAddress->port ? options.joinAddress->port : chosen.port;
        return session;
    }
    if (chosen.lastHost.empty())
        return std::string("--join needs a host: give one, or set [network] host in the "
                           "settings file");
    // The file's host is text that may not parse, so a bare --join can still fail here, with the
    // parser's message as the result.
    const auto where = net::ParseHostAndPort(chosen.lastHost);
    if (const auto* problem = std::get_if<std::string>(&where)) return *problem;
    session.hostName = std::get<net::HostAndPort>(where).host;
    // The host's own port when it names one, else the file's port.
    session.port = chosen.lastHost.find(':') != std::string::npos
                       ? std::get<net::HostAndPort>(where).port
                       : chosen.port;
    return session;
}
