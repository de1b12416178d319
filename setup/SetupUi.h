#pragma once
// The look shared by the setup program's pages: the game's blue, silver buttons with black
// text. Labels sit on the blue in white; framed widgets draw their text black on silver.

#include <imgui.h>

#include "setup/SetupState.h"

namespace setup {

inline const ImVec4 kBlue{0.0f, 28.0f / 255.0f, 1.0f, 1.0f};
inline const ImVec4 kSilver{192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f};
inline const ImVec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline const ImVec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const ImVec4 kClashRed{0.9f, 0.1f, 0.1f, 1.0f};
inline const ImVec4 kWarningYellow{1.0f, 0.9f, 0.3f, 1.0f};

void ApplyGameStyle(ImGuiStyle& style);

// Black text for the widgets drawn between its making and its end.
class OnSilver {
  public:
    OnSilver() { ImGui::PushStyleColor(ImGuiCol_Text, kBlack); }
    ~OnSilver() { ImGui::PopStyleColor(); }
    OnSilver(const OnSilver&) = delete;
    OnSilver& operator=(const OnSilver&) = delete;
};

bool SilverButton(const char* label, const ImVec2& size = ImVec2(0, 0));
// A label on the blue, then the widget beside it.
void Label(const char* text, float width);

void DrawKeysPage(SetupState& state);
void DrawPadsPage(SetupState& state);
void DrawSoundPage(SetupState& state);
void DrawDisplayPage(SetupState& state);
void DrawNetworkPage(SetupState& state);
void DrawMatchPage(SetupState& state);

} // namespace setup
