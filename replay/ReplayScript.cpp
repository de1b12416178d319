/*
 * Reads a replay script into a list of commands, one for each line that is not blank or a comment.
 * A line is cut into words, its verb is looked up in the table of line forms, and the matching
 * branch checks the arguments and fills in the command; pad, rules and journal lines are handed to
 * parsers of their own. The first bad line throws ReplayScriptError with its number, so a caller
 * gets either the whole script or nothing. The table also serves ScriptLineForms, which gives out
 * the description of each form.
 */
#include "replay/ReplayScript.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <sstream>

#include "replay/PadLines.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
    // Without a '#', find returns npos and substr keeps the whole line. The cut ignores word
    // borders: "run 60 # wait" gives run and 60, but "shot a#b" gives shot and a.
    std::istringstream stream(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Tells two failures apart: "12x", "+5", or a number too large for 64 bits is not a whole number,
// while 256 for a key code parses and is then reported as out of 0..255. Callers narrow the result
// with a cast, so low and high must fit the target type.
std::int64_t Number(const std::string& word, std::int64_t low, std::int64_t high, int line) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        throw ReplayScriptError(line, "not a whole number: " + QuotedWord(word));
    if (value < low || value > high)
        throw ReplayScriptError(line, QuotedWord(word) + " is out of range " + std::to_string(low) +
                                          ".." + std::to_string(high));
    return value;
}

// The match is exact, so "Left" is refused like any unknown word.
TMouseButton Button(const std::string& word, int line) {
    if (word == "left") return TMouseButton::mbLeft;
    if (word == "right") return TMouseButton::mbRight;
    if (word == "middle") return TMouseButton::mbMiddle;
    throw ReplayScriptError(line, "no such mouse button: " + QuotedWord(word));
}

// Shot names become file names: plain names only, so a script cannot write elsewhere.
bool PlainName(const std::string& name) {
    // "." and ".." consist of allowed characters and would pass the loop, so they need a test of
    // their own. Dots elsewhere are fine, as in "menu.1".
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return false;
    return true;
}

// Every line the reader knows, in the order the manual page lists them.
constexpr std::array<ScriptLineForm, 22> kScriptLineForms{{
    {"run", "N", "let N ticks pass, one frame period each", "run 60"},
    {"keydown", "K", "press the key with virtual-key code K (0 to 255)", "keydown 16"},
    {"keyup", "K", "let go of that key", "keyup 16"},
    {"move", "X Y", "move the pointer to X Y on the game's 800x600 screen", "move 400 300"},
    {"mousedown", "B", "press mouse button B: left, right or middle", "mousedown left"},
    {"mouseup", "B", "let go of that button", "mouseup left"},
    {"focus", "off", "the window loses the keyboard's focus", "focus off"},
    {"focus", "on", "the window has the focus again", "focus on"},
    {"shot", "NAME", "write the frame shown now as NAME.png into the --shots folder", "shot menu"},
    {"keys", "PLAYER FIRE FASTER SLOWER LEFT RIGHT",
     "that player's keys from now on, as virtual-key codes (recordings start with them)",
     "keys 1 16 87 83 65 68"},
    {"pads", "P1 P2 P3 P4",
     "the pad (1 to 4) that drives each player from now on, 0 for the plug order", "pads 0 0 0 0"},
    {"rules", "[match N] [round SECONDS] [pilots LIST]",
     "the rules of the battles started from now on, as --match, --round-seconds and --pilots "
     "take them; without round, a match's rounds have no time limit",
     "rules match 3 round 90 pilots 3:easy,4:none"},
    {"pad", "N connect", "plug in pad N (1 to 8)", "pad 1 connect"},
    {"pad", "N disconnect", "unplug pad N", "pad 1 disconnect"},
    {"pad", "N down BUTTON",
     "press a button of pad N, by SDL's name for it (a, b, start, dpup, ...)", "pad 1 down a"},
    {"pad", "N up BUTTON", "let go of that button", "pad 1 up a"},
    {"pad", "N axis AXIS VALUE",
     "move an axis (leftx, lefty, rightx, righty, lefttrigger, righttrigger) to VALUE "
     "(-32768 to 32767)",
     "pad 1 axis leftx -32768"},
    {"session", "", "the recording was made in a network session; once, before the first run",
     "session"},
    {"battle", "start STATE [match N] [round SECONDS] [pilots LIST]",
     "a battle starts with the generator state the host sent, played by these rules",
     "battle start 12345 match 3"},
    {"battle", "frame N commands A B C D [escape] [digest HEX]",
     "one battle tick: the form's frame count after it, each player's actions as the game ran "
     "them, and the digest of the state every machine shares",
     "battle frame 1 commands 0 1 16 0 digest 00000000deadbeef"},
    {"battle", "stop", "the session took the battle away", "battle stop"},
    {"session", "end", "the machine played on alone from here", "session end"},
}};

