// bare_window: the yardstick for the game's start. A plain SDL2 program that takes the screen as
// the game does (an 800x600 16-bit full-screen mode on a hidden borderless window, the window's
// own memory, shown and raised), draws a frame of the same kind (a blue field, three silver
// boxes) and presents it, then keeps presenting at the refresh until it is told to stop.
// SPACEBATTLE_FIRST_FRAME_MARK names a file for the moment the first frame went out.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <ctime>

namespace {

volatile std::sig_atomic_t stop = 0;

void Stop(int) {
    stop = 1;
}

void Mark() {
    const char* file = SDL_getenv("SPACEBATTLE_FIRST_FRAME_MARK");
    if (!file || !*file) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (std::FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%lld\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(out);
    }
}

void Draw(SDL_Surface& surface) {
    SDL_FillRect(&surface, nullptr, SDL_MapRGB(surface.format, 0, 28, 255));
    for (int i = 0; i < 3; ++i) {
        const SDL_Rect box{300, 200 + 80 * i, 200, 50};
        SDL_FillRect(&surface, &box, SDL_MapRGB(surface.format, 192, 192, 192));
    }
}

} // namespace

int main() {
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB565, 800, 600, 0, nullptr};
    SDL_DisplayMode closest;
    if (!SDL_GetClosestDisplayMode(0, &mode, &closest)) closest = mode;
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, closest.w,
                         closest.h, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetWindowDisplayMode(window, &closest);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    bool marked = false;
    while (!stop) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) stop = 1;
        if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
            Draw(*surface);
            SDL_UpdateWindowSurface(window);
            if (!marked) {
                marked = true;
                Mark();
            }
        }
        SDL_Delay(16);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
