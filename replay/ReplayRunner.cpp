/*
 * Applies script commands in order to a headless game. Most commands only change input or form
 * state; frame periods are played by run commands alone. Each period gathers the sound cues the
 * form plays, checks a replayed session against its recording, writes a state line if a tick ran
 * and hands on that period's share of sound. One flag carries the focus into each period, another
 * ends the whole run once the hook before a period refuses. Impossible commands and failed output
 * leave as exceptions.
 */
#include "replay/ReplayRunner.h"

#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "game/GameForm.h"
#include "replay/StateLog.h"
#include "sprites/ShipData.h"

ReplayRunner::ReplayRunner(ReplayOptions options) : options_(std::move(options)) {
    host_.Audio.Present = options_.audio != nullptr;
    game_.CreateForm();
    // The hook keeps this object's address, so the runner must stay where it was built.
    Form().DXWaveList.OnPlay = [this](const std::string& name) { cues_.push_back(name); };
    game_.Start();
}

void ReplayRunner::Run(const std::vector<ReplayCommand>& commands) {
    for (const ReplayCommand& command : commands) {
        // Once the hook has refused a period, the remaining commands are dropped without an error,
        // shots included.
        if (stopped_) return;
        // A closed form makes later input meaningless, so it is skipped; a shot still throws,
        // because its picture would be missing.
        if (!Closed()) {
            Do(command);
        } else if (command.kind == ReplayCommand::Kind::Shot) {
            throw ReplayError(command.line,
                              "shot " + QuotedWord(command.name) + ": the game has already closed");
        }
    }
}

void ReplayRunner::Do(const ReplayCommand& command) {
    using Kind = ReplayCommand::Kind;
    switch (command.kind) {
    case Kind::Run:
        RunFramePeriods(command.count);
        break;
    case Kind::KeyDown:
        // The bit stays set over any number of periods until keyup. A keydown and keyup with no
        // run between them cancel out before a period can see them.
        host_.Keyboard.Keys.set(std::size_t(command.key));
        break;
    case Kind::KeyUp:
        host_.Keyboard.Keys.reset(std::size_t(command.key));
        break;
    case Kind::Move:
        game_.MoveMouse(command.x, command.y);
        break;
    case Kind::MouseDown:
        game_.PressMouse(command.button);
        break;
    case Kind::MouseUp:
        game_.ReleaseMouse(command.button);
        break;
    case Kind::FocusOff:
        // Focus is kept in two places that must change together: active_ goes into each period and
        // mutes the sound, Foreground belongs to the keyboard.
        active_ = false;
        host_.Keyboard.Foreground = false;
        break;
    case Kind::FocusOn:
        active_ = true;
        host_.Keyboard.Foreground = true;
        break;
    case Kind::Shot:
        Shot(command);
        break;
    case Kind::PadConnect:
        host_.Pads.Connect(command.pad);
        break;
    case Kind::PadDisconnect:
        host_.Pads.Disconnect(command.pad);
        break;
    case Kind::PadDown:
        host_.Pads.SetButton(command.pad, command.padButton, true);
        break;
    case Kind::PadUp:
        host_.Pads.SetButton(command.pad, command.padButton, false);
        break;
    case Kind::Rules:
        Form().Rules = command.rules;
        break;
    case Kind::PadAxis:
        host_.Pads.SetAxis(command.pad, command.padAxis, std::int16_t(command.value));
        break;
    case Kind::Pads:
        Form().Pads().SetSeatPlayers(SeatPlayersFor(command.padOfPlayer));
        break;
    case Kind::Session:
        // The session line opens the replay; the battle lines after it feed the object made here,
        // so it has to come first.
        if (command.session.kind == net::JournalEntry::Kind::Session) {
            if (Form().Link)
                throw ReplayError(command.line,
                                  "a session's recording replays on its own, not in a session");
            session_ = std::make_unique<RecordedSession>(Form());
        } else if (session_) {
            // The script line goes along so that a mismatch found later can name it.
            session_->Take(command.session, command.line);
        }
        break;
    case Kind::Keys: {
        const auto& k = command.keyCodes;
        // Players count from 1 in scripts and from 0 in ShipData: player 1 sets entry 0.
        ShipData[std::size_t(command.player - 1)].KeyCodes = PackKeys(k[0], k[1], k[2], k[3], k[4]);
        break;
    }
    }
}

void ReplayRunner::RunFramePeriods(std::int64_t count) {
    // Checked before each period: if the form closes in the third period of "run 10", the other
    // seven are not played.
    for (std::int64_t i = 0; i < count && !Closed() && !stopped_; ++i) {
        if (options_.beforePeriod && !options_.beforePeriod()) {
            stopped_ = true;
            return;
        }
        FramePeriod();
    }
}

void ReplayRunner::FramePeriod() {
    // Cues belong to one period, so those from a period without a tick never reach a later state
    // line.
    cues_.clear();
    const bool ticked = game_.FramePeriod(active_);
    // Throws before the state line is written, so a tick that parted from the recording is not
    // logged.
    if (session_) session_->CheckPeriod();
    // Both results are taken even when no tick is reported, or they would turn up in a later
    // period's line.
    const auto shared = session_ ? session_->TakeTickDigest() : std::nullopt;
    const auto caughtUp =
        session_ ? session_->TakeCaughtUp() : decltype(session_->TakeCaughtUp()){};
    if (ticked) {
        // Ticks caught up within the period are not counted here; the count rises by at most one a
        // period.
        ++ticks_;
        if (options_.state) {
            *options_.state << StateLine(ticks_, Form(), cues_, shared, caughtUp) << '\n';
            if (!*options_.state)
                throw std::runtime_error("cannot write " + options_.stateName + ": " +
                                         std::strerror(errno));
        }
    }
    if (options_.audio && host_.Audio.IsOpen()) {
        const SDL_AudioSpec& spec = host_.Audio.Spec();
        const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        const std::int64_t period = game_.Periods();
        // The share is the difference of two running totals, so rounding never adds up. At 22050
        // Hz and 60 periods a second, the first period gets 367 sample frames and the second 368.
        const std::int64_t before = (period - 1) * spec.freq / kFramesPerSecond;
        const std::int64_t after = period * spec.freq / kFramesPerSecond;
        std::vector<std::uint8_t> mixed = host_.Audio.Pull(int(after - before) * frameBytes);
        // The game mutes in the background; its sounds play on unheard, as there.
        if (!active_) std::fill(mixed.begin(), mixed.end(), spec.silence);
        options_.audio->Write(spec, mixed);
    }
}

void ReplayRunner::Shot(const ReplayCommand& command) {
    // Checked before the folder option, so a shot that comes too early fails even when no pictures
    // are wanted.
    const SDL_Surface* frame = LastFrame();
    if (!frame)
        throw ReplayError(command.line,
                          "shot " + QuotedWord(command.name) + ": no frame has been shown yet");
    if (!options_.shots) return;
    std::filesystem::create_directories(*options_.shots);
    const std::filesystem::path file = *options_.shots / (command.name + ".png");
    if (IMG_SavePNG(const_cast<SDL_Surface*>(frame), file.c_str()) != 0)
        throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
}
