#pragma once
// Owning pointers for SDL objects.

#include <SDL.h>

#include <memory>

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;

struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A new RGB565 surface, the drawing format of the whole game; throws when out of memory.
SurfacePtr MakeRgb565Surface(int width, int height);

struct GameControllerDeleter {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};
using GameControllerPtr = std::unique_ptr<SDL_GameController, GameControllerDeleter>;
