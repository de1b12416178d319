/*
 * Parses --match, --round-seconds and --pilots into a target's fields, passing on the message of
 * the value's parser when it refuses. Rounds and seats go straight into `rules`, the time limit
 * into a field of its own, which the target's owner merges in after parsing.
 */
#pragma once
// The options of a battle's rules, one set of rows for the game's table and the replay
// runner's: any target with `rules` (BattleRules) and `roundSeconds` takes them.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/OptionParser.h"
#include "game/BattleRules.h"

// The lambdas capture nothing, which lets them convert to the plain function pointers in
// OptionRow.
template <class Target> constexpr std::array<OptionRow<Target>, 3> RuleOptionRows() {
    return {{
        {"--match", OptionValue::Required, "N",
         "play a match: rounds until a player has won N of them (1 to 99)",
         [](Target& t, std::optional<std::string_view> value) {
             const auto rounds = ParseRoundsToWin(*value);
             if (const auto* problem = std::get_if<std::string>(&rounds)) return *problem;
             t.rules.RoundsToWin = std::get<std::uint8_t>(rounds);
             return std::string();
         }},
        {"--round-seconds", OptionValue::Required, "N",
         "a match's rounds last at most N seconds (0: no limit; 90 if not given)",
         [](Target& t, std::optional<std::string_view> value) {
             const auto seconds = ParseRoundSeconds(*value);
             if (const auto* problem = std::get_if<std::string>(&seconds)) return *problem;
             // Kept out of `rules` so that 0, no limit, differs from not given, and so that
             // --round-seconds may come before --match.
             t.roundSeconds = std::get<std::uint16_t>(seconds);
             return std::string();
         }},
        {"--pilots", OptionValue::Required, "LIST",
         "computer pilots or empty seats, e.g. 3:easy,4:none (easy, normal, hard, none)",
         [](Target& t, std::optional<std::string_view> value) {
             const auto seats = ParsePilots(*value);
             if (const auto* problem = std::get_if<std::string>(&seats)) return *problem;
             // Replaces all seats at once: a second --pilots discards the first.
             t.rules.Seats = std::get<PilotSeats>(seats);
             return std::string();
         }},
    }};
}
