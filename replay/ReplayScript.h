#pragma once
// Input scripts for the replay runner: one command a line, '#' starts a comment.

#include <array>
#include <cstdint>
#include <istream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/BattleRules.h"
#include "net/JournalLines.h"
#include "platform/DXDraw.h"
#include "platform/Gamepads.h"
#include "platform/QuotedWord.h"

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
        Keys,  // a player's five keys from now on
        Pads,  // the pad each player is driven by from now on
        Rules, // the battles' rules from now on
        // A network session's lines (net/JournalLines.h): what its battles ran on
        Session,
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
    int value = 0;  // pad axis
    int player = 0; // keys, 1-based
    // keys: fire, faster, slower, turn left, turn right as virtual-key codes
    std::array<std::uint8_t, 5> keyCodes{};
    std::array<int, 4> padOfPlayer{}; // pads: 1..4, 0 for plug order
    BattleRules rules;                // rules: the battles started from here on
    net::JournalEntry session;        // session, battle
    int line = 0;
};

// what() is the reason alone; the caller puts the file and line in front.
class ReplayScriptError : public std::runtime_error {
  public:
    ReplayScriptError(int line, const std::string& reason)
        : std::runtime_error(reason), line_(line) {}
    int Line() const { return line_; }

  private:
    int line_;
};

// One form a script line takes, for the manual page and the reader alike: the reader refuses a
// verb that no form names, so a new line cannot be read without being described.
struct ScriptLineForm {
    std::string_view verb;      // "keydown"
    std::string_view arguments; // "K", shown after the verb
    std::string_view help;      // one sentence, no full stop
    std::string_view example;   // a line the reader accepts
};
std::span<const ScriptLineForm> ScriptLineForms();

// Throws ReplayScriptError naming the first line that cannot be parsed.
std::vector<ReplayCommand> ParseReplayScript(std::istream& script);
