#pragma once
// Pen, brush and font drawing on an SDL surface. Settings persist until set again.

#include <SDL.h>

#include <string>

#include "platform/Bitmap.h"
#include "platform/Colors.h"
#include "platform/TextRenderer.h"

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
};

struct TBrush {
    TColor Color = clWhite;
};

struct TFont {
    std::string Name = "Sans";
    int Size = 8; // points
    TColor Color = clBlack;
};

class TCanvas {
  public:
    explicit TCanvas(SDL_Surface& target) : target_(target) {}

    TPen Pen;
    TBrush Brush;
    TFont Font;

    // Outline in the pen colour, inside in the brush colour; right and bottom exclusive.
    void Rectangle(int left, int top, int right, int bottom);
    // Text with its top-left corner at (x, y) on a ground of the brush colour.
    void TextOut(int x, int y, const std::string& text);
    int TextWidth(const std::string& text);
    int TextHeight(const std::string& text);
    void MoveTo(int x, int y);
    // A line of the pen's width and colour, up to but not including (x, y); the pen moves there.
    void LineTo(int x, int y);
    TPoint PenPos() const { return penPos_; }
    // The bitmap with its top-left corner at (x, y), without its see-through colour, clipped.
    void Draw(int x, int y, const TBitmap& bitmap);

    // The font used where a name resolves to nothing usable on this machine.
    void SetFallbackFont(std::span<const std::uint8_t> bytes) { text_.SetFallbackFont(bytes); }
    bool UsedFallbackFont() const { return text_.UsedFallback(); }

    // Ends a run of drawing; the next call starts another. Settings are kept.
    void Release() { bound_ = false; }
    bool Bound() const { return bound_; }

  private:
    Uint32 Map(TColor color) const;
    void Bind() { bound_ = true; }
    void FillRect(int x, int y, int width, int height, Uint32 pixel);

    SDL_Surface& target_;
    TextRenderer text_;
    TPoint penPos_;
    bool bound_ = false;
};
