#include "setup/ImGuiRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace setup {

namespace {

// ImGui packs a vertex colour with red in the lowest byte, which in memory is SDL_Color's
// r, g, b, a on a little-endian machine; that lets SDL read the colours where they lie.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(ImU32) == sizeof(SDL_Color));

constexpr int kVertexStride = int(sizeof(ImDrawVert));

// The part of `clip` (ImGui's x1, y1, x2, y2 in points) that lies on a target of `size`
// pixels, or an empty rectangle when none does.
SDL_Rect ClipPixels(const ImVec4& clip, const ImVec2& origin, const ImVec2& scale,
                    const SDL_Point& size) {
    const int left = std::max(0, int(std::floor((clip.x - origin.x) * scale.x)));
    const int top = std::max(0, int(std::floor((clip.y - origin.y) * scale.y)));
    const int right = std::min(size.x, int(std::ceil((clip.z - origin.x) * scale.x)));
    const int bottom = std::min(size.y, int(std::ceil((clip.w - origin.y) * scale.y)));
    return SDL_Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

} // namespace

ImGuiRenderer::ImGuiRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    if (!pixels || width <= 0 || height <= 0) return;
    TexturePtr font(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      width, height));
    if (!font || SDL_UpdateTexture(font.get(), nullptr, pixels, width * 4) != 0) return;
    SDL_SetTextureBlendMode(font.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(font.get(), SDL_ScaleModeLinear);
    font_ = std::move(font);
    io.Fonts->SetTexID(font_.get());
    io.BackendRendererName = "spacebattle";
    // Draw() honours each command's vertex offset, so lists may pass 64K vertices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

ImGuiRenderer::~ImGuiRenderer() {
    ImGuiIO& io = ImGui::GetIO();
    if (font_ && io.Fonts->TexID == font_.get()) io.Fonts->SetTexID(nullptr);
    io.BackendRendererName = nullptr;
    io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
}

void ImGuiRenderer::Draw(const ImDrawData& data) {
    SDL_Point size{};
    if (SDL_GetRendererOutputSize(renderer_, &size.x, &size.y) != 0) return;
    if (size.x <= 0 || size.y <= 0 || data.DisplaySize.x <= 0 || data.DisplaySize.y <= 0) return;
    // ImGui lays out in points; the target may have more pixels than that (a high-density
    // screen), so positions and clips are scaled to it.
    const ImVec2 scale{float(size.x) / data.DisplaySize.x, float(size.y) / data.DisplaySize.y};
    const ImVec2 origin = data.DisplayPos;

    const bool clipWasOn = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_Rect clipBefore{};
    SDL_RenderGetClipRect(renderer_, &clipBefore);

    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const ImDrawVert* vertices = list.VtxBuffer.Data;
        const int vertexCount = list.VtxBuffer.Size;
        positions_.resize(std::size_t(vertexCount) * 2);
        for (int v = 0; v < vertexCount; ++v) {
            positions_[std::size_t(v) * 2] = (vertices[v].pos.x - origin.x) * scale.x;
            positions_[std::size_t(v) * 2 + 1] = (vertices[v].pos.y - origin.y) * scale.y;
        }
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback) {
                // Resetting means nothing here: every command sets all it uses.
                if (command.UserCallback != ImDrawCallback_ResetRenderState)
                    command.UserCallback(&list, &command);
                continue;
            }
            const SDL_Rect clip = ClipPixels(command.ClipRect, origin, scale, size);
            if (clip.w <= 0 || clip.h <= 0 || command.ElemCount == 0) continue;
            if (command.VtxOffset >= unsigned(vertexCount) ||
                command.IdxOffset + command.ElemCount > unsigned(list.IdxBuffer.Size))
                continue;
            SDL_RenderSetClipRect(renderer_, &clip);
            const ImDrawVert* first = vertices + command.VtxOffset;
            SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(command.GetTexID()),
                                  positions_.data() + std::size_t(command.VtxOffset) * 2,
                                  2 * int(sizeof(float)),
                                  reinterpret_cast<const SDL_Color*>(&first->col), kVertexStride,
                                  &first->uv.x, kVertexStride, vertexCount - int(command.VtxOffset),
                                  list.IdxBuffer.Data + command.IdxOffset, int(command.ElemCount),
                                  int(sizeof(ImDrawIdx)));
        }
    }
    SDL_RenderSetClipRect(renderer_, clipWasOn ? &clipBefore : nullptr);
}

} // namespace setup
