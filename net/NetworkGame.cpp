#include "net/NetworkGame.h"

#include <chrono>

#include "game/GameForm.h"
#include "game/StateDigest.h"
#include "net/JournalLines.h"

namespace net {

NetworkGame::NetworkGame(Session& session, TGameForm& form) : session_(session), form_(&form) {
    form_->AttachSession(this);
    form_->AgreeBattleCommand = [this](const TickCommand& local) { return Agree(local); };
}

NetworkGame::~NetworkGame() {
    if (!form_) return;
    if (form_->Link == this) form_->AttachSession(nullptr);
    form_->AgreeBattleCommand = nullptr;
}

namespace {

// "2, 4"
std::string PlayerList(std::uint8_t seats) {
    std::string list;
    for (int n = 0; n < kPlayerCount; ++n) {
        if ((seats & (1u << n)) == 0) continue;
        if (!list.empty()) list += ", ";
        list += std::to_string(n + 1);
    }
    return list;
}

// A wait shorter than this is a hiccup, not news.
constexpr std::chrono::milliseconds kWaitWorthSaying{500};

} // namespace

void NetworkGame::BeforeTick(TGameForm& form) {
    session_.Poll();
    if (Over() && !endedSeen_) {
        // The session is gone: this machine plays on its own from its menu.
        endedSeen_ = true;
        notice_ = session_.Message();
        Note(JournalEntry::End(notice_));
        if (form.CurrentScreen == gsBattle) {
            Note(JournalEntry::Stop(notice_));
            form.ChangeScreen(gsMainMenu);
        }
        return;
    }
    if (Over()) return;
    if (form.CurrentScreen == gsBattle && session_.CurrentPhase() != Session::Phase::Battle) {
        // A stop (a desync) or the end of the session took the battle away.
        notice_ = session_.Message();
        Note(JournalEntry::Stop(notice_));
        form.ChangeScreen(gsMainMenu);
        return;
    }
    if (form.CurrentScreen == gsBattle) return;
    if (const auto start = session_.TakeStart()) {
        // Entered where a click on Start would enter it: at the end of this tick.
        form.Random.SetState(start->randomState);
        form.NextScreen = gsBattle;
        Note(JournalEntry::Start(start->randomState, form.Rules));
    }
}

void NetworkGame::Note(const JournalEntry& entry) {
    if (Journal) Journal(JournalLine(entry));
}

bool NetworkGame::BattleTickReady() {
    return Over() || session_.TickReady();
}

bool NetworkGame::CanRunTick() const {
    return !form_ || form_->CurrentScreen != gsBattle ||
           session_.CurrentPhase() != Session::Phase::Battle || session_.TickReady();
}

bool NetworkGame::StartClicked(TGameForm& form) {
    if (Over()) return true; // on its own now: a battle of its own
    // The host's menu is everyone's: its Start begins the battle on every machine, this one
    // included, at the next tick. A joined machine's Start only says so.
    if (session_.IsHost())
        session_.StartBattle(form.Random.State());
    else
        notice_ = "Only the host starts a battle: waiting for the host to start";
    return false;
}

TickCommand NetworkGame::Agree(const TickCommand& local) {
    return Over() ? local : session_.RunTick(local);
}

bool NetworkGame::Over() const {
    return session_.CurrentPhase() == Session::Phase::Ended;
}

void NetworkGame::BattleTickDone(TGameForm& form) {
    if (Over()) return;
    const std::uint64_t digest = SharedStateDigest(form);
    session_.TickDigest(digest);
    Note(JournalEntry::Frame(form.FrameCount, form.Command, digest));
}

void NetworkGame::BattleLeft() {
    if (Over()) return;
    if (const auto tick = session_.DesyncTick()) notice_ = session_.Message();
    session_.EndBattle();
}

std::string NetworkGame::MenuLine() const {
    if (Over()) return session_.Message() + " - playing on this machine alone";
    std::string line = session_.RosterLine();
    if (!notice_.empty())
        line += " - " + notice_;
    else if (session_.BattleWithoutUs())
        line += " - a battle is on: you play from the next one";
    else if (!session_.IsHost())
        line += " - waiting for the host to start";
    return line;
}

std::string NetworkGame::WaitLine() const {
    const auto wait = session_.Waiting();
    if (!wait || wait->waited < kWaitWorthSaying) return {};
    std::string line = "Waiting for " +
                       (wait->machine == 1 ? std::string("the host")
                                           : "machine " + std::to_string(wait->machine)) +
                       " (players " + PlayerList(wait->seats) + ")...";
    if (wait->dropIn)
        line += " dropped in " + std::to_string((wait->dropIn->count() + 999) / 1000) + " s";
    return line;
}

} // namespace net
