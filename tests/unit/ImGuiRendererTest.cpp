// The setup program's renderer draws ImGui's lists through SDL's software renderer onto a
// plain surface, where each pixel can be read back.
#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <memory>

#include "platform/SdlPtr.h"
#include "setup/ImGuiRenderer.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
// Differs from each colour the tests draw, if only in green from pure blue, so an untouched pixel
// can be told from a drawn one by exact comparison.
const SDL_Color kBackground{0, 28, 255, 255};

// Gives each test its own ImGui context, surface, renderer and painter. Frame draws and Pixel
// reads the result straight from the surface's memory.
class ImGuiRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come first: the IO settings below belong to the current context, and the painter is
        // made while it exists.
        context_ = ImGui::CreateContext();
        // No layout file left in whatever folder the tests run from.
        ImGui::GetIO().IniFilename = nullptr;
        // Four bytes a pixel, which Pixel relies on when it reads a row as 32-bit values.
        surface_.reset(
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
        // A fatal failure in SetUp skips the test's body, so no test draws on a half-built set.
        ASSERT_TRUE(surface_);
        renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
        ASSERT_TRUE(renderer_) << SDL_GetError();
        painter_ = std::make_unique<setup::ImGuiRenderer>(renderer_.get());
        ASSERT_TRUE(painter_->ok());
    }
    void TearDown() override {
        // The painter goes while its context and renderer still exist. The renderer and then the
        // surface follow as members, in reverse order of declaration.
        painter_.reset();
        ImGui::DestroyContext(context_);
    }

    // One frame of `points` wide and high, whatever `draw` puts on the foreground list.
    template <typename Draw> void Frame(Draw draw, float points = 0) {
        // With no width given, one point is one pixel. Otherwise the height follows the target's
        // shape: 32 points wide gives 32 * 48 / 64 = 24 high.
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = points > 0 ? ImVec2(points, points * kHeight / kWidth)
                                    : ImVec2(float(kWidth), float(kHeight));
        // ImGui wants a time step above zero from the second frame of a context on, and some tests
        // draw several.
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        // The foreground list needs no window, so nothing but the test's own shapes is drawn.
        draw(*ImGui::GetForegroundDrawList());
        ImGui::Render();
        SDL_SetRenderDrawColor(renderer_.get(), kBackground.r, kBackground.g, kBackground.b, 255);
        SDL_RenderClear(renderer_.get());
        painter_->Draw(*ImGui::GetDrawData());
        // SDL may queue drawing until the frame is presented, so the surface is read only after
        // this.
        SDL_RenderPresent(renderer_.get());
    }

    SDL_Color Pixel(int x, int y) const {
        // The pitch is in bytes and may include padding, so the row is found in bytes first and
        // then indexed in pixels.
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
        SDL_Color color{};
        SDL_GetRGBA(value, surface_->format, &color.r, &color.g, &color.b, &color.a);
        return color;
    }
    // Alpha is left out: the tests compare visible colour alone.
    static bool Same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

    ImGuiContext* context_ = nullptr;
    SurfacePtr surface_;
    RendererPtr renderer_;
    std::unique_ptr<setup::ImGuiRenderer> painter_;
};

TEST_F(ImGuiRendererTest, ColoursReachTheirOwnChannels) {
    // The pure colours show swapped channels, and 12, 34, 56 has a different value in each, so any
    // mix-up or loss of precision shows.
    const SDL_Color colours[] = {{255, 0, 0, 255},
                                 {0, 255, 0, 255},
                                 {0, 0, 255, 255},
                                 {192, 192, 192, 255},
                                 {12, 34, 56, 255}};
    for (const SDL_Color colour : colours) {
        Frame([&](ImDrawList& list) {
            list.AddRectFilled(ImVec2(8, 8), ImVec2(24, 24),
                               IM_COL32(colour.r, colour.g, colour.b, 255));
        });
        const SDL_Color inside = Pixel(16, 16);
        EXPECT_TRUE(Same(inside, colour))
            << int(inside.r) << "," << int(inside.g) << "," << int(inside.b) << " for "
            << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
        EXPECT_TRUE(Same(Pixel(40, 40), kBackground));
        EXPECT_TRUE(Same(Pixel(4, 16), kBackground));
    }
}

