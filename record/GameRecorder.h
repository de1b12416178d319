#pragma once
// Records a real game as a replay script while it runs: what the players do (pointer, keys,
// pads, focus) between `run` lines, one `run` per frame period in which the game ticked, so that
// spacebattle-replay plays it back into the same ticks. A bug report is then a file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/DXDraw.h"
#include "platform/Devices.h"
#include "platform/RunObserver.h"
#include "record/RecordingWriter.h"

class GameRecorder : public RunObserver {
  public:
    // Throws std::runtime_error when the file cannot be created.
    explicit GameRecorder(const std::filesystem::path& file);
    ~GameRecorder() override;

    void PointerMoved(int x, int y) override;
    void PointerButton(TMouseButton button, bool down, int x, int y) override;
    void Idled(bool active, bool ticked, KeyboardDevice& keyboard, GamepadDevice* pads) override;

    // A script line of the caller's, such as the keys the game was played with, written
    // before the next frame period's input.
    void Line(std::string_view line);
    // A comment line, written before the next frame period's input; the replay skips it.
    void Note(std::string_view text);
    // A script line for the head of the file, before the game runs: what changes play, such
    // as the battle's rules, so that the replay plays by them too.
    void HeadLine(std::string_view line);

    // A comment at the very end, once the game is over, such as how the session went.
    void FinalNote(std::string_view text);

    bool Healthy() const { return writer_.Healthy(); }
    // Writes what is left and waits for it to reach the system: whether the whole recording
    // was written.
    bool Finish();

    // Quiet ticks are gathered into one `run N` line of at most this many, so that a crash
    // loses at most about a second of them.
    static constexpr std::int64_t kMostTicksALine = 60;

  private:
    void Period(bool active, KeyboardDevice& keyboard, GamepadDevice* pads);
    void NotePads(const PadSeatStates& pads);
    void WriteRuns();

    RecordingWriter writer_;
    std::string pending_;   // input since the last recorded frame period
    std::int64_t runs_ = 0; // frame periods not yet written
    bool active_ = true;    // as the replay runner starts
    KeyStates keys_;        // as last recorded
    PadSeatStates pads_;    // as last recorded; seat N is pad N + 1 of the script
    int pointerX_ = 0;      // where the last `move` put the pointer, as the replay starts
    int pointerY_ = 0;
};
