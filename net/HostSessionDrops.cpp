// The host's part of a session: when a machine goes (it left, fell silent, stalled or never
// said hello), and how long each one in the battle has before it would go.
#include "net/HostSession.h"

#include <algorithm>

namespace net {

// The bare copy of a goodbye may overtake the leaving machine's last commands: were its players
// emptied from the first tick not here, this machine would run ticks on empty commands that the
// leaver ran on its own. Its players go empty only after the ticks it names, once those are here.
void HostSession::TakeGoodbye(Remote& remote, const Goodbye& goodbye) {
    if (remote.leaving) return; // its other copy
    remote.leaving = AwaitLastTicks(remote.machine, goodbye);
    DropLeft();
}

void HostSession::DropLeft() {
    const Clock::time_point now = Clock::now();
    std::vector<ENetPeer*> gone;
    for (const Remote& remote : remotes_)
        if (remote.leaving && (HoldsLastTicks(*remote.leaving) || now >= remote.leaving->giveUpAt))
            gone.push_back(remote.peer);
    for (ENetPeer* peer : gone) {
        enet_peer_disconnect_later(peer, 0);
        Drop(peer);
    }
}

void HostSession::Disconnected(ENetPeer* peer) {
    Drop(peer);
}

void HostSession::Drop(ENetPeer* peer) {
    const auto it = std::find_if(remotes_.begin(), remotes_.end(),
                                 [&](const Remote& r) { return r.peer == peer; });
    if (it == remotes_.end()) return;
    const Remote gone = *it;
    remotes_.erase(it);
    if (gone.machine == 0) return;
    watchers_.Remove(gone.machine);
    newcomers_.Remove(gone.machine);
    if (gone.watcher) return;
    // Its seats go empty in every battle it took part in, and every machine is told.
    for (auto& [number, battle] : Battles())
        if (const auto drop = battle.DropMachine(gone.machine)) SendToAll(*drop);
    std::erase_if(roster_.machines,
                  [&](const RosterEntry& e) { return e.machine == gone.machine; });
    BroadcastRoster();
}

void HostSession::DropSilent() {
    std::vector<ENetPeer*> gone;
    for (const Remote& remote : remotes_)
        if (EnetTransport::Silent(*remote.peer, remote.heard,
                                  std::chrono::milliseconds(settings_.silenceMs)))
            gone.push_back(remote.peer);
    for (ENetPeer* peer : gone) {
        Drop(peer);
        enet_peer_reset(peer);
    }
}

// A connection is a slot: one that has not said hello in time goes, so that idle ones cannot
// fill the session.
void HostSession::DropUnwelcomed() {
    const Clock::time_point now = Clock::now();
    for (auto it = remotes_.begin(); it != remotes_.end();) {
        if (it->machine == 0 &&
            now - it->connectedAt > std::chrono::milliseconds(settings_.helloMs)) {
            enet_peer_disconnect_now(it->peer, 0);
            it = remotes_.erase(it);
        } else {
            ++it;
        }
    }
}

HostSession::Clock::time_point HostSession::StallDeadline(const Remote& remote) const {
    return remote.stall.Deadline(remote.bundleBattle == remote.stall.Battle(),
                                 std::chrono::milliseconds(settings_.silenceMs),
                                 std::chrono::milliseconds(settings_.welcomeMs));
}

// ENet answers for a machine that polls but no longer runs its battle, so it is never silent;
// one whose commands have not moved for the silence time while we wait for them goes as a
// silent one does.
void HostSession::DropStalled() {
    const BattleExchange* battle = RunningBattle();
    if (!battle) return;
    const Clock::time_point now = Clock::now();
    std::vector<ENetPeer*> gone;
    for (Remote& remote : remotes_) {
        if (battle->SeatsOf(remote.machine) == 0) continue;
        remote.stall.Track(battle->Start().battle,
                           battle->Steps().HeldUntil(battle->SeatsOf(remote.machine)), now);
        const bool waitedFor = battle->Steps().HeldUntil(battle->SeatsOf(remote.machine)) <=
                               battle->Steps().NeededTick();
        if (waitedFor && now >= StallDeadline(remote)) gone.push_back(remote.peer);
    }
    for (ENetPeer* peer : gone) {
        Drop(peer);
        enet_peer_disconnect_now(peer, 0);
    }
}

std::optional<HostSession::Clock::time_point>
HostSession::SilenceDeadline(const Remote& remote, Clock::time_point now) const {
    // A link that still acknowledges is not going silent: its silence would only be a guess.
    // ENet pings an idle link every half second, so two pings unanswered say it has gone quiet.
    constexpr std::chrono::milliseconds kQuietAfter{2 * ENET_PEER_PING_INTERVAL};
    const auto silence = std::chrono::milliseconds(settings_.silenceMs);
    const auto sinceAcknowledged =
        std::chrono::milliseconds(enet_time_get() - remote.peer->lastReceiveTime);
    if (sinceAcknowledged < kQuietAfter) return std::nullopt;
    // As EnetTransport::Silent: nothing of its own heard, and nothing of ours acknowledged.
    return std::max(remote.heard, now - sinceAcknowledged) + silence;
}

std::optional<std::chrono::milliseconds> HostSession::DropIn(std::uint8_t machine,
                                                             Clock::time_point now) const {
    const BattleExchange* battle = RunningBattle();
    if (!battle) return std::nullopt;
    for (const Remote& remote : remotes_) {
        if (remote.machine != machine || remote.stall.Battle() != battle->Start().battle) continue;
        // Whichever comes first: its stall, the silence of a link gone quiet, or the end of
        // the wait for a leaver's last commands.
        Clock::time_point drop = StallDeadline(remote);
        if (const auto silent = SilenceDeadline(remote, now)) drop = std::min(drop, *silent);
        if (remote.leaving) drop = std::min(drop, remote.leaving->giveUpAt);
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(drop - now));
    }
    return std::nullopt;
}

} // namespace net