// Fills the whole target through one clip rectangle and compares every pixel, so both spilling
// over and stopping short are caught.
TEST_F(ImGuiRendererTest, EachCommandStaysInItsClipRectangle) {
    struct Case {
        ImVec4 clip; // x1, y1, x2, y2 in points
    };
    // In order: well inside, a single pixel, over the top left corner, over the bottom right,
    // wholly right of the 64-pixel target, and empty because both x values are 30.
    const Case cases[] = {
        {{10, 10, 30, 20}},   {{0, 0, 1, 1}},     {{-20, -20, 5, 5}},
        {{50, 30, 200, 200}}, {{70, 10, 90, 20}}, {{30, 30, 30, 40}},
    };
    for (const Case& c : cases) {
        Frame([&](ImDrawList& list) {
            list.PushClipRect(ImVec2(c.clip.x, c.clip.y), ImVec2(c.clip.z, c.clip.w));
            list.AddRectFilled(ImVec2(0, 0), ImVec2(kWidth, kHeight), IM_COL32(255, 255, 255, 255));
            list.PopClipRect();
        });
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // The left and top edges belong to the clip, the right and bottom do not: 10,10 to
                // 30,20 covers 20 * 10 = 200 pixels.
                const bool inside = x >= c.clip.x && x < c.clip.z && y >= c.clip.y && y < c.clip.w;
                // Fatal, so a wrong clip gives one message and not up to 64 * 48 = 3072.
                ASSERT_TRUE(Same(Pixel(x, y), inside ? SDL_Color{255, 255, 255, 255} : kBackground))
                    << "pixel " << x << "," << y << " with the clip " << c.clip.x << "," << c.clip.y
                    << " to " << c.clip.z << "," << c.clip.w;
            }
    }
}

TEST_F(ImGuiRendererTest, TextComesFromTheFontAtlas) {
    Frame([](ImDrawList& list) { list.AddText(ImVec2(2, 2), IM_COL32(255, 255, 0, 255), "WM"); });
    int yellow = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            yellow += Same(Pixel(x, y), SDL_Color{255, 255, 0, 255});
    // Only pixels of full yellow count. Softened glyph edges mix with the background and are left
    // out, so the bound is low and does not depend on the font's exact shapes.
    EXPECT_GT(yellow, 10) << "no glyph drawn";
    EXPECT_TRUE(Same(Pixel(50, 40), kBackground));
}

TEST_F(ImGuiRendererTest, ScalesPointsToTheTargetsPixels) {
    // A frame laid out on half as many points as the target has pixels.
    Frame(
        [](ImDrawList& list) {
            // 32 points across 64 pixels doubles everything: the square from 4 to 8 covers pixels
            // 8 to 15, so 9 and 15 are inside while 7 and 17 are outside.
            list.AddRectFilled(ImVec2(4, 4), ImVec2(8, 8), IM_COL32(255, 0, 0, 255));
        },
        kWidth / 2.0f);
    EXPECT_TRUE(Same(Pixel(9, 9), SDL_Color{255, 0, 0, 255}));
    EXPECT_TRUE(Same(Pixel(15, 15), SDL_Color{255, 0, 0, 255}));
    EXPECT_TRUE(Same(Pixel(17, 17), kBackground));
    EXPECT_TRUE(Same(Pixel(7, 7), kBackground));
}

TEST_F(ImGuiRendererTest, LeavesTheRenderersClipAsItFoundIt) {
    const SDL_Rect before{3, 4, 20, 10};
    SDL_RenderSetClipRect(renderer_.get(), &before);
    // This clip lies wholly outside the renderer's own, so one left behind by the painter would
    // show in the comparison.
    Frame([](ImDrawList& list) {
        list.PushClipRect(ImVec2(30, 30), ImVec2(40, 40));
        list.AddRectFilled(ImVec2(0, 0), ImVec2(kWidth, kHeight), IM_COL32(255, 255, 255, 255));
        list.PopClipRect();
    });
    SDL_Rect after{};
    SDL_RenderGetClipRect(renderer_.get(), &after);
    EXPECT_TRUE(SDL_RenderIsClipEnabled(renderer_.get()));
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.w, before.w);
    EXPECT_EQ(after.h, before.h);
    // The other half of the rule: clipping that was off before a frame must be off after it.
    SDL_RenderSetClipRect(renderer_.get(), nullptr);
    Frame([](ImDrawList&) {});
    SDL_RenderGetClipRect(renderer_.get(), &after);
    EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer_.get()));
}

} // namespace
