#include "platform/Mixer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// Wide sums for a stretch of output; kept on the stack so the audio thread never allocates.
constexpr std::size_t kChunk = 512;
using Sums = std::array<std::int32_t, kChunk>;

void AddCopy(TPlayCopy& copy, std::span<std::int32_t> sums) {
    const TSamples& samples = *copy.Samples;
    std::size_t done = 0;
    while (done < sums.size() && copy.Busy) {
        const std::size_t take = std::min(sums.size() - done, samples.size() - copy.Position);
        for (std::size_t i = 0; i < take; ++i) sums[done + i] += samples[copy.Position + i];
        done += take;
        copy.Position += take;
        if (copy.Position >= samples.size()) {
            copy.Position = 0;
            copy.Busy = copy.Looped;
        }
    }
}

} // namespace

void MixCopies(std::span<const std::unique_ptr<TPlayCopy>> copies, std::span<std::int16_t> out) {
    constexpr std::int32_t lowest = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int16_t>::max();
    Sums sums;
    for (std::size_t start = 0; start < out.size(); start += kChunk) {
        const std::span<std::int32_t> chunk(sums.data(), std::min(kChunk, out.size() - start));
        std::fill(chunk.begin(), chunk.end(), 0);
        for (const auto& copy : copies) {
            if (!copy->Busy) continue;
            if (!copy->Samples || copy->Samples->empty()) {
                copy->Busy = false;
                continue;
            }
            AddCopy(*copy, chunk);
        }
        for (std::size_t i = 0; i < chunk.size(); ++i)
            out[start + i] = std::int16_t(std::clamp(chunk[i], lowest, highest));
    }
}
