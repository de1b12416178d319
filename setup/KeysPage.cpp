/*
 * Draws the page on which players choose their keys: a preset list, a table with a button for each
 * player's action, the clashes between keys and the keys held down now. It is drawn afresh each
 * frame from state.settings.keys. Clicking a binding only marks which player and action wait for a
 * key; CaptureKey stores the key when its event arrives.
 */
#include <SDL.h>

#include <string>

#include "platform/sdl/KeyNames.h"
#include "platform/sdl/KeyTable.h"
#include "settings/KeyPresets.h"
#include "setup/SetupPages.h"
#include "setup/SetupUi.h"

namespace setup {

namespace {

// No preset is remembered: the one shown is found each frame by comparing the keys, so changing a
// binding by hand can turn the caption to "Own keys". A negative place means no match.
void DrawPresets(SetupState& state) {
    const auto& presets = settings::KeyPresets();
    const int current = MatchingPreset(state.settings.keys);
    Label("Preset", 90);
    ImGui::SetNextItemWidth(260);
    const OnSilver onSilver;
    if (ImGui::BeginCombo("##preset",
                          current >= 0 ? presets[std::size_t(current)].title : "Own keys")) {
        for (std::size_t n = 0; n < presets.size(); ++n)
            if (ImGui::Selectable(presets[n].title, int(n) == current))
                ChoosePreset(state.settings.keys, int(n));
        ImGui::EndCombo();
    }
}

// Runs after DrawPresets, so a preset chosen in this frame already shows in the table and in its
// clash marks.
void DrawBindings(SetupState& state) {
    const ClashMarks clashes = MarkClashes(state.settings.keys);
    // When BeginTable returns false, EndTable must not be called, hence the early return.
    if (!ImGui::BeginTable("keys", 1 + kActionCount, ImGuiTableFlags_SizingStretchSame)) return;
    ImGui::TableSetupColumn("Player", ImGuiTableColumnFlags_WidthFixed, 80);
    for (const settings::ActionField& action : settings::kActions)
        ImGui::TableSetupColumn(action.title);
    ImGui::TableHeadersRow();
    for (int player = 0; player < kPlayerCount; ++player) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::AlignTextToFramePadding();
        ImGui::Text("Player %d", player + 1);
        for (int action = 0; action < kActionCount; ++action) {
            ImGui::TableNextColumn();
            // With capturePlayer at -1 no cell matches, so no button asks for a key.
            const bool waiting = state.capturePlayer == player && state.captureAction == action;
            const std::uint8_t key = state.settings.keys[std::size_t(player)].*
                                     settings::kActions[std::size_t(action)].key;
            std::string label = waiting ? "press a key" : VirtualKeyName(key);
            if (label.empty()) label = "(none)";
            // "###": the button keeps its identity, and the keyboard's highlight, while its
            // caption changes to the new key.
            label += "###" + std::to_string(player) + "." + std::to_string(action);
            const bool clash = clashes[std::size_t(player)][std::size_t(action)];
            // The two colours pushed here are popped after the button under the same flag; the
            // counts must stay equal or ImGui's style stack goes wrong.
            if (clash) {
                ImGui::PushStyleColor(ImGuiCol_Button, kClashRed);
                ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kClashRed);
            }
            if (SilverButton(label.c_str(), ImVec2(-1, 0))) {
                state.capturePlayer = player;
                state.captureAction = action;
                state.status = "Press the key for player " + std::to_string(player + 1) + " " +
                               settings::kActions[std::size_t(action)].title + " (Escape: keep it)";
                state.statusIsError = false;
            }
            if (clash) ImGui::PopStyleColor(2);
        }
    }
    ImGui::EndTable();
}

// Every key held now, so that players find which of their keyboard's combinations it drops.
void DrawKeysDown() {
    int count = 0;
    // SDL owns this array, which is indexed by scancode and holds `count` entries.
    const Uint8* down = SDL_GetKeyboardState(&count);
    std::string held;
    for (int scancode = 0; scancode < count; ++scancode) {
        if (!down[scancode]) continue;
        const std::uint8_t key = VirtualKeyOf(SDL_Scancode(scancode));
        // A key the game has no code for is still listed, under SDL's name, since it too takes
        // part in what the keyboard can report at once.
        std::string name = key ? VirtualKeyName(key) : SDL_GetScancodeName(SDL_Scancode(scancode));
        if (name.empty()) continue;
        if (!held.empty()) held += ", ";
        held += name;
    }
    // Names go through "%s", so a percent sign in one is not read as a format.
    ImGui::TextWrapped("Keys down: %s", held.empty() ? "none" : held.c_str());
}

} // namespace

void DrawKeysPage(SetupState& state) {
    DrawPresets(state);
    DrawBindings(state);
    for (const settings::KeyClash& clash : settings::FindKeyClashes(state.settings.keys)) {
        ImGui::PushStyleColor(ImGuiCol_Text, kWarningYellow);
        ImGui::TextWrapped("%s", settings::DescribeClash(clash).c_str());
        ImGui::PopStyleColor();
    }
    ImGui::Separator();
    DrawKeysDown();
}

} // namespace setup
