#include "platform/SharpScaler.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::uint32_t kOne = 128; // weights in 7 bits: what one SIMD multiply-add takes

// The loops below are built twice and picked when the program loads: with AVX2 each step
// takes twice the pixels.
#if defined(__x86_64__) && defined(__linux__)
#define SPACEBATTLE_SIMD_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SPACEBATTLE_SIMD_CLONES
#endif

// Mixes two pixels of 8-bit channels, `weight` (0..128) of b, rounded; a weight of 0 gives a
// exactly. Two channels at a time, 16 bits apart.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = kOne - weight;
    const std::uint32_t oddBytes =
        (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight + 0x00400040u) >> 7) & 0x00FF00FFu;
    const std::uint32_t evenBytes =
        ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight + 0x00400040u) << 1) &
        0xFF00FF00u;
    return oddBytes | evenBytes;
}

// Four pixels at a time, each channel widened to 16 bits; GCC and Clang turn this into SIMD.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Words16 = std::uint16_t __attribute__((vector_size(32)));

inline Bytes16 MixFour(Bytes16 a, Bytes16 b, const Words16& keep, const Words16& weight) {
    const Words16 mixed = (__builtin_convertvector(a, Words16) * keep +
                           __builtin_convertvector(b, Words16) * weight + kOne / 2) >>
                          7;
    return __builtin_convertvector(mixed, Bytes16);
}

void MixRows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight,
             std::uint32_t* to, int count) {
    const Words16 w = Words16{} + std::uint16_t(weight);
    const Words16 keep = Words16{} + std::uint16_t(kOne - weight);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        Bytes16 x, y;
        std::memcpy(&x, a + i, 16);
        std::memcpy(&y, b + i, 16);
        const Bytes16 mixed = MixFour(x, y, keep, w);
        std::memcpy(to + i, &mixed, 16);
    }
    for (; i < count; ++i)
        to[i] = Mix(a[i], b[i], weight);
}

using Lanes = std::uint32_t __attribute__((vector_size(32)));
using Halves = std::uint16_t __attribute__((vector_size(16)));

// RGB565 to 8-bit channels at the output's places, widening 5 and 6 bits so that full scale
// stays full scale.
SPACEBATTLE_SIMD_CLONES
void ConvertRow(const std::uint16_t* from, std::uint32_t* to, int count, const ChannelPlaces& at) {
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        Halves raw;
        std::memcpy(&raw, from + x, 16);
        const Lanes p = __builtin_convertvector(raw, Lanes);
        const Lanes r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        const Lanes out = ((r << 3 | r >> 2) << at.Red) | ((g << 2 | g >> 4) << at.Green) |
                          ((b << 3 | b >> 2) << at.Blue) | at.Opaque;
        std::memcpy(to + x, &out, 32);
    }
    for (; x < count; ++x) {
        const std::uint32_t p = from[x], r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        to[x] = ((r << 3 | r >> 2) << at.Red) | ((g << 2 | g >> 4) << at.Green) |
                ((b << 3 | b >> 2) << at.Blue) | at.Opaque;
    }
}

// Each pixel mixed with its right-hand neighbour by its own weight (the last with itself).
void MixSeams(const std::uint32_t* pixels, const std::uint8_t* weights, std::uint32_t* seams,
              int count) {
    int x = 0;
    for (; x + 4 < count; x += 4) {
        Bytes16 here, next, weightBytes;
        std::memcpy(&here, pixels + x, 16);
        std::memcpy(&next, pixels + x + 1, 16);
        std::memcpy(&weightBytes, weights + 4 * x, 16);
        const Words16 weight = __builtin_convertvector(weightBytes, Words16);
        const Bytes16 mixed = MixFour(here, next, Words16{} + std::uint16_t(kOne) - weight, weight);
        std::memcpy(seams + x, &mixed, 16);
    }
    for (; x < count; ++x)
        seams[x] = Mix(pixels[x], pixels[std::min(x + 1, count - 1)], weights[4 * x]);
}

void PickColumns(const std::uint32_t* pieces, const std::uint32_t* picks, std::uint32_t* to,
                 int count) {
    for (int o = 0; o < count; ++o)
        to[o] = pieces[picks[o]];
}

#if defined(__x86_64__)
// The same two mixes with AVX2's byte multiply-add: a and b interleaved byte by byte, times
// (keep, weight) pairs, summed in 16 bits.
__attribute__((target("avx2"))) inline __m256i MixEight(__m256i a, __m256i b, __m256i lowPairs,
                                                        __m256i highPairs) {
    const __m256i half = _mm256_set1_epi16(kOne / 2);
    const __m256i low = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), lowPairs), half), 7);
    const __m256i high = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), highPairs), half), 7);
    return _mm256_packus_epi16(low, high);
}

__attribute__((target("avx2"))) void MixRowsAvx2(const std::uint32_t* a, const std::uint32_t* b,
                                                 std::uint32_t weight, std::uint32_t* to,
                                                 int count) {
    const __m256i pairs = _mm256_set1_epi16(short(weight << 8 | (kOne - weight)));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), MixEight(x, y, pairs, pairs));
    }
    for (; i < count; ++i)
        to[i] = Mix(a[i], b[i], weight);
}

