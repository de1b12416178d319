#pragma once
// Stands in for a network session when a session's recording is replayed: the battles start,
// stop and run on what the recording says every machine ran, and each battle tick's shared
// digest is checked against the recorded one. Menu time in between plays the recorded
// machine's own input.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/SessionLink.h"
#include "net/JournalLines.h"

class TGameForm;

class RecordedSession : public SessionLink {
  public:
    explicit RecordedSession(TGameForm& form);
    ~RecordedSession() override;
    RecordedSession(const RecordedSession&) = delete;
    RecordedSession& operator=(const RecordedSession&) = delete;

    // A recorded line, for the frame period that comes next.
    void Take(const net::JournalEntry& entry, int line);
    // After each frame period: throws ReplayError at the first line the replay parted from,
    // a digest that differs or a recorded line the period did not play.
    void CheckPeriod();
    // The shared digest after the battle tick of the last frame period, if one ran on a
    // recorded line; asked once a period.
    std::optional<std::uint64_t> TakeTickDigest() { return std::exchange(tickDigest_, {}); }
    // The frame counts and shared digests of the ticks the last period ran before its own.
    std::vector<std::pair<std::int32_t, std::uint64_t>> TakeCaughtUp() {
        return std::exchange(caughtUp_, {});
    }
    std::int64_t BattleTicks() const { return battleTicks_; }
    std::int64_t DigestsChecked() const { return digestsChecked_; }

    SessionTick PlanTick(TGameScreen screen) override;
    TickCommand AgreeCommands(const TickCommand& local) override;
    bool StartClicked(const BattleRules& rules, std::uint32_t randomState) override;
    void BattleTickDone(const TGameForm& form) override;
    bool TicksConfirmed() const override { return true; } // every recorded tick is
    void BattleLeft() override {}
    std::string MenuLine() const override;
    std::string WaitLine() const override { return {}; }
    void FormGone() override { form_ = nullptr; }

  private:
    struct Recorded {
        net::JournalEntry entry;
        int line = 0;
    };
    void Part(int line, const std::string& reason);

    TGameForm* form_; // until it goes
    std::deque<Recorded> pending_;
    std::optional<Recorded> frame_; // the battle tick under way
    bool ended_ = false;            // the session ended: the form plays on its own
    std::optional<std::uint64_t> tickDigest_;
    std::int32_t lastFrame_ = 0; // of the tick tickDigest_ is of
    std::vector<std::pair<std::int32_t, std::uint64_t>> caughtUp_;
    std::int64_t battleTicks_ = 0;
    std::int64_t digestsChecked_ = 0;
    std::optional<std::pair<int, std::string>> parted_; // the first line the replay left
};
