#pragma once
// Plays an input script through the real form on the headless host, tick by tick,
// never waiting for real time.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "replay/ReplayScript.h"
#include "platform/Application.h"
#include "platform/headless/HeadlessHost.h"

class TGameForm;

struct ReplayOptions {
    std::ostream* state = nullptr;             // one JSON line per tick run
    std::optional<std::filesystem::path> shots; // folder for `shot NAME`
    bool recordAudio = false;
    // Asked before each frame period; false ends the run there (a network session's end).
    std::function<bool()> beforePeriod;
};

class ReplayRunner {
public:
    explicit ReplayRunner(ReplayOptions options);
    ~ReplayRunner();

    // Runs the commands until they end or the form closes.
    void Run(const std::vector<ReplayCommand>& commands);

    // The mixed sound output so far, in the device's format.
    const std::vector<std::uint8_t>& Audio() const { return audio_; }
    const SDL_AudioSpec& AudioSpec() const { return host_.Audio.Spec(); }
    bool Closed() const;
    TGameForm& Form() { return *form_; }
    HeadlessHost& Host() { return host_; }

    static constexpr int kFramesPerSecond = 60;

private:
    void RunFramePeriods(std::int64_t count);
    void FramePeriod();
    void Shot(const std::string& name);
    std::string StateLineFor();

    ReplayOptions options_;
    HeadlessHost host_;
    TApplication application_;
    TGameForm* form_ = nullptr;
    bool active_ = true;
    bool stopped_ = false;
    int pointerX_ = 0;
    int pointerY_ = 0;
    std::int64_t periods_ = 0;
    std::int64_t ticks_ = 0;
    std::vector<std::string> cues_;
    std::vector<std::uint8_t> audio_;
};
