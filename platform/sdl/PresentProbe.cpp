#include "platform/sdl/PresentProbe.h"

#include <SDL.h>

#include <string>

#include "platform/SdlPtr.h"

namespace {

constexpr unsigned kGlRenderer = 0x1F01; // GL_RENDERER

std::string OpenGlRendererString() {
    using GetString = const unsigned char*(SDLCALL*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    const unsigned char* text = getString(kGlRenderer);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

} // namespace

PresentChoice ProbePresentPath() {
    const char* variable = SDL_getenv(kPresentPathVariable);
    const std::string override = variable ? variable : "";
    PresentChoice asked = ChoosePresentPath(override, "", "");
    if (!override.empty() && !asked.OverrideIgnored) return asked;

    std::string name;
    std::string glRenderer;
    WindowPtr probe(SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_HIDDEN));
    if (probe) {
        RendererPtr renderer(SDL_CreateRenderer(probe.get(), -1, SDL_RENDERER_ACCELERATED));
        SDL_RendererInfo info;
        if (renderer && SDL_GetRendererInfo(renderer.get(), &info) == 0 && info.name) {
            name = info.name;
            // The renderer has made its context current.
            if (name.rfind("opengl", 0) == 0) glRenderer = OpenGlRendererString();
        }
    }
    return ChoosePresentPath(override, name, glRenderer);
}
