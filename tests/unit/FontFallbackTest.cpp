// A machine where fontconfig finds no font at all: the menus draw their captions in the font
// carried inside the program, and Escape and "Exit" work as on any other machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "GameFixture.h"
#include "game/MenuButtons.h"
#include "platform/TextRenderer.h"
#include "platform/VirtualKeys.h"

namespace {

// Points fontconfig at a configuration that lists no font folder, for the life of the object.
class NoFontsOnTheMachine {
  public:
    NoFontsOnTheMachine() {
        if (const char* old = std::getenv("FONTCONFIG_FILE")) saved_ = old;
        std::ofstream(file_) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
        setenv("FONTCONFIG_FILE", file_.c_str(), 1);
    }
    ~NoFontsOnTheMachine() {
        if (saved_)
            setenv("FONTCONFIG_FILE", saved_->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
        std::filesystem::remove(file_);
    }
    NoFontsOnTheMachine(const NoFontsOnTheMachine&) = delete;
    NoFontsOnTheMachine& operator=(const NoFontsOnTheMachine&) = delete;

  private:
    std::filesystem::path file_ =
        std::filesystem::temp_directory_path() /
        ("spacebattle-nofonts-" +
         std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".conf");
    std::optional<std::string> saved_;
};

enum class Leave { Escape, ExitButton };

class NoFontsFixture : public GameFixture {
  protected:
    // Dark caption pixels inside a 75x25 box at (left, top), clear of the outline.
    int CaptionPixels(int left, int top) {
        int count = 0;
        for (int y = top + 1; y < top + 24; ++y)
            for (int x = left + 1; x < left + 74; ++x)
                count += ShownPixel(x, y) != Rgb565(clSilver);
        return count;
    }

    NoFontsOnTheMachine noFonts;
};

class FontFallbackTest : public NoFontsFixture, public ::testing::WithParamInterface<Leave> {};

TEST_P(FontFallbackTest, MenuDrawsItsCaptionsAndEnds) {
    ASSERT_THROW(TextRenderer::ResolveFontFile("Moderne"), std::runtime_error)
        << "fontconfig still finds a font";
    StartGame();
    MoveMouse(700, 500);
    Ticks(3);
    EXPECT_TRUE(host.Errors.Messages.empty()) << host.Errors.Messages.front();
    EXPECT_TRUE(form->DXDraw.Surface().Canvas().UsedFallbackFont());
    for (const MenuButtonEntry& b : kMenuButtons) {
        if (b.Screen == gsMainMenu) {
            EXPECT_GT(CaptionPixels(b.Left, b.Top), 40) << "no caption in " << b.Caption;
        }
    }
    if (GetParam() == Leave::Escape)
        HoldKey(kVkEscape);
    else
        ClickButton("Exit");
    Tick();
    EXPECT_TRUE(form->Closed());
    EXPECT_EQ(application->ExitCode(), 0);
    EXPECT_TRUE(host.Errors.Messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, FontFallbackTest,
                         ::testing::Values(Leave::Escape, Leave::ExitButton), [](const auto& info) {
                             return info.param == Leave::Escape ? "Escape" : "ExitButton";
                         });

// The battle's name labels need a font too.
TEST_F(NoFontsFixture, BattleDrawsItsLabelsWithoutAnError) {
    StartGame();
    Tick();
    ClickButton("Start");
    Ticks(3);
    EXPECT_EQ(form->CurrentScreen, gsBattle);
    EXPECT_EQ(form->FrameCount, 2);
    EXPECT_TRUE(host.Errors.Messages.empty()) << host.Errors.Messages.front();
}

} // namespace
