#pragma once
// The sound device and the sound catalogue.

#include "platform/AudioDevice.h"

class TDXSound {
public:
    explicit TDXSound(AudioDevice& device) : device_(device) {}

private:
    [[maybe_unused]] AudioDevice& device_;
};

class TDXWaveList {
public:
    explicit TDXWaveList(TDXSound& sound) : sound_(sound) {}

private:
    [[maybe_unused]] TDXSound& sound_;
};
