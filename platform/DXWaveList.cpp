/*
 * Owns the entries and registers with the sound device as a client, so that the PrepareMasters and
 * ReleaseCopies calls it receives fan out to every entry.
 */
#include "platform/DXWaveList.h"

#include <stdexcept>

TDXWaveList::TDXWaveList(TDXSound& sound) : sound_(sound) {
    sound_.AddClient(*this);
}

TDXWaveList::~TDXWaveList() {
    sound_.RemoveClient(*this);
    if (!sound_.Initialized()) return;
    // The copies belong to the device and outlive us until it closes: silence ours now.
    const AudioLock lock = sound_.LockMixing();
    // This must run while items_ still exists, as the copies are reached through the entries.
    for (const auto& item : items_)
        for (PlayCopy* copy : item->copies_)
            copy->Busy = false;
}

TWaveCollectionItem& TDXWaveList::Add() {
    // Each entry has its own allocation, so references handed out earlier survive the vector's
    // growth.
    return *items_.emplace_back(std::make_unique<TWaveCollectionItem>(*this));
}

TWaveCollectionItem& TDXWaveList::Find(std::string_view name) {
    if (TWaveCollectionItem* item = index_.Find(items_, name)) return *item;
    throw std::runtime_error("Wave '" + std::string(name) + "' not found");
}

void TDXWaveList::PrepareMasters(const SDL_AudioSpec& format) {
    for (const auto& item : items_)
        item->PrepareMaster(format);
}

void TDXWaveList::ReleaseCopies() {
    for (const auto& item : items_)
        item->ReleaseCopies();
}