__attribute__((target("avx2"))) void MixSeamsAvx2(const std::uint32_t* pixels,
                                                  const std::uint8_t* weights, std::uint32_t* seams,
                                                  int count) {
    int x = 0;
    for (; x + 8 < count; x += 8) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x + 1));
        const __m256i weight =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 4 * x));
        const __m256i keep = _mm256_sub_epi8(_mm256_set1_epi8(char(kOne)), weight);
        const __m256i lowPairs = _mm256_unpacklo_epi8(keep, weight);
        const __m256i highPairs = _mm256_unpackhi_epi8(keep, weight);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(seams + x),
                            MixEight(here, next, lowPairs, highPairs));
    }
    MixSeams(pixels + x, weights + 4 * x, seams + x, count - x);
}

__attribute__((target("avx2"))) void PickColumnsAvx2(const std::uint32_t* pieces,
                                                     const std::uint32_t* picks, std::uint32_t* to,
                                                     int count) {
    int o = 0;
    for (; o + 8 <= count; o += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picks + o));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + o),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(pieces), at, 4));
    }
    PickColumns(pieces, picks + o, to + o, count - o);
}
#endif

bool ByteChannels(const SDL_PixelFormat& format) {
    auto whole = [](Uint32 mask) {
        return mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u;
    };
    return format.BytesPerPixel == 4 && whole(format.Rmask) && whole(format.Gmask) &&
           whole(format.Bmask);
}

} // namespace

std::vector<ScaleTap> SharpScaleTaps(int from, int to) {
    std::vector<ScaleTap> taps(std::size_t(std::max(to, 0)));
    if (from <= 0 || to <= 0) return taps;
    const int last = from - 1;
    if (to < from) {
        // Shrinking (a window made smaller than the surface): plain linear steps between centres.
        for (int o = 0; o < to; ++o) {
            const std::int64_t centre = (2 * std::int64_t(o) + 1) * from * kOne / (2 * to);
            const std::int64_t at = std::max<std::int64_t>(centre - kOne / 2, 0);
            const int first = std::min(int(at / kOne), last);
            taps[std::size_t(o)] = {first, std::min(first + 1, last), std::uint32_t(at % kOne)};
        }
        return taps;
    }
    // Whole-number enlargement first: frame pixel p covers pixels p*k .. p*k+k-1 of a
    // `stretched` row. Each output pixel then covers stretched / to of a stretched pixel, never
    // more than one, so it straddles at most one boundary.
    const std::int64_t whole = to / from;
    const std::int64_t stretched = whole * from;
    for (int o = 0; o < to; ++o) {
        const std::int64_t start = o * stretched; // in 1/to of a stretched pixel
        const std::int64_t end = start + stretched;
        const std::int64_t firstStretched = start / to;
        const std::int64_t boundary = (firstStretched + 1) * to;
        const int first = int(firstStretched / whole);
        const int second = std::min(int((firstStretched + 1) / whole), last);
        std::uint32_t weight = 0;
        if (end > boundary && second != first)
            weight = std::uint32_t(((end - boundary) * kOne + stretched / 2) / stretched);
        // A weight of one whole is the second pixel alone, and would not fit the SIMD
        // multiply-add's signed bytes: weights stay below kOne.
        if (weight == 0)
            taps[std::size_t(o)] = {first, first, 0};
        else if (weight >= kOne)
            taps[std::size_t(o)] = {second, second, 0};
        else
            taps[std::size_t(o)] = {first, second, weight};
    }
    return taps;
}

bool SharpScaler::FastLoopsAvailable() {
#if defined(__x86_64__) && !defined(SPACEBATTLE_NO_AVX2)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool SharpScaler::Prepare(int frameWidth, int frameHeight, int width, int height,
                          const SDL_PixelFormat& format, ScaleLoops loops) {
    format_ = 0;
    if (frameWidth <= 0 || frameHeight <= 0 || width <= 0 || height <= 0) return false;
    const bool packs565 = format.format == SDL_PIXELFORMAT_RGB565;
    if (!packs565 && !ByteChannels(format)) return false;
    packs565_ = packs565;
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    columns_ = SharpScaleTaps(frameWidth, width);
    rows_ = SharpScaleTaps(frameHeight, height);
    if (packs565) {
        places_ = {16, 8, 0, 0};
    } else {
        places_ = {format.Rshift, format.Gshift, format.Bshift, format.Amask};
    }
    pieces_.assign(2 * std::size_t(frameWidth), 0);
    seamWeights_.assign(4 * std::size_t(frameWidth), 0);
    picks_.resize(columns_.size());
    hasSeams_ = false;
    sameWidth_ = width == frameWidth;
    for (std::size_t o = 0; o < columns_.size(); ++o) {
        const ScaleTap& tap = columns_[o];
        if (tap.Weight == 0) {
            picks_[o] = std::uint32_t(tap.First);
            continue;
        }
        hasSeams_ = true;
        picks_[o] = std::uint32_t(frameWidth + tap.First);
        for (int lane = 0; lane < 4; ++lane)
            seamWeights_[4 * std::size_t(tap.First) + std::size_t(lane)] = std::uint8_t(tap.Weight);
    }
    for (auto& row : scaled_)
        row.resize(std::size_t(width));
    scaledRow_[0] = scaledRow_[1] = -1;
    mixed_.resize(std::size_t(width));
    mixRows_ = &MixRows;
    mixSeams_ = &MixSeams;
    pickColumns_ = &PickColumns;
#if defined(__x86_64__)
    if (loops == ScaleLoops::Fastest && FastLoopsAvailable()) {
        mixRows_ = &MixRowsAvx2;
        mixSeams_ = &MixSeamsAvx2;
        pickColumns_ = &PickColumnsAvx2;
    }
#else
    (void)loops;
#endif
    format_ = format.format;
    return true;
}

