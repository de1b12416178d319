#pragma once
// Proof that a battle saved, restored and run again plays exactly as it first did: after every
// battle tick the battle goes back some ticks and runs them again from the same agreed
// commands; each rerun tick must give the same shared digest and the same cues as the first
// run. The first difference is kept, naming the tick.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/BattleState.h"

class TGameForm;

class SyncTest {
  public:
    // After every tick: by each of `depths` (1 or more ticks) in turn, or by one of them, the
    // next in turn after each tick; never further back than the battle goes.
    enum class Take { EveryDepth, OneDepthInTurn };
    // `tickNow` names the tick in a fault, as the state log counts it.
    SyncTest(TGameForm& form, std::vector<int> depths, Take take,
             std::function<long long()> tickNow);
    ~SyncTest();
    SyncTest(const SyncTest&) = delete;
    SyncTest& operator=(const SyncTest&) = delete;

    const std::optional<std::string>& Fault() const { return fault_; }
    // Rollbacks made, and ticks run again in them.
    std::int64_t Rollbacks() const { return rollbacks_; }
    std::int64_t Reruns() const { return reruns_; }

  private:
    struct Ran {
        TickCommand agreed;
        std::uint64_t digest = 0;
        std::vector<std::string> cues;
    };
    void AfterTick(const TickCommand& agreed, const std::vector<std::string>& cues);
    void RollBack(std::size_t depth);

    TGameForm& form_;
    std::vector<int> depths_;
    Take take_;
    std::size_t turn_ = 0;
    std::size_t deepest_ = 0;
    std::function<long long()> tickNow_;
    std::int32_t lastFrame_ = 0;
    // Of the battle's last ticks, oldest first: the state after each, and how each ran.
    std::deque<BattleState> saved_;
    std::deque<Ran> ran_;
    std::vector<BattleState> spare_; // states' storage, reused
    std::optional<std::string> fault_;
    std::int64_t rollbacks_ = 0;
    std::int64_t reruns_ = 0;
};
