#pragma once
// Plays an input script through the real form on the headless host, tick by tick,
// never waiting for real time.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "replay/HeadlessGame.h"
#include "replay/RecordedSession.h"
#include "replay/ReplayScript.h"
#include "replay/WavFile.h"

class TGameForm;

struct ReplayOptions {
    std::ostream* state = nullptr;              // one JSON line per tick run
    std::string stateName = "the state log";    // for messages
    std::optional<std::filesystem::path> shots; // folder for `shot NAME`
    AudioSink* audio = nullptr;                 // the mixed sound, one frame period at a time
    // Asked before each frame period; false ends the run there (a network session's end).
    std::function<bool()> beforePeriod;
};

// A command the game could not carry out, such as a shot with no frame to take.
class ReplayError : public std::runtime_error {
  public:
    ReplayError(int line, const std::string& reason) : std::runtime_error(reason), line_(line) {}
    int Line() const { return line_; }

  private:
    int line_;
};

class ReplayRunner {
  public:
    explicit ReplayRunner(ReplayOptions options);

    // Runs the commands until they end or the form closes. Throws ReplayError for a shot
    // before the first frame or after the close, and std::runtime_error when output is lost.
    void Run(const std::vector<ReplayCommand>& commands);

    const SDL_AudioSpec& AudioSpec() const { return host_.Audio.Spec(); }
    bool Closed() const { return game_.Closed(); }
    // Ticks run so far, as the state log counts them.
    long long Ticks() const { return ticks_; }
    TGameForm& Form() { return game_.Form(); }
    HeadlessHost& Host() { return host_; }
    // A network session's recording being replayed, from its `session` line on; else null.
    const RecordedSession* Session() const { return session_.get(); }
    // The frame shown last, or null before the first.
    const SDL_Surface* LastFrame() const { return host_.Display.LastFrame.get(); }

    static constexpr int kFramesPerSecond = HeadlessGame::kFramesPerSecond;

  private:
    void Do(const ReplayCommand& command);
    void RunFramePeriods(std::int64_t count);
    void FramePeriod();
    void Shot(const ReplayCommand& command);

    ReplayOptions options_;
    HeadlessHost host_;
    HeadlessGame game_{host_};
    bool active_ = true;
    bool stopped_ = false;
    std::int64_t ticks_ = 0;
    std::vector<std::string> cues_;
    // Declared after the game: it lets go of the form before the form goes.
    std::unique_ptr<RecordedSession> session_;
};
