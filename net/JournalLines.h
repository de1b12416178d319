#pragma once
// What a recording keeps of a network session, as replay script lines: each battle start with
// the generator state the host sent and the rules the form plays it by, each battle tick's
// commands as the form ran them with the shared digest after it, each stop, and the session's
// end. A recording from any machine then replays into the ticks every machine ran.
//
//   session                                    the recording was made in a session
//   battle start STATE [match N] [pilots LIST]
//   battle state HEX                           entered under way: the battle's state as the
//                                              host sent it (net/BattleStateCodec)
//   battle frame N commands A B C D [escape] [digest HEX]
//   battle stop                                the session took the battle away
//   session end                                the machine plays on alone from here

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "game/BattleRules.h"
#include "sprites/TickCommand.h"

namespace net {

struct JournalEntry {
    enum class Kind { Session, BattleStart, BattleState, BattleFrame, BattleStop, SessionEnd };
    Kind kind = Kind::Session;
    std::uint32_t randomState = 0;       // start
    BattleRules rules;                   // start
    std::int32_t frame = 0;              // frame: the form's frame count after the tick
    TickCommand command;                 // frame
    std::optional<std::uint64_t> digest; // frame: the shared state digest after the tick
    std::string reason;                  // stop, end: a comment after the line, for people
    std::vector<std::uint8_t> state;     // state: 1 to kMaxSnapshotBytes

    static JournalEntry Head() { return {}; }
    static JournalEntry Start(std::uint32_t randomState, const BattleRules& rules);
    static JournalEntry State(std::vector<std::uint8_t> state);
    static JournalEntry Frame(std::int32_t frame, const TickCommand& command, std::uint64_t digest);
    static JournalEntry Stop(const std::string& reason);
    static JournalEntry End(const std::string& reason);
};

std::string JournalLine(const JournalEntry& entry);
// The words of a "session" or "battle" line, the verb first, the comment left off; a message
// naming what is wrong for anything else.
std::variant<JournalEntry, std::string> ParseJournalWords(std::span<const std::string> words);

} // namespace net
