// Who may send what: every kind of message from every kind of sender, on the host and on a
// joined machine, is taken or refused for one named reason.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "net/SenderRules.h"

using namespace net;

namespace {

// The first three values are whether the sender was welcomed, the mask of seats it may speak for,
// and the part of that mask in the battle the message names. Bit 0 is seat 1, so 0b1010 is seats 2
// and 4. With no seat and no welcome, a stranger is let through with a hello, while its commands
// and its trip are BeforeWelcome.
constexpr Sender kStranger{false, 0, 0};
// Welcomed with seats 2 and 4 (0b1010), both in the battle the message names.
constexpr Sender kPlaying{true, 0b1010, 0b1010};
// Welcomed with seat 3, which joined after the battle the message names was set up.
constexpr Sender kWaiting{true, 0b0100, 0};
// To a joined machine driving player 2: the host, with every other seat, three in the battle.
constexpr Sender kHostBeforeWelcome{false, 0b1101, 0b0101};
// Differs from the sender above only in the welcome, so a roster that is refused from one and
// taken from the other shows that flag at work. Seat 2 is missing from 0b1101 because it is the
// receiver's own: a run for it is Forged even from the host.
constexpr Sender kHost{true, 0b1101, 0b0101};
// To a host with a password: a connection that has its challenge, and one whose proof came.
constexpr Sender kChallenged{false, 0, 0, true, false};
// The last two flags are the challenge sent and the proof received. A proof is taken only with the
// first set and the second clear, so a repeat from this sender is WrongWay, though a repeated
// hello is still taken.
constexpr Sender kProved{false, 0, 0, true, true};

// Makes one run for each mask, in the order given, with a single default command in it. Grouping
// matters to the host: {0b1010} is one run for seats 2 and 4 together, while {0b0010, 0b1000}
// names the same seats in two runs and is a SplitGroup. An empty list gives a bundle without runs,
// which a playing sender may still send.
Bundle BundleOf(std::initializer_list<std::uint8_t> runSeats) {
    Bundle bundle{1, 0, 0, {}};
    for (std::uint8_t seats : runSeats)
        bundle.runs.push_back(SeatRun{seats, {TickCommand{}}});
    return bundle;
}

struct Case {
    const char* what;
    Role receiver;
    Message message;
    Sender sender;
    // Empty means the message is taken; otherwise it is the one reason expected, even where
    // several could apply. A stranger's 0b1010 covers seats it does not have, yet the answer is
    // BeforeWelcome, and 0b1011 from seats 2 and 4 is Forged, not SplitGroup.
    std::optional<Refusal> refusal;
};

} // namespace

