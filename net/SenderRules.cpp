#include "net/SenderRules.h"

#include <numeric>

namespace net {
namespace {

template <class... Kinds> bool Is(const Message& message) {
    return (std::holds_alternative<Kinds>(message) || ...);
}

} // namespace

std::optional<std::uint16_t> BattleNamed(const Message& message) {
    if (const auto* m = std::get_if<Bundle>(&message)) return m->battle;
    if (const auto* m = std::get_if<Digest>(&message)) return m->battle;
    if (const auto* m = std::get_if<ReturnToMenu>(&message)) return m->battle;
    return std::nullopt;
}

std::string_view RefusalName(Refusal refusal) {
    switch (refusal) {
    case Refusal::BeforeWelcome:
        return "before_welcome";
    case Refusal::WrongWay:
        return "wrong_way";
    case Refusal::Forged:
        return "forged";
    case Refusal::NotInBattle:
        return "not_in_battle";
    case Refusal::SplitGroup:
        return "split_group";
    case Refusal::BadCommands:
        return "bad_commands";
    case Refusal::UnknownBattle:
        return "unknown_battle";
    }
    return "unknown";
}

std::uint64_t RefusalCounts::Total() const {
    return std::accumulate(counts.begin(), counts.end(), std::uint64_t(0));
}

std::optional<Refusal> Judge(Role receiver, const Message& message, const Sender& sender) {
    const bool host = receiver == Role::Host;
    // What each role hears only from the other.
    if (host ? Is<Welcome, Refuse, Roster, StartBattle, Drop, Challenge, Snapshot, Watched, Reopen,
                  BattleOver>(message)
             : Is<Hello, Proof, Rejoin>(message))
        return Refusal::WrongWay;
    // A challenge comes before the welcome; a proof answers one, once: a connection gets one
    // guess at the word.
    if (Is<Challenge>(message))
        return sender.welcomed ? std::optional(Refusal::WrongWay) : std::nullopt;
    if (Is<Proof>(message))
        return sender.welcomed || !sender.challenged || sender.proofTaken
                   ? std::optional(Refusal::WrongWay)
                   : std::nullopt;
    // A joiner says hello again while its welcome is late, and the host may then send a copy
    // of the welcome, which the joiner checks against the one it took; a refusal comes once.
    if (Is<Hello, Welcome>(message)) return std::nullopt;
    if (Is<Refuse>(message))
        return sender.welcomed ? std::optional(Refusal::WrongWay) : std::nullopt;
    if (!sender.welcomed) return Refusal::BeforeWelcome;
    if (const auto* bundle = std::get_if<Bundle>(&message))
        for (const SeatRun& run : bundle->runs)
            if ((run.seats & ~sender.seats) != 0) return Refusal::Forged;
    if (BattleNamed(message) && sender.seatsInBattle == 0) return Refusal::NotInBattle;
    // A joined machine sends its seats as one group, which the host passes on as it came; a
    // group split would leave some of its seats behind the others for ever.
    if (const auto* bundle = std::get_if<Bundle>(&message); bundle && host)
        for (const SeatRun& run : bundle->runs)
            if (run.seats != sender.seatsInBattle) return Refusal::SplitGroup;
    // A joined machine may stop a battle only for a desync it found; the host's word ends it.
    if (const auto* stop = std::get_if<ReturnToMenu>(&message);
        stop && host && stop->reason != StopReason::Desync)
        return Refusal::WrongWay;
    return std::nullopt;
}

} // namespace net
