#include "net/NetworkGame.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "game/GameForm.h"
#include "game/StateDigest.h"
#include "net/BattleStateCodec.h"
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
    if (screen == gsBattle && !Over()) {
        if (auto missed = session_.TakeMissedTicks()) RunMissedTicks(*missed);
    }
    if (screen == gsBattle && rewind_ && !Over()) {
        Correct();
        Confirm();
        if (session_.WatchersWaiting()) GiveWatchersTheBattle();
    }
    if (session_.Watching() && !Over()) return PlanWatchedTick(screen);
    SessionTick tick;
    tick.change = ScreenChange(screen);
    if (tick.change && tick.change->screen == gsMainMenu) screen = gsMainMenu;
    tick.run = CanRunTick(screen) && !(screen == gsBattle && !Over() && session_.PaceTick());
    return tick;
}

void NetworkGame::Correct() {
    const auto correction = session_.TakeCorrection();
    if (!correction || !form_) return;
    // The rewind counts the battle's ticks from 1; the session from 0.
    const std::uint32_t first = correction->first + 1;
    const auto late = rewind_->Correct(first, correction->commands);
    ++rollbacks_.corrections;
    rollbacks_.ticksRunAgain += rewind_->NextTick() - first;
    rollbacks_.deepest = std::max(rollbacks_.deepest, std::uint32_t(correction->commands.size()));
    for (const BattleRewind::LateCue& cue : late)
        form_->HearLateCue(cue.name);
    rollbacks_.lateCues += late.size();
    // A tick run again asked for the menu: the ticks after it never happened.
    if (form_->NextScreen != gsNone) session_.EndBattleWith(rewind_->NextTick() - 2);
}

void NetworkGame::RunMissedTicks(const Session::MissedTicks& missed) {
    if (!form_) return;
    // Back to the last tick confirmed here (or, new to the battle, to the host's state of it),
    // then every tick the others ran meanwhile, unheard: seconds of sounds at once would be
    // noise.
    if (!missed.state.empty()) {
        DecodedBattle decoded = DecodeBattleState(missed.state, PicturesOf(form_->DXImageList));
        if (!decoded.Battle || !(decoded.Battle->Rules == form_->Rules)) {
            session_.Leave("The host's battle cannot be read here: " +
                           (decoded.Battle ? std::string("other rules") : decoded.Error));
            return;
        }
        form_->RestoreBattle(decoded.Battle->State);
        // A recording replays the battle from here.
        Note(JournalEntry::State(missed.state));
    } else if (rewind_) {
        form_->RestoreBattle(rewind_->StateBefore(missed.first + 1));
    } else {
        return;
    }
    const bool shows = form_->ShowsBattle;
    form_->ShowsBattle = false;
    for (const TickCommand& command : missed.commands) {
        lastRun_ = command;
        form_->CatchUpBattleTick(command);
        Note(JournalEntry::Frame(form_->FrameCount, form_->Command, SharedStateDigest(*form_)));
        if (form_->NextScreen != gsNone) break;
    }
    form_->ShowsBattle = shows;
    // The battle goes on from here, under this machine's keys again.
    rewind_ = std::make_unique<BattleRewind>(*form_, std::size_t(session_.RollbackWindow()) + 1);
    rewind_->Begin();
}

void NetworkGame::GiveWatchersTheBattle() {
    if (!form_) return;
    const std::uint32_t tick = session_.ConfirmedUntil();
    // A newcomer's keys fly only a ship a player flies.
    std::uint8_t keyed = 0;
    for (int n = 0; n < kPlayerCount; ++n)
        if (form_->Rules.Seats[std::size_t(n)] == PilotLevel::Human) keyed |= std::uint8_t(1u << n);
    session_.SnapshotForWatchers(
        tick, EncodeBattleState(rewind_->StateBefore(tick + 1), form_->Rules), keyed);
}

SessionTick NetworkGame::PlanWatchedTick(TGameScreen screen) {
    SessionTick tick;
    if (!form_) return tick;
    if (session_.SnapshotWaiting()) {
        // A battle to show: a new one, or this one again from a newer state. Out of the one
        // shown first, then into it, as every machine enters a battle.
        if (screen == gsBattle) {
            tick.change = Stopped();
            return tick;
        }
        const auto snapshot = session_.TakeSnapshot();
        DecodedBattle decoded = DecodeBattleState(snapshot->state, PicturesOf(form_->DXImageList));
        if (!decoded.Battle) {
            session_.Leave("The host's battle cannot be read here: " + decoded.Error);
            return tick;
        }
        watchedStart_ = std::move(decoded.Battle->State);
        watchedBytes_ = std::move(snapshot->state);
        Note(JournalEntry::Start(watchedStart_->Random, decoded.Battle->Rules));
        tick.change = SessionScreenChange{gsBattle, watchedStart_->Random, decoded.Battle->Rules};
        return tick;
    }
    if (screen != gsBattle) return tick;
    if (session_.TakeWatchedStop()) {
        notice_ = "The machines disagreed: the host stopped the battle";
        tick.change = Stopped();
        return tick;
    }
    if (watchedStart_) {
        // Entered by the battle's rules: now the battle as the host sent it.
        form_->RestoreBattle(*watchedStart_);
        watchedStart_.reset();
        // A recording replays the battle from here, as a newcomer's does.
        Note(JournalEntry::State(std::exchange(watchedBytes_, {})));
    }
    // A little behind the players, never far: a watcher that fell back catches up.
    while (session_.WatchedTicksWaiting() > kWatchedLag && form_->NextScreen == gsNone)
        form_->CatchUpBattleTick(*session_.TakeWatchedTick());
    tick.run = session_.WatchedTicksWaiting() > 0 && form_->NextScreen == gsNone;
    return tick;
}

