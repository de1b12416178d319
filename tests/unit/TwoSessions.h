#pragma once
// A host and one joined machine on 127.0.0.1, both in this process and connected: where the
// tests that play a session through two whole games start.

#include <chrono>
#include <memory>
#include <thread>

#include "net/Session.h"

struct TwoSessions {
    std::unique_ptr<net::Session> host;
    std::unique_ptr<net::Session> joiner; // in the host's menu, or failed (see its Message())
};

inline net::SessionSettings QuickSession() {
    net::SessionSettings settings;
    settings.port = 0;
    settings.connectTimeoutMs = 2000;
    return settings;
}

// Polls both until the joiner is in or has failed, at most 20 s.
inline TwoSessions ConnectTwoSessions(std::uint8_t hostSeats = 0, std::uint8_t joinSeats = 0,
                                      int rollbackWindow = 0) {
    TwoSessions two;
    net::SessionSettings hosting = QuickSession();
    hosting.seats = hostSeats;
    hosting.rollbackWindow = rollbackWindow;
    two.host = net::Session::Host(hosting);
    net::SessionSettings joining = QuickSession();
    joining.seats = joinSeats;
    joining.rollbackWindow = rollbackWindow;
    joining.port = two.host->Port();
    two.joiner = net::Session::Join(joining);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (two.joiner->CurrentPhase() == net::Session::Phase::Connecting &&
           std::chrono::steady_clock::now() < deadline) {
        two.host->Poll();
        two.joiner->Poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return two;
}
