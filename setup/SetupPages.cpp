/*
 * Edits the settings in memory for the setup pages, drawing nothing and writing no file. A
 * function given a value it cannot take either refuses it, leaving the settings as they were, or
 * clamps it into the range from settings::LimitsOf. Nothing is remembered between calls except the
 * limits cached in WindowSizeUsable. Players, actions and seats count from 0, while pads count
 * from 1 and pad 0 stands for no choice.
 */
#include "setup/SetupPages.h"

#include <algorithm>

#include "platform/VirtualKeys.h"
#include "settings/ApplySettings.h"
#include "settings/KeyPresets.h"
#include "settings/SettingsTable.h"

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
    if (settings::ReservedKey(key)) return BindResult::ReservedKey;
    // The kActions entry is a pointer to member that picks the action's binding inside the
    // player's keys. A key already bound elsewhere is accepted; MarkClashes then shows both.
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
    // Pad 0 is refused here though AssignPad takes it, because pad - 1 is the index: pad 1 reads
    // element 0.
    if (pad < 1 || pad > settings::LimitsOf("pads", "player#").high) return -1;
    return settings::PadSeats(settings)[std::size_t(pad - 1)];
}

bool AssignPad(settings::Settings& settings, int player, int pad) {
    const auto pads = settings::LimitsOf("pads", "player#");
    if (!ValidPlayer(player) || pad < pads.low || pad > pads.high) return false;
    // A pad is chosen for one player at most: giving pad 2 to player 0 while player 3 has it first
    // sets player 3 to 0. Pad 0 skips this, since several players may be without a choice.
    if (pad != 0)
        for (int& chosen : settings.pads)
            if (chosen == pad) chosen = 0;
    settings.pads[std::size_t(player)] = pad;
    return true;
}

bool WindowSizeUsable(int width, int height) {
    static const auto widths = settings::LimitsOf("display", "width");
    static const auto heights = settings::LimitsOf("display", "height");
    const auto within = [](int side, const auto& limits) {
        return side >= limits.low && side <= limits.high;
    };
    return (width == 0 && height == 0) || (within(width, widths) && within(height, heights));
}

bool ChooseWindowSize(settings::Settings& settings, int width, int height) {
    if (!WindowSizeUsable(width, height)) return false;
    settings.windowWidth = width;
    settings.windowHeight = height;
    return true;
}

int StepWindowSide(int value, int step, const settings::SettingLimits& side) {
    const long next = long(value) + step;
    // Must come before the next test, or a step up from 0 would fall below the limit and return 0
    // again. With limits 320 to 3840 and a step of 160, 0 goes up to 320, 320 goes down to 0, and
    // 3800 goes up to 3840.
    if (step > 0 && value < side.low) return side.low;
    if (next < side.low) return 0;
    return int(std::min<long>(next, side.high));
}

bool SeatPlays(const settings::Settings& settings, int seat) {
    // Bit n stands for seat n, so a value of 5 seats 0 and 2. The range check comes first to keep
    // the shift valid.
    return ValidPlayer(seat) && (settings.players & (1u << seat)) != 0;
}

void SetSeatPlays(settings::Settings& settings, int seat, bool plays) {
    if (!ValidPlayer(seat)) return;
    const auto bit = std::uint8_t(1u << seat);
    settings.players =
        plays ? std::uint8_t(settings.players | bit) : std::uint8_t(settings.players & ~bit);
}

void ChooseMatchRounds(settings::Settings& settings, int rounds) {
    const auto limits = settings::LimitsOf("match", "rounds");
    settings.matchRounds = std::clamp(rounds, limits.low, limits.high);
}

void ChooseRoundSeconds(settings::Settings& settings, int seconds) {
    const auto limits = settings::LimitsOf("match", "round_seconds");
    settings.roundSeconds = std::clamp(seconds, limits.low, limits.high);
}

std::filesystem::path
GameProgram(const std::filesystem::path& ownFolder,
            const std::function<bool(const std::filesystem::path&)>& isProgram) {
    if (!ownFolder.empty()) {
        const std::filesystem::path beside = ownFolder / "spacebattle";
        if (isProgram(beside)) return beside;
    }
    // A name without a slash is what makes posix_spawnp in StartGame search PATH.
    return "spacebattle";
}

} // namespace setup
