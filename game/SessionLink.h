#pragma once
// What a network session asks of the form at the few points where play across machines
// differs from play on one. A local game has no link and runs exactly as it always has.

#include <string>

class TGameForm;

class SessionLink {
  public:
    virtual ~SessionLink() = default;
    // At the start of every tick: the session may move the form to another screen (a battle
    // the host started, the menu after a stop).
    virtual void BeforeTick(TGameForm& form) = 0;
    // False while some machine's commands for the next battle tick are missing: the tick is
    // skipped and the last frame stays on the screen.
    virtual bool BattleTickReady() = 0;
    // "Start" was clicked; true when the form should enter the battle by itself.
    virtual bool StartClicked(TGameForm& form) = 0;
    // The battle tick has run; its state is final.
    virtual void BattleTickDone(TGameForm& form) = 0;
    virtual void BattleLeft() = 0;
    // A line for the menu: who is in the session.
    virtual std::string MenuLine() const = 0;
    // While a battle tick waits: whom for, once it has been long enough to say; else empty.
    virtual std::string WaitLine() const = 0;
    // The form is going; the link must not reach it again.
    virtual void FormGone() = 0;
};
