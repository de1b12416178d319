#pragma once
// Going back in a battle whose other machines' commands were guessed: the state before each of
// the last ticks run, with the commands each ran on and the cues heard of it, so that when a
// guess proves wrong the battle goes back to the tick it first mattered and runs to the present
// again with what is known now. Sounds are heard once: a cue a rerun tick makes that was
// already heard of that tick is not heard again; one it makes anew is heard late (returned by
// Correct); one it no longer makes was heard and stays so.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "game/BattleState.h"
#include "sprites/TickCommand.h"

class TGameForm;

class BattleRewind {
  public:
    // Keeps up to `depth` ticks to go back over (1 or more).
    BattleRewind(TGameForm& form, std::size_t depth);

    // The battle as it is now is where the next tick starts: call once the battle is entered,
    // before its first tick.
    void Begin();
    // After each battle tick the form ran: the agreed command it ran on (before the pilots took
    // their seats) and the cues heard of it.
    void Ran(const TickCommand& agreed, const std::vector<std::string>& heard);

    // The first tick that can still be gone back to, and the next tick to run.
    std::uint32_t Oldest() const { return nextTick_ - std::uint32_t(ticks_.size()); }
    std::uint32_t NextTick() const { return nextTick_; }
    // The command tick `tick` last ran on (Oldest() <= tick < NextTick()).
    const TickCommand& CommandOf(std::uint32_t tick) const;

    struct LateCue {
        std::uint32_t tick = 0; // the tick that made it
        std::string name;
        friend bool operator==(const LateCue&, const LateCue&) = default;
    };
    // What a tick came to when it last ran: the frame count after it, its command once the
    // pilots took their seats, and the shared digest of the state after it.
    struct Outcome {
        std::int32_t frame = 0;
        TickCommand command;
        std::uint64_t digest = 0;
    };
    const Outcome& OutcomeOf(std::uint32_t tick) const;
    // The battle as it was before `tick` ran (Oldest() <= tick <= NextTick()).
    const BattleState& StateBefore(std::uint32_t tick) const;

    // The commands of the ticks from `first` on were not those they ran on: back to the state
    // before `first`, and every tick from it to the present runs again on `commands` (one a
    // tick, in order). A tick run again that asks for the menu ends the battle: the run stops
    // there, and the ticks after it are gone (NextTick() says how far it got). Returns the cues
    // to hear late. Throws std::out_of_range when `first` is no longer kept or the commands do
    // not reach the present.
    std::vector<LateCue> Correct(std::uint32_t first, std::span<const TickCommand> commands);

    std::uint64_t Corrections() const { return corrections_; }
    std::uint64_t TicksRunAgain() const { return ticksRunAgain_; }

  private:
    struct Kept {
        BattleState before;
        TickCommand agreed;
        std::vector<std::string> heard;
        Outcome after;
    };
    void Forget();
    Outcome Now() const;

    TGameForm& form_;
    std::size_t depth_;
    std::deque<Kept> ticks_; // the last ticks run, oldest first
    BattleState next_;       // the state before the next tick
    std::vector<BattleState> spare_;
    std::uint32_t nextTick_ = 1;
    std::uint64_t corrections_ = 0;
    std::uint64_t ticksRunAgain_ = 0;
};
