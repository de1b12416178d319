/*
 * Converts battle rules between typed text, the words of a script line and four packed bytes. The
 * Parse functions return either the value or a message fit to show, and ParseRulesWords hands each
 * value to the same parser that serves the matching single option. DecodeRules and ParsePilots
 * both refuse a battle with every seat empty. A new pilot level has to be fitted into the name
 * table, the seat bits and the limits checked here.
 */
#include "game/BattleRules.h"

#include <algorithm>

#include "platform/QuotedWord.h"

namespace {

// Indexed by the value of PilotLevel, so the order must follow the enum.
constexpr std::array<std::string_view, 5> kLevelNames{"human", "easy", "normal", "hard", "none"};

std::optional<PilotLevel> LevelNamed(std::string_view name) {
    // Starts past "human": a player's seat is expressed by leaving it out of the list, not by
    // naming it.
    for (std::size_t n = 1; n < kLevelNames.size(); ++n)
        if (kLevelNames[n] == name) return PilotLevel(n);
    return std::nullopt;
}

// A whole number of at most `digits` decimal digits, nothing else.
std::optional<int> SmallNumber(std::string_view text, std::size_t digits) {
    // The length limit also keeps std::stoi below from overflowing. Leading zeros pass: "07" is 7.
    if (text.empty() || text.size() > digits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(std::string(text));
}

// The 24 bits after the round wins.
constexpr unsigned kSecondsBits = 10;
constexpr unsigned kSeatBits = 3;
constexpr std::uint32_t kSecondsMask = (1u << kSecondsBits) - 1;
constexpr std::uint32_t kSeatMask = (1u << kSeatBits) - 1;
constexpr unsigned kUsedBits = kSecondsBits + kSeatBits * kPlayerCount;
// 10 bits of seconds and 3 for each of four seats make 22, which fits the three bytes after the
// round wins.
static_assert(kUsedBits <= 24);
static_assert(BattleRules::kMostRoundSeconds <= int(kSecondsMask));
static_assert(int(PilotLevel::None) <= int(kSeatMask));

} // namespace

bool BattleRules::HasSeatRules() const {
    return std::any_of(Seats.begin(), Seats.end(),
                       [](PilotLevel level) { return level != PilotLevel::Human; });
}

std::string_view PilotLevelName(PilotLevel level) {
    const auto n = std::size_t(level);
    // A value outside the enum gets a placeholder instead of reading past the table.
    return n < kLevelNames.size() ? kLevelNames[n] : "?";
}

std::variant<std::uint8_t, std::string> ParseRoundsToWin(std::string_view text) {
    const auto rounds = SmallNumber(text, 2);
    // "100" already fails on its length, "0" and "00" on the range: no match is chosen by leaving
    // the option out, not by zero.
    if (!rounds || *rounds < 1 || *rounds > BattleRules::kMostRoundsToWin)
        return QuotedWord(text) + " is not a number of round wins from 1 to " +
               std::to_string(BattleRules::kMostRoundsToWin);
    return std::uint8_t(*rounds);
}

std::variant<std::uint16_t, std::string> ParseRoundSeconds(std::string_view text) {
    const auto seconds = SmallNumber(text, 3);
    // Zero passes here, unlike in ParseRoundsToWin, since it means no limit.
    if (!seconds || *seconds > BattleRules::kMostRoundSeconds)
        return QuotedWord(text) + " is not a number of seconds from 0 to " +
               std::to_string(BattleRules::kMostRoundSeconds) + " (0: no time limit)";
    return std::uint16_t(*seconds);
}

// Takes one item per pass: "3:easy,4:none" gives "3:easy", setting index 2 to Easy, then "4:none",
// setting index 3 to None. Seats not listed keep Human, the zero value.
std::variant<PilotSeats, std::string> ParsePilots(std::string_view text) {
    PilotSeats seats{};
    std::array<bool, kPlayerCount> listed{};
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        const std::string_view item =
            text.substr(at, comma == std::string_view::npos ? text.npos : comma - at);
        const std::size_t colon = item.find(':');
        // The colon test comes first, so item[0] is not read from an empty item, such as the one a
        // trailing comma leaves. A colon at 1 also makes substr(2) valid: "3:" yields an empty
        // name, which matches no level.
        const bool seatGood = colon == 1 && item[0] >= '1' && item[0] <= '4';
        const auto level = seatGood ? LevelNamed(item.substr(2)) : std::nullopt;
        if (!level)
            return QuotedWord(text) +
                   " is not a list of seats 1 to 4 with levels easy, normal, hard or none, such "
                   "as 3:easy,4:none";
        const auto seat = std::size_t(item[0] - '1');
        if (listed[seat]) return "seat " + std::string(1, item[0]) + " is listed twice";
        listed[seat] = true;
        seats[seat] = *level;
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    // Can be judged only once the whole list is read, as unlisted seats count as players'.
    if (EverySeatEmpty(seats)) return std::string("every seat is empty: no ship would fly");
    return seats;
}

std::string PilotsText(const PilotSeats& seats) {
    std::string text;
    for (std::size_t seat = 0; seat < seats.size(); ++seat) {
        // Players' seats are skipped because ParsePilots does not accept the word "human".
        if (seats[seat] == PilotLevel::Human) continue;
        if (!text.empty()) text += ',';
        text += std::to_string(seat + 1) + ":" + std::string(PilotLevelName(seats[seat]));
    }
    return text;
}

bool EverySeatEmpty(const PilotSeats& seats) {
    return std::all_of(seats.begin(), seats.end(),
                       [](PilotLevel level) { return level == PilotLevel::None; });
}

RulesBytes EncodeRules(const BattleRules& rules) {
    std::uint32_t bits = std::uint32_t(rules.RoundSeconds) & kSecondsMask;
    // Seat 1 starts at bit 10, seat 4 at bit 19. For 3 wins, 90 seconds and 3:easy,4:none the bits
    // are 90 + (1 << 16) + (4 << 19) = 0x21005A, sent as 3, 0x5A, 0x00, 0x21. The mask keeps a
    // level from spilling into the next seat's bits.
    for (std::size_t seat = 0; seat < rules.Seats.size(); ++seat)
        bits |= (std::uint32_t(rules.Seats[seat]) & kSeatMask) << (kSecondsBits + kSeatBits * seat);
    return {rules.RoundsToWin, std::uint8_t(bits), std::uint8_t(bits >> 8),
            std::uint8_t(bits >> 16)};
}

std::optional<BattleRules> DecodeRules(std::span<const std::uint8_t> bytes) {
    // The size is tested first, so bytes[0] is read only when it exists.
    if (bytes.size() != RulesBytes{}.size() || bytes[0] > BattleRules::kMostRoundsToWin)
        return std::nullopt;
    const std::uint32_t bits =
        std::uint32_t(bytes[1]) | std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]) << 16;
    if (bits >> kUsedBits) return std::nullopt;
    BattleRules rules;
    rules.RoundsToWin = bytes[0];
    const std::uint32_t seconds = bits & kSecondsMask;
    // Ten bits can hold up to 1023, so 1000 to 1023 must be refused here.
    if (seconds > std::uint32_t(BattleRules::kMostRoundSeconds)) return std::nullopt;
    rules.RoundSeconds = std::uint16_t(seconds);
    for (std::size_t seat = 0; seat < rules.Seats.size(); ++seat) {
        const std::uint32_t level = (bits >> (kSecondsBits + kSeatBits * seat)) & kSeatMask;
        // Three bits reach 7 but the levels end at 4; the check comes before the cast so that no
        // unnamed level gets into the rules.
        if (level > std::uint32_t(PilotLevel::None)) return std::nullopt;
        rules.Seats[seat] = PilotLevel(level);
    }
    if (EverySeatEmpty(rules.Seats)) return std::nullopt;
    return rules;
}

