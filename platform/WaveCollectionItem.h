#pragma once
// One sound of the catalogue: its recording, its master copy and its play copies.

#include <SDL_audio.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Mixer.h"
#include "platform/Wave.h"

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
    // The level its plays start at, kUnityGain (as recorded) down to 0.
    std::int32_t Gain = kUnityGain;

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
    PlayCopy& ChooseCopy(); // with the lock held
    void WaitUntilIdle(const PlayCopy& copy);

    TDXWaveList& owner_;
    std::shared_ptr<const SoundSamples> master_;
    std::vector<PlayCopy*> copies_; // owned by the sound device
};