void NetworkGame::Confirm() {
    while (const auto confirmed = session_.TakeConfirmed()) {
        const BattleRewind::Outcome& outcome = rewind_->OutcomeOf(confirmed->first + 1);
        session_.TickDigest(confirmed->first, outcome.digest);
        Note(JournalEntry::Frame(outcome.frame, outcome.command, outcome.digest));
        PressShown(confirmed->first, confirmed->second);
        session_.WatchedTick(confirmed->first, confirmed->second);
        if (session_.CurrentPhase() != Session::Phase::Battle) return; // stopped
    }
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
    if (screen == gsBattle && session_.Watching() && !Over())
        return session_.WatchedTicksWaiting() > 0;
    // Back after a lost link: a frame runs the ticks missed once they are here.
    if (screen == gsBattle && session_.Rejoining() && !Over()) return session_.MissedTicksReady();
    return screen != gsBattle || Over() || session_.CurrentPhase() != Session::Phase::Battle ||
           session_.TickReady();
}

bool NetworkGame::StartClicked(const BattleRules& rules, std::uint32_t randomState) {
    if (Over()) return true; // on its own now: a battle of its own
    if (session_.Watching()) {
        notice_ = "Watching: the host starts the battles";
        return false;
    }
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
    if (Over() || !form_) return local;
    if (session_.Watching()) {
        // A watcher's keys do nothing but Escape, which leaves.
        if (local.Escape) {
            session_.Leave();
            return local;
        }
        return session_.TakeWatchedTick().value_or(TickCommand{});
    }
    if (!rewind_) {
        // The battle's first tick: where going back can reach back to.
        const int window = session_.RollbackWindow();
        rewind_ = std::make_unique<BattleRewind>(*form_, std::size_t(window) + 1);
        rewind_->Begin();
    }
    NotePress(local);
    lastRun_ = session_.RunTick(local);
    return lastRun_;
}

namespace {

TickCommand OwnPlayers(const TickCommand& command, std::uint8_t seats) {
    TickCommand own;
    for (int n = 0; n < kPlayerCount; ++n)
        if (seats & (1u << n)) own.Players[std::size_t(n)] = command.Players[std::size_t(n)];
    return own;
}

// A press no confirmed tick shows within this many ticks was taken back by a later one.
constexpr std::uint32_t kPressForgottenAfter = 60;
constexpr std::size_t kPressesHeld = 64;

} // namespace

void NetworkGame::NotePress(const TickCommand& local) {
    const TickCommand own = OwnPlayers(local, session_.Seats());
    if (own == lastOwn_) return;
    lastOwn_ = own;
    if (presses_.size() >= kPressesHeld) presses_.pop_front();
    presses_.push_back({session_.NextTick(), own});
}

void NetworkGame::PressShown(std::uint32_t tick, const TickCommand& confirmed) {
    const TickCommand own = OwnPlayers(confirmed, session_.Seats());
    while (!presses_.empty() && presses_.front().tick <= tick) {
        const Press& press = presses_.front();
        if (press.own == own) {
            ++rollbacks_.presses;
            rollbacks_.pressTicks += tick - press.tick;
            rollbacks_.latestPress = std::max(rollbacks_.latestPress, tick - press.tick);
        } else if (tick - press.tick < kPressForgottenAfter) {
            break;
        }
        presses_.pop_front();
    }
}

std::string NetworkGame::RollbackFigures() const {
    const Rollbacks& r = rollbacks_;
    return "rollbacks " + std::to_string(r.corrections) + " ticks_run_again " +
           std::to_string(r.ticksRunAgain) + " deepest_rollback " + std::to_string(r.deepest) +
           " late_cues " + std::to_string(r.lateCues) + " presses " + std::to_string(r.presses) +
           " press_to_tick_mean " +
           std::to_string(r.presses ? double(r.pressTicks) / double(r.presses) : 0.0) +
           " press_to_tick_most " + std::to_string(r.latestPress);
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
    // A watcher's ticks are confirmed ones: each goes into its journal as it runs.
    if (session_.Watching()) {
        Note(JournalEntry::Frame(form.FrameCount, form.Command, SharedStateDigest(form)));
        return;
    }
    if (!rewind_) return;
    rewind_->Ran(lastRun_, form.CuesOfTick());
    Confirm();
}

bool NetworkGame::TicksConfirmed() const {
    return Over() || session_.AllConfirmed();
}

void NetworkGame::Note(const JournalEntry& entry) {
    if (Journal) Journal(JournalLine(entry));
}

void NetworkGame::BattleLeft() {
    rewind_.reset();
    presses_.clear();
    lastOwn_ = {};
    if (Over()) return;
    if (const auto tick = session_.DesyncTick()) notice_ = session_.Message();
    session_.EndBattle();
}

std::string NetworkGame::MenuLine() const {
    if (Over()) return session_.Message() + " - playing on this machine alone";
    std::string line = session_.RosterLine();
    if (session_.Watching()) line = "Watching - " + line;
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
