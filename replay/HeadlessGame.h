#pragma once
// The real game form driven without a screen or real time: one frame period at a time, 60 a
// second on whole milliseconds that add up exactly. The replay runner, the tests, the
// benchmark and the fuzzer all drive the game through this one loop.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Application.h"
#include "platform/DXDraw.h"
#include "platform/headless/HeadlessHost.h"

class TGameForm;

class HeadlessGame {
  public:
    static constexpr int kFramesPerSecond = 60;
    // The clock's reading at the end of frame period `period` (the first is period 1).
    static constexpr std::uint32_t MillisecondsAt(std::int64_t period) {
        return std::uint32_t(period * 1000 / kFramesPerSecond);
    }

    // Over any devices; `clock` is the one in `devices`, which only this game moves.
    HeadlessGame(Host& devices, ManualClock& clock);
    explicit HeadlessGame(HeadlessHost& host) : HeadlessGame(host.Devices, host.Time) {}
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Loads the form without showing it.
    void CreateForm();
    // Loaded and shown: the display is set up and the timer runs.
    void Start();
    // Destroys the form, which takes the display down.
    void Finish();

    // One frame period passes; returns whether a tick ran.
    bool FramePeriod(bool active = true);
    std::int64_t Periods() const { return periods_; }

    // The pointer, in screen pixels.
    void MoveMouse(int x, int y);
    void PressMouse(TMouseButton button = TMouseButton::mbLeft);
    void ReleaseMouse(TMouseButton button = TMouseButton::mbLeft);
    void Click(int x, int y);
    // A click in the middle of the menu button with that caption; throws for an unknown one.
    void ClickButton(std::string_view caption);
    int PointerX() const { return pointerX_; }
    int PointerY() const { return pointerY_; }

    TGameForm& Form() { return *form_; }
    TApplication& Application() { return application_; }
    bool Closed() const { return application_.Terminated(); }

  private:
    Host& devices_;
    ManualClock& clock_;
    TApplication application_;
    TGameForm* form_ = nullptr;
    std::int64_t periods_ = 0;
    int pointerX_ = 0;
    int pointerY_ = 0;
};
