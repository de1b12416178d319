#include "replay/RecordedSession.h"

#include <cinttypes>
#include <cstdio>

#include "game/GameForm.h"
#include "game/StateDigest.h"
#include "net/BattleStateCodec.h"
#include "replay/ReplayRunner.h"

using Kind = net::JournalEntry::Kind;

namespace {

std::string Hex(std::uint64_t value) {
    // Sixteen digits and the terminator; 0xdeadbeef gives 00000000deadbeef.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

} // namespace

RecordedSession::RecordedSession(TGameForm& form) : form_(&form) {
    form_->AttachSession(this);
}

RecordedSession::~RecordedSession() {
    // form_ is null once the form has gone, and another link may have taken this one's place; in
    // both cases there is nothing to detach.
    if (form_ && form_->Link == this) form_->AttachSession(nullptr);
}

void RecordedSession::Take(const net::JournalEntry& entry, int line) {
    if (entry.kind != Kind::Session) pending_.push_back({entry, line});
}

void RecordedSession::Part(int line, const std::string& reason) {
    // The first reason is kept, because later mismatches may merely follow from it.
    if (!parted_) parted_.emplace(line, reason);
}

SessionTick RecordedSession::PlanTick(TGameScreen screen) {
    SessionTick tick;
    // A period's starts, stops and end come in the order the session made them, and so do its
    // battle ticks: a machine that ran ticks on guesses confirms them later, several in one
    // period at times. All but the period's last tick run here; the last runs in its frame.
    // The session moved the form at most once a period.
    while (!pending_.empty()) {
        if (pending_.front().entry.kind == Kind::BattleFrame) {
            const bool catchUp = pending_.size() > 1 && screen == gsBattle && form_ &&
                                 form_->NextScreen == gsNone && !ended_;
            if (!catchUp) break;
            frame_ = pending_.front();
            pending_.pop_front();
            form_->CatchUpBattleTick(frame_->entry.command);
            continue;
        }
        const Recorded next = pending_.front();
        pending_.pop_front();
        const bool moves =
            next.entry.kind == Kind::BattleStop || next.entry.kind == Kind::BattleStart;
        if (moves && tick.change) {
            Part(next.line, "a second screen change in one frame period");
            return tick;
        }
        switch (next.entry.kind) {
        case Kind::SessionEnd:
            ended_ = true;
            break;
        case Kind::BattleStop:
            if (screen != gsBattle) {
                Part(next.line, "the battle stopped here, but the replay has none");
                return tick;
            }
            tick.change = SessionScreenChange{};
            tick.change->screen = gsMainMenu;
            screen = gsMainMenu;
            break;
        case Kind::BattleStart:
            if (screen == gsBattle || (form_ && form_->NextScreen == gsBattle)) {
                Part(next.line, "a battle started here, but the replay is in one");
                return tick;
            }
            // Entered where the session enters it: at the end of this tick.
            tick.change = SessionScreenChange{gsBattle, next.entry.randomState, next.entry.rules};
            break;
        case Kind::BattleState: {
            // Entered under way: the battle goes on from the state the host sent.
            if (screen != gsBattle || !form_) {
                Part(next.line, "a battle's state here, but the replay is in no battle");
                return tick;
            }
            net::DecodedBattle decoded =
                net::DecodeBattleState(next.entry.state, net::PicturesOf(form_->DXImageList));
            if (!decoded.Battle) {
                Part(next.line, "the recorded battle state cannot be read: " + decoded.Error);
                return tick;
            }
            if (!(decoded.Battle->Rules == form_->Rules)) {
                Part(next.line, "the recorded battle state has other rules than its battle");
                return tick;
            }
            form_->RestoreBattle(decoded.Battle->State);
            break;
        }
        case Kind::Session:
        case Kind::BattleFrame:
            break;
        }
    }
    // The session waited for a machine in every period without a battle frame.
    tick.run = screen != gsBattle || ended_ ||
               (!pending_.empty() && pending_.front().entry.kind == Kind::BattleFrame);
    return tick;
}

TickCommand RecordedSession::AgreeCommands(const TickCommand& local) {
    // Without a recorded frame in front, the machine's own input is used; frame_ stays empty and
    // BattleTickDone then checks nothing.
    if (ended_ || pending_.empty() || pending_.front().entry.kind != Kind::BattleFrame)
        return local;
    frame_ = pending_.front();
    pending_.pop_front();
    return frame_->entry.command;
}

void RecordedSession::BattleTickDone(const TGameForm& form) {
    if (!frame_) return;
    const Recorded done = *frame_;
    frame_.reset();
    ++battleTicks_;
    const std::uint64_t digest = SharedStateDigest(form);
    if (tickDigest_) caughtUp_.emplace_back(lastFrame_, *tickDigest_);
    tickDigest_ = digest;
    lastFrame_ = form.FrameCount;
    if (form.FrameCount != done.entry.frame)
        return Part(done.line, "battle frame " + std::to_string(done.entry.frame) +
                                   ": the replay ran frame " + std::to_string(form.FrameCount));
    if (!done.entry.digest) return;
    ++digestsChecked_;
    if (digest != *done.entry.digest)
        Part(done.line, "battle frame " + std::to_string(done.entry.frame) +
                            ": the replay's shared digest " + Hex(digest) +
                            " differs from the recorded " + Hex(*done.entry.digest));
}

bool RecordedSession::StartClicked(const BattleRules& /*rules*/, std::uint32_t /*randomState*/) {
    // The host's Start reached the form as a recorded start; on its own, Start plays.
    return ended_;
}

std::string RecordedSession::MenuLine() const {
    return ended_ ? "Replay of a session: playing on this machine alone" : "Replay of a session";
}

void RecordedSession::CheckPeriod() {
    // Whatever is still queued was due in this period. Left there, it would be played one period
    // late and shift all that follows.
    if (!parted_ && !pending_.empty())
        Part(pending_.front().line, "the replay did not play this line in its frame period");
    if (parted_) throw ReplayError(parted_->first, parted_->second);
}
