#pragma once
// The sound device and the sound catalogue.
//
// The output runs at signed 16 bits: the mixer sums in 32 bits and clamps once, silence is 0,
// and an 8-bit recording scaled up leaves room for many plays at once before the clamp bites.
// Mono at 44100 Hz: the recordings are mono and centred, 44100 is what most hardware runs at
// natively, and it is exactly four times the recordings' 11025 Hz. The device may pick another
// rate or channel count; the master copies are then converted to whatever it chose.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/Mixer.h"
#include "platform/NameIndex.h"
#include "platform/Wave.h"

// Told when the output opens or gets its sound memory back, and when it closes.
class SoundClient {
public:
    virtual ~SoundClient() = default;
    // Make the master copies for output in `format`; every play copy stops.
    virtual void PrepareMasters(const SDL_AudioSpec& format) = 0;
    // The output is closing: forget every play copy and master copy.
    virtual void ReleaseCopies() = 0;
};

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

    // The play copies are shared with the mixing thread: hold this while touching them.
    [[nodiscard]] AudioLock LockMixing() { return AudioLock(device_); }
    // A new idle play copy, mixed from now on whenever it is busy; it lives until the output
    // closes. Call with the lock held.
    TPlayCopy& NewCopy();

    void AddClient(SoundClient& client) { clients_.push_back(&client); }
    void RemoveClient(SoundClient& client);

private:
    void Mix(std::uint8_t* stream, int length);

    AudioDevice& device_;
    SDL_AudioSpec format_{};
    bool open_ = false;
    std::vector<std::unique_ptr<TPlayCopy>> copies_; // read by the mixing thread
    std::vector<SoundClient*> clients_;
};

class TDXWaveList;

class TWaveCollectionItem {
public:
    explicit TWaveCollectionItem(TDXWaveList& owner) : owner_(owner) {}
    TWaveCollectionItem(const TWaveCollectionItem&) = delete;
    TWaveCollectionItem& operator=(const TWaveCollectionItem&) = delete;

    std::string Name;
    TWave Wave;
    bool Looped = false;
    int MaxPlayingCount = 0; // 0: no limit on plays sounding at once

    // Starts a play, on the first idle play copy or a new one; nothing sounds while the output
    // is closed. With `wait` it returns once that play has ended, where the output can tell.
    void Play(bool wait);

    // The play copies made so far, in the order they were made.
    int PlayCopyCount() const { return int(copies_.size()); }
    bool PlayCopyBusy(int index);

private:
    friend class TDXWaveList;
    void PrepareMaster(const SDL_AudioSpec& format);
    void ReleaseCopies();
    TPlayCopy& ChooseCopy(); // with the lock held
    void WaitUntilIdle(const TPlayCopy& copy);

    TDXWaveList& owner_;
    std::shared_ptr<const TSamples> master_;
    std::vector<TPlayCopy*> copies_; // owned by the sound device
};

class TDXWaveList : public SoundClient {
public:
    explicit TDXWaveList(TDXSound& sound);
    ~TDXWaveList() override;
    TDXWaveList(const TDXWaveList&) = delete;
    TDXWaveList& operator=(const TDXWaveList&) = delete;

    TWaveCollectionItem& Add(); // a new, empty entry at the end
    int Count() const { return int(items_.size()); }
    TWaveCollectionItem& Item(int index) { return *items_.at(std::size_t(index)); }
    // By name, whatever the letter case; throws "Wave '<name>' not found".
    TWaveCollectionItem& Find(std::string_view name);
    TDXSound& Sound() { return sound_; }

    // Told the entry's name each time a play starts, whether or not anything sounds.
    std::function<void(const std::string& name)> OnPlay;

    void PrepareMasters(const SDL_AudioSpec& format) override;
    void ReleaseCopies() override;

private:
    TDXSound& sound_;
    std::vector<std::unique_ptr<TWaveCollectionItem>> items_;
    TNameIndex<TWaveCollectionItem> index_;
};
