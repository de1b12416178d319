#pragma once
// The rules a battle is played by, chosen before it starts: how many round wins take a match
// (0: no match, the endless battle) and who flies each seat, a player or a computer pilot.
// Plain values, small enough to travel with a network battle's start and to head a recording.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sprites/TickCommand.h"

enum class PilotLevel : std::uint8_t { Human = 0, Easy = 1, Normal = 2, Hard = 3 };

struct BattleRules {
    static constexpr int kMostRoundsToWin = 99;

    std::uint8_t RoundsToWin = 0; // 0: no match
    std::array<PilotLevel, kPlayerCount> Seats{};

    bool IsMatch() const { return RoundsToWin > 0; }
    bool HasPilots() const;
    // No match and no pilot: the battle as it has always been.
    bool Plain() const { return !IsMatch() && !HasPilots(); }
    PilotLevel Seat(int playerNumber) const { return Seats[std::size_t(playerNumber - 1)]; }

    friend bool operator==(const BattleRules&, const BattleRules&) = default;
};

// "easy", "normal", "hard"; "human" for a player's seat.
std::string_view PilotLevelName(PilotLevel level);

// --match N: 1..99 round wins.
std::variant<std::uint8_t, std::string> ParseRoundsToWin(std::string_view text);
// --pilots 3:easy,4:hard: the seats listed are flown by pilots of those levels, the others by
// players; each seat at most once.
using PilotSeats = std::array<PilotLevel, kPlayerCount>;
std::variant<PilotSeats, std::string> ParsePilots(std::string_view text);
// The list ParsePilots reads back: "3:easy,4:hard"; empty without pilots.
std::string PilotsText(const PilotSeats& seats);

// Two bytes: the round wins, then each seat's level in two bits (seat 1 lowest).
using RulesBytes = std::array<std::uint8_t, 2>;
RulesBytes EncodeRules(const BattleRules& rules);
// Nothing for a wrong size or a round count beyond the limit.
std::optional<BattleRules> DecodeRules(std::span<const std::uint8_t> bytes);

// The script line that heads a recording: "rules match 3 pilots 3:easy,4:hard" (either part
// may be missing; "rules" alone is the plain battle).
std::string RulesLine(const BattleRules& rules);
// The words after "rules" on such a line; an error message for anything else.
std::variant<BattleRules, std::string> ParseRulesWords(std::span<const std::string> words);
