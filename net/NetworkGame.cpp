#include "net/NetworkGame.h"

#include <iomanip>
#include <sstream>

#include "game/GameForm.h"
#include "game/StateDigest.h"

namespace net {

NetworkGame::NetworkGame(Session& session, TGameForm& form) : session_(session), form_(&form) {
    form_->AttachSession(this);
    form_->AgreeBattleCommand = [this](const TTickCommand& local) {
        return session_.RunTick(local);
    };
}

NetworkGame::~NetworkGame() {
    if (!form_) return;
    if (form_->Link == this) form_->AttachSession(nullptr);
    form_->AgreeBattleCommand = nullptr;
}

void NetworkGame::BeforeTick(TGameForm& form) {
    session_.Poll();
    if (form.CurrentScreen == gsBattle && session_.CurrentPhase() != Session::Phase::Battle) {
        // A stop (a desync) or the end of the session took the battle away.
        notice_ = session_.Message();
        if (Journal) Journal("battle stopped: " + notice_);
        form.ChangeScreen(gsMainMenu);
        return;
    }
    if (form.CurrentScreen == gsBattle) return;
    if (const auto start = session_.TakeStart()) {
        // Entered where a click on Start would enter it: at the end of this tick.
        form.Random.SetState(start->randomState);
        form.NextScreen = gsBattle;
    }
}

bool NetworkGame::BattleTickReady() {
    return session_.TickReady();
}

bool NetworkGame::CanRunTick() const {
    return !form_ || form_->CurrentScreen != gsBattle ||
           session_.CurrentPhase() != Session::Phase::Battle || session_.TickReady();
}

bool NetworkGame::StartClicked(TGameForm& form) {
    // The host's menu is everyone's: its Start begins the battle on every machine, this one
    // included, at the next tick. A joined machine's Start does nothing.
    if (session_.IsHost()) session_.StartBattle(form.Random.State());
    return false;
}

void NetworkGame::BattleTickDone(TGameForm& form) {
    const std::uint64_t digest = SharedStateDigest(form);
    session_.TickDigest(digest);
    if (!Journal) return;
    std::ostringstream line;
    line << "battle frame " << form.FrameCount << " commands";
    for (const TPlayerCommand& player : form.Command.Players)
        line << ' ' << int(player.Actions);
    line << " digest " << std::hex << std::setw(16) << std::setfill('0') << digest;
    Journal(line.str());
}

void NetworkGame::BattleLeft() {
    if (const auto tick = session_.DesyncTick()) notice_ = session_.Message();
    session_.EndBattle();
}

std::string NetworkGame::MenuLine() const {
    if (session_.CurrentPhase() == Session::Phase::Ended) return session_.Message();
    std::string line = session_.RosterLine();
    if (!notice_.empty()) line += " - " + notice_;
    return line;
}

} // namespace net
