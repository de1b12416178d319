// The sound, display, network and match pages: a few values each.
#include <string>
#include <vector>

#include "net/Packet.h"
#include "settings/SettingsTable.h"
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
        // Its own block ends this object's life right after the slider, before the button and the
        // checkbox are drawn.
        const OnSilver onSilver;
        // Static, so the row is looked up once and not in each frame; a name that matches no row
        // throws std::logic_error there.
        static const auto volume = settings::LimitsOf("sound", "volume");
        // The clamp flag matters for a number typed after Ctrl+click, which ImGui would otherwise
        // accept outside the range.
        ImGui::SliderInt("##volume", &state.settings.volume, volume.low, volume.high, "%d",
                         ImGuiSliderFlags_AlwaysClamp);
    }
    ImGui::SameLine();
    if (SilverButton("Test")) {
        // Plays at the volume the slider shows now, saved or not. Play's text goes to the status
        // either way, so a success also clears an earlier message.
        const std::string error = state.sound.Play(state.settings.volume);
        state.status = error;
        state.statusIsError = !error.empty();
    }
    ImGui::Checkbox("Balance: hits and explosions brought down near the shots",
                    &state.settings.balance);
}

// One side of the window's size: typed freely, or stepped by the buttons beside it.
bool WindowSideField(const char* label, const char* id, int& value, int step,
                     const settings::SettingLimits& side) {
    Label(label, kLabelWidth);
    ImGui::SetNextItemWidth(120);
    bool changed = false;
    {
        const OnSilver onSilver;
        // Steps of 0 keep ImGui from drawing its own buttons, which the two below replace. The
        // number is not checked here and may lie outside the limits while it is being typed; the
        // caller judges it.
        changed = ImGui::InputInt(id, &value, 0, 0);
    }
    // Both sides of the window have buttons labelled "-" and "+", and ImGui tells widgets apart by
    // ID; without this scope the Width and Height buttons would share theirs.
    ImGui::PushID(id);
    ImGui::SameLine();
    if (SilverButton("-", ImVec2(ImGui::GetFrameHeight(), 0))) {
        value = StepWindowSide(value, -step, side);
        changed = true;
    }
    ImGui::SameLine();
    if (SilverButton("+", ImVec2(ImGui::GetFrameHeight(), 0))) {
        value = StepWindowSide(value, step, side);
        changed = true;
    }
    ImGui::PopID();
    return changed;
}

