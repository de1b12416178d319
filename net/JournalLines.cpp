/*
 * Turns journal entries into single lines of text and the words of such a line back into entries.
 * The static makers fill an entry for one kind of event, JournalLine writes it out, and
 * ParseJournalWords picks a reader by the first two words. Reading gives either an entry or a
 * message that says what was wrong, so callers must check which one they hold. The two directions
 * share one grammar, so a change to the words or their order on one side needs the same change on
 * the other.
 */
#include "net/JournalLines.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "net/Packet.h"
#include "platform/QuotedWord.h"

namespace net {
namespace {

// The whole word must be one number: from_chars stops at the first odd character, so "12x" leaves
// the end short of the word and is refused. An empty word, a leading plus or space, an overflow
// and a value outside low to high give nullopt too. Both bounds are included.
template <typename Number>
std::optional<Number> Parse(const std::string& word, Number low, Number high, int base = 10) {
    Number value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (error != std::errc() || end != word.data() + word.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// The reason is for people reading the journal and does not come back: the parser takes no words
// after 'battle stop' or 'session end', so this tail must be cut off before a line is split into
// words. Line breaks become spaces, as one entry must stay one line.
std::string Reason(const JournalEntry& entry) {
    if (entry.reason.empty()) return {};
    std::string comment = "  # ";
    for (char c : entry.reason)
        comment += c == '\n' || c == '\r' ? ' ' : c;
    return comment;
}

std::variant<JournalEntry, std::string> ParseFrame(std::span<const std::string> words) {
    // battle frame N commands A B C D [escape] [digest HEX]
    JournalEntry entry;
    entry.kind = JournalEntry::Kind::BattleFrame;
    // Eight words are the least: battle, frame, N, commands and four actions. Checking this first
    // makes the fixed indexes below, up to words[7], valid.
    if (words.size() < 8 || words[3] != "commands")
        return std::string("'battle frame' takes N, 'commands' and four players' actions");
    constexpr auto kMostFrames = std::numeric_limits<std::int32_t>::max();
    const auto frame =
        Parse<std::int32_t>(words[2], std::numeric_limits<std::int32_t>::min(), kMostFrames);
    if (!frame) return "not a frame number: " + QuotedWord(words[2]);
    entry.frame = *frame;
    for (std::size_t n = 0; n < entry.command.Players.size(); ++n) {
        const auto actions = Parse<unsigned>(words[4 + n], 0, kAllShipActions);
        if (!actions) return "a player's actions are 0 to 31, not " + QuotedWord(words[4 + n]);
        entry.command.Players[n].Actions = std::uint8_t(*actions);
    }
    // The optional parts are read in one order, escape and then digest. With the two swapped,
    // "escape" is left over after the digest and the line is refused at the end.
    std::size_t at = 8;
    if (at < words.size() && words[at] == "escape") {
        entry.command.Escape = true;
        ++at;
    }
    if (at < words.size() && words[at] == "digest") {
        if (at + 1 >= words.size()) return std::string("'digest' needs 16 hex digits");
        const std::string& hex = words[at + 1];
        // Parsing alone would let a shorter number such as "ff" through, so the length is checked
        // as well; the writer pads to 16 digits.
        const auto digest = Parse<std::uint64_t>(hex, 0, UINT64_MAX, 16);
        if (hex.size() != 16 || !digest) return "a digest is 16 hex digits, not " + QuotedWord(hex);
        entry.digest = *digest;
        at += 2;
    }
    if (at != words.size()) return "unexpected " + QuotedWord(words[at]) + " in a battle frame";
    return entry;
}

std::variant<JournalEntry, std::string> ParseState(std::span<const std::string> words) {
    // battle state HEX
    JournalEntry entry;
    entry.kind = JournalEntry::Kind::BattleState;
    if (words.size() != 3) return std::string("'battle state' takes one run of hex digits");
    const std::string& hex = words[2];
    // The size is checked before any byte is stored, which bounds the entry's memory, and the even
    // length means that each substr below yields two full digits.
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 2 * kMaxSnapshotBytes)
        return "a battle state is 1 to " + std::to_string(kMaxSnapshotBytes) +
               " bytes in pairs of hex digits, not " + QuotedWord(hex);
    for (std::size_t at = 0; at < hex.size(); at += 2) {
        const auto byte = Parse<unsigned>(hex.substr(at, 2), 0, 255, 16);
        if (!byte) return "not hex digits in a battle state: " + QuotedWord(hex.substr(at, 2));
        entry.state.push_back(std::uint8_t(*byte));
    }
    return entry;
}

} // namespace

JournalEntry JournalEntry::Start(std::uint32_t randomState, const BattleRules& rules) {
    JournalEntry entry;
    entry.kind = Kind::BattleStart;
    entry.randomState = randomState;
    entry.rules = rules;
    return entry;
}

JournalEntry JournalEntry::State(std::vector<std::uint8_t> state) {
    JournalEntry entry;
    entry.kind = Kind::BattleState;
    entry.state = std::move(state);
    return entry;
}

JournalEntry JournalEntry::Frame(std::int32_t frame, const TickCommand& command,
                                 std::uint64_t digest) {
    JournalEntry entry;
    entry.kind = Kind::BattleFrame;
    entry.frame = frame;
    entry.command = command;
    entry.digest = digest;
    return entry;
}

JournalEntry JournalEntry::Stop(const std::string& reason) {
    JournalEntry entry;
    entry.kind = Kind::BattleStop;
    entry.reason = reason;
    return entry;
}

JournalEntry JournalEntry::End(const std::string& reason) {
    JournalEntry entry;
    entry.kind = Kind::SessionEnd;
    entry.reason = reason;
    return entry;
}

std::string JournalLine(const JournalEntry& entry) {
    using Kind = JournalEntry::Kind;
    switch (entry.kind) {
    case Kind::Session:
        return "session";
    case Kind::SessionEnd:
        return "session end" + Reason(entry);
    case Kind::BattleStop:
        return "battle stop" + Reason(entry);
    case Kind::BattleStart: {
        // Plain rules add nothing to the line. For others, dropping the five letters of "rules"
        // keeps the space after it, which parts the state from the first rule word.
        std::string line = "battle start " + std::to_string(entry.randomState);
        // "rules match 3 ...": the same words after the state
        if (!entry.rules.Plain()) line += RulesLine(entry.rules).substr(5);
        return line;
    }
    case Kind::BattleState: {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string line = "battle state ";
        for (const std::uint8_t byte : entry.state) {
            // High half first: byte 167 is written as "a7", and ParseState reads the pair back as
            // 10 * 16 + 7.
            line += kDigits[byte >> 4];
            line += kDigits[byte & 15];
        }
        return line;
    }
    case Kind::BattleFrame: {
        std::string line = "battle frame " + std::to_string(entry.frame) + " commands";
        for (const ShipCommand& player : entry.command.Players)
            line += ' ' + std::to_string(player.Actions);
        if (entry.command.Escape) line += " escape";
        // A frame read from a line without a digest has none here either, and is written without
        // one.
        if (entry.digest) {
            // Sixteen digits and the closing zero.
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016" PRIx64, *entry.digest);
            line += std::string(" digest ") + hex;
        }
        return line;
    }
    }
    return {};
}

std::variant<JournalEntry, std::string> ParseJournalWords(std::span<const std::string> words) {
    using Kind = JournalEntry::Kind;
    JournalEntry entry;
    if (words.empty()) return std::string("an empty line");
    if (words[0] == "session") {
        // A lone "session" returns the entry untouched, so this relies on a new JournalEntry
        // having the kind Session.
        if (words.size() == 1) return entry;
        if (words.size() == 2 && words[1] == "end") {
            entry.kind = Kind::SessionEnd;
            return entry;
        }
        return "'session' takes nothing or 'end', not " + QuotedWord(words[1]);
    }
    if (words[0] != "battle") return "not a session line: " + QuotedWord(words[0]);
    if (words.size() < 2) return std::string("'battle' takes 'start', 'state', 'frame' or 'stop'");
    if (words[1] == "stop") {
        if (words.size() != 2) return "unexpected " + QuotedWord(words[2]) + " after 'battle stop'";
        entry.kind = Kind::BattleStop;
        return entry;
    }
    if (words[1] == "frame") return ParseFrame(words);
    if (words[1] == "state") return ParseState(words);
    if (words[1] != "start")
        return "'battle' takes 'start', 'state', 'frame' or 'stop', not " + QuotedWord(words[1]);
    entry.kind = Kind::BattleStart;
    if (words.size() < 3) return std::string("'battle start' needs the generator's state");
    const auto state = Parse<std::uint32_t>(words[2], 0, UINT32_MAX);
    if (!state) return "a generator state is 0 to 4294967295, not " + QuotedWord(words[2]);
    entry.randomState = *state;
    // With just three words this span is empty, which is how a start with plain rules is written.
    const auto rules = ParseRulesWords(words.subspan(3));
    if (const auto* problem = std::get_if<std::string>(&rules)) return *problem;
    entry.rules = std::get<BattleRules>(rules);
    return entry;
}

} // namespace net
