#include "net/NetworkGame.h"

#include <chrono>

#include "game/GameForm.h"
#include "game/StateDigest.h"
#include "net/JournalLines.h"

namespace net {

NetworkGame::NetworkGame(Session& session, TGameForm& form) : session_(session), form_(&form) {
    form_->AttachSession(this);
}

NetworkGame::~NetworkGame() {
    if (form_ && form_->Link == this) form_->AttachSession(nullptr);
}

namespace {

// "2, 4"
// A wait shorter than this is a hiccup, not news.
constexpr std::chrono::milliseconds kWaitWorthSaying{500};

} // namespace

SessionTick NetworkGame::PlanTick(TGameScreen screen) {
    session_.Poll();
    SessionTick tick;
    tick.change = ScreenChange(screen);
    if (tick.change && tick.change->screen == gsMainMenu) screen = gsMainMenu;
    tick.run = CanRunTick(screen);
    return tick;
}

std::optional<SessionScreenChange> NetworkGame::ScreenChange(TGameScreen screen) {
    if (Over()) {
        if (endedSeen_) return std::nullopt;
        // The session is gone: this machine plays on its own from its menu.
        endedSeen_ = true;
        notice_ = session_.Message();
        Note(JournalEntry::End(notice_));
        if (screen != gsBattle) return std::nullopt;
        return Stopped();
    }
    // A stop (a desync) or the end of the session took the battle away.
    if (screen == gsBattle && session_.CurrentPhase() != Session::Phase::Battle) {
        notice_ = session_.Message();
        return Stopped();
    }
    if (screen == gsBattle) return std::nullopt;
    const auto start = session_.TakeStart();
    if (!start) return std::nullopt;
    // The host's rules, or the plain battle when it sent none.
    const auto rules = start->rules.empty() ? std::optional<BattleRules>(BattleRules{})
                                            : DecodeRules(start->rules);
    if (!rules) {
        session_.Leave("The host's battle rules cannot be read here");
        return std::nullopt;
    }
    Note(JournalEntry::Start(start->randomState, *rules));
    return SessionScreenChange{gsBattle, start->randomState, *rules};
}

SessionScreenChange NetworkGame::Stopped() {
    Note(JournalEntry::Stop(notice_));
    SessionScreenChange menu;
    menu.screen = gsMainMenu;
    return menu;
}

bool NetworkGame::CanRunTick(TGameScreen screen) const {
    return screen != gsBattle || Over() || session_.CurrentPhase() != Session::Phase::Battle ||
           session_.TickReady();
}

bool NetworkGame::StartClicked(const BattleRules& rules, std::uint32_t randomState) {
    if (Over()) return true; // on its own now: a battle of its own
    // The host's menu is everyone's: its Start begins the battle on every machine, this one
    // included, at the next tick. A joined machine's Start only says so.
    if (session_.IsHost()) {
        const RulesBytes bytes = EncodeRules(SessionRules(rules));
        session_.StartBattle(randomState, {bytes.begin(), bytes.end()});
    } else {
        notice_ = "Only the host starts a battle: waiting for the host to start";
    }
    return false;
}

TickCommand NetworkGame::AgreeCommands(const TickCommand& local) {
    return Over() ? local : session_.RunTick(local);
}

BattleRules NetworkGame::SessionRules(BattleRules rules) const {
    // A player who joined keeps a seat; the host's own seats go to its pilots, as on one
    // machine.
    for (const RosterEntry& machine : session_.CurrentRoster().machines) {
        if (machine.machine == session_.Machine()) continue;
        for (int n = 0; n < kPlayerCount; ++n)
            if (machine.seats & (1u << n)) rules.Seats[std::size_t(n)] = PilotLevel::Human;
    }
    return rules;
}

bool NetworkGame::Over() const {
    return session_.CurrentPhase() == Session::Phase::Ended;
}

void NetworkGame::BattleTickDone(const TGameForm& form) {
    if (Over()) return;
    const std::uint64_t digest = SharedStateDigest(form);
    session_.TickDigest(digest);
    Note(JournalEntry::Frame(form.FrameCount, form.Command, digest));
}

void NetworkGame::Note(const JournalEntry& entry) {
    if (Journal) Journal(JournalLine(entry));
}

void NetworkGame::BattleLeft() {
    if (Over()) return;
    if (const auto tick = session_.DesyncTick()) notice_ = session_.Message();
    session_.EndBattle();
}

std::string NetworkGame::MenuLine() const {
    if (Over()) return session_.Message() + " - playing on this machine alone";
    std::string line = session_.RosterLine();
    if (!notice_.empty())
        line += " - " + notice_;
    else if (session_.BattleWithoutUs())
        line += " - a battle is on: you play from the next one";
    else if (!session_.IsHost())
        line += " - waiting for the host to start";
    return line;
}

std::string NetworkGame::WaitLine() const {
    const auto wait = session_.Waiting();
    if (!wait || wait->waited < kWaitWorthSaying) return {};
    std::string line =
        "Waiting for " +
        (wait->machine == kHostMachine ? std::string("the host")
                                       : "machine " + std::to_string(wait->machine)) +
        " (players " + SeatList(wait->seats, ", ") + ")...";
    if (wait->dropIn)
        line += " dropped in " + std::to_string((wait->dropIn->count() + 999) / 1000) + " s";
    return line;
}

} // namespace net
