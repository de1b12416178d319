#pragma once
// A game form on the headless host, with helpers to drive it as a player would.

#include <gtest/gtest.h>

#include <memory>

#include "game/GameForm.h"
#include "platform/Application.h"
#include "platform/headless/HeadlessHost.h"

class GameFixture : public ::testing::Test {
protected:
    // A form that is loaded but not yet shown.
    void CreateForm() {
        host.Errors.EchoToStderr = false;
        application = std::make_unique<TApplication>(host.Errors);
        application->CreateForm(std::make_unique<TGameForm>(host.Devices));
        form = static_cast<TGameForm*>(application->MainForm());
    }
    // Loaded and shown: the display is set up and the timer runs.
    void StartGame() {
        CreateForm();
        application->ShowMainForm();
    }
    // One frame period passes; returns whether a tick ran.
    bool Tick() {
        host.Time.Advance(16);
        return application->Idle(!inactive);
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) Tick();
    }
    void HoldKey(int code) { host.Keyboard.Keys.set(std::size_t(code)); }
    void ReleaseKey(int code) { host.Keyboard.Keys.reset(std::size_t(code)); }
    void MoveMouse(int x, int y) { form->DXDraw.MouseMove(x, y); }
    void PressMouse(TMouseButton button = TMouseButton::mbLeft) {
        form->DXDraw.MouseDown(button, form->MousePos.X, form->MousePos.Y);
    }
    void ReleaseMouse(TMouseButton button = TMouseButton::mbLeft) {
        form->DXDraw.MouseUp(button, form->MousePos.X, form->MousePos.Y);
    }
    void Click(int x, int y) {
        MoveMouse(x, y);
        PressMouse();
        ReleaseMouse();
    }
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

    void TearDown() override {
        if (application) application->Finish();
    }

    HeadlessHost host;
    std::unique_ptr<TApplication> application;
    TGameForm* form = nullptr;
    bool inactive = false;
};
