#pragma once
// Plays the form in a session: the session's battle starts and stops move the form between
// screens, the battle frames run on the agreed commands, and each battle tick's digest goes
// to the other machines.

#include <cstdint>
#include <functional>
#include <string>

#include "game/SessionLink.h"
#include "net/Session.h"

class TGameForm;

namespace net {

// The digest of the form after a battle tick.
using FormDigest = std::function<std::uint64_t(TGameForm&)>;
// The surface as the battle frame drew it, the generator and the frame count.
std::uint64_t BattleDigest(TGameForm& form);

class NetworkGame : public SessionLink {
  public:
    NetworkGame(Session& session, TGameForm& form, FormDigest digest = BattleDigest);
    ~NetworkGame() override;
    NetworkGame(const NetworkGame&) = delete;
    NetworkGame& operator=(const NetworkGame&) = delete;

    void BeforeTick(TGameForm& form) override;
    bool BattleTickReady() override;
    bool StartClicked(TGameForm& form) override;
    void BattleTickDone(TGameForm& form) override;
    void BattleLeft() override;
    std::string MenuLine() const override;
    void FormGone() override { form_ = nullptr; }

    // Whether the form's next tick can run now: a battle tick needs every machine's commands.
    bool CanRunTick() const;
    // Why the last battle stopped or the session ended; empty when neither happened.
    const std::string& Notice() const { return notice_; }
    Session& CurrentSession() { return session_; }

  private:
    Session& session_;
    TGameForm* form_; // until it goes
    FormDigest digest_;
    std::string notice_;
};

} // namespace net
