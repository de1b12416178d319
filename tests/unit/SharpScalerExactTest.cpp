// The sharp scaler against its own definition at every size it meets: a one-colour frame stays
// one colour, the AVX2 and portable loops write the same bytes, and a random frame equals a
// reference written here from the rule (whole blocks, seams weighted by coverage in 128ths,
// columns mixed and rounded first, then rows).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/FramePlacement.h"
#include "platform/SharpScaler.h"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr Surface(int width, int height, Uint32 format) {
    return SurfacePtr(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format),
        &SDL_FreeSurface);
}

SurfacePtr Frame565(int width, int height, const std::vector<Uint16>& pixels) {
    SurfacePtr frame = Surface(width, height, SDL_PIXELFORMAT_RGB565);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            static_cast<Uint16*>(frame->pixels)[y * frame->pitch / 2 + x] =
                pixels[std::size_t(y * width + x)];
    return frame;
}

// The output's bytes, row by row, without the pitch's padding.
std::vector<Uint8> Bytes(const SDL_Surface& surface) {
    std::vector<Uint8> bytes;
    const int rowBytes = surface.w * surface.format->BytesPerPixel;
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = static_cast<const Uint8*>(surface.pixels) + y * surface.pitch;
        bytes.insert(bytes.end(), row, row + rowBytes);
    }
    return bytes;
}

std::vector<Uint8> Scaled(const SDL_Surface& frame, int width, int height, Uint32 format,
                          ScaleLoops loops) {
    SurfacePtr output = Surface(width, height, format);
    SDL_FillRect(output.get(), nullptr, 0);
    SharpScaler scaler;
    EXPECT_TRUE(scaler.Prepare(frame.w, frame.h, width, height, *output->format, loops));
    scaler.Scale(frame, *output, 0, 0);
    return Bytes(*output);
}

// The reference: along one axis, output pixel o covers [o, o+1) * from*k/to of the frame
// enlarged k times (k the whole factor); the frame pixel p is the block [p*k, (p+1)*k). The
// block the pixel starts in is shown, mixed with the next by the share of the pixel that lies
// in it, rounded to 128ths. Everything is counted in 1/to of an enlarged pixel, exactly.
struct RefTap {
    int First;
    int Second;
    int Weight;
};

std::vector<RefTap> ReferenceTaps(int from, int to) {
    const long long k = to / from;
    const long long span = k * from; // an output pixel's width, in 1/to of an enlarged pixel
    std::vector<RefTap> taps;
    for (long long o = 0; o < to; ++o) {
        const long long begin = o * span, end = begin + span;
        const long long block = begin / (k * to); // frame pixel where it begins
        const long long blockEnd = (block + 1) * k * to;
        const long long inNext = std::max(0LL, end - blockEnd);
        const int weight = int((inNext * 128 + span / 2) / span);
        const int next = int(std::min<long long>(block + 1, from - 1));
        if (weight == 0 || next == block)
            taps.push_back({int(block), int(block), 0});
        else if (weight == 128)
            taps.push_back({next, next, 0});
        else
            taps.push_back({int(block), next, weight});
    }
    return taps;
}

int Mix(int a, int b, int weight) {
    return (a * (128 - weight) + b * weight + 64) >> 7;
}

