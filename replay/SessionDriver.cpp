/*
 * Holds a headless game back until its network session lets the next frame period run. The
 * constructor hosts or joins and ties the network game to the form. WaitForTick then has to be
 * called before each period: it polls the session until the tick may run, the session ends or the
 * wait is given up. After it returns false, Problem tells a failure from a normal end, and Figures
 * sums up the counters.
 */
#include "replay/SessionDriver.h"

#include <ctime>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "game/GameForm.h"

using net::Session;

SessionDriver::SessionDriver(const SessionDriverSettings& settings, TGameForm& form)
    : settings_(settings), form_(form) {
    session_ = settings_.host ? Session::Host(settings_.session) : Session::Join(settings_.session);
    if (!settings_.host && !session_->WaitUntilJoined())
        throw std::runtime_error(session_->Message());
    // Made after the session it works on, and destroyed before it, by the order of the members.
    // The form is held by reference and must outlive the driver.
    game_ = std::make_unique<net::NetworkGame>(*session_, form_);
    game_->Journal = settings_.journal;
}

bool HeadlessTickMayRun(const Session& session, const net::NetworkGame& game, TGameScreen screen) {
    if (session.CurrentPhase() == Session::Phase::Ended) return true;
    // In battle the network game decides for host and joined machines alike; outside it, only a
    // joined machine can be held back.
    if (screen == gsBattle) return game.CanRunTick(screen);
    return session.IsHost() || session.StartWaiting() || session.SnapshotWaiting();
}

bool SessionDriver::CanRun() const {
    // peersMet_ is never reset, so a machine leaving later does not hold the host at this check
    // again.
    if (settings_.host && !peersMet_ && session_->CurrentPhase() != Session::Phase::Ended)
        return false;
    return HeadlessTickMayRun(*session_, *game_, form_.CurrentScreen);
}

bool SessionDriver::WaitForTick() {
    // Set once a call, so the stall limit measures this one wait, not the whole session.
    auto lastProgress = Clock::now();
    while (true) {
        session_->Poll();
        if (settings_.host && !peersMet_)
            peersMet_ = int(session_->CurrentRoster().machines.size()) >= settings_.peers;
        // Asked before the phase, so that a desync leaves its message even if the session has
        // ended too.
        if (session_->DesyncTick()) {
            problem_ = session_->Message();
            return false;
        }
        if (session_->CurrentPhase() == Session::Phase::Ended) return false;
        if (settings_.interrupted && settings_.interrupted()) return false;
        if (CanRun() && (!settings_.realtime || Clock::now() >= nextTick_)) break;
        if (Clock::now() - lastProgress > std::chrono::milliseconds(settings_.stallLimitMs)) {
            problem_ = "No progress in the session for " +
                       std::to_string(settings_.stallLimitMs / 1000) + " s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Ticks are due 16666 microseconds apart, but the schedule may lag by 100 ms at most. After a
    // two-second pause about six ticks run back to back, not 120.
    nextTick_ = std::max(nextTick_ + std::chrono::microseconds(1000000 / 60),
                         Clock::now() - std::chrono::milliseconds(100));
    ++ticks_;
    if (form_.CurrentScreen == gsBattle) {
        ++battleTicks_;
        lastDelay_ = session_->InputDelay();
        maxDelay_ = std::max(maxDelay_, lastDelay_);
    }
    return true;
}

std::string SessionDriver::Problem() const {
    if (!problem_.empty()) return problem_;
    // The first cause, not the last word: after a desync the host's goodbye is no news.
    if (!session_->Fault().empty()) return session_->Fault();
    if (session_->TicksRun() == 0) return "The session ended before any battle was played";
    return {};
}

std::string SessionDriver::Figures() const {
    // Counted from the driver's construction, so time spent joining or waiting for machines lowers
    // the rate per second.
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    const net::SessionCounters& counters = session_->Counters();
    std::ostringstream out;
    out << "ticks " << ticks_ << " battle_ticks " << battleTicks_ << " seconds " << seconds
        << " bytes_sent " << session_->BytesSent() << " payload_sent " << session_->PayloadSent()
        << " bytes_received " << session_->BytesReceived() << " sent_per_second "
        << (seconds > 0 ? double(session_->BytesSent()) / seconds : 0.0) << " input_delay "
        << lastDelay_ << " max_input_delay " << maxDelay_ << " digests_matched "
        << counters.digestsMatched << " malformed " << counters.malformed << " forged_datagrams "
        << counters.forged << " wrong_passwords " << counters.wrongPasswords;
    // std::clock gives the processor time of the whole process, not of the ticks alone; with no
    // ticks yet the figure is 0.
    out << ' ' << game_->RollbackFigures() << " cpu_us_per_frame "
        << (ticks_ ? double(std::clock()) * 1e6 / CLOCKS_PER_SEC / double(ticks_) : 0.0);
    for (std::size_t kind = 0; kind < net::kRefusalKinds; ++kind)
        out << ' ' << net::RefusalName(net::Refusal(kind)) << ' ' << counters.refused.counts[kind];
    return out.str();
}
