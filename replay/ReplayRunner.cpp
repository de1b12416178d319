#include "replay/ReplayRunner.h"

#include <SDL_image.h>

#include <stdexcept>

#include "game/GameForm.h"
#include "replay/StateLog.h"

ReplayRunner::ReplayRunner(ReplayOptions options)
    : options_(std::move(options)), application_(host_.Errors) {
    host_.Audio.Present = options_.recordAudio;
    application_.CreateForm(std::make_unique<TGameForm>(host_.Devices));
    form_ = static_cast<TGameForm*>(application_.MainForm());
    form_->DXWaveList.OnPlay = [this](const std::string& name) { cues_.push_back(name); };
    application_.ShowMainForm();
}

ReplayRunner::~ReplayRunner() { application_.Finish(); }

bool ReplayRunner::Closed() const { return application_.Terminated(); }

void ReplayRunner::Run(const std::vector<ReplayCommand>& commands) {
    using Kind = ReplayCommand::Kind;
    for (const ReplayCommand& command : commands) {
        if (Closed() || stopped_) return;
        switch (command.kind) {
        case Kind::Run: RunFramePeriods(command.count); break;
        case Kind::KeyDown: host_.Keyboard.Keys.set(std::size_t(command.key)); break;
        case Kind::KeyUp: host_.Keyboard.Keys.reset(std::size_t(command.key)); break;
        case Kind::Move:
            pointerX_ = command.x;
            pointerY_ = command.y;
            form_->DXDraw.MouseMove(pointerX_, pointerY_);
            break;
        case Kind::MouseDown: form_->DXDraw.MouseDown(command.button, pointerX_, pointerY_); break;
        case Kind::MouseUp: form_->DXDraw.MouseUp(command.button, pointerX_, pointerY_); break;
        case Kind::FocusOff:
            active_ = false;
            host_.Keyboard.Foreground = false;
            break;
        case Kind::FocusOn:
            active_ = true;
            host_.Keyboard.Foreground = true;
            break;
        case Kind::Shot: Shot(command.name); break;
        case Kind::PadConnect: host_.Pads.Connect(command.pad); break;
        case Kind::PadDisconnect: host_.Pads.Disconnect(command.pad); break;
        case Kind::PadDown: host_.Pads.SetButton(command.pad, command.padButton, true); break;
        case Kind::PadUp: host_.Pads.SetButton(command.pad, command.padButton, false); break;
        case Kind::PadAxis:
            host_.Pads.SetAxis(command.pad, command.padAxis, std::int16_t(command.value));
            break;
        }
    }
}

void ReplayRunner::RunFramePeriods(std::int64_t count) {
    for (std::int64_t i = 0; i < count && !Closed() && !stopped_; ++i) {
        if (options_.beforePeriod && !options_.beforePeriod()) {
            stopped_ = true;
            return;
        }
        FramePeriod();
    }
}

void ReplayRunner::FramePeriod() {
    // 60 frames a second, on whole milliseconds that add up exactly.
    const auto msAt = [](std::int64_t period) {
        return std::uint32_t(period * 1000 / kFramesPerSecond);
    };
    ++periods_;
    host_.Time.Now = msAt(periods_);
    cues_.clear();
    if (application_.Idle(active_)) {
        ++ticks_;
        if (options_.state) *options_.state << StateLineFor() << '\n';
    }
    if (host_.Audio.IsOpen()) {
        const SDL_AudioSpec& spec = host_.Audio.Spec();
        const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        const std::int64_t before = (periods_ - 1) * spec.freq / kFramesPerSecond;
        const std::int64_t after = periods_ * spec.freq / kFramesPerSecond;
        const std::vector<std::uint8_t> mixed = host_.Audio.Pull(int(after - before) * frameBytes);
        audio_.insert(audio_.end(), mixed.begin(), mixed.end());
    }
}

void ReplayRunner::Shot(const std::string& name) {
    if (!options_.shots) return;
    const SDL_Surface* frame = host_.Display.LastFrame.get();
    if (!frame) return;
    std::filesystem::create_directories(*options_.shots);
    const std::filesystem::path file = *options_.shots / (name + ".png");
    if (IMG_SavePNG(const_cast<SDL_Surface*>(frame), file.c_str()) != 0)
        throw std::runtime_error("Cannot write " + file.string() + ": " + IMG_GetError());
}

std::string ReplayRunner::StateLineFor() { return StateLine(ticks_, *form_, cues_); }
