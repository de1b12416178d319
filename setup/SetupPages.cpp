#include "setup/SetupPages.h"

#include <algorithm>

#include "platform/VirtualKeys.h"
#include "settings/ApplySettings.h"
#include "settings/KeyPresets.h"

namespace setup {

namespace {

bool ValidPlayer(int player) {
    return player >= 0 && player < kPlayerCount;
}

} // namespace

BindResult BindKey(settings::KeyTable& keys, int player, int action, std::uint8_t key) {
    if (!ValidPlayer(player) || action < 0 || action >= kActionCount)
        return BindResult::NoSuchAction;
    if (key == 0) return BindResult::NoKey;
    if (key == kVkEscape) return BindResult::ReservedKey;
    keys[std::size_t(player)].*settings::kActions[std::size_t(action)].key = key;
    return BindResult::Bound;
}

ClashMarks MarkClashes(const settings::KeyTable& keys) {
    ClashMarks marks{};
    for (const settings::KeyClash& clash : settings::FindKeyClashes(keys)) {
        marks[std::size_t(clash.firstPlayer)][std::size_t(clash.firstAction)] = true;
        marks[std::size_t(clash.player)][std::size_t(clash.action)] = true;
    }
    return marks;
}

int MatchingPreset(const settings::KeyTable& keys) {
    const auto& presets = settings::KeyPresets();
    for (std::size_t n = 0; n < presets.size(); ++n)
        if (presets[n].keys == keys) return int(n);
    return -1;
}

bool ChoosePreset(settings::KeyTable& keys, int index) {
    const auto& presets = settings::KeyPresets();
    if (index < 0 || std::size_t(index) >= presets.size()) return false;
    keys = presets[std::size_t(index)].keys;
    return true;
}

int PlayerOfPad(const settings::Settings& settings, int pad) {
    if (pad < 1 || pad > settings::kMostPads) return -1;
    return settings::PadSeats(settings)[std::size_t(pad - 1)];
}

bool AssignPad(settings::Settings& settings, int player, int pad) {
    if (!ValidPlayer(player) || pad < 0 || pad > settings::kMostPads) return false;
    if (pad != 0)
        for (int& chosen : settings.pads)
            if (chosen == pad) chosen = 0;
    settings.pads[std::size_t(player)] = pad;
    return true;
}

void ChooseDisplay(settings::Settings& settings, settings::DisplayMode mode, int width,
                   int height) {
    settings.display = mode;
    if (mode != settings::DisplayMode::Window) return;
    if (width <= 0 || height <= 0) {
        settings.windowWidth = settings.windowHeight = 0;
        return;
    }
    settings.windowWidth =
        std::clamp(width, settings::kSmallestWindowWidth, settings::kLargestWindowSide);
    settings.windowHeight =
        std::clamp(height, settings::kSmallestWindowHeight, settings::kLargestWindowSide);
}

bool SeatPlays(const settings::Settings& settings, int seat) {
    return ValidPlayer(seat) && (settings.players & (1u << seat)) != 0;
}

void SetSeatPlays(settings::Settings& settings, int seat, bool plays) {
    if (!ValidPlayer(seat)) return;
    const auto bit = std::uint8_t(1u << seat);
    settings.players =
        plays ? std::uint8_t(settings.players | bit) : std::uint8_t(settings.players & ~bit);
}

void ChooseMatchRounds(settings::Settings& settings, int rounds) {
    settings.matchRounds = std::clamp(rounds, 0, settings::kMostMatchRounds);
}

void ChooseRoundSeconds(settings::Settings& settings, int seconds) {
    settings.roundSeconds = std::clamp(seconds, 0, settings::kMostRoundSeconds);
}

std::filesystem::path
GameProgram(const std::filesystem::path& ownFolder,
            const std::function<bool(const std::filesystem::path&)>& isProgram) {
    if (!ownFolder.empty()) {
        const std::filesystem::path beside = ownFolder / "spacebattle";
        if (isProgram(beside)) return beside;
    }
    return "spacebattle";
}

} // namespace setup
