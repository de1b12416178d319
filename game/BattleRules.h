#pragma once
// The rules a battle is played by, chosen before it starts: how many round wins take a match
// (0: no match, the endless battle), how long a match's round may last, and who flies each
// seat: a player, a computer pilot, or nobody (an empty seat has no ship). Plain values, small
// enough to travel with a network battle's start and to head a recording.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sprites/TickCommand.h"

enum class PilotLevel : std::uint8_t { Human = 0, Easy = 1, Normal = 2, Hard = 3, None = 4 };

// Easy, normal or hard: a computer pilot flies the seat.
constexpr bool IsPilot(PilotLevel level) {
    return level == PilotLevel::Easy || level == PilotLevel::Normal || level == PilotLevel::Hard;
}

struct BattleRules {
    static constexpr int kMostRoundsToWin = 99;
    static constexpr int kMostRoundSeconds = 999;
    // A match's round time limit where neither the command line nor the settings give one.
    static constexpr int kDefaultRoundSeconds = 90;

    std::uint8_t RoundsToWin = 0;   // 0: no match
    std::uint16_t RoundSeconds = 0; // a match's round ends after this long at most; 0: no limit
    std::array<PilotLevel, kPlayerCount> Seats{};

    bool IsMatch() const { return RoundsToWin > 0; }
    // A seat not left to the players: a pilot's, or empty.
    bool HasSeatRules() const;
    // No match, and every seat the players': the battle as it has always been.
    bool Plain() const { return !IsMatch() && !HasSeatRules(); }
    PilotLevel Seat(int playerNumber) const { return Seats[std::size_t(playerNumber - 1)]; }
    // Whether that seat has a ship at all.
    bool Seated(int playerNumber) const { return Seat(playerNumber) != PilotLevel::None; }

    friend bool operator==(const BattleRules&, const BattleRules&) = default;
};

// "easy", "normal", "hard"; "none" for an empty seat, "human" for a player's.
std::string_view PilotLevelName(PilotLevel level);

// --match N: 1..99 round wins.
std::variant<std::uint8_t, std::string> ParseRoundsToWin(std::string_view text);
// --round-seconds N: 0 (no limit) to 999 seconds.
std::variant<std::uint16_t, std::string> ParseRoundSeconds(std::string_view text);
// --pilots 3:easy,4:none: the seats listed are flown by pilots of those levels or left empty,
// the others by players; each seat at most once, and not every seat empty.
using PilotSeats = std::array<PilotLevel, kPlayerCount>;
std::variant<PilotSeats, std::string> ParsePilots(std::string_view text);
// The list ParsePilots reads back: "3:easy,4:none"; empty when every seat is the players'.
std::string PilotsText(const PilotSeats& seats);
// Whether no seat has a ship: rules nobody could play, refused wherever they are read.
bool EverySeatEmpty(const PilotSeats& seats);

// Four bytes: the round wins, then 24 bits, lowest first: the round seconds in 10, each seat's
// level in 3 (seat 1 lowest), and two bits that are always 0.
using RulesBytes = std::array<std::uint8_t, 4>;
RulesBytes EncodeRules(const BattleRules& rules);
// Nothing for a wrong size, a value beyond its limit, an unknown level, a spare bit set or
// every seat empty.
std::optional<BattleRules> DecodeRules(std::span<const std::uint8_t> bytes);

// The script line that heads a recording: "rules match 3 round 90 pilots 3:easy,4:none" (any
// part may be missing; "rules" alone is the plain battle, and without "round" a round has no
// time limit, as in recordings made before there was one).
std::string RulesLine(const BattleRules& rules);
// The words after "rules" on such a line; an error message for anything else.
std::variant<BattleRules, std::string> ParseRulesWords(std::span<const std::string> words);
