// The main menu and the settings screen.
#include "game/GameForm.h"
#include "game/MenuButtons.h"

namespace {
// Read as 5-6-5 this is a strong blue; it is written into the pixels as it stands.
constexpr std::uint32_t kMenuBackground = 255;
} // namespace

void TGameForm::EnterMenu() {
    TCanvas& canvas = DXDraw.Surface().Canvas();
    canvas.Brush.Color = clSilver;
    canvas.Font.Color = clBlack;
    canvas.Pen.Color = clGray;
    canvas.Font.Name = "Moderne";
    MenuEscapeArmed = false;
}

void TGameForm::MenuFrame() {
    DXDraw.Surface().Fill(kMenuBackground);
    TDXBtn button;
    MakeButton(MenuButton(mbExit), button);
    if (DrawButton(button)) Close();
    MakeButton(MenuButton(mbStart), button);
    if (DrawButton(button) && (!Link || Link->StartClicked(Rules, Random.State())))
        NextScreen = gsBattle;
    MakeButton(MenuButton(mbSettings), button);
    if (DrawButton(button)) NextScreen = gsSettings;
    if (Link) DXDraw.Surface().Canvas().TextOut(100, 550, Link->MenuLine());
    if (!Command.Escape)
        MenuEscapeArmed = true;
    else if (MenuEscapeArmed)
        Close();
}

void TGameForm::LeaveMenu() {}

void TGameForm::EnterSettings() {}

void TGameForm::SettingsFrame() {
    DXDraw.Surface().Fill(kMenuBackground);
    TDXBtn button;
    MakeButton(MenuButton(mbBack), button);
    if (DrawButton(button)) NextScreen = gsMainMenu;
    MakeButton(MenuButton(mbPlayer1), button);
    DrawButton(button); // drawn and tested; it does nothing
    if (Command.Escape) NextScreen = gsMainMenu;
}

void TGameForm::LeaveSettings() {}
