#pragma once
// Input scripts for the replay runner: one command a line, '#' starts a comment.

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DXDraw.h"
#include "platform/Gamepads.h"

struct ReplayCommand {
    enum class Kind {
        Run,
        KeyDown,
        KeyUp,
        Move,
        MouseDown,
        MouseUp,
        FocusOff,
        FocusOn,
        Shot,
        PadConnect,
        PadDisconnect,
        PadDown,
        PadUp,
        PadAxis,
    };
    Kind kind = Kind::Run;
    std::int64_t count = 0; // run
    int key = 0;            // keydown, keyup
    int x = 0;              // move
    int y = 0;
    TMouseButton button = TMouseButton::mbLeft;
    std::string name; // shot
    int pad = 0;      // pad lines, 1-based
    PadButton padButton = PadButton::A;
    PadAxis padAxis = PadAxis::LeftX;
    int value = 0; // pad axis
    int line = 0;
};

class ReplayScriptError : public std::runtime_error {
public:
    ReplayScriptError(int line, const std::string& message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

// Throws ReplayScriptError naming the first line that cannot be parsed.
std::vector<ReplayCommand> ParseReplayScript(std::istream& script);
