#pragma once
// Takes a headless game into a network session: before each frame period it waits until the
// form may run it, so a script stays this machine's keyboard tick for tick however long the
// other machines take.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "game/GameScreen.h"
#include "net/NetworkGame.h"
#include "net/Session.h"

class TGameForm;

struct SessionDriverSettings {
    bool host = false;
    net::SessionSettings session;
    int peers = 1;                      // hosting: machines in all before the first tick
    bool realtime = false;              // at most 60 ticks a second, as a real game runs
    std::uint32_t stallLimitMs = 60000; // no progress this long ends the run with an error
    std::function<bool()> interrupted;  // true ends a wait for the session at once
    // Told each line of the session's journal (see NetworkGame::Journal), when set.
    std::function<void(const std::string&)> journal;
};

// Whether a headless machine of a session runs its next frame period now: when the game would
// (NetworkGame::CanRunTick), except that a joined machine's menu waits for the host's start, so
// that its script stays its keyboard tick for tick however long the host takes.
bool HeadlessTickMayRun(const net::Session& session, const net::NetworkGame& game,
                        TGameScreen screen);

class SessionDriver {
  public:
    // Hosts or joins; a join that fails throws with the reason.
    SessionDriver(const SessionDriverSettings& settings, TGameForm& form);

    // Waits until the next frame period can run. False when this machine's part is over: the
    // session ended, or a desync stopped the battle (see Problem()).
    bool WaitForTick();
    // Why the run should end in failure: the session's first fault, a stall, or a session that
    // ended before any battle was played; empty when it went well.
    std::string Problem() const;
    // Ticks run, bytes each way, input delay, packets refused.
    std::string Figures() const;
    std::uint16_t Port() const { return session_->Port(); }

  private:
    using Clock = std::chrono::steady_clock;
    bool CanRun() const;

    SessionDriverSettings settings_;
    TGameForm& form_;
    std::unique_ptr<net::Session> session_;
    std::unique_ptr<net::NetworkGame> game_;
    bool peersMet_ = false;
    std::string problem_;
    Clock::time_point started_ = Clock::now();
    Clock::time_point nextTick_ = Clock::now();
    std::uint64_t ticks_ = 0;
    std::uint64_t battleTicks_ = 0;
    int maxDelay_ = 0;
    int lastDelay_ = 0;
};
