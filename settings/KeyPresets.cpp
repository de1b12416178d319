/*
 * Offers ready-made key tables and finds keys that a table binds more than once. The presets are
 * built on first use and stay constant, so the pointers FindKeyPreset returns into them remain
 * valid. FindKeyClashes reports positions in the table and in kActions, which DescribeClash turns
 * into text.
 */
#include "settings/KeyPresets.h"

#include <cctype>

#include "platform/VirtualKeys.h"
#include "platform/sdl/KeyNames.h"

namespace settings {

const std::vector<KeyPreset>& KeyPresets() {
    static const std::vector<KeyPreset> presets = [] {
        const KeyTable classic = ClassicKeys();
        // Players 3 and 4 off the keypad: Right Ctrl and the arrows, and Return with the
        // punctuation around it.
        KeyTable laptop = classic;
        // Rows count from 0, so these are players 3 and 4; players 1 and 2 keep their classic
        // keys.
        laptop[2] = PackKeys(kVkControl, kVkUp, kVkDown, kVkLeft, kVkRight);
        laptop[3] = PackKeys(kVkReturn, kVkLeftBracket, kVkApostrophe, kVkSemicolon, kVkBackslash);
        return std::vector<KeyPreset>{
            {"classic", "Classic (keypad for player 4)", classic},
            {"laptop", "Laptop (no keypad)", laptop},
        };
    }();
    return presets;
}

const KeyPreset* FindKeyPreset(std::string_view name) {
    for (const KeyPreset& preset : KeyPresets())
        if (name == preset.name) return &preset;
    return nullptr;
}

// Each repeated binding is reported once, against the first one of that key, by player and then by
// action. A key bound three times gives two clashes, both naming the same first binding.
std::vector<KeyClash> FindKeyClashes(const KeyTable& keys) {
    std::vector<KeyClash> clashes;
    for (int p = 0; p < int(keys.size()); ++p) {
        for (int a = 0; a < int(kActions.size()); ++a) {
            const std::uint8_t key = keys[std::size_t(p)].*kActions[std::size_t(a)].key;
            // Actions with key 0 are passed over, so two of them do not clash.
            if (key == 0) continue;
            // The first binding of the same key, in the same order.
            for (int q = 0; q <= p; ++q) {
                bool found = false;
                // In the player's own row the search stops before the action itself, so a binding
                // never clashes with itself and no pair is reported from both ends.
                for (int b = 0; b < int(kActions.size()) && !(q == p && b >= a); ++b) {
                    if (keys[std::size_t(q)].*kActions[std::size_t(b)].key == key) {
                        clashes.push_back({key, q, b, p, a});
                        found = true;
                        break;
                    }
                }
                if (found) break;
            }
        }
    }
    return clashes;
}

std::string DescribeClash(const KeyClash& clash) {
    auto binding = [](int player, int action) {
        std::string title = kActions[std::size_t(action)].title;
        // The title now stands mid-sentence. The cast matters because std::tolower is undefined
        // for negative char values.
        title[0] = char(std::tolower(static_cast<unsigned char>(title[0])));
        return "player " + std::to_string(player + 1) + " " + title;
    };
    std::string key = VirtualKeyName(clash.key);
    if (key.empty()) key = "key " + std::to_string(clash.key);
    return binding(clash.player, clash.action) + " and " +
           binding(clash.firstPlayer, clash.firstAction) + " are both " + key;
}

} // namespace settings
