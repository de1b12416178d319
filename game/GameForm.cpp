#include "game/GameForm.h"

#include "sprites/ShipData.h"

TGameForm* GameForm = nullptr;

TGameForm::TGameForm(Host& host)
    : TDXForm(host), DXDraw(host.Display), DXTimer(host.Time), DXImageList(DXDraw),
      DXSpriteEngine(DXDraw), DXInput(host.Keyboard), DXSound(host.Audio), DXWaveList(DXSound) {
    GameForm = this;
    // The form's stored settings.
    DXDraw.Display = DisplaySettings{800, 600, 16, true, false, false};
    DXDraw.OnInitialize = [this] { DXDrawInitialize(); };
    DXDraw.OnFinalize = [this] { DXDrawFinalize(); };
    DXDraw.OnMouseMove = [this](int x, int y) { DXDrawMouseMove(x, y); };
    DXDraw.OnMouseDown = [this](TMouseButton b, int x, int y) { DXDrawMouseDown(b, x, y); };
    DXDraw.OnMouseUp = [this](TMouseButton b, int x, int y) { DXDrawMouseUp(b, x, y); };
    DXTimer.SetEnabled(false);
    DXTimer.Interval = 1;
    DXTimer.ActiveOnly = true;
    DXTimer.OnTimer = [this](std::int32_t lagCount) { DXTimerTimer(lagCount); };
    DXInput.ActiveOnly = true;
    LoadStoredContents();
    FormCreate();
}

TGameForm::~TGameForm() {
    // The window goes first, so the finalise event still finds every component.
    DXDraw.Finalize();
    if (GameForm == this) GameForm = nullptr;
}

void TGameForm::FormCreate() {
    DXDraw.ShowCursor = false;
    MouseImage.Bitmap().SetTransparentColor(clTeal);
    MouseImage.Bitmap().SetTransparent(true);
    // The client area, and through it the display control and its surface.
    DXDraw.Height = 600;
    DXDraw.Width = 800;
    FillRoster(ShipData);
}

void TGameForm::DXDrawInitialize() {
    DXTimer.SetEnabled(true);
    CurrentScreen = gsMainMenu;
}

void TGameForm::DXDrawFinalize() { DXTimer.SetEnabled(false); }

void TGameForm::DXTimerTimer(std::int32_t /*lagCount*/) {
    if (!DXDraw.CanDraw()) return;
    DXInput.Update();
    RunFrame(CurrentScreen);
    if (NextScreen != gsNone) {
        ChangeScreen(NextScreen);
        NextScreen = gsNone;
    }
    DrawPointer();
    DXDraw.Surface().Canvas().Release();
    DXDraw.Flip();
}

void TGameForm::ChangeScreen(TGameScreen newScreen) {
    LeaveScreen();
    CurrentScreen = newScreen;
    DXTimer.SetEnabled(true);
    RunEntry(newScreen);
}

void TGameForm::LeaveScreen() {
    DXTimer.SetEnabled(false);
    RunLeave(CurrentScreen);
    CurrentScreen = gsNone;
    MouseUpPos = TPoint{-1, -1};
}

void TGameForm::RunFrame(TGameScreen screen) {
    switch (screen) {
    case gsMainMenu: MenuFrame(); break;
    case gsBattle: BattleFrame(); break;
    case gsSettings: SettingsFrame(); break;
    case gsNone: break;
    }
}

void TGameForm::RunEntry(TGameScreen screen) {
    switch (screen) {
    case gsMainMenu: EnterMenu(); break;
    case gsBattle: EnterBattle(); break;
    case gsSettings: EnterSettings(); break;
    case gsNone: break;
    }
}

void TGameForm::RunLeave(TGameScreen screen) {
    switch (screen) {
    case gsMainMenu: LeaveMenu(); break;
    case gsBattle: LeaveBattle(); break;
    case gsSettings: LeaveSettings(); break;
    case gsNone: break;
    }
}
