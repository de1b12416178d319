/*
 * Plays the machine's part in memory: the caller sets public fields such as the mode list, the
 * held keys and the failures to come, and the methods answer from them and record what was asked.
 * Audio has no thread of its own, so the mix callback handed to Open runs only inside Pull, on the
 * caller's thread.
 */
#include "platform/headless/HeadlessHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iostream>

bool HeadlessDisplay::SetMode(const DisplayMode& mode, int surfaceWidth, int surfaceHeight) {
    // Recorded before the checks, so refused requests are listed too.
    ModesAsked.push_back(mode);
    if (!Failure.empty()) return false;
    if (std::find(Modes.begin(), Modes.end(), mode) == Modes.end()) return false;
    if (std::find(RefusedModes.begin(), RefusedModes.end(), mode) != RefusedModes.end())
        return false;
    ModeSet = mode;
    // Zero width means not placed yet; a placement already set is kept.
    if (Placement.Width == 0) Placement = {0, 0, surfaceWidth, surfaceHeight};
    return true;
}

void HeadlessDisplay::Present(const SDL_Surface& surface) {
    ++PresentCount;
    // The copy is overwritten in place: a fresh frame-sized allocation per present dominates
    // long runs under the address sanitizer.
    const bool fits = LastFrame && LastFrame->w == surface.w && LastFrame->h == surface.h &&
                      LastFrame->pitch == surface.pitch &&
                      LastFrame->format->format == surface.format->format;
    // The first frame, or one of another size, pitch or pixel format, needs a new copy, since the
    // memcpy below relies on identical layouts.
    if (!fits) {
        LastFrame.reset(SDL_DuplicateSurface(const_cast<SDL_Surface*>(&surface)));
        return;
    }
    std::memcpy(LastFrame->pixels, surface.pixels, std::size_t(surface.pitch) * surface.h);
}

bool HeadlessDisplay::TakeSurfaceLoss() {
    const bool lost = lost_;
    // Reading the loss clears it, so one LoseSurfaces call is reported once.
    lost_ = false;
    return lost;
}

bool HeadlessKeyboard::Read(KeyStates& down) {
    if (FailingReads > 0) {
        --FailingReads;
        return false;
    }
    down = Keys;
    return true;
}

void RecordingErrorBox::Show(const std::string& message) {
    Messages.push_back(message);
    if (EchoToStderr) std::cerr << "spacebattle: " << message << std::endl;
}

bool HeadlessAudio::Open(const SDL_AudioSpec& wanted, SDL_AudioSpec& obtained, MixCallback mix) {
    if (!Present) return false;
    spec_ = wanted;
    spec_.samples = wanted.samples ? wanted.samples : 512;
    spec_.silence = wanted.format == AUDIO_U8 ? 0x80 : 0x00;
    // The buffer size in bytes: 512 samples of 16-bit stereo make 512 * 2 * 2 = 2048.
    spec_.size = Uint32(spec_.samples) * spec_.channels * (SDL_AUDIO_BITSIZE(wanted.format) / 8);
    obtained = spec_;
    mix_ = std::move(mix);
    open_ = true;
    return true;
}

void HeadlessAudio::Close() {
    open_ = false;
    mix_ = nullptr;
}

std::vector<std::uint8_t> HeadlessAudio::Pull(int bytes) {
    // Starts as silence, which is what a closed output returns; a negative count gives an empty
    // buffer.
    std::vector<std::uint8_t> out(std::size_t(std::max(bytes, 0)), spec_.silence);
    if (open_ && mix_ && bytes > 0) mix_(out.data(), bytes);
    return out;
}
