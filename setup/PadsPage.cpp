/*
 * Shows each connected pad with the player it drives and what is held on it, then lets each player
 * be given a pad. Pads are numbered from 1 by their place in state.pads, which RefreshPads fills.
 * A choice made in the lower part shows in the upper lines from the next frame, as those are drawn
 * first.
 */
#include <SDL.h>

#include <string>

#include "setup/SetupPages.h"
#include "setup/SetupUi.h"

namespace setup {

namespace {

// The place in this list is the value stored: 0 for plug order, otherwise the pad's number.
const char* const kPadChoices[] = {"plug order", "pad 1", "pad 2", "pad 3", "pad 4"};

// The buttons and sticks moved now, for a live test of a pad.
std::string PadActivity(SDL_GameController* pad) {
    std::string active;
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
        if (SDL_GameControllerGetButton(pad, SDL_GameControllerButton(button))) {
            if (const char* name =
                    SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button)))
                active += std::string(active.empty() ? "" : ", ") + name;
        }
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
        const Sint16 value = SDL_GameControllerGetAxis(pad, SDL_GameControllerAxis(axis));
        // A stick at rest seldom reads exactly 0, so about a quarter of the 32767 range is ignored
        // each way. Beyond it the sign is shown: -20000 on "leftx" gives "leftx-".
        if (value > -8000 && value < 8000) continue;
        if (const char* name = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(axis)))
            active += std::string(active.empty() ? "" : ", ") + name + (value < 0 ? "-" : "+");
    }
    return active.empty() ? "nothing held" : active;
}

} // namespace

void DrawPadsPage(SetupState& state) {
    if (state.pads.empty()) ImGui::TextUnformatted("No pad is connected.");
    for (std::size_t n = 0; n < state.pads.size(); ++n) {
        const int pad = int(n) + 1;
        // May be null when SDL knows no name, hence the "(no name)" below.
        const char* name = SDL_GameControllerName(state.pads[n].get());
        const int player = PlayerOfPad(state.settings, pad);
        if (player >= 0)
            ImGui::Text("Pad %d: %s drives player %d", pad, name ? name : "(no name)", player + 1);
        else
            ImGui::Text("Pad %d: %s drives no ship", pad, name ? name : "(no name)");
        ImGui::Indent();
        ImGui::TextWrapped("%s", PadActivity(state.pads[n].get()).c_str());
        ImGui::Unindent();
    }
    ImGui::Separator();
    ImGui::TextUnformatted("Which pad drives each player:");
    for (int player = 0; player < kPlayerCount; ++player) {
        const std::string label = "Player " + std::to_string(player + 1);
        Label(label.c_str(), 90);
        ImGui::SetNextItemWidth(200);
        int choice = state.settings.pads[std::size_t(player)];
        const OnSilver onSilver;
        const std::string id = "##pad" + std::to_string(player);
        if (ImGui::Combo(id.c_str(), &choice, kPadChoices, IM_ARRAYSIZE(kPadChoices)))
            AssignPad(state.settings, player, choice);
    }
}

} // namespace setup
