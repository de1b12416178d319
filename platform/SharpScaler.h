#pragma once
// Enlarges the RGB565 drawing surface sharply onto an output of any size: every frame pixel
// first becomes a block of whole output pixels (nearest neighbour), and the rest of the
// enlargement is taken up by weighting the two pixels that meet at each block boundary by the
// share of the output pixel each covers. So every frame pixel gets the same width on the
// output, and the only mixed pixels are the one-pixel seams between blocks: no blur, no uneven
// columns. Writes 32-bit outputs with 8-bit channels in any order, and RGB565 outputs.

#include <SDL.h>

#include <cstdint>
#include <vector>

// Where the output keeps its channels (bit shifts), and its alpha bits, set.
struct ChannelPlaces {
    std::uint32_t Red = 16;
    std::uint32_t Green = 8;
    std::uint32_t Blue = 0;
    std::uint32_t Opaque = 0;
};

// One output pixel along an axis: the frame pixels it is made of, and the weight (0..127, in
// 128ths) of the second one; a weight of 0 shows First alone.
struct ScaleTap {
    int First = 0;
    int Second = 0;
    std::uint32_t Weight = 0;
    friend bool operator==(const ScaleTap&, const ScaleTap&) = default;
};

// The taps that take `from` frame pixels to `to` output pixels along one axis.
std::vector<ScaleTap> SharpScaleTaps(int from, int to);

// Which mixing loops to use: the fastest the processor has (AVX2 where there is), or the
// portable ones, which give the same bytes; tests compare the two.
enum class ScaleLoops { Fastest, Portable };

class SharpScaler {
  public:
    // Whether this build and processor have loops faster than the portable ones (AVX2).
    static bool FastLoopsAvailable();
    // Gets ready for frames of frameWidth x frameHeight shown at width x height on outputs of
    // `format`. False for an output format it does not write.
    bool Prepare(int frameWidth, int frameHeight, int width, int height,
                 const SDL_PixelFormat& format, ScaleLoops loops = ScaleLoops::Fastest);
    bool Prepared() const { return format_ != 0; }
    // Writes an RGB565 `frame` of the prepared size with its top-left at (x, y) of `output`,
    // whose format is the prepared one; the placed rectangle must lie inside the output.
    void Scale(const SDL_Surface& frame, SDL_Surface& output, int x, int y);

  private:
    // Frame row `row` scaled across: kept from before, or made now (into `into` when given).
    const std::uint32_t* ScaledRow(const SDL_Surface& frame, int row,
                                   std::uint32_t* into = nullptr);
    void StoreRow(const std::uint32_t* pixels, std::uint8_t* to) const;

    std::uint32_t format_ = 0;
    // The mixing loops, with AVX2 where the processor has it; the same results either way.
    void (*mixRows_)(const std::uint32_t*, const std::uint32_t*, std::uint32_t, std::uint32_t*,
                     int) = nullptr;
    void (*mixSeams_)(const std::uint32_t*, const std::uint8_t*, std::uint32_t*, int) = nullptr;
    void (*pickColumns_)(const std::uint32_t*, const std::uint32_t*, std::uint32_t*, int) = nullptr;
    bool packs565_ = false;
    bool hasSeams_ = false;  // some output column mixes two frame pixels
    bool sameWidth_ = false; // output columns are the frame's own
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::vector<ScaleTap> columns_;
    std::vector<ScaleTap> rows_;
    ChannelPlaces places_;
    std::vector<std::uint32_t> pieces_;     // a frame row in output pixels, then its seams
    std::vector<std::uint8_t> seamWeights_; // per frame column, once per channel
    std::vector<std::uint32_t> picks_;      // per output column: which of pieces_ it shows
    std::vector<std::uint32_t> scaled_[2];  // frame rows scaled across, by row parity
    int scaledRow_[2] = {-1, -1};
    const std::uint32_t* scaledAt_[2] = {nullptr, nullptr}; // in scaled_ or in the output
    std::vector<std::uint32_t> mixed_; // a mixed row, before it is packed to 16 bits
};
