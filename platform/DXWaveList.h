#pragma once
// The sound catalogue: the game's sounds by name, played on the sound device.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DXSound.h"
#include "platform/NameIndex.h"
#include "platform/SoundClient.h"
#include "platform/WaveCollectionItem.h"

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
    NameIndex<TWaveCollectionItem> index_;
};