TEST(NetSenderRules, EachMessageIsTakenOnlyFromWhoMaySendIt) {
    const Digest digest{1, 30, 0xBAD};
    // Same type as the next one and different only in its reason: the host takes a desync from a
    // machine in the battle but refuses HostLeft as WrongWay, so the verdict depends on the
    // content as well as the type.
    const ReturnToMenu desync{1, StopReason::Desync, 30};
    const ReturnToMenu hostLeft{1, StopReason::HostLeft, 30};
    const Case cases[] = {
        // To the host.
        {"a hello from a new connection", Role::Host, Hello{0}, kStranger, std::nullopt},
        {"a hello again, its welcome late", Role::Host, Hello{0}, kPlaying, std::nullopt},
        {"a welcome", Role::Host, Welcome{2, 1}, kPlaying, Refusal::WrongWay},
        {"a refusal", Role::Host, Refuse{}, kStranger, Refusal::WrongWay},
        {"a roster", Role::Host, Roster{{{1, 1}}}, kPlaying, Refusal::WrongWay},
        {"a start", Role::Host, StartBattle{1, 1, 0, {}}, kPlaying, Refusal::WrongWay},
        {"a drop", Role::Host, Drop{1, 1, 0}, kPlaying, Refusal::WrongWay},
        {"commands before the welcome", Role::Host, BundleOf({0b1010}), kStranger,
         Refusal::BeforeWelcome},
        {"a trip before the welcome", Role::Host, Trip{}, kStranger, Refusal::BeforeWelcome},
        {"its seats as one group", Role::Host, BundleOf({0b1010}), kPlaying, std::nullopt},
        {"only how far it holds ours", Role::Host, BundleOf({}), kPlaying, std::nullopt},
        {"a seat of another", Role::Host, BundleOf({0b0001}), kPlaying, Refusal::Forged},
        {"its seats and another's", Role::Host, BundleOf({0b1011}), kPlaying, Refusal::Forged},
        {"part of its group", Role::Host, BundleOf({0b0010}), kPlaying, Refusal::SplitGroup},
        {"its group in two runs", Role::Host, BundleOf({0b0010, 0b1000}), kPlaying,
         Refusal::SplitGroup},
        {"commands from outside the battle", Role::Host, BundleOf({0b0100}), kWaiting,
         Refusal::NotInBattle},
        {"a digest of its battle", Role::Host, digest, kPlaying, std::nullopt},
        {"a digest from outside the battle", Role::Host, digest, kWaiting, Refusal::NotInBattle},
        {"a desync it found", Role::Host, desync, kPlaying, std::nullopt},
        {"a desync from outside the battle", Role::Host, desync, kWaiting, Refusal::NotInBattle},
        {"a stop only the host may give", Role::Host, hostLeft, kPlaying, Refusal::WrongWay},
        {"a trip", Role::Host, Trip{}, kWaiting, std::nullopt},
        {"a goodbye", Role::Host, Goodbye{}, kWaiting, std::nullopt},
        {"a battle's end", Role::Host, BattleOver{1, 30}, kPlaying, Refusal::WrongWay},
        // The password: one proof, to a challenge, before the welcome.
        {"a proof to its challenge", Role::Host, Proof{}, kChallenged, std::nullopt},
        {"a proof unasked for", Role::Host, Proof{}, kStranger, Refusal::WrongWay},
        {"a second proof", Role::Host, Proof{}, kProved, Refusal::WrongWay},
        {"a proof once welcomed", Role::Host, Proof{}, kPlaying, Refusal::WrongWay},
        {"a hello again, its proof taken", Role::Host, Hello{0}, kProved, std::nullopt},
        {"commands after a challenge", Role::Host, BundleOf({0b1010}), kChallenged,
         Refusal::BeforeWelcome},
        {"a challenge from a stranger", Role::Host, Challenge{}, kStranger, Refusal::WrongWay},
        {"a challenge from a joined machine", Role::Host, Challenge{}, kPlaying, Refusal::WrongWay},
        // To a joined machine.
        {"its welcome", Role::Joiner, Welcome{2, 0b0010}, kHostBeforeWelcome, std::nullopt},
        {"its refusal", Role::Joiner, Refuse{}, kHostBeforeWelcome, std::nullopt},
        // A copy of a late welcome; the joiner checks it against the one it took.
        {"a second welcome", Role::Joiner, Welcome{2, 0b0010}, kHost, std::nullopt},
        {"a second refusal", Role::Joiner, Refuse{}, kHost, Refusal::WrongWay},
        {"a hello", Role::Joiner, Hello{0}, kHost, Refusal::WrongWay},
        {"a roster before the welcome", Role::Joiner, Roster{{{1, 1}}}, kHostBeforeWelcome,
         Refusal::BeforeWelcome},
        {"a start before the welcome", Role::Joiner, StartBattle{1, 1, 0, {}}, kHostBeforeWelcome,
         Refusal::BeforeWelcome},
        {"a roster", Role::Joiner, Roster{{{1, 1}}}, kHost, std::nullopt},
        {"a start", Role::Joiner, StartBattle{1, 1, 0, {}}, kHost, std::nullopt},
        {"a drop", Role::Joiner, Drop{1, 1, 0}, kHost, std::nullopt},
        {"the others' commands, group by group", Role::Joiner, BundleOf({0b0001, 0b0100}), kHost,
         std::nullopt},
        {"commands for its own seat", Role::Joiner, BundleOf({0b0010}), kHost, Refusal::Forged},
        {"the host's stop", Role::Joiner, hostLeft, kHost, std::nullopt},
        {"a digest", Role::Joiner, digest, kHost, std::nullopt},
        {"a goodbye", Role::Joiner, Goodbye{}, kHost, std::nullopt},
        {"a battle's end", Role::Joiner, BattleOver{1, 30}, kHost, std::nullopt},
        {"a battle's end before the welcome", Role::Joiner, BattleOver{1, 30}, kHostBeforeWelcome,
         Refusal::BeforeWelcome},
        {"its challenge", Role::Joiner, Challenge{}, kHostBeforeWelcome, std::nullopt},
        {"a challenge after the welcome", Role::Joiner, Challenge{}, kHost, Refusal::WrongWay},
        {"a proof", Role::Joiner, Proof{}, kHostBeforeWelcome, Refusal::WrongWay},
        {"a proof after the welcome", Role::Joiner, Proof{}, kHost, Refusal::WrongWay},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the row's text tells which one
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(Judge(c.receiver, c.message, c.sender), c.refusal) << c.what;
}

// Gives each kind a different number of counts, so that two kinds sharing a counter, or one
// counted under another, cannot go unnoticed.
TEST(NetSenderRules, EveryRefusalHasItsOwnCounterAndName) {
    RefusalCounts counts;
    std::set<std::string_view> names;
    for (std::size_t kind = 0; kind < kRefusalKinds; ++kind) {
        // Runs kind + 1 times: kind 0 is counted once, kind 1 twice, so no expected count is zero.
        for (std::size_t n = 0; n <= kind; ++n)
            counts.Count(Refusal(kind));
        names.insert(RefusalName(Refusal(kind)));
    }
    // Checked only after all counting is done, so a later kind that spilled into an earlier
    // counter shows up too.
    for (std::size_t kind = 0; kind < kRefusalKinds; ++kind)
        EXPECT_EQ(counts[Refusal(kind)], kind + 1) << RefusalName(Refusal(kind));
    // The sum 1 + 2 + ... + kRefusalKinds; three kinds would give 1 + 2 + 3 = 3 * 4 / 2 = 6.
    EXPECT_EQ(counts.Total(), kRefusalKinds * (kRefusalKinds + 1) / 2);
    // The set drops duplicates, so two kinds with the same name would leave it smaller than the
    // number of kinds.
    EXPECT_EQ(names.size(), kRefusalKinds) << "names tell the counters apart";
}