const std::uint32_t* SharpScaler::ScaledRow(const SDL_Surface& frame, int row,
                                            std::uint32_t* into) {
    const int slot = row & 1; // the two rows a tap needs always differ in parity
    if (scaledRow_[slot] == row) return scaledAt_[slot];
    std::uint32_t* scaled = into ? into : scaled_[slot].data();
    const auto* from = reinterpret_cast<const std::uint16_t*>(
        static_cast<const std::uint8_t*>(frame.pixels) + std::size_t(row) * frame.pitch);
    // The row in output pixels, then beside it the seam between each pixel and the next
    // (one seam per boundary, so one weight per pixel), then each output pixel picks one.
    // At the frame's own width nothing is mixed or picked: the row is converted in place.
    if (sameWidth_) {
        ConvertRow(from, scaled, frameWidth_, places_);
    } else {
        std::uint32_t* pixels = pieces_.data();
        ConvertRow(from, pixels, frameWidth_, places_);
        if (hasSeams_) mixSeams_(pixels, seamWeights_.data(), pixels + frameWidth_, frameWidth_);
        pickColumns_(pixels, picks_.data(), scaled, int(picks_.size()));
    }
    scaledRow_[slot] = row;
    scaledAt_[slot] = scaled;
    return scaled;
}

void SharpScaler::StoreRow(const std::uint32_t* pixels, std::uint8_t* to) const {
    const int width = int(columns_.size());
    if (!packs565_) {
        std::memcpy(to, pixels, std::size_t(width) * 4);
        return;
    }
    auto* out = reinterpret_cast<std::uint16_t*>(to);
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[x];
        out[x] = std::uint16_t((p >> 8 & 0xF800) | (p >> 5 & 0x07E0) | (p >> 3 & 0x001F));
    }
}

void SharpScaler::Scale(const SDL_Surface& frame, SDL_Surface& output, int x, int y) {
    if (!Prepared() || frame.w != frameWidth_ || frame.h != frameHeight_ ||
        output.format->format != format_)
        return;
    auto* base =
        static_cast<std::uint8_t*>(output.pixels) + std::size_t(x) * output.format->BytesPerPixel;
    const int width = int(columns_.size());
    if (packs565_ && width == frameWidth_ && int(rows_.size()) == frameHeight_) {
        // The same size and format: a plain copy, in one piece where both have no padding.
        const std::size_t rowBytes = std::size_t(width) * 2;
        if (x == 0 && y == 0 && std::size_t(output.pitch) == rowBytes &&
            std::size_t(frame.pitch) == rowBytes && output.h == frameHeight_) {
            std::memcpy(base, frame.pixels, rowBytes * std::size_t(frameHeight_));
            return;
        }
        for (int row = 0; row < frameHeight_; ++row)
            std::memcpy(base + (std::size_t(y) + std::size_t(row)) * std::size_t(output.pitch),
                        static_cast<const std::uint8_t*>(frame.pixels) +
                            std::size_t(row) * std::size_t(frame.pitch),
                        std::size_t(width) * 2);
        return;
    }
    // The frame rows are re-read every call: forget what the last frame left.
    scaledRow_[0] = scaledRow_[1] = -1;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const ScaleTap& tap = rows_[row];
        std::uint8_t* to = base + (std::size_t(y) + row) * std::size_t(output.pitch);
        if (tap.Weight == 0) {
            // A plain row is scaled straight into the output, where the seam below reads it.
            auto* into = packs565_ ? nullptr : reinterpret_cast<std::uint32_t*>(to);
            const std::uint32_t* first = ScaledRow(frame, tap.First, into);
            if (first != into) StoreRow(first, to);
            continue;
        }
        const std::uint32_t* first = ScaledRow(frame, tap.First);
        const std::uint32_t* second = ScaledRow(frame, tap.Second);
        if (packs565_) {
            mixRows_(first, second, tap.Weight, mixed_.data(), width);
            StoreRow(mixed_.data(), to);
        } else {
            mixRows_(first, second, tap.Weight, reinterpret_cast<std::uint32_t*>(to), width);
        }
    }
}
