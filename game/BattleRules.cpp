#include "game/BattleRules.h"

#include <algorithm>

#include "platform/QuotedWord.h"

namespace {

constexpr std::array<std::string_view, 4> kLevelNames{"human", "easy", "normal", "hard"};

std::optional<PilotLevel> LevelNamed(std::string_view name) {
    for (std::size_t n = 1; n < kLevelNames.size(); ++n)
        if (kLevelNames[n] == name) return PilotLevel(n);
    return std::nullopt;
}

} // namespace

bool BattleRules::HasPilots() const {
    return std::any_of(Seats.begin(), Seats.end(),
                       [](PilotLevel level) { return level != PilotLevel::Human; });
}

std::string_view PilotLevelName(PilotLevel level) {
    const auto n = std::size_t(level);
    return n < kLevelNames.size() ? kLevelNames[n] : "?";
}

std::variant<std::uint8_t, std::string> ParseRoundsToWin(std::string_view text) {
    const bool digits =
        !text.empty() && text.size() <= 2 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int rounds = digits ? std::stoi(std::string(text)) : 0;
    if (rounds < 1 || rounds > BattleRules::kMostRoundsToWin)
        return QuotedWord(text) + " is not a number of round wins from 1 to " +
               std::to_string(BattleRules::kMostRoundsToWin);
    return std::uint8_t(rounds);
}

std::variant<PilotSeats, std::string> ParsePilots(std::string_view text) {
    PilotSeats seats{};
    std::array<bool, kPlayerCount> listed{};
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = text.find(',', at);
        const std::string_view item =
            text.substr(at, comma == std::string_view::npos ? text.npos : comma - at);
        const std::size_t colon = item.find(':');
        const bool seatGood = colon == 1 && item[0] >= '1' && item[0] <= '4';
        const auto level = seatGood ? LevelNamed(item.substr(2)) : std::nullopt;
        if (!level)
            return QuotedWord(text) +
                   " is not a list of seats 1 to 4 with levels easy, normal or hard, such as "
                   "3:easy,4:hard";
        const auto seat = std::size_t(item[0] - '1');
        if (listed[seat]) return "seat " + std::string(1, item[0]) + " is listed twice";
        listed[seat] = true;
        seats[seat] = *level;
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    return seats;
}

std::string PilotsText(const PilotSeats& seats) {
    std::string text;
    for (std::size_t seat = 0; seat < seats.size(); ++seat) {
        if (seats[seat] == PilotLevel::Human) continue;
        if (!text.empty()) text += ',';
        text += std::to_string(seat + 1) + ":" + std::string(PilotLevelName(seats[seat]));
    }
    return text;
}

RulesBytes EncodeRules(const BattleRules& rules) {
    std::uint8_t seats = 0;
    for (std::size_t seat = 0; seat < rules.Seats.size(); ++seat)
        seats = std::uint8_t(seats | (std::uint8_t(rules.Seats[seat]) & 3u) << (2 * seat));
    return {rules.RoundsToWin, seats};
}

std::optional<BattleRules> DecodeRules(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != RulesBytes{}.size() || bytes[0] > BattleRules::kMostRoundsToWin)
        return std::nullopt;
    BattleRules rules;
    rules.RoundsToWin = bytes[0];
    for (std::size_t seat = 0; seat < rules.Seats.size(); ++seat)
        rules.Seats[seat] = PilotLevel((bytes[1] >> (2 * seat)) & 3u);
    return rules;
}

std::string RulesLine(const BattleRules& rules) {
    std::string line = "rules";
    if (rules.IsMatch()) line += " match " + std::to_string(rules.RoundsToWin);
    if (rules.HasPilots()) line += " pilots " + PilotsText(rules.Seats);
    return line;
}

std::variant<BattleRules, std::string> ParseRulesWords(std::span<const std::string> words) {
    BattleRules rules;
    bool match = false, pilots = false;
    for (std::size_t n = 0; n < words.size(); n += 2) {
        const std::string& key = words[n];
        if (key != "match" && key != "pilots")
            return "rules take 'match N' and 'pilots LIST', not " + QuotedWord(key);
        bool& seen = key == "match" ? match : pilots;
        if (seen) return QuotedWord(key) + " is given twice";
        seen = true;
        if (n + 1 >= words.size()) return QuotedWord(key) + " needs a value";
        if (key == "match") {
            const auto rounds = ParseRoundsToWin(words[n + 1]);
            if (const auto* problem = std::get_if<std::string>(&rounds)) return *problem;
            rules.RoundsToWin = std::get<std::uint8_t>(rounds);
        } else {
            const auto seats = ParsePilots(words[n + 1]);
            if (const auto* problem = std::get_if<std::string>(&seats)) return *problem;
            rules.Seats = std::get<PilotSeats>(seats);
        }
    }
    return rules;
}
