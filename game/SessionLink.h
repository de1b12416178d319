#pragma once
// The one seam between the form and whatever plays it across machines. Each tick the form asks
// whether the tick runs or waits and whether the session moves it to another screen; in battle
// frames it hands over its own command and takes the one every machine runs; it says when a
// battle tick is done and when it left the battle. The form changes its screens itself. A local
// game has no link and runs exactly as it always has.

#include <cstdint>
#include <optional>
#include <string>

#include "game/BattleRules.h"
#include "game/GameScreen.h"
#include "sprites/TickCommand.h"

class TGameForm;

// A screen the session moves the form to: a battle every machine enters with the same
// generator state and rules, or the menu after a stop or the end of the session.
struct SessionScreenChange {
    TGameScreen screen = gsMainMenu;
    std::uint32_t randomState = 0; // gsBattle: the generator's state at its first tick
    BattleRules rules;             // gsBattle
};

// What the session says of the tick about to run.
struct SessionTick {
    bool run = true; // false: another machine's commands are missing; the last frame stays
    std::optional<SessionScreenChange> change;
};

class SessionLink {
  public:
    virtual ~SessionLink() = default;
    // At the start of every tick, with the screen the form shows.
    virtual SessionTick PlanTick(TGameScreen screen) = 0;
    // In each battle frame: this machine's own command in, the one every machine runs out.
    virtual TickCommand AgreeCommands(const TickCommand& local) = 0;
    // "Start" was clicked; true when the form should enter the battle by itself.
    virtual bool StartClicked(const BattleRules& rules, std::uint32_t randomState) = 0;
    // The battle tick has run (on known commands, or on guesses the link may correct later).
    virtual void BattleTickDone(const TGameForm& form) = 0;
    // Every battle tick run so far ran on every machine's real commands: a tick that asked
    // for the menu ends the battle only then, and until then no further tick runs.
    virtual bool TicksConfirmed() const = 0;
    virtual void BattleLeft() = 0;
    // A line for the menu: who is in the session.
    virtual std::string MenuLine() const = 0;
    // While a battle tick waits: whom for, once it has been long enough to say; else empty.
    virtual std::string WaitLine() const = 0;
    // The form is going; the link must not reach it again.
    virtual void FormGone() = 0;
};