// XRGB8888 bytes of the reference enlargement of `pixels` (RGB565).
std::vector<Uint8> ReferenceScale(const std::vector<Uint16>& pixels, int frameWidth,
                                  int frameHeight, int width, int height) {
    auto channels = [&](int x, int y) {
        const int p = pixels[std::size_t(y * frameWidth + x)];
        const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        return std::array<int, 3>{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
    };
    const std::vector<RefTap> columns = ReferenceTaps(frameWidth, width);
    const std::vector<RefTap> rows = ReferenceTaps(frameHeight, height);
    std::vector<Uint8> bytes;
    bytes.reserve(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        const RefTap& r = rows[std::size_t(y)];
        for (int x = 0; x < width; ++x) {
            const RefTap& c = columns[std::size_t(x)];
            const auto top0 = channels(c.First, r.First), top1 = channels(c.Second, r.First);
            const auto bottom0 = channels(c.First, r.Second),
                       bottom1 = channels(c.Second, r.Second);
            Uint8 pixel[4] = {0, 0, 0, 0}; // little-endian XRGB: blue, green, red, unused
            for (int ch = 0; ch < 3; ++ch) {
                const int top = Mix(top0[std::size_t(ch)], top1[std::size_t(ch)], c.Weight);
                const int bottom =
                    Mix(bottom0[std::size_t(ch)], bottom1[std::size_t(ch)], c.Weight);
                pixel[2 - ch] = Uint8(Mix(top, bottom, r.Weight));
            }
            bytes.insert(bytes.end(), pixel, pixel + 4);
        }
    }
    return bytes;
}

// Whether every pixel of `bytes` (4 or 2 bytes each) has the value of the first.
::testing::AssertionResult OneColour(const std::vector<Uint8>& bytes, int pixelBytes) {
    for (std::size_t i = 0; i < bytes.size(); i += std::size_t(pixelBytes))
        for (int b = 0; b < pixelBytes; ++b)
            if (bytes[i + std::size_t(b)] != bytes[std::size_t(b)])
                return ::testing::AssertionFailure()
                       << "pixel " << i / std::size_t(pixelBytes) << " differs from the first";
    return ::testing::AssertionSuccess();
}

// Colours that catch a mix gone wrong: full scale in every channel (a negative weight
// saturates), a mid grey, and uneven channels.
constexpr Uint16 kColours[] = {0xFFFF, 0x8410, 0xF81F, 0x07E0, 0x3A6B, 0xC7E9};

struct Geometry {
    std::string Name;
    int FrameWidth, FrameHeight, Width, Height;
};

// Columns: the whole 800-pixel row to every width of a 4:3 picture from 801 to 2560 (three
// rows, so that a row seam is mixed too). Rows: a column of 600 wide enough for the SIMD loops
// to every height of the same pictures.
std::vector<Geometry> EveryFourByThreeSize() {
    std::vector<Geometry> sizes;
    for (int width = 801; width <= 2560; ++width)
        sizes.push_back({"width " + std::to_string(width), 800, 2, width, 3});
    for (int height = 601; height <= 1920; ++height)
        sizes.push_back({"height " + std::to_string(height), 19, 600, 29, height});
    return sizes;
}

// Whole screens and windows that are not 4:3, through the placement the game uses.
std::vector<Geometry> ScreenSizes() {
    const int screens[][2] = {{1280, 800},  {1366, 768},  {1600, 900},  {1600, 901},
                              {1280, 1024}, {1680, 1050}, {1920, 1200}, {2560, 1080},
                              {1333, 1000}, {1366, 1024}, {1920, 1080}, {3840, 2160}};
    std::vector<Geometry> sizes;
    for (const auto& screen : screens) {
        const FramePlacement placed = PlaceFrame(screen[0], screen[1], 800, 600);
        sizes.push_back({std::to_string(screen[0]) + "x" + std::to_string(screen[1]), 800, 600,
                         placed.Width, placed.Height});
    }
    return sizes;
}

// Where the processor has no AVX2 both loops are the portable ones, and the tests still hold.
TEST(SharpScalerExactTest, OneColourStaysOneColourAndBothLoopsAgreeAtEverySize) {
    std::vector<Geometry> sizes = EveryFourByThreeSize();
    for (const Geometry& g : ScreenSizes())
        sizes.push_back(g);
    int index = 0;
    for (const Geometry& g : sizes) {
        const Uint16 colour = kColours[std::size_t(index++) % std::size(kColours)];
        const SurfacePtr frame = Frame565(
            g.FrameWidth, g.FrameHeight,
            std::vector<Uint16>(std::size_t(g.FrameWidth) * std::size_t(g.FrameHeight), colour));
        for (Uint32 format : {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_RGB565}) {
            const int pixelBytes = SDL_BYTESPERPIXEL(format);
            const std::vector<Uint8> fast =
                Scaled(*frame, g.Width, g.Height, format, ScaleLoops::Fastest);
            ASSERT_TRUE(OneColour(fast, pixelBytes))
                << g.Name << ", colour " << colour << ", " << pixelBytes * 8 << " bits";
            ASSERT_EQ(fast, Scaled(*frame, g.Width, g.Height, format, ScaleLoops::Portable))
                << g.Name << ", " << pixelBytes * 8 << " bits";
        }
    }
}

TEST(SharpScalerExactTest, RandomFrameEqualsTheReferenceOnBothLoops) {
    std::vector<Geometry> sizes = ScreenSizes();
    // Sizes whose seams fall at many kinds of weight, and a frame narrower than the SIMD steps.
    for (const auto& extra : std::vector<Geometry>{{"odd", 800, 600, 1067, 800},
                                                   {"just over", 800, 600, 804, 603},
                                                   {"twice and a bit", 800, 600, 1601, 1201},
                                                   {"narrow", 37, 11, 1000, 750},
                                                   {"one to one", 800, 600, 800, 600},
                                                   {"only taller", 40, 30, 40, 45}})
        sizes.push_back(extra);
    std::mt19937 random(20261214);
    for (const Geometry& g : sizes) {
        std::vector<Uint16> pixels(std::size_t(g.FrameWidth) * std::size_t(g.FrameHeight));
        for (Uint16& p : pixels)
            p = Uint16(random());
        const SurfacePtr frame = Frame565(g.FrameWidth, g.FrameHeight, pixels);
        const std::vector<Uint8> want =
            ReferenceScale(pixels, g.FrameWidth, g.FrameHeight, g.Width, g.Height);
        for (ScaleLoops loops : {ScaleLoops::Fastest, ScaleLoops::Portable}) {
            const std::vector<Uint8> got =
                Scaled(*frame, g.Width, g.Height, SDL_PIXELFORMAT_XRGB8888, loops);
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i)
                ASSERT_EQ(int(got[i]), int(want[i]))
                    << g.Name << (loops == ScaleLoops::Fastest ? " fastest" : " portable")
                    << ": pixel " << (i / 4) % std::size_t(g.Width) << ","
                    << (i / 4) / std::size_t(g.Width) << " byte " << i % 4;
        }
    }
}

TEST(SharpScaleTapsExactTest, TapsMatchTheReferenceAndStayBelowOneWhole) {
    for (auto [from, first, last] : {std::array{800, 800, 3840}, std::array{600, 600, 2160}}) {
        for (int to = first; to <= last; ++to) {
            const std::vector<ScaleTap> taps = SharpScaleTaps(from, to);
            const std::vector<RefTap> want = ReferenceTaps(from, to);
            for (std::size_t o = 0; o < taps.size(); ++o) {
                ASSERT_LT(taps[o].Weight, 128u) << from << " to " << to << " at " << o;
                ASSERT_EQ(taps[o].First, want[o].First) << from << " to " << to << " at " << o;
                ASSERT_EQ(taps[o].Second, want[o].Second) << from << " to " << to << " at " << o;
                ASSERT_EQ(int(taps[o].Weight), want[o].Weight)
                    << from << " to " << to << " at " << o;
            }
        }
    }
}

} // namespace
