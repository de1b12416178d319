#pragma once
// Plays the form in a session: the session's battle starts and stops move the form between
// screens, the battle frames run on the commands every machine agrees on or, with a rollback
// window, on guesses of the others' that are corrected before the next frame when they prove
// wrong; each confirmed tick's shared digest goes to the other machines and into the journal.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "game/BattleRewind.h"
#include "game/BattleRules.h"
#include "game/SessionLink.h"
#include "net/JournalLines.h"
#include "net/Session.h"

class TGameForm;

namespace net {

class NetworkGame : public SessionLink {
  public:
    NetworkGame(Session& session, TGameForm& form);
    ~NetworkGame() override;
    NetworkGame(const NetworkGame&) = delete;
    NetworkGame& operator=(const NetworkGame&) = delete;

    SessionTick PlanTick(TGameScreen screen) override;
    TickCommand AgreeCommands(const TickCommand& local) override;
    bool StartClicked(const BattleRules& rules, std::uint32_t randomState) override;
    void BattleTickDone(const TGameForm& form) override;
    bool TicksConfirmed() const override;
    void BattleLeft() override;
    std::string MenuLine() const override;
    std::string WaitLine() const override;
    void FormGone() override { form_ = nullptr; }

    // The one rule for whether a tick on `screen` can run now: a battle tick of a running
    // battle needs every machine's commands; anything else runs.
    bool CanRunTick(TGameScreen screen) const;
    // Why the last battle stopped or the session ended; empty when neither happened.
    const std::string& Notice() const { return notice_; }
    Session& CurrentSession() { return session_; }

    // Told, when set, each confirmed battle tick's agreed commands and shared digest, and why
    // a battle stopped: a recording keeps them, so two machines' files show where they parted.
    std::function<void(const std::string&)> Journal;

    // Of the battles so far: how often a guess proved wrong, the ticks run again for it, and
    // the deepest it went back.
    struct Rollbacks {
        std::uint64_t corrections = 0;
        std::uint64_t ticksRunAgain = 0;
        std::uint32_t deepest = 0;
        std::uint64_t lateCues = 0;
        // Presses of this machine's players' keys, and the ticks from each to the confirmed
        // tick its ship acted on: 0 is the tick it was pressed on.
        std::uint64_t presses = 0;
        std::uint64_t pressTicks = 0;
        std::uint32_t latestPress = 0;
    };
    // "rollbacks N ticks_run_again N deepest_rollback N late_cues N presses N ..."
    std::string RollbackFigures() const;
    const Rollbacks& RollbackCounts() const { return rollbacks_; }

  private:
    std::optional<SessionScreenChange> ScreenChange(TGameScreen screen);
    SessionScreenChange Stopped();
    // The host's rules for a battle of the session as it stands.
    BattleRules SessionRules(BattleRules rules) const;
    void Note(const JournalEntry& entry);
    // The session has ended: the form plays on its own.
    bool Over() const;
    // Goes back over the ticks whose guesses proved wrong, then digests and journals every
    // tick confirmed since the last call.
    void Correct();
    void Confirm();
    // Hosting: the newest confirmed state to the watchers that have none.
    void GiveWatchersTheBattle();
    // Back in a battle after a lost link: the ticks missed, run at once.
    void RunMissedTicks(const Session::MissedTicks& missed);
    // Watching: into the battle the host sent, and its ticks as they come.
    SessionTick PlanWatchedTick(TGameScreen screen);
    // Ticks a watcher leaves waiting before it runs more than one a frame.
    static constexpr std::size_t kWatchedLag = 3;

    Session& session_;
    bool endedSeen_ = false;
    TGameForm* form_; // until it goes
    std::string notice_;
    std::unique_ptr<BattleRewind> rewind_; // of the battle under way, from its first tick
    TickCommand lastRun_;                  // the command the tick under way runs on
    Rollbacks rollbacks_;
    // Watching: the host's state, restored once the battle is entered, and its bytes for the
    // journal.
    std::optional<BattleState> watchedStart_;
    std::vector<std::uint8_t> watchedBytes_;
    // A change of this machine's players' keys, sampled at `tick`, that no confirmed tick has
    // shown yet.
    struct Press {
        std::uint32_t tick = 0;
        TickCommand own;
    };
    void NotePress(const TickCommand& local);
    void PressShown(std::uint32_t tick, const TickCommand& confirmed);
    std::deque<Press> presses_;
    TickCommand lastOwn_;
};

} // namespace net
