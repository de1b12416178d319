#pragma once
// Plays the form in a session: the session's battle starts and stops move the form between
// screens, the battle frames run on the agreed commands, and each battle tick's shared digest
// goes to the other machines.

#include <cstdint>
#include <functional>
#include <string>

#include "game/SessionLink.h"
#include "net/Session.h"

class TGameForm;

namespace net {

struct JournalEntry;

class NetworkGame : public SessionLink {
  public:
    NetworkGame(Session& session, TGameForm& form);
    ~NetworkGame() override;
    NetworkGame(const NetworkGame&) = delete;
    NetworkGame& operator=(const NetworkGame&) = delete;

    void BeforeTick(TGameForm& form) override;
    bool BattleTickReady() override;
    bool StartClicked(TGameForm& form) override;
    void BattleTickDone(TGameForm& form) override;
    void BattleLeft() override;
    std::string MenuLine() const override;
    std::string WaitLine() const override;
    void FormGone() override { form_ = nullptr; }

    // Whether the form's next tick can run now: a battle tick needs every machine's commands.
    bool CanRunTick() const;
    // Why the last battle stopped or the session ended; empty when neither happened.
    const std::string& Notice() const { return notice_; }
    Session& CurrentSession() { return session_; }

    // Told, when set, what the battles ran on as script lines (net/JournalLines.h): each
    // start, each tick's commands and shared digest, each stop and the session's end. A
    // recording keeps them, so that it replays the whole battle and two machines' files show
    // where they parted.
    std::function<void(const std::string&)> Journal;

  private:
    void Note(const JournalEntry& entry);
    TickCommand Agree(const TickCommand& local);
    // The session has ended: the form plays on its own.
    bool Over() const;

    Session& session_;
    bool endedSeen_ = false;
    TGameForm* form_; // until it goes
    std::string notice_;
};

} // namespace net
