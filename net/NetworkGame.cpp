#include "net/NetworkGame.h"

#include <SDL.h>

#include <cstring>

#include "game/GameForm.h"

namespace net {

std::uint64_t BattleDigest(TGameForm& form) {
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](std::uint64_t value, int bytes) {
        for (int n = 0; n < bytes; ++n)
            hash = (hash ^ ((value >> (8 * n)) & 0xFF)) * 1099511628211ull;
    };
    mix(form.Random.State(), 4);
    mix(std::uint32_t(form.FrameCount), 4);
    const SDL_Surface& surface = form.DXDraw.Surface().Sdl();
    const auto* pixels = static_cast<const std::uint8_t*>(surface.pixels);
    const int rowBytes = surface.w * surface.format->BytesPerPixel;
    for (int y = 0; y < surface.h; ++y) {
        const std::uint8_t* row = pixels + std::ptrdiff_t(y) * surface.pitch;
        for (int x = 0; x + 8 <= rowBytes; x += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, row + x, 8);
            hash = (hash ^ word) * 1099511628211ull;
        }
    }
    return hash;
}

NetworkGame::NetworkGame(Session& session, TGameForm& form, FormDigest digest)
    : session_(session), form_(&form), digest_(std::move(digest)) {
    form_->Link = this;
    form_->AgreeBattleCommand = [this](const TTickCommand& local) {
        return session_.RunTick(local);
    };
}

NetworkGame::~NetworkGame() {
    if (!form_) return;
    if (form_->Link == this) form_->Link = nullptr;
    form_->AgreeBattleCommand = nullptr;
}

void NetworkGame::BeforeTick(TGameForm& form) {
    session_.Poll();
    if (form.CurrentScreen == gsBattle && session_.CurrentPhase() != Session::Phase::Battle) {
        // A stop (a desync) or the end of the session took the battle away.
        notice_ = session_.Message();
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
    session_.TickDigest(digest_(form));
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
