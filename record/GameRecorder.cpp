/*
 * Turns input events and idle passes into the text lines of a replay script. Pointer events, notes
 * and script lines gather in pending_ until a frame period counts; Period then adds the changes in
 * focus, keys and pads and hands the batch to the writer. Periods without input only raise runs_,
 * which WriteRuns turns into one line, so the count has to go out before any later text. Keys,
 * pads and focus are written as differences from the state last recorded.
 */
#include "record/GameRecorder.h"

namespace {

const char* ButtonName(TMouseButton button) {
    switch (button) {
    case TMouseButton::mbLeft:
        return "left";
    case TMouseButton::mbRight:
        return "right";
    case TMouseButton::mbMiddle:
        return "middle";
    }
    return "left";
}

} // namespace

GameRecorder::GameRecorder(const std::filesystem::path& file) : writer_(file) {
    writer_.Append("# Space Battle recording: play it with spacebattle-replay\n");
}

GameRecorder::~GameRecorder() {
    WriteRuns();
}

void GameRecorder::FinalNote(std::string_view text) {
    WriteRuns();
    std::string line = "# ";
    // A line break inside the text would end the comment and leave the rest to be read as script.
    for (char c : text)
        line += c == '\n' || c == '\r' ? ' ' : c;
    writer_.Append(line + "\n");
}

bool GameRecorder::Finish() {
    WriteRuns();
    // The writes happen on the writer's thread, so its health covers the whole recording only
    // after the drain.
    writer_.Drain();
    return writer_.Healthy();
}

void GameRecorder::Line(std::string_view line) {
    for (char c : line)
        pending_ += c == '\n' || c == '\r' ? ' ' : c;
    pending_ += '\n';
}

void GameRecorder::Note(std::string_view text) {
    pending_ += "# ";
    for (char c : text)
        pending_ += c == '\n' || c == '\r' ? ' ' : c;
    pending_ += '\n';
}

// Joins pending_ in call order, so it heads the script only if called before other lines and
// input.
void GameRecorder::HeadLine(std::string_view line) {
    std::string text;
    for (char c : line)
        text += c == '\n' || c == '\r' ? ' ' : c;
    pending_ += text + "\n";
}

void GameRecorder::PointerMoved(int x, int y) {
    pending_ += "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
    pointerX_ = x;
    pointerY_ = y;
}

void GameRecorder::PointerButton(TMouseButton button, bool down, int x, int y) {
    // The replay presses where the last move left the pointer; a press reported elsewhere
    // (no motion came first) moves it there.
    if (x != pointerX_ || y != pointerY_) PointerMoved(x, y);
    pending_ += std::string(down ? "mousedown " : "mouseup ") + ButtonName(button) + "\n";
}

void GameRecorder::Idled(bool active, bool ticked, KeyboardDevice& keyboard, GamepadDevice* pads) {
    // The replay runs one frame period for every tick. A pass that changed the game's focus
    // counts too: the timer stops there, or starts afresh without a tick, and must do the
    // same in the replay.
    if (!ticked && active == active_) return;
    Period(active, keyboard, pads);
}

void GameRecorder::Period(bool active, KeyboardDevice& keyboard, GamepadDevice* pads) {
    if (active != active_) {
        pending_ += active ? "focus on\n" : "focus off\n";
        active_ = active;
    }
    KeyStates keys;
    // A failed read counts as no change; otherwise held keys would be recorded as released.
    if (!keyboard.Read(keys)) keys = keys_;
    for (std::size_t code = 1; code < keys.size(); ++code)
        if (keys[code] != keys_[code])
            pending_ += (keys[code] ? "keydown " : "keyup ") + std::to_string(code) + "\n";
    keys_ = keys;
    if (pads) {
        PadSeatStates now;
        pads->Read(now);
        NotePads(now);
    }
    if (!pending_.empty()) {
        // The counted periods came before this input. After five quiet ones, a press of key 32
        // gives "run 5", then "keydown 32", and this period starts the next count at 1.
        WriteRuns();
        writer_.Append(pending_);
        pending_.clear();
    }
    if (++runs_ >= kMostTicksALine) WriteRuns();
}

void GameRecorder::NotePads(const PadSeatStates& pads) {
    for (std::size_t seat = 0; seat < pads.size(); ++seat) {
        PadState& was = pads_[seat];
        const PadState& now = pads[seat];
        if (was == now) continue;
        const std::string pad = "pad " + std::to_string(seat + 1) + " ";
        if (!now.Connected) { // the script's pad, like a real one, comes back fresh
            pending_ += pad + "disconnect\n";
            // Forgetting the old state makes a reconnect list every button held and axis off its
            // default again.
            was = PadState{};
            continue;
        }
        if (!was.Connected) pending_ += pad + "connect\n";
        for (int n = 0; n < kPadButtonCount; ++n) {
            const auto button = PadButton(n);
            if (now.Down(button) != was.Down(button))
                pending_ +=
                    pad + (now.Down(button) ? "down " : "up ") + PadButtonName(button) + "\n";
        }
        for (int n = 0; n < kPadAxisCount; ++n) {
            const auto axis = PadAxis(n);
            if (now.Axis(axis) != was.Axis(axis))
                pending_ +=
                    pad + "axis " + PadAxisName(axis) + " " + std::to_string(now.Axis(axis)) + "\n";
        }
        was = now;
    }
}

void GameRecorder::WriteRuns() {
    if (runs_ == 0) return;
    writer_.Append("run " + std::to_string(runs_) + "\n");
    runs_ = 0;
}
