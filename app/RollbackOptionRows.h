#pragma once
// The options of how a session plays across machines, one set of rows for the game's table
// and the replay runner's: any target with `rollback` and `inputDelay` (std::optional<int>)
// takes them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/OptionParser.h"
#include "net/InputDelay.h"
#include "net/Lockstep.h"

template <class Target> constexpr std::array<OptionRow<Target>, 2> RollbackOptionRows() {
    return {{
        {"--rollback", OptionValue::Required, "N",
         "in a session, run up to N ticks ahead of the others' commands on guesses, going "
         "back when one proves wrong (0 to 12; 0: wait for them; 8 if not given)",
         [](Target& t, std::optional<std::string_view> value) {
             const auto ticks = ParseNumberInRange(*value, 0, net::kMaxRollbackWindow);
             if (!ticks)
                 return "'" + std::string(*value) + "' is not a number of ticks from 0 to 12";
             t.rollback = int(*ticks);
             return std::string();
         }},
        {"--input-delay", OptionValue::Required, "N",
         "in a session, run this machine's players N ticks after their keys (0 to 8): fewer "
         "corrections, a later ship",
         [](Target& t, std::optional<std::string_view> value) {
             const auto ticks = ParseNumberInRange(*value, 0, net::kMaxChosenInputDelay);
             if (!ticks)
                 return "'" + std::string(*value) + "' is not a number of ticks from 0 to 8";
             t.inputDelay = int(*ticks);
             return std::string();
         }},
    }};
}
