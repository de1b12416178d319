#pragma once
// A battle under way as bytes, for a machine that is to play on from it: a watcher, or a player
// coming back mid-battle. The bytes carry the battle's rules (which the receiving machine
// enters the battle with before it restores) and the saved battle. Decoding is strict: a value
// that decodes fits the rules it came with and can be restored into a form that entered a
// battle by them; anything else is refused with the name of what was wrong.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/BattleRules.h"
#include "game/BattleState.h"

class TDXImageList;
class TPictureCollectionItem;

namespace net {

// The most sprites a battle holds is 40: four ships, and each ship's missiles alive at once
// (one every 16 frames, living 141 steps: 9 a ship). The margin leaves room for a game change
// without letting a peer make us hold more than a battle could.
constexpr std::size_t kMostBattleSprites = 64;
// The pictures' names are short ("Explosion"); the players' names too ("Player4 (cpu)").
constexpr std::size_t kMostPictureName = 16;
constexpr std::size_t kMostPlayerName = 32;

// The picture of that exact name in the receiving form's image list; null for none. Decoded
// sprites point at what it returns.
using PictureLookup = std::function<const TPictureCollectionItem*(std::string_view name)>;
// Looks in `pictures`, which must outlive the lookup and what is decoded with it.
PictureLookup PicturesOf(TDXImageList& pictures);

struct BattleStart {
    BattleRules Rules;
    BattleState State;
};

struct DecodedBattle {
    std::optional<BattleStart> Battle;
    std::string Error; // what was refused; empty when decoded
};

// Throws std::invalid_argument for a sprite with no picture, which no battle makes. Anything
// else is written as it is; the decoder judges it.
std::vector<std::uint8_t> EncodeBattleState(const BattleState& state, const BattleRules& rules);
DecodedBattle DecodeBattleState(std::span<const std::uint8_t> bytes, const PictureLookup& pictures);

} // namespace net