// Compares the verb alone, so "focus sideways" gets past here and fails in its own branch. A new
// command needs both a table entry and a branch in ParseReplayScript: without the entry its lines
// are turned down before any branch is tried.
bool KnownVerb(std::string_view verb) {
    return std::any_of(kScriptLineForms.begin(), kScriptLineForms.end(),
                       [&](const ScriptLineForm& form) { return form.verb == verb; });
}

} // namespace

// The span looks into a constant with static storage, so it stays valid for the whole run of the
// program.
std::span<const ScriptLineForm> ScriptLineForms() {
    return kScriptLineForms;
}

std::vector<ReplayCommand> ParseReplayScript(std::istream& script) {
    using Kind = ReplayCommand::Kind;
    constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
    constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
    std::vector<ReplayCommand> commands;
    int lineNumber = 0;
    // These two flags carry the only state from one line to the next, and serve the ordering rules
    // for session lines.
    bool ran = false;     // a `run` came
    bool session = false; // the `session` line came
    for (std::string text; std::getline(script, text);) {
        // Counted before blank lines are skipped, so the numbers in messages match what an editor
        // shows.
        ++lineNumber;
        const std::vector<std::string> words = Words(text);
        if (words.empty()) continue;
        ReplayCommand command;
        command.line = lineNumber;
        const std::string& verb = words[0];
        if (!KnownVerb(verb))
            throw ReplayScriptError(lineNumber, "unknown command " + QuotedWord(verb));
        // The verb is a word too, hence count + 1: "run 60" has two words and passes with a count
        // of 1. Each branch calls this before it indexes into words, except those whose parsers
        // check the length themselves.
        auto expectArguments = [&](std::size_t count) {
            if (words.size() != count + 1)
                throw ReplayScriptError(lineNumber, QuotedWord(verb) + " takes " +
                                                        std::to_string(count) + " argument(s)");
        };
        if (verb == "run") {
            // Even "run 0" counts as a run, and so rules out a 'session' line after it.
            ran = true;
            expectArguments(1);
            command.kind = Kind::Run;
            command.count =
                Number(words[1], 0, std::numeric_limits<std::int32_t>::max(), lineNumber);
        } else if (verb == "keydown" || verb == "keyup") {
            expectArguments(1);
            command.kind = verb == "keydown" ? Kind::KeyDown : Kind::KeyUp;
            command.key = int(Number(words[1], 0, 255, lineNumber));
        } else if (verb == "move") {
            expectArguments(2);
            command.kind = Kind::Move;
            // The whole int range is let through, so negative positions and ones beyond the screen
            // can be scripted.
            command.x = int(Number(words[1], kIntMin, kIntMax, lineNumber));
            command.y = int(Number(words[2], kIntMin, kIntMax, lineNumber));
        } else if (verb == "mousedown" || verb == "mouseup") {
            expectArguments(1);
            command.kind = verb == "mousedown" ? Kind::MouseDown : Kind::MouseUp;
            command.button = Button(words[1], lineNumber);
        } else if (verb == "focus") {
            expectArguments(1);
            if (words[1] == "off")
                command.kind = Kind::FocusOff;
            else if (words[1] == "on")
                command.kind = Kind::FocusOn;
            else
                throw ReplayScriptError(lineNumber,
                                        "focus is 'on' or 'off', not " + QuotedWord(words[1]));
        } else if (verb == "shot") {
            expectArguments(1);
            command.kind = Kind::Shot;
            command.name = words[1];
            if (!PlainName(command.name))
                throw ReplayScriptError(lineNumber,
                                        "a shot name is letters, digits, '-', '_' and '.', not " +
                                            QuotedWord(command.name));
        } else if (verb == "keys") {
            expectArguments(6);
            command.kind = Kind::Keys;
            // Keeps the index player - 1, which ReplayRunner uses for ShipData, in 0..3.
            command.player = int(Number(words[1], 1, 4, lineNumber));
            // The codes start at words[2], behind the verb and the player: "keys 1 16 87 83 65 68"
            // puts 16 in keyCodes[0] and 68 in keyCodes[4]. Code 0 is refused here, though keydown
            // takes it.
            for (std::size_t n = 0; n < command.keyCodes.size(); ++n)
                command.keyCodes[n] = std::uint8_t(Number(words[n + 2], 1, 255, lineNumber));
        } else if (verb == "pads") {
            expectArguments(4);
            command.kind = Kind::Pads;
            // Position gives the player: "pads 0 2 0 0" puts 2 in padOfPlayer[1], the second
            // player.
            for (std::size_t n = 0; n < command.padOfPlayer.size(); ++n)
                command.padOfPlayer[n] = int(Number(words[n + 1], 0, 4, lineNumber));
        } else if (verb == "rules") {
            command.kind = Kind::Rules;
            // The verb is left off, so the rules parser sees just the options; a bare "rules"
            // passes it an empty span. It reports a problem as a string without a line number,
            // which is added here.
            const auto rules = ParseRulesWords(std::span(words).subspan(1));
            if (const auto* problem = std::get_if<std::string>(&rules))
                throw ReplayScriptError(lineNumber, *problem);
            command.rules = std::get<BattleRules>(rules);
        } else if (verb == "session" || verb == "battle") {
            command.kind = Kind::Session;
            // Gets the words with the verb, since "session" and "battle" lines share this parser
            // and the verb tells them apart.
            const auto entry = net::ParseJournalWords(words);
            if (const auto* problem = std::get_if<std::string>(&entry))
                throw ReplayScriptError(lineNumber, *problem);
            command.session = std::get<net::JournalEntry>(entry);
            // "session" and "session end" begin with the same verb, so the parsed kind decides
            // which one opens the recording.
            const bool head = command.session.kind == net::JournalEntry::Kind::Session;
            // The session's link is in place before the first tick, as in the game.
            if (head && (session || ran))
                throw ReplayScriptError(lineNumber, "'session' comes once, before the first 'run'");
            // ReplayRunner ignores journal lines while it has no session, so without this check
            // such lines would be lost without a word.
            if (!head && !session)
                throw ReplayScriptError(lineNumber, QuotedWord(verb) + " lines need a 'session' "
                                                                       "line before them");
            // For lines after the opening one this changes nothing, as the check above let them
            // pass only with the flag already set.
            session = true;
        } else if (verb == "pad") {
            // Replaces the whole command, including the line number set above, which is why
            // ParsePadLine is given the number and sets it again.
            command = ParsePadLine(words, lineNumber);
        } else {
            // Reached only by a verb that is in the table but has no branch here.
            throw ReplayScriptError(lineNumber, "unknown command " + QuotedWord(verb));
        }
        commands.push_back(std::move(command));
    }
    return commands;
}
