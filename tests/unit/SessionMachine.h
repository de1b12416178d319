#pragma once
// A whole game on the headless host playing in a session, stepped as the headless driver steps
// it: where the tests that play sessions through real forms start.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameForm.h"
#include "net/NetworkGame.h"
#include "replay/HeadlessGame.h"
#include "replay/SessionDriver.h"

struct SessionMachine {
    explicit SessionMachine(std::unique_ptr<net::Session> joined) : session(std::move(joined)) {
        host.Errors.EchoToStderr = false;
        game.Start();
        network = std::make_unique<net::NetworkGame>(*session, game.Form());
        network->Journal = [this](const std::string& line) { journal.push_back(line); };
    }
    ~SessionMachine() { network.reset(); }

    // One frame period when the session lets this machine run it, as the driver does.
    void Step() {
        session->Poll();
        if (HeadlessTickMayRun(*session, *network, game.Form().CurrentScreen))
            game.FramePeriod(focused);
    }
    // Another window takes the focus, as the replay's `focus off` does.
    void Focus(bool on) {
        focused = on;
        host.Keyboard.Foreground = on;
    }
    // The agreed actions of a player in a journal line "battle frame N commands A B C D ...".
    static int Actions(const std::string& line, int player) {
        std::istringstream words(line.substr(line.find("commands ") + 9));
        int actions = 0;
        for (int n = 1; n <= player; ++n)
            words >> actions;
        return actions;
    }

    HeadlessHost host;
    HeadlessGame game{host};
    std::unique_ptr<net::Session> session;
    std::unique_ptr<net::NetworkGame> network;
    std::vector<std::string> journal;
    bool focused = true;
};
