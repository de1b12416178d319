#pragma once
// Draws Dear ImGui's frames with an SDL renderer. Everything goes through
// SDL_RenderGeometryRaw, which every SDL renderer has, the software one included: the setup
// program must run where there is no GPU (and under Xvfb in the tests).

#include <SDL.h>
#include <imgui.h>

#include <vector>

#include "platform/SdlPtr.h"

namespace setup {

class ImGuiRenderer {
  public:
    // Uploads the current context's font atlas; ok() says whether that worked.
    explicit ImGuiRenderer(SDL_Renderer* renderer);
    ~ImGuiRenderer();
    ImGuiRenderer(const ImGuiRenderer&) = delete;
    ImGuiRenderer& operator=(const ImGuiRenderer&) = delete;

    bool ok() const { return font_ != nullptr; }

    // Draws one frame's lists onto the renderer's target, each command in its clip rectangle.
    // The renderer's own clip rectangle is left as it was found.
    void Draw(const ImDrawData& data);

  private:
    SDL_Renderer* renderer_;
    TexturePtr font_;
    std::vector<float> positions_; // one list's vertices in target pixels
};

} // namespace setup
