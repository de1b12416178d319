// The host's part of a session: what watchers and newcomers to a battle under way are sent,
// from the state the game gives of the running battle on.
#include "net/HostSession.h"

namespace net {

bool HostSession::WatchersWaiting() const {
    const BattleExchange* running = RunningBattle();
    return running && (watchers_.Waiting(running->Start().battle) ||
                       newcomers_.Waiting(running->Start().battle));
}

void HostSession::SnapshotForWatchers(std::uint32_t tick, std::vector<std::uint8_t> state,
                                      std::uint8_t keyedSeats) {
    const BattleExchange* running = RunningBattle();
    if (!running || state.empty() || state.size() > kMaxSnapshotBytes) return;
    const Snapshot snapshot{running->Start().battle, tick, std::move(state)};
    for (const std::uint8_t watcher : watchers_.StartFrom(snapshot.battle, tick))
        if (ENetPeer* peer = PeerOf(watcher)) transport_->Send(peer, snapshot);
    TakeNewcomersIn(snapshot, keyedSeats);
}

void HostSession::TakeNewcomersIn(const Snapshot& snapshot, std::uint8_t keyedSeats) {
    BattleExchange* battle = BattleNumbered(snapshot.battle);
    for (const MidBattleEntry::Newcomer& newcomer :
         newcomers_.Take(snapshot.battle, Clock::now())) {
        ENetPeer* peer = PeerOf(newcomer.machine);
        Remote* remote = RemoteOf(peer);
        const std::uint32_t from = MidBattleEntry::ReopenTick(*battle);
        // Its seats still empty and flown on keys, and every tick from the state to `from`
        // still to be kept for it: else it plays from the next battle.
        if (!remote || !MidBattleEntry::Fits(*battle, newcomer.seats, keyedSeats) ||
            !watchers_.Holds(snapshot.battle, snapshot.tick) ||
            !battle->Reopen(newcomer.machine, newcomer.seats, from))
            continue;
        // The battle's seats as they are now, its state, then the word of its seats, which is
        // its way in; seats dropped before are empty on its side too.
        net::StartBattle start = battle->Start();
        start.seats = battle->Steps().Book().SeatsInPlay();
        transport_->Send(peer, start);
        transport_->Send(peer, snapshot);
        SendToAll(net::Reopen{snapshot.battle, newcomer.seats, from});
        if (const std::uint8_t dropped = battle->DroppedSeats())
            transport_->Send(peer, net::Drop{snapshot.battle, dropped, from});
        watchers_.Follow(newcomer.machine, snapshot.battle, snapshot.tick, from);
        remote->bundleBattle = snapshot.battle;
    }
}

void HostSession::WatchedTick(std::uint32_t tick, const TickCommand& agreed) {
    if (const BattleExchange* running = RunningBattle())
        watchers_.Confirmed(running->Start().battle, tick, agreed);
}

void HostSession::LeftBattle(std::uint16_t battle) {
    // A machine catching up into the battle waits for ticks up to the one its seats open at,
    // which now never come: it is sent the last there are, then the word that there are no
    // more, behind them on the same channel.
    for (const auto& [watcher, message] : watchers_.Take())
        if (ENetPeer* peer = PeerOf(watcher)) transport_->Send(peer, message);
    const WatcherFeed::Finished finished = watchers_.Finish(battle);
    if (finished.ranUntil == 0) return;
    for (const std::uint8_t machine : finished.machines)
        if (ENetPeer* peer = PeerOf(machine))
            transport_->Send(peer, BattleOver{battle, finished.ranUntil});
}

void HostSession::TellWatchers(const net::Message& message) {
    for (ENetPeer* peer : Watchers())
        transport_->Send(peer, message);
}

std::vector<ENetPeer*> HostSession::Watchers() const {
    std::vector<ENetPeer*> peers;
    for (const Remote& remote : remotes_)
        if (remote.watcher) peers.push_back(remote.peer);
    return peers;
}

} // namespace net
