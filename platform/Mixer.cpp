#include "platform/Mixer.h"

#include <algorithm>

namespace {

// Adds what the copy will sound over the next `sums.size()` samples at `gain`, without moving
// it. At unity the samples are added as they are.
void AddAhead(const PlayCopy& copy, std::span<std::int32_t> sums, std::int32_t gain) {
    if (copy.Lead >= sums.size()) return;
    sums = sums.subspan(copy.Lead);
    const SoundSamples& samples = *copy.Samples;
    std::size_t position = copy.Position;
    std::size_t done = 0;
    while (done < sums.size()) {
        const std::size_t take = std::min(sums.size() - done, samples.size() - position);
        if (gain == kUnityGain) {
            for (std::size_t i = 0; i < take; ++i)
                sums[done + i] += samples[position + i];
        } else {
            for (std::size_t i = 0; i < take; ++i)
                sums[done + i] += (std::int32_t(samples[position + i]) * gain) >> 16;
        }
        done += take;
        position += take;
        if (position < samples.size() || !copy.Looped) break;
        position = 0;
    }
}

void MoveOn(PlayCopy& copy, std::size_t count) {
    const std::size_t silent = std::min(copy.Lead, count);
    copy.Lead -= silent;
    const std::size_t size = copy.Samples->size();
    const std::size_t next = copy.Position + (count - silent);
    if (next < size) {
        copy.Position = next;
    } else if (copy.Looped) {
        copy.Position = next % size;
    } else {
        copy.Position = 0;
        copy.Busy = false;
    }
}

bool Sounds(PlayCopy& copy) {
    if (!copy.Busy) return false;
    if (!copy.Samples || copy.Samples->empty()) {
        copy.Busy = false;
        return false;
    }
    return true;
}

} // namespace

void Mixer::SetVolume(int percent) {
    volume_ = std::clamp(percent, 0, 100);
    master_ = std::int32_t(std::int64_t(volume_) * kUnityGain / 100);
}

std::int32_t Mixer::GainOf(const PlayCopy& copy) {
    return std::clamp(copy.Gain, 0, kUnityGain);
}

void Mixer::Start(std::span<const std::unique_ptr<PlayCopy>> copies, std::span<std::int32_t> sums) {
    // Right away if the gain has room for them all; otherwise one by one, and those that do not
    // fit a look-ahead later, so that the gain glides down to meet them instead of jumping
    // down, which would click.
    const auto starting = [](const PlayCopy& copy) { return copy.Busy && copy.Starting; };
    std::copy_n(sums.begin(), kAhead, trial_.begin());
    for (const auto& copy : copies) {
        if (!starting(*copy)) continue;
        copy->Lead = 0;
        AddAhead(*copy, trial_, GainOf(*copy));
    }
    const bool allFit = limiter_.Fits(trial_);
    std::copy_n(sums.begin(), kAhead, placed_.begin());
    for (const auto& copy : copies) {
        if (!starting(*copy)) continue;
        copy->Starting = false;
        if (!allFit) {
            trial_ = placed_;
            AddAhead(*copy, trial_, GainOf(*copy));
            if (limiter_.Fits(trial_))
                placed_ = trial_;
            else
                copy->Lead = kAhead;
        }
        AddAhead(*copy, sums, GainOf(*copy));
    }
}

void Mixer::Mix(std::span<const std::unique_ptr<PlayCopy>> copies, std::span<std::int16_t> out) {
    for (std::size_t start = 0; start < out.size(); start += kChunk) {
        const std::size_t count = std::min(kChunk, out.size() - start);
        const std::span<std::int32_t> sums(sums_.data(), count + kAhead);
        std::fill(sums.begin(), sums.end(), 0);
        // Those already sounding first: a starting copy is placed against them.
        bool starting = false;
        for (const auto& copy : copies) {
            if (!Sounds(*copy)) continue;
            if (copy->Starting)
                starting = true;
            else
                AddAhead(*copy, sums, GainOf(*copy));
        }
        if (starting) Start(copies, sums);
        for (const auto& copy : copies)
            if (copy->Busy) MoveOn(*copy, count);
        const std::span<std::int16_t> block = out.subspan(start, count);
        limiter_.Apply(sums, block);
        // The master volume scales what the limiter let through, so every level, a lone shot or
        // a battle the limiter holds down, drops by the same share.
        if (master_ != kUnityGain)
            for (std::int16_t& sample : block)
                sample = std::int16_t((std::int32_t(sample) * master_) >> 16);
    }
}