void DrawDisplayPage(SetupState& state) {
    static const auto kWidths = settings::LimitsOf("display", "width");
    static const auto kHeights = settings::LimitsOf("display", "height");
    settings::Settings& s = state.settings;
    // RadioButton writes an int, so the mode is edited as a copy and turned back into the enum
    // after the three buttons.
    int mode = int(s.display);
    ImGui::RadioButton("Classic full screen (800x600)", &mode, int(settings::DisplayMode::Classic));
    ImGui::RadioButton("Full screen at the desktop's resolution", &mode,
                       int(settings::DisplayMode::Desktop));
    ImGui::RadioButton("Window", &mode, int(settings::DisplayMode::Window));
    if (mode != int(s.display)) s.display = settings::DisplayMode(mode);
    // Reads the mode just chosen, so the fields turn on or off in the same frame as the click.
    // They are still drawn in the other modes, only greyed.
    ImGui::BeginDisabled(s.display != settings::DisplayMode::Window);
    bool changed = WindowSideField("Width", "##width", state.typedWidth, kWindowWidthStep, kWidths);
    // Must stay |= and not become ||, which would skip drawing the Height field in a frame where
    // Width changed.
    changed |=
        WindowSideField("Height", "##height", state.typedHeight, kWindowHeightStep, kHeights);
    // The typed numbers live apart from the settings, so a half-typed size can stand in the fields
    // while the settings still hold the last size taken.
    if (changed) ChooseWindowSize(s, state.typedWidth, state.typedHeight);
    const bool usable = WindowSizeUsable(state.typedWidth, state.typedHeight);
    if (usable) {
        ImGui::TextDisabled("0 and 0: the game's own size");
    } else {
        ImGui::PushStyleColor(ImGuiCol_Text, kWarningYellow);
        // A stored width of 0 stands for the game's own size; otherwise the text is built from
        // both sides, 1024 and 768 giving "1024x768".
        const std::string kept = s.windowWidth == 0 ? std::string("its own size")
                                                    : std::to_string(s.windowWidth) + "x" +
                                                          std::to_string(s.windowHeight);
        ImGui::TextWrapped("A window is %dx%d to %dx%d, or 0 and 0 for the game's own size; "
                           "until then the game keeps %s",
                           kWidths.low, kHeights.low, kWidths.high, kHeights.high, kept.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::EndDisabled();
}

// The sessions that answered, each with its Join; polled each frame, never waited for.
void DrawSessionsFound(SetupState& state) {
    SessionList& list = state.sessions;
    if (!list.Asks()) return;
    list.Poll(SessionList::Clock::now());
    ImGui::TextUnformatted("Sessions found on the network");
    ImGui::SameLine();
    if (SilverButton("Refresh")) list.Refresh();
    if (!list.Problem().empty()) {
        // Passed through "%s" so that a percent sign in the text is not read as a format. The
        // return below comes before any PushID or BeginDisabled, so nothing is left open.
        ImGui::TextDisabled("%s", list.Problem().c_str());
        return;
    }
    // The loop walks a vector of its own, so nothing JoinFound or WatchFound does to the list can
    // pull it away mid-loop.
    const std::vector<net::FoundSession> shown = list.Shown();
    if (shown.empty()) ImGui::TextDisabled("None answered yet");
    for (std::size_t n = 0; n < shown.size(); ++n) {
        const net::FoundSession& found = shown[n];
        // Each row repeats the same button labels, so the place in the list makes their IDs
        // differ.
        ImGui::PushID(int(n));
        const bool same = found.answer.protocol == net::kProtocolVersion;
        // Joining needs the same protocol and a free seat. Watching, below, asks only for the same
        // protocol, so a full session can still be watched.
        ImGui::BeginDisabled(!same || found.answer.free == 0);
        if (SilverButton("Join", ImVec2(80, 0))) JoinFound(state, found);
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::BeginDisabled(!same);
        if (SilverButton("Watch", ImVec2(80, 0))) WatchFound(state, found);
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::Text("%s  %s", found.Address().c_str(), found.answer.name.c_str());
        ImGui::SameLine(420);
        ImGui::Text("players %s, free %s, %s%s%s", net::SeatList(found.answer.players).c_str(),
                    net::SeatList(found.answer.free).c_str(),
                    found.answer.battle ? "in a battle" : "in the menu",
                    found.answer.passwordAsked ? ", password" : "",
                    same ? "" : ", another version");
        ImGui::PopID();
    }
}

void DrawNetworkPage(SetupState& state) {
    settings::Settings& s = state.settings;
    ImGui::TextWrapped("Defaults for playing across machines: spacebattle --host uses the port, "
                       "--join alone the host, and both the players ticked here.");
    Label("Port", kLabelWidth);
    ImGui::SetNextItemWidth(160);
    // Edited as an int so that the range is checked before the cast: 70000 cast straight to 16
    // bits would become 4464. A number out of range leaves the stored port alone.
    int port = s.port;
    {
        const OnSilver onSilver;
        static const auto ports = settings::LimitsOf("network", "port");
        if (ImGui::InputInt("##port", &port, 1, 100) && port >= ports.low && port <= ports.high)
            s.port = std::uint16_t(port);
    }
    Label("Host to join", kLabelWidth);
    ImGui::SetNextItemWidth(300);
    char host[256] = {};
    // copy() writes no terminating zero; the zeroed buffer and the one byte held back supply it. A
    // longer host is shown cut, but the setting changes only when the field is edited.
    s.lastHost.copy(host, sizeof host - 1);
    {
        const OnSilver onSilver;
        if (ImGui::InputText("##host", host, sizeof host)) s.lastHost = host;
    }
    Label("Password", kLabelWidth);
    ImGui::SetNextItemWidth(300);
    // As many bytes as the file and the game take; shown as dots, kept as written.
    char password[net::kLongestPassword + 1] = {};
    s.password.copy(password, sizeof password - 1);
    {
        const OnSilver onSilver;
        if (ImGui::InputText("##password", password, sizeof password, ImGuiInputTextFlags_Password))
            s.password = password;
    }
    ImGui::TextDisabled("Hosting: the word joiners must give; joining: the host's word; "
                        "empty: none");
    Label("Players here", kLabelWidth);
    for (int seat = 0; seat < kPlayerCount; ++seat) {
        bool plays = SeatPlays(s, seat);
        const std::string label = std::to_string(seat + 1);
        if (ImGui::Checkbox(label.c_str(), &plays)) SetSeatPlays(s, seat, plays);
        ImGui::SameLine();
    }
    // Ends the row that the last SameLine left open; without it the hint would be drawn beside the
    // last checkbox.
    ImGui::NewLine();
    ImGui::TextDisabled("None ticked: the session's own choice");
    Label("Session name", kLabelWidth);
    ImGui::SetNextItemWidth(300);
    // A name that fails the check is not stored: while "my game" is typed, the setting stays at
    // "my" from the space on. An empty field is let through, since it stands for the machine's
    // name.
    char name[net::kMostNameBytes + 1] = {};
    s.sessionName.copy(name, sizeof name - 1);
    {
        const OnSilver onSilver;
        // Only what a finder can print as it stands: one word of printable characters.
        if (ImGui::InputText("##name", name, sizeof name) &&
            (name[0] == 0 || net::SessionNameValid(name)))
            s.sessionName = name;
    }
    ImGui::TextDisabled("Hosting: the name others see; empty: this machine's name");
    ImGui::Separator();
    DrawSessionsFound(state);
    ImGui::Separator();
    // As Play does: save, then start the game, here hosting or joining with these settings.
    if (SilverButton("Host", ImVec2(120, 0))) Ask(state, Intent::Host);
    ImGui::SameLine();
    // Looks at the host as edited above in this same frame, so the button comes alive with the
    // first character typed.
    ImGui::BeginDisabled(s.lastHost.empty());
    if (SilverButton("Join", ImVec2(120, 0))) Ask(state, Intent::Join);
    ImGui::EndDisabled();
    ImGui::TextDisabled("Save, then start the game: hosting on the port, or joining the host");
}

void DrawMatchPage(SetupState& state) {
    settings::Settings& s = state.settings;
    Label("Rounds to win", kLabelWidth);
    ImGui::SetNextItemWidth(160);
    int rounds = s.matchRounds;
    {
        const OnSilver onSilver;
        // The raw number is handed on only when it was edited, so merely showing the page does not
        // change the setting. The time limit below works the same way.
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
    // The game's levels, as the file names them.
    static const std::vector<std::string> kPilotNames = [] {
        // A name's index here is its place in the row, and that is also the PilotLevel value that
        // the combo boxes cast to and from. Names may be reworded for display, as "none" is, but
        // not skipped or reordered.
        std::vector<std::string> names;
        const settings::SettingRow& row = settings::SettingRowOf("pilots", "#");
        // "none" in the file: the seat has no ship.
        for (int place = 0; !row.choice(place).empty(); ++place)
            names.emplace_back(row.choice(place) == "none" ? "empty" : row.choice(place));
        return names;
    }();
    // Combo wants plain C strings, so these point into kPilotNames. That vector must be built
    // first and never change afterwards, or the pointers would dangle.
    static const std::vector<const char*> kPilots = [] {
        std::vector<const char*> names;
        for (const std::string& name : kPilotNames)
            names.push_back(name.c_str());
        return names;
    }();
    for (int seat = 0; seat < kPlayerCount; ++seat) {
        const std::string label = "Seat " + std::to_string(seat + 1) + " pilot";
        Label(label.c_str(), kLabelWidth);
        ImGui::SetNextItemWidth(200);
        int pilot = int(s.pilots[std::size_t(seat)]);
        const OnSilver onSilver;
        // ImGui shows nothing of a label after "##" but still makes the ID from it, so each seat's
        // box needs its number there.
        const std::string id = "##pilot" + std::to_string(seat);
        if (ImGui::Combo(id.c_str(), &pilot, kPilots.data(), int(kPilots.size())) && pilot >= 0 &&
            pilot < int(kPilots.size()))
            s.pilots[std::size_t(seat)] = PilotLevel(pilot);
    }
}

} // namespace setup
