#pragma once
// The floor under a scaled present: the plainest table-driven nearest-neighbour enlargement of
// the RGB565 surface straight into a 32-bit XRGB8888 output, as a window surface would take it.
// One lookup table for the colours, one for the columns; a row that repeats the one above is
// copied whole.

#include <SDL.h>

#include <cstdint>
#include <vector>

class PlainNearestScale {
  public:
    PlainNearestScale(int frameWidth, int frameHeight, int width, int height);
    void Scale(const SDL_Surface& frame, SDL_Surface& output, int x, int y) const;

  private:
    std::vector<std::uint32_t> colours_;
    std::vector<int> columns_;
    std::vector<int> rows_;
};
