/*
 * Builds the setup window frame by frame and carries out key capture, pad discovery and saving.
 * DrawSetup works from SetupState alone: file messages on top, a row of page buttons, the chosen
 * page in a child area, then the status line and the main buttons. CaptureKey and Save report
 * through status and statusIsError, which DrawSetup shows. A capture is under way while
 * capturePlayer is 0 or more, and the next fresh key press ends it.
 */
#include <SDL.h>
#include <algorithm>

#include "platform/sdl/KeyTable.h"
#include "settings/KeyPresets.h"
#include "settings/SettingsFile.h"
#include "setup/SetupPages.h"
#include "setup/SetupUi.h"

namespace setup {

void ApplyGameStyle(ImGuiStyle& style) {
    // Gives every colour a value first, so the entries not set below keep the stock dark look.
    ImGui::StyleColorsDark(&style);
    style.FrameRounding = 0;
    style.WindowRounding = 0;
    style.FramePadding = ImVec2(8, 4);
    style.ItemSpacing = ImVec2(8, 6);
    ImVec4* colors = style.Colors;
    const ImVec4 lightSilver{0.88f, 0.88f, 0.88f, 1.0f};
    const ImVec4 darkSilver{0.6f, 0.6f, 0.6f, 1.0f};
    colors[ImGuiCol_Text] = kWhite;
    colors[ImGuiCol_TextDisabled] = ImVec4(0.75f, 0.78f, 1.0f, 1.0f);
    colors[ImGuiCol_WindowBg] = kBlue;
    colors[ImGuiCol_ChildBg] = kBlue;
    colors[ImGuiCol_PopupBg] = kSilver;
    colors[ImGuiCol_Border] = kBlack;
    for (const ImGuiCol col : {ImGuiCol_Button, ImGuiCol_FrameBg, ImGuiCol_Header, ImGuiCol_Tab,
                               ImGuiCol_TabUnfocused, ImGuiCol_SliderGrab})
        colors[col] = kSilver;
    for (const ImGuiCol col : {ImGuiCol_ButtonHovered, ImGuiCol_FrameBgHovered,
                               ImGuiCol_HeaderHovered, ImGuiCol_TabHovered})
        colors[col] = lightSilver;
    for (const ImGuiCol col :
         {ImGuiCol_ButtonActive, ImGuiCol_FrameBgActive, ImGuiCol_HeaderActive, ImGuiCol_TabActive,
          ImGuiCol_TabUnfocusedActive, ImGuiCol_SliderGrabActive})
        colors[col] = darkSilver;
    // These replace the dark silver that the loop above gave both entries, so they must stay after
    // it.
    colors[ImGuiCol_TabActive] = kWhite;
    colors[ImGuiCol_TabUnfocusedActive] = kWhite;
    colors[ImGuiCol_CheckMark] = kBlack;
    colors[ImGuiCol_NavHighlight] = ImVec4(1.0f, 1.0f, 0.0f, 1.0f);
    colors[ImGuiCol_TableHeaderBg] = kBlue;
    colors[ImGuiCol_TableBorderStrong] = kBlack;
    colors[ImGuiCol_TableBorderLight] = kBlack;
}

bool SilverButton(const char* label, const ImVec2& size) {
    // Needs a name: an unnamed temporary would be gone, and its colour popped, before the button
    // is drawn.
    const OnSilver onSilver;
    return ImGui::Button(label, size);
}

void Label(const char* text, float width) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    // The width is measured from the window's left edge, not from the end of the text, so widgets
    // behind labels of equal width line up in a column.
    ImGui::SameLine(width);
}

void RefreshPads(SetupState& state) {
    // Emptied first, so that unplugged pads drop out and the order follows SDL's device index.
    state.pads.clear();
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        // A joystick that SDL has no controller mapping for takes no place in the list: with one
        // at index 0 and a controller at index 1, the controller becomes pads[0].
        if (!SDL_IsGameController(index)) continue;
        GameControllerPtr pad(SDL_GameControllerOpen(index));
        if (pad) state.pads.push_back(std::move(pad));
    }
}

bool CaptureKey(SetupState& state, const SDL_KeyboardEvent& key) {
    if (state.capturePlayer < 0) return false;
    // Repeats of a held key are swallowed without ending the wait. Otherwise holding Enter on the
    // button that starts a capture could bind Enter.
    if (key.repeat) return true;
    const int player = state.capturePlayer, action = state.captureAction;
    // Cleared before the key is judged, so a refused key ends the wait as well; the player has to
    // pick the action again.
    state.capturePlayer = state.captureAction = -1;
    // Handled before BindKey, so that backing out is reported as a plain message and not as an
    // error.
    if (key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
        state.status = "Key left as it was";
        state.statusIsError = false;
        return true;
    }
    // The scancode names a place on the keyboard, not a letter, so the binding does not depend on
    // the layout. NoKey comes back when VirtualKeyOf yields 0.
    switch (BindKey(state.settings.keys, player, action, VirtualKeyOf(key.keysym.scancode))) {
    case BindResult::Bound:
        state.status = "";
        break;
    case BindResult::NoKey:
        state.status =
            std::string("The game cannot use ") + SDL_GetScancodeName(key.keysym.scancode);
        state.statusIsError = true;
        break;
    case BindResult::ReservedKey:
    case BindResult::NoSuchAction:
        state.status = "That key is not for the players";
        state.statusIsError = true;
        break;
    }
    return true;
}

