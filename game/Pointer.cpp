// The pointer state, the pointer picture and the buttons the game draws itself.
#include "game/GameForm.h"

void TGameForm::DXDrawMouseMove(int x, int y) {
    MousePos = TPoint{x, y};
}

void TGameForm::DXDrawMouseDown(TMouseButton /*button*/, int /*x*/, int /*y*/) {
    MouseIsDown = true;
}

void TGameForm::DXDrawMouseUp(TMouseButton /*button*/, int x, int y) {
    MouseUpPos = TPoint{x, y};
    MouseIsDown = false;
}

void TGameForm::MovePointerWithPads() {
    const bool inMenus = CurrentScreen == gsMainMenu || CurrentScreen == gsSettings;
    const PadPointerMove step =
        padPointer_.Update(pads_.Seats(), MousePos, DXDraw.Width, DXDraw.Height, inMenus);
    // Through the display's handlers, in surface pixels, as if the mouse had done it.
    if (step.Moved && DXDraw.OnMouseMove) DXDraw.OnMouseMove(step.To.X, step.To.Y);
    if (step.Up && DXDraw.OnMouseUp) DXDraw.OnMouseUp(TMouseButton::mbLeft, step.To.X, step.To.Y);
    if (step.Down && DXDraw.OnMouseDown)
        DXDraw.OnMouseDown(TMouseButton::mbLeft, step.To.X, step.To.Y);
}

void TGameForm::DrawPointer() {
    // Pixel (3, 1) of the picture is the arrow's tip.
    DXDraw.Surface().Canvas().Draw(MousePos.X - 3, MousePos.Y - 1, MouseImage.Bitmap());
}

void TGameForm::MakeButton(const std::string& caption, std::int32_t left, std::int32_t top,
                           std::int32_t width, std::int32_t height, TDXBtn& button) {
    button.Caption = caption;
    button.Left = left;
    button.Top = top;
    button.Width = width;
    button.Height = height;
}

void TGameForm::MakeButton(const MenuButtonEntry& entry, TDXBtn& button) {
    MakeButton(std::string(entry.Caption), entry.Left, entry.Top, entry.Width, entry.Height,
               button);
}

bool TGameForm::DrawButton(const TDXBtn& button) {
    const std::int32_t right = button.Left + button.Width;
    const std::int32_t bottom = button.Top + button.Height;
    // The right and bottom limits count, so the area is one wider and taller than the box.
    const bool hovered = button.Left <= MousePos.X && MousePos.X <= right &&
                         button.Top <= MousePos.Y && MousePos.Y <= bottom;
    TCanvas& canvas = DXDraw.Surface().Canvas();
    const TColor saved = canvas.Brush.Color;
    if (hovered) canvas.Brush.Color = MouseIsDown ? clRed : clGreen;
    canvas.Rectangle(button.Left, button.Top, right, bottom);
    canvas.TextOut(button.Left + 5, button.Top + 5, button.Caption);
    if (hovered) canvas.Brush.Color = saved;
    return hovered && MousePos == MouseUpPos;
}
