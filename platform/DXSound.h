#pragma once
// The sound device.
//
// The output runs at signed 16 bits: the mixer sums in 32 bits and a peak limiter brings loud
// moments down without clipping them, silence is 0, and an 8-bit recording scaled up plays on
// its own as it was made.
// Mono at 44100 Hz: the recordings are mono and centred, 44100 is what most hardware runs at
// natively, and it is exactly four times the recordings' 11025 Hz. The device may pick another
// rate or channel count; the master copies are then converted to whatever it chose.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/Mixer.h"
#include "platform/SoundClient.h"

class TDXSound {
  public:
    explicit TDXSound(AudioDevice& device) : device_(device) {}
    ~TDXSound() { Finalize(); }
    TDXSound(const TDXSound&) = delete;
    TDXSound& operator=(const TDXSound&) = delete;

    // Open the output as soon as the form is loaded.
    bool AutoInitialize = true;

    // Opens the output and has every client prepare its master copies. Without an output the
    // game stays silent: nothing is raised.
    void Initialize();
    // Releases every copy and closes the output.
    void Finalize();
    bool Initialized() const { return open_; }
    // The output lost its sound memory and got it back: every copy stops, the masters are
    // prepared again from the kept recordings.
    void Restore();
    // The output went away or another one came: close it and open it afresh.
    void Reopen();

    // The format in use while initialized.
    const SDL_AudioSpec& Format() const { return format_; }
    // Whether waiting for a play to end can end: only when the device mixes on its own thread.
    bool CanWait() const { return open_ && device_.MixesOnItsOwn(); }

    // The master volume, 0 to 100 (see Mixer::SetVolume); kept while the output reopens.
    void SetVolume(int percent);
    int Volume() const { return volume_; }

    // The play copies are shared with the mixing thread: hold this while touching them.
    [[nodiscard]] AudioLock LockMixing() { return AudioLock(device_); }
    // A new idle play copy, mixed from now on whenever it is busy; it lives until the output
    // closes. Call with the lock held.
    PlayCopy& NewCopy();

    void AddClient(SoundClient& client) { clients_.push_back(&client); }
    void RemoveClient(SoundClient& client);

  private:
    void Mix(std::uint8_t* stream, int length);

    AudioDevice& device_;
    SDL_AudioSpec format_{};
    bool open_ = false;
    std::vector<std::unique_ptr<PlayCopy>> copies_; // read by the mixing thread
    Mixer mixer_; // used by the mixing thread only, or with the lock held
    int volume_ = 100;
    std::vector<SoundClient*> clients_;
};
