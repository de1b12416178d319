#pragma once
// A game form on the headless host, driven through the one headless game loop, with helpers
// to play it as a player would.

#include <gtest/gtest.h>

#include <string_view>

#include "game/GameForm.h"
#include "platform/Application.h"
#include "platform/headless/HeadlessHost.h"
#include "replay/HeadlessGame.h"

class GameFixture : public ::testing::Test {
  protected:
    // A form that is loaded but not yet shown.
    void CreateForm() {
        host.Errors.EchoToStderr = false;
        game.CreateForm();
        application = &game.Application();
        form = &game.Form();
    }
    // Loaded and shown: the display is set up and the timer runs.
    void StartGame() {
        CreateForm();
        game.Start();
    }
    // One frame period passes; returns whether a tick ran.
    bool Tick() { return game.FramePeriod(!inactive); }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i)
            Tick();
    }
    void HoldKey(int code) { host.Keyboard.Keys.set(std::size_t(code)); }
    void ReleaseKey(int code) { host.Keyboard.Keys.reset(std::size_t(code)); }
    void MoveMouse(int x, int y) { game.MoveMouse(x, y); }
    void PressMouse(TMouseButton button = TMouseButton::mbLeft) { game.PressMouse(button); }
    void ReleaseMouse(TMouseButton button = TMouseButton::mbLeft) { game.ReleaseMouse(button); }
    void Click(int x, int y) { game.Click(x, y); }
    // A click in the middle of the menu button with that caption.
    void ClickButton(std::string_view caption) { game.ClickButton(caption); }
    // A pixel of the surface being drawn on.
    std::uint16_t Pixel(int x, int y) { return form->DXDraw.Surface().Pixel(x, y); }
    // A pixel of the frame last shown.
    std::uint16_t ShownPixel(int x, int y) {
        const SDL_Surface* frame = host.Display.LastFrame.get();
        if (!frame) return 0;
        const auto* row = static_cast<const std::uint8_t*>(frame->pixels) + y * frame->pitch;
        return reinterpret_cast<const std::uint16_t*>(row)[x];
    }
    static constexpr std::uint16_t Rgb565(TColor c) {
        return std::uint16_t(((RedOf(c) >> 3) << 11) | ((GreenOf(c) >> 2) << 5) | (BlueOf(c) >> 3));
    }

    void TearDown() override { game.Finish(); }

    HeadlessHost host;
    HeadlessGame game{host};
    TApplication* application = nullptr;
    TGameForm* form = nullptr;
    bool inactive = false;
};
