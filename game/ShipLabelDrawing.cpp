#include "game/ShipLabelDrawing.h"

#include <cmath>

#include "platform/Canvas.h"

namespace {
// Labels sit on whole pixels, halves going to the even one (the default rounding mode).
int R(double value) {
    return static_cast<int>(std::nearbyint(value));
}
} // namespace

void DrawShipLabel(TCanvas& canvas, const ShipLabel& label) {
    const int w = canvas.TextWidth(label.PlayerName);
    const int h = canvas.TextHeight(label.PlayerName);
    canvas.TextOut(R(label.X - w / 2.0 + label.Width / 2.0), R(label.Y - h - 2), label.PlayerName);
    const int bar = R(label.Y + label.Height + 2);
    // The whole bar in red, right to left, then what is left of the health in green over it.
    canvas.MoveTo(R(label.X + label.Width), bar);
    canvas.Pen.Color = clRed;
    canvas.Pen.Width = 2;
    canvas.LineTo(R(label.X), bar);
    canvas.Pen.Color = clGreen;
    canvas.LineTo(R(label.X + double(label.Health) / label.MaxHealth * label.Width), bar);
    canvas.Pen.Width = 1;
    canvas.Release();
}