bool Save(SetupState& state) {
    // Checked before anything is written, so the file on disk stays as it was while two bindings
    // share a key.
    if (!settings::FindKeyClashes(state.settings.keys).empty()) {
        state.status = "Two actions share a key (in red): give one of them another key first";
        state.statusIsError = true;
        return false;
    }
    const std::string error = settings::SaveSettingsFile(state.file, state.settings);
    state.statusIsError = !error.empty();
    // Saving keeps no comments; the writer keeps a file that held more as FILE.bak.
    state.status = error.empty() ? "Saved to " + state.file.string() +
                                       " (comments are not kept; a file that had them is "
                                       "kept as " +
                                       settings::BackupPath(state.file).string() + ")"
                                 : error;
    // The messages described lines of the old file, which has now been replaced. After a failed
    // save they stay, since the old file may still be there.
    if (error.empty()) state.fileMessages.clear();
    return error.empty();
}

void DrawSetup(SetupState& state) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Set again on every frame, so the interface keeps filling the window when it is resized.
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    ImGui::Begin("Space Battle Setup", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);

    if (!state.fileMessages.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kWarningYellow);
        ImGui::TextUnformatted(
            "The settings file has lines the game leaves aside (Save writes a clean file):");
        // The "%s" makes a percent sign in a message print as it is instead of being read as a
        // format.
        for (const std::string& message : state.fileMessages)
            ImGui::TextWrapped("%s", message.c_str());
        ImGui::PopStyleColor();
        ImGui::Separator();
    }

    // The pages take what is left above the row of Save and Play.
    const float footer = ImGui::GetFrameHeightWithSpacing() * 2 + ImGui::GetStyle().ItemSpacing.y;
    // A row of buttons picks the page: plain buttons answer every click and the keyboard's and
    // pad's navigation alike.
    struct Page {
        const char* title;
        void (*draw)(SetupState&);
    };
    // state.page is an index into this table, from 0 for Keys to 5 for Match, so moving an entry
    // changes which page a number means.
    static const Page kPages[] = {{"Keys", DrawKeysPage},       {"Pads", DrawPadsPage},
                                  {"Sound", DrawSoundPage},     {"Display", DrawDisplayPage},
                                  {"Network", DrawNetworkPage}, {"Match", DrawMatchPage}};
    constexpr int kPageCount = int(sizeof kPages / sizeof kPages[0]);
    state.page = std::clamp(state.page, 0, kPageCount - 1);
    for (int n = 0; n < kPageCount; ++n) {
        if (n > 0) ImGui::SameLine();
        // Kept in a variable because the click below can change state.page. If page 0 is shown and
        // button 2 is clicked, a fresh comparison at the pop would be true for button 2, and would
        // pop a colour that was never pushed.
        const bool current = n == state.page;
        if (current) ImGui::PushStyleColor(ImGuiCol_Button, kWhite);
        if (SilverButton(kPages[n].title, ImVec2(100, 0))) state.page = n;
        if (current) ImGui::PopStyleColor();
    }
    ImGui::Separator();
    // A negative height leaves that much room free below the child. A page that is too tall
    // scrolls inside it, and the buttons stay in view.
    ImGui::BeginChild("page", ImVec2(0, -footer));
    // Runs after the row of buttons, so a click shows the new page in the same frame.
    kPages[state.page].draw(state);
    ImGui::EndChild();

    ImGui::Separator();
    // Drawn before the buttons, so what Save reports shows from the next frame on.
    ImGui::PushStyleColor(ImGuiCol_Text, state.statusIsError ? kWarningYellow : kWhite);
    ImGui::TextUnformatted(state.status.empty() ? " " : state.status.c_str());
    ImGui::PopStyleColor();
    const ImVec2 buttonSize(120, 0);
    if (SilverButton("Save", buttonSize)) Save(state);
    ImGui::SameLine();
    if (SilverButton("Play", buttonSize) && Save(state)) state.play = true;
    ImGui::SameLine();
    if (SilverButton("Quit", buttonSize)) state.quit = true;
    ImGui::End();
}

} // namespace setup
