#include "platform/DXSound.h"

#include <algorithm>

namespace {

SDL_AudioSpec WantedFormat() {
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples =
        1024; // about 23 ms a period: short enough for a shot, long enough not to break up
    return wanted;
}

} // namespace

void TDXSound::Initialize() {
    if (open_) return;
    const SDL_AudioSpec wanted = WantedFormat();
    SDL_AudioSpec obtained{};
    mixer_.Reset(); // no mixing thread yet
    if (!device_.Open(wanted, obtained,
                      [this](std::uint8_t* stream, int length) { Mix(stream, length); }))
        return;
    // The mixer works in 16 bits only; an output that insists on anything else stays unused.
    if (obtained.format != AUDIO_S16SYS || obtained.channels == 0 || obtained.freq <= 0) {
        device_.Close();
        return;
    }
    format_ = obtained;
    open_ = true;
    for (SoundClient* client : clients_)
        client->PrepareMasters(format_);
}

void TDXSound::SetVolume(int percent) {
    volume_ = std::clamp(percent, 0, 100);
    const AudioLock lock = LockMixing();
    mixer_.SetVolume(volume_);
}

void TDXSound::Finalize() {
    if (!open_) return;
    // Once closed, the mixing thread has stopped, so the copies can go without the lock.
    device_.Close();
    open_ = false;
    for (SoundClient* client : clients_)
        client->ReleaseCopies();
    copies_.clear();
    format_ = SDL_AudioSpec{};
}

void TDXSound::Restore() {
    if (!open_) return;
    {
        const AudioLock lock(device_);
        for (const auto& copy : copies_)
            copy->Busy = false;
    }
    for (SoundClient* client : clients_)
        client->PrepareMasters(format_);
}

void TDXSound::Reopen() {
    Finalize();
    Initialize();
}

PlayCopy& TDXSound::NewCopy() {
    // Allocates on the game thread under the lock; it happens only when more plays overlap
    // than ever before, so the mixing thread is held up rarely and briefly.
    return *copies_.emplace_back(std::make_unique<PlayCopy>());
}

void TDXSound::RemoveClient(SoundClient& client) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), &client), clients_.end());
}

void TDXSound::Mix(std::uint8_t* stream, int length) {
    mixer_.Mix(copies_, std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream),
                                                std::size_t(length) / sizeof(std::int16_t)));
}
