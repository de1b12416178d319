#include "platform/WaveCollectionItem.h"

#include <chrono>
#include <thread>

#include "platform/AudioConvert.h"
#include "platform/DXWaveList.h"

void TWaveCollectionItem::Play(bool wait) {
    if (owner_.OnPlay) owner_.OnPlay(Name);
    TDXSound& sound = owner_.Sound();
    if (!sound.Initialized()) return;
    if (!master_) PrepareMaster(sound.Format()); // loaded after the output opened
    PlayCopy* started = nullptr;
    {
        const AudioLock lock = sound.LockMixing();
        PlayCopy& copy = ChooseCopy();
        copy.Samples = master_;
        copy.Position = 0;
        copy.Looped = Looped;
        copy.Gain = Gain;
        copy.Busy = !master_->empty();
        copy.Starting = true;
        started = &copy;
    }
    if (wait) WaitUntilIdle(*started);
}

bool TWaveCollectionItem::PlayCopyBusy(int index) {
    const AudioLock lock = owner_.Sound().LockMixing();
    return copies_.at(std::size_t(index))->Busy;
}

PlayCopy& TWaveCollectionItem::ChooseCopy() {
    for (PlayCopy* copy : copies_)
        if (!copy->Busy) return *copy;
    // With a limit reached, the oldest play gives way.
    if (MaxPlayingCount > 0 && copies_.size() >= std::size_t(MaxPlayingCount))
        return *copies_.front();
    PlayCopy& copy = owner_.Sound().NewCopy();
    copies_.push_back(&copy);
    return copy;
}

void TWaveCollectionItem::WaitUntilIdle(const PlayCopy& copy) {
    TDXSound& sound = owner_.Sound();
    // An output that is pulled by its owner (the headless one) never moves on while we wait.
    if (!sound.CanWait()) return;
    // A device that stops calling back (unplugged) must not hold the game for ever.
    const SDL_AudioSpec& format = sound.Format();
    const auto sounding = std::chrono::milliseconds(master_->size() * 1000 /
                                                    (std::size_t(format.freq) * format.channels));
    const auto giveUp = std::chrono::steady_clock::now() + sounding + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < giveUp) {
        {
            const AudioLock lock = sound.LockMixing();
            if (!copy.Busy) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void TWaveCollectionItem::PrepareMaster(const SDL_AudioSpec& format) {
    // Converted outside the lock; only the switch to the new samples holds the mixing thread.
    std::shared_ptr<const SoundSamples> fresh = std::make_shared<const SoundSamples>(
        Wave.Empty() ? SoundSamples{} : ConvertForOutput(Wave, format));
    {
        const AudioLock lock = owner_.Sound().LockMixing();
        for (PlayCopy* copy : copies_) {
            copy->Busy = false;
            copy->Position = 0;
            copy->Samples = fresh;
        }
    }
    master_.swap(fresh); // the old master is freed here, outside the lock
}

void TWaveCollectionItem::ReleaseCopies() {
    copies_.clear();
    master_.reset();
}
