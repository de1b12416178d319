#include <SDL.h>
#include <algorithm>

#include "settings/KeyPresets.h"
#include "settings/SettingsFile.h"
#include "setup/SetupPages.h"
#include "setup/SetupUi.h"

namespace setup {

void ApplyGameStyle(ImGuiStyle& style) {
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
    for (const ImGuiCol col :
         {ImGuiCol_Button, ImGuiCol_FrameBg, ImGuiCol_Header, ImGuiCol_Tab, ImGuiCol_TabUnfocused})
        colors[col] = kSilver;
    for (const ImGuiCol col : {ImGuiCol_ButtonHovered, ImGuiCol_FrameBgHovered,
                               ImGuiCol_HeaderHovered, ImGuiCol_TabHovered})
        colors[col] = lightSilver;
    for (const ImGuiCol col : {ImGuiCol_ButtonActive, ImGuiCol_FrameBgActive, ImGuiCol_HeaderActive,
                               ImGuiCol_TabActive, ImGuiCol_TabUnfocusedActive})
        colors[col] = darkSilver;
    // The slider's handle stands out from its silver track in the game's blue.
    colors[ImGuiCol_SliderGrab] = kBlue;
    colors[ImGuiCol_SliderGrabActive] = ImVec4(0.0f, 0.0f, 0.55f, 1.0f);
    colors[ImGuiCol_TabActive] = kWhite;
    colors[ImGuiCol_TabUnfocusedActive] = kWhite;
    colors[ImGuiCol_CheckMark] = kBlack;
    colors[ImGuiCol_NavHighlight] = ImVec4(1.0f, 1.0f, 0.0f, 1.0f);
    colors[ImGuiCol_TableHeaderBg] = kBlue;
    colors[ImGuiCol_TableBorderStrong] = kBlack;
    colors[ImGuiCol_TableBorderLight] = kBlack;
}

bool SilverButton(const char* label, const ImVec2& size) {
    const OnSilver onSilver;
    return ImGui::Button(label, size);
}

void Label(const char* text, float width) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    ImGui::SameLine(width);
}

namespace {

// The question being put, as a window over the others until it is answered.
void DrawQuestion(SetupState& state) {
    if (state.question == Question::None) return;
    const bool unsaved = state.question == Question::UnsavedChanges;
    const char* title = unsaved ? "Unsaved changes" : "Write over the file?";
    if (!ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // The question sits on the game's blue with silver buttons, as the window does.
    ImGui::PushStyleColor(ImGuiCol_PopupBg, kBlue);
    const bool open = ImGui::BeginPopupModal(
        title, nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove);
    ImGui::PopStyleColor();
    if (!open) return;
    if (unsaved) {
        ImGui::TextUnformatted("The settings have changes that are not saved.");
    } else {
        ImGui::TextUnformatted("Some lines of the file could not be read (named at the top).");
        ImGui::TextUnformatted("Saving writes what was read and leaves those lines out;");
        ImGui::TextUnformatted("the file as it is now is kept beside it, ending in .bak.");
    }
    const ImVec2 size(150, 0);
    Reply reply = Reply::Cancel;
    bool answered = false;
    if (SilverButton(unsaved ? "Save" : "Save anyway", size)) {
        reply = Reply::Yes;
        answered = true;
    }
    ImGui::SameLine();
    if (unsaved && SilverButton("Discard", size)) {
        reply = Reply::No;
        answered = true;
    }
    if (unsaved) ImGui::SameLine();
    if (SilverButton(unsaved ? "Stay" : "Cancel", size) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
        answered = true;
    if (answered) {
        ImGui::CloseCurrentPopup();
        Answer(state, reply);
    }
    ImGui::EndPopup();
}

} // namespace

void DrawSetup(SetupState& state) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    ImGui::Begin("Space Battle Setup", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);

    if (!state.fileMessages.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kWarningYellow);
        ImGui::TextUnformatted("The settings file has lines the game leaves aside:");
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
    static const Page kPages[] = {{"Keys", DrawKeysPage},       {"Pads", DrawPadsPage},
                                  {"Sound", DrawSoundPage},     {"Display", DrawDisplayPage},
                                  {"Network", DrawNetworkPage}, {"Match", DrawMatchPage}};
    constexpr int kPageCount = int(sizeof kPages / sizeof kPages[0]);
    state.page = std::clamp(state.page, 0, kPageCount - 1);
    // Narrower buttons in a narrow window, so that the last page's stays in sight.
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float pageButton = std::min(
        100.0f, (ImGui::GetContentRegionAvail().x - spacing * (kPageCount - 1)) / kPageCount);
    for (int n = 0; n < kPageCount; ++n) {
        if (n > 0) ImGui::SameLine();
        const bool current = n == state.page;
        if (current) ImGui::PushStyleColor(ImGuiCol_Button, kWhite);
        if (SilverButton(kPages[n].title, ImVec2(pageButton, 0))) state.page = n;
        if (current) ImGui::PopStyleColor();
    }
    ImGui::Separator();
    ImGui::BeginChild("page", ImVec2(0, -footer));
    kPages[state.page].draw(state);
    ImGui::EndChild();

    ImGui::Separator();
    // A refusal for clashing keys goes once no keys clash (a preset, a new key).
    if (state.statusIsClash && settings::FindKeyClashes(state.settings.keys).empty()) {
        state.status.clear();
        state.statusIsClash = state.statusIsError = false;
    }
    ImGui::PushStyleColor(ImGuiCol_Text, state.statusIsError ? kWarningYellow : kWhite);
    ImGui::TextUnformatted(state.status.empty() ? " " : state.status.c_str());
    ImGui::PopStyleColor();
    const ImVec2 buttonSize(120, 0);
    if (SilverButton("Save", buttonSize)) Ask(state, Intent::Save);
    ImGui::SameLine();
    if (SilverButton("Play", buttonSize)) Ask(state, Intent::Play);
    ImGui::SameLine();
    if (SilverButton("Quit", buttonSize)) Ask(state, Intent::Quit);
    DrawQuestion(state);
    ImGui::End();
}

} // namespace setup