std::string RulesLine(const BattleRules& rules) {
    std::string line = "rules";
    if (rules.IsMatch()) line += " match " + std::to_string(rules.RoundsToWin);
    // A limit of 0 is left out; ParseRulesWords starts from default rules, so the missing part
    // reads back as 0.
    if (rules.RoundSeconds) line += " round " + std::to_string(rules.RoundSeconds);
    if (rules.HasSeatRules()) line += " pilots " + PilotsText(rules.Seats);
    return line;
}

std::variant<BattleRules, std::string> ParseRulesWords(std::span<const std::string> words) {
    BattleRules rules;
    bool match = false, round = false, pilots = false;
    // Words are taken in pairs, key then value, in any order of keys. No words at all gives the
    // plain battle.
    for (std::size_t n = 0; n < words.size(); n += 2) {
        const std::string& key = words[n];
        if (key != "match" && key != "round" && key != "pilots")
            return "rules take 'match N', 'round SECONDS' and 'pilots LIST', not " +
                   QuotedWord(key);
        // Refers to the flag of this key, so setting `seen` marks that key as given.
        bool& seen = key == "match" ? match : key == "round" ? round : pilots;
        if (seen) return QuotedWord(key) + " is given twice";
        seen = true;
        // An odd number of words leaves the last key without a value; this stops words[n + 1] from
        // reading past the end.
        if (n + 1 >= words.size()) return QuotedWord(key) + " needs a value";
        if (key == "match") {
            const auto rounds = ParseRoundsToWin(words[n + 1]);
            if (const auto* problem = std::get_if<std::string>(&rounds)) return *problem;
            rules.RoundsToWin = std::get<std::uint8_t>(rounds);
        } else if (key == "round") {
            const auto seconds = ParseRoundSeconds(words[n + 1]);
            if (const auto* problem = std::get_if<std::string>(&seconds)) return *problem;
            rules.RoundSeconds = std::get<std::uint16_t>(seconds);
        } else {
            const auto seats = ParsePilots(words[n + 1]);
            if (const auto* problem = std::get_if<std::string>(&seats)) return *problem;
            rules.Seats = std::get<PilotSeats>(seats);
        }
    }
    return rules;
}
