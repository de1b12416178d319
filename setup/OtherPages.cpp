// The sound, display, network and match pages: a few values each.
#include <string>

#include "setup/SetupPages.h"
#include "setup/SetupUi.h"

namespace setup {

namespace {

constexpr float kLabelWidth = 150;

} // namespace

void DrawSoundPage(SetupState& state) {
    Label("Volume", kLabelWidth);
    ImGui::SetNextItemWidth(300);
    {
        const OnSilver onSilver;
        ImGui::SliderInt("##volume", &state.settings.volume, 0, 100, "%d",
                         ImGuiSliderFlags_AlwaysClamp);
    }
    ImGui::SameLine();
    if (SilverButton("Test")) {
        const std::string error = state.sound.Play(state.settings.volume);
        state.status = error;
        state.statusIsError = !error.empty();
    }
    ImGui::Checkbox("Balance: hits and explosions brought down near the shots",
                    &state.settings.balance);
}

void DrawDisplayPage(SetupState& state) {
    settings::Settings& s = state.settings;
    int mode = int(s.display);
    ImGui::RadioButton("Classic full screen (800x600)", &mode, int(settings::DisplayMode::Classic));
    ImGui::RadioButton("Full screen at the desktop's resolution", &mode,
                       int(settings::DisplayMode::Desktop));
    ImGui::RadioButton("Window", &mode, int(settings::DisplayMode::Window));
    int width = s.windowWidth, height = s.windowHeight;
    ImGui::BeginDisabled(mode != int(settings::DisplayMode::Window));
    Label("Width", kLabelWidth);
    ImGui::SetNextItemWidth(160);
    bool changed = false;
    {
        const OnSilver onSilver;
        changed |= ImGui::InputInt("##width", &width, 16, 160);
    }
    Label("Height", kLabelWidth);
    ImGui::SetNextItemWidth(160);
    {
        const OnSilver onSilver;
        changed |= ImGui::InputInt("##height", &height, 16, 120);
    }
    ImGui::TextDisabled("0 and 0: the game's own size");
    ImGui::EndDisabled();
    if (mode != int(s.display) || changed)
        ChooseDisplay(s, settings::DisplayMode(mode), width, height);
}

void DrawNetworkPage(SetupState& state) {
    settings::Settings& s = state.settings;
    ImGui::TextWrapped("Defaults for playing across machines: spacebattle --host uses the port, "
                       "--join the last host.");
    Label("Port", kLabelWidth);
    ImGui::SetNextItemWidth(160);
    int port = s.port;
    {
        const OnSilver onSilver;
        if (ImGui::InputInt("##port", &port, 1, 100) && port >= 1 && port <= 65535)
            s.port = std::uint16_t(port);
    }
    Label("Host to join", kLabelWidth);
    ImGui::SetNextItemWidth(300);
    char host[256] = {};
    s.lastHost.copy(host, sizeof host - 1);
    {
        const OnSilver onSilver;
        if (ImGui::InputText("##host", host, sizeof host)) s.lastHost = host;
    }
    Label("Players here", kLabelWidth);
    for (int seat = 0; seat < kPlayerCount; ++seat) {
        bool plays = SeatPlays(s, seat);
        const std::string label = std::to_string(seat + 1);
        if (ImGui::Checkbox(label.c_str(), &plays)) SetSeatPlays(s, seat, plays);
        ImGui::SameLine();
    }
    ImGui::NewLine();
    ImGui::TextDisabled("None ticked: the session's own choice");
}

void DrawMatchPage(SetupState& state) {
    settings::Settings& s = state.settings;
    Label("Rounds to win", kLabelWidth);
    ImGui::SetNextItemWidth(160);
    int rounds = s.matchRounds;
    {
        const OnSilver onSilver;
        if (ImGui::InputInt("##rounds", &rounds)) ChooseMatchRounds(s, rounds);
    }
    ImGui::TextDisabled("0: single battles");
    Label("Round time limit", kLabelWidth);
    ImGui::SetNextItemWidth(160);
    int seconds = s.roundSeconds;
    {
        const OnSilver onSilver;
        if (ImGui::InputInt("##roundseconds", &seconds, 10)) ChooseRoundSeconds(s, seconds);
    }
    ImGui::TextDisabled("seconds; 0: no limit");
    ImGui::Separator();
    // "none" in the file: the seat has no ship.
    static const char* const kPilots[] = {settings::PilotName(settings::Pilot::Human),
                                          settings::PilotName(settings::Pilot::Easy),
                                          settings::PilotName(settings::Pilot::Normal),
                                          settings::PilotName(settings::Pilot::Hard), "empty"};
    for (int seat = 0; seat < kPlayerCount; ++seat) {
        const std::string label = "Seat " + std::to_string(seat + 1) + " pilot";
        Label(label.c_str(), kLabelWidth);
        ImGui::SetNextItemWidth(200);
        int pilot = int(s.pilots[std::size_t(seat)]);
        const OnSilver onSilver;
        const std::string id = "##pilot" + std::to_string(seat);
        if (ImGui::Combo(id.c_str(), &pilot, kPilots, IM_ARRAYSIZE(kPilots)) && pilot >= 0 &&
            pilot <= int(settings::Pilot::None))
            s.pilots[std::size_t(seat)] = settings::Pilot(pilot);
    }
}

} // namespace setup
