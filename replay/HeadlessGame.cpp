/*
 * Stands in for the message loop: it moves the manual clock, runs the application's idle pass and
 * feeds pointer input straight to the form. The form must exist before any mouse call, and game
 * time passes only in FramePeriod.
 */
#include "replay/HeadlessGame.h"

#include <stdexcept>
#include <string>

#include "game/GameForm.h"
#include "game/MenuButtons.h"

HeadlessGame::HeadlessGame(Host& devices, ManualClock& clock)
    : devices_(devices), clock_(clock), application_(devices.Errors) {}

HeadlessGame::~HeadlessGame() {
    Finish();
}

void HeadlessGame::CreateForm() {
    application_.CreateForm(std::make_unique<TGameForm>(devices_));
    form_ = static_cast<TGameForm*>(application_.MainForm());
}

void HeadlessGame::Start() {
    if (!form_) CreateForm();
    application_.ShowMainForm();
}

void HeadlessGame::Finish() {
    application_.Finish();
    // The application owned the form, so the borrowed pointer is dropped with it.
    form_ = nullptr;
}

bool HeadlessGame::FramePeriod(bool active) {
    ++periods_;
    // Worked out from the period count, so rounding never adds up: periods 1, 2 and 3 end at 16,
    // 33 and 50 ms.
    clock_.Now = MillisecondsAt(periods_);
    return application_.Idle(active);
}

void HeadlessGame::MoveMouse(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    form_->DXDraw.MouseMove(x, y);
}

void HeadlessGame::PressMouse(TMouseButton button) {
    form_->DXDraw.MouseDown(button, pointerX_, pointerY_);
}

void HeadlessGame::ReleaseMouse(TMouseButton button) {
    form_->DXDraw.MouseUp(button, pointerX_, pointerY_);
}

void HeadlessGame::Click(int x, int y) {
    MoveMouse(x, y);
    PressMouse();
    ReleaseMouse();
}

void HeadlessGame::ClickButton(std::string_view caption) {
    const auto button = FindMenuButton(caption);
    if (!button) throw std::invalid_argument("no menu button '" + std::string(caption) + "'");
    Click(button->CentreX(), button->CentreY());
}
