/*
 * Turns a saved battle into bytes and back, and refuses on the way in what does not fit the rules
 * sent with it. Writer and reader walk the same fields in the same order with no names between
 * them, so a change on one side needs the same change on the other. The rules go first because
 * much that follows is judged by them, and the sprites go before the lists that point at them by
 * place. The reader remembers the first refusal, the loops end on it, and one verdict after the
 * last field decides whether a battle is given out at all.
 */
#include "net/BattleStateCodec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "game/Pilot.h"
#include "net/PacketIo.h"
#include "platform/DXImageList.h"
#include "sprites/MovingSprite.h"

namespace net {

namespace {

// The first byte of the message. Nothing in the bytes marks one field from the next, so a reader
// would take a changed layout for other values; a new layout needs a new number here.
constexpr std::uint8_t kFormat = 1;

// A sprite wraps round a surface of 800 by 600 and moves at most some 15 pixels a step; a
// place or a frame position far beyond that is none the game makes, and would not fit the
// whole pixels the sprites' boxes are cut to.
constexpr double kMostPlace = 1 << 16;
constexpr double kMostSpeed = 64;
constexpr double kMostDegrees = 360;
constexpr std::int64_t kMostLayer = 255;
constexpr std::int64_t kMostHealth = 1000;
constexpr std::int64_t kMostCount = 1 << 30; // frames, hits: well short of overflowing
constexpr std::int64_t kInt32Low = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32High = std::numeric_limits<std::int32_t>::max();

// Folds the sign into the lowest bit, so that small numbers of either sign stay small and take few
// bytes: 3 becomes 6 and -3 becomes 5. The right shift gives all ones for a negative value and
// zero for any other. UnZigZag() turns 5 into 2 with all its bits flipped, which is -3 again.
std::uint64_t ZigZag(std::int64_t value) {
    return (std::uint64_t(value) << 1) ^ std::uint64_t(value >> 63);
}

std::int64_t UnZigZag(std::uint64_t value) {
    return std::int64_t(value >> 1) ^ -std::int64_t(value & 1);
}

class Writer {
  public:
    void Int(std::int64_t value) { out_.Var(ZigZag(value)); }
    void Bool(bool value) { out_.U8(value ? 1 : 0); }
    // The bits of the double go over unchanged, not a rounded form of it, so the receiving machine
    // goes on from exactly the same places and speeds.
    void Real(double value) { out_.U64(std::bit_cast<std::uint64_t>(value)); }
    void U32(std::uint32_t value) { out_.U32(value); }
    void U8(std::uint8_t value) { out_.U8(value); }
    void Text(const std::string& text) {
        Int(std::int64_t(text.size()));
        for (const char c : text)
            out_.U8(std::uint8_t(c));
    }
    std::vector<std::uint8_t> Take() { return out_.Take(); }

  private:
    PacketWriter out_{{}};
};

// The first thing refused is named; reads after it give zeros, so a message is read straight
// through and judged at its end.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : in_(bytes) {}

    // Judges one value, but answers whether everything so far has been good. Only the first
    // failure sets the name; Require() then fails the reader itself, so later checks leave error_
    // as it is.
    bool Check(bool valid, const char* what) {
        if (!valid && in_.Ok()) error_ = what;
        in_.Require(valid);
        return in_.Ok();
    }
    bool Ok() const { return in_.Ok(); }

    // The bound handed to Var() is on the folded form and fits the wider side, so it can let
    // through too much on the other: for -1 to 1000 it is 2000, and a folded 3, which is -2, is
    // caught only by the check at the end.
    std::int64_t Int(std::int64_t low, std::int64_t high, const char* what) {
        const bool wasOk = in_.Ok();
        const std::int64_t value = UnZigZag(in_.Var(std::max(ZigZag(low), ZigZag(high))));
        // Too great a number, or one in more bytes than it needs.
        if (wasOk && in_.Finish() == DecodeError::BadValue) error_ = what;
        // Once failed, a value within the bounds still, so that no caller indexes past them.
        return Check(value >= low && value <= high, what) ? value
                                                          : std::clamp<std::int64_t>(0, low, high);
    }
    bool Bool(const char* what) {
        const std::uint8_t value = in_.U8();
        Check(value <= 1, what);
        return value == 1;
    }
    double Real(double most, const char* what) {
        const double value = std::bit_cast<double>(in_.U64());
        return Check(std::isfinite(value) && std::abs(value) <= most, what) ? value : 0.0;
    }
    std::uint32_t U32() { return in_.U32(); }
    std::uint8_t U8() { return in_.U8(); }
    // The length is read and held to `most` before any character, so a message cannot ask for a
    // long string. Only printable ASCII is taken, 0x20 to 0x7E, and the first other byte ends the
    // reading.
    std::string Text(std::size_t most, const char* what) {
        const std::size_t size = std::size_t(Int(0, std::int64_t(most), what));
        std::string text;
        for (std::size_t n = 0; n < size && in_.Ok(); ++n) {
            const std::uint8_t c = in_.U8();
            if (!Check(c >= 0x20 && c < 0x7F, what)) break;
            text.push_back(char(c));
        }
        return text;
    }

    // Empty when the whole message was taken.
    std::string Verdict() const {
        // The order matters: a named refusal leaves the reader failed as well, so it must be asked
        // about before the general word for a message that ran out. Leftover bytes mean something
        // only when every read went well.
        if (!error_.empty()) return error_;
        if (!in_.Ok()) return "the battle is cut short";
        if (in_.Finish() != DecodeError::None) return "bytes left over after the battle";
        return {};
    }

  private:
    PacketReader in_;
    std::string error_;
};

void WriteShipView(Writer& out, const ShipView& view) {
    out.Bool(view.Flying);
    out.Real(view.X);
    out.Real(view.Y);
    out.Int(view.Angle);
    out.Real(view.Speed);
    out.Int(view.Health);
    out.Bool(view.Loaded);
}

ShipView ReadShipView(Reader& in) {
    ShipView view;
    view.Flying = in.Bool("a pilot's seen ship flying neither or not");
    view.X = in.Real(kMostPlace, "a pilot's seen ship out of place");
    view.Y = in.Real(kMostPlace, "a pilot's seen ship out of place");
    view.Angle = std::int32_t(in.Int(0, 359, "a pilot's seen ship's heading"));
    view.Speed = in.Real(kMostSpeed, "a pilot's seen ship's speed");
    view.Health = std::int32_t(in.Int(-1, kMostHealth, "a pilot's seen ship's health"));
    view.Loaded = in.Bool("a pilot's seen ship loaded neither or not");
    return view;
}

// Pictures go by name, since a pointer means nothing on another machine. The width, height and
// frame total are not written, as the reader takes them from the picture it finds. The kind goes
// first and tells the reader which fields follow the common ones.
void WriteSprite(Writer& out, const SpriteState& sprite) {
    if (!sprite.ImageItem) throw std::invalid_argument("a sprite with no picture");
    out.U8(std::uint8_t(sprite.Kind));
    out.Text(sprite.ImageName);
    // Only an exploding ship shows another picture than its name's.
    const bool ownPicture = sprite.ImageItem->Name == sprite.ImageName;
    out.Bool(ownPicture);
    if (!ownPicture) out.Text(sprite.ImageItem->Name);
    out.Real(sprite.X);
    out.Real(sprite.Y);
    out.Bool(sprite.CanCollide);
    out.Int(sprite.Z);
    out.Real(sprite.FramePos);
    out.Real(sprite.FrameSpeed);
    out.Int(sprite.FirstFrame);
    out.Bool(sprite.FrameLoop);
    out.Int(sprite.Stage);
    out.Int(sprite.Angle);
    out.Real(sprite.Speed);
    out.Int(sprite.Age);
    switch (sprite.Kind) {
    case SpriteKind::Moving:
        break;
    case SpriteKind::Gun:
        out.Int(sprite.Damage);
        out.Int(sprite.Owner);
        break;
    case SpriteKind::Ship:
        out.Int(sprite.MaxHealth);
        out.Int(sprite.Health);
        out.Int(sprite.LastShot);
        out.Int(sprite.TurnStep);
        out.Text(sprite.PlayerName);
        out.Int(sprite.PlayerNumber);
        break;
    }
}

// Nothing is looked up once the reader has failed. The picture is then null, so a caller must ask
// Ok() before using it.
const TPictureCollectionItem* ReadPicture(Reader& in, const PictureLookup& pictures,
                                          std::string& name) {
    name = in.Text(kMostPictureName, "a picture's name");
    const TPictureCollectionItem* item = in.Ok() ? pictures(name) : nullptr;
    in.Check(item != nullptr, "a picture the game does not have");
    return item;
}

SpriteState ReadSprite(Reader& in, const PictureLookup& pictures) {
    SpriteState sprite;
    const std::uint8_t kind = in.U8();
    in.Check(kind <= std::uint8_t(SpriteKind::Ship), "a sprite of no kind");
    sprite.Kind = SpriteKind(kind);
    sprite.ImageItem = ReadPicture(in, pictures, sprite.ImageName);
    if (!in.Bool("a picture its name's neither or not")) {
        std::string shown;
        sprite.ImageItem = ReadPicture(in, pictures, shown);
    }
    // Besides a missing picture, whose width would be read through a null pointer, this stops an
    // unknown kind before it reaches the switch: a failed reader looks up no picture.
    if (!in.Ok()) return sprite;
    // The frame geometry is always the picture's own.
    sprite.Width = sprite.ImageItem->Width();
    sprite.Height = sprite.ImageItem->Height();
    sprite.FrameTotal = sprite.ImageItem->PatternCount();
    sprite.X = in.Real(kMostPlace, "a sprite out of place");
    sprite.Y = in.Real(kMostPlace, "a sprite out of place");
    sprite.CanCollide = in.Bool("a sprite colliding neither or not");
    sprite.Z = std::int32_t(in.Int(-kMostLayer, kMostLayer, "a sprite's layer"));
    sprite.FramePos = in.Real(kMostPlace, "a sprite's frame");
    sprite.FrameSpeed = in.Real(kMostSpeed, "a sprite's frame speed");
    // The bound is the picture's own frame total, so the picture has to be found before this field
    // can be judged.
    sprite.FirstFrame = std::int32_t(in.Int(0, sprite.FrameTotal, "a sprite's first frame"));
    sprite.FrameLoop = in.Bool("a sprite looping neither or not");
    sprite.Stage = std::uint8_t(in.Int(kStageFlying, kStageBurntOut, "a sprite's stage"));
    // Only a ship explodes.
    in.Check(sprite.Stage == kStageFlying || sprite.Kind == SpriteKind::Ship,
             "a sprite exploding that is no ship");
    sprite.Angle = std::int32_t(in.Int(0, 359, "a sprite's heading"));
    sprite.Speed = in.Real(kMostSpeed, "a sprite's speed");
    sprite.Age = std::int32_t(in.Int(kInt32Low, kInt32High, "a sprite's age"));
    switch (sprite.Kind) {
    case SpriteKind::Moving:
        break;
    case SpriteKind::Gun:
        sprite.Damage = std::int32_t(in.Int(0, kMostHealth, "a missile's damage"));
        sprite.Owner = std::uint8_t(in.Int(1, kPlayerCount, "a missile of no player"));
        break;
    case SpriteKind::Ship:
        sprite.MaxHealth = std::int32_t(in.Int(1, kMostHealth, "a ship's full health"));
        // Full health is read first because it bounds the health: with 100 full, 101 is refused,
        // while -1 is the lowest taken.
        sprite.Health = std::int32_t(in.Int(-1, sprite.MaxHealth, "a ship's health"));
        sprite.LastShot = std::int32_t(in.Int(kInt32Low, kInt32High, "a ship's last shot"));
        sprite.TurnStep = std::int32_t(in.Int(0, 180, "a ship's turn"));
        sprite.PlayerName = in.Text(kMostPlayerName, "a player's name");
        sprite.PlayerNumber = std::uint8_t(in.Int(1, kPlayerCount, "a ship of no player"));
        break;
    }
    return sprite;
}

// The places of all `count` sprites, each once.
std::vector<int> ReadPermutation(Reader& in, std::size_t count, const char* what) {
    // `count` places, each from 0 to count - 1 and none twice, must be all of them: for three
    // sprites 2, 0, 1 passes and 2, 0, 2 is refused. After a failure the list is short, and only
    // the reader's state tells so.
    std::vector<int> places;
    std::vector<bool> seen(count, false);
    for (std::size_t n = 0; n < count && in.Ok(); ++n) {
        const auto place = std::size_t(in.Int(0, std::int64_t(count) - 1, what));
        if (!in.Check(!seen[place], what)) break;
        seen[place] = true;
        places.push_back(int(place));
    }
    return places;
}

// Sprites of one layer may be drawn in either order, as only a fall from one to the next is
// refused: layers 0, 0, 2 pass, while 2 before 0 does not.
void ReadOrder(Reader& in, BattleState& state) {
    const std::size_t count = state.Sprites.size();
    state.Order.Draw = ReadPermutation(in, count, "a drawing order that does not fit the sprites");
    // The engine keeps the drawing order lowest layer first.
    for (std::size_t n = 1; n < state.Order.Draw.size() && in.Ok(); ++n)
        in.Check(state.Sprites[std::size_t(state.Order.Draw[n - 1])].Z <=
                     state.Sprites[std::size_t(state.Order.Draw[n])].Z,
                 "a drawing order out of layer order");
    // Unlike the drawing order, this list may leave sprites out, so its length is sent with it.
    // The order it comes in is kept.
    const auto dead = std::size_t(in.Int(0, std::int64_t(count), "more dead than sprites"));
    std::vector<bool> seen(count, false);
    for (std::size_t n = 0; n < dead && in.Ok(); ++n) {
        const auto place = std::size_t(in.Int(0, std::int64_t(count) - 1, "a dead sprite"));
        if (!in.Check(!seen[place], "a sprite dead twice")) break;
        seen[place] = true;
        state.Order.Dead.push_back(int(place));
    }
}

void ReadShips(Reader& in, const BattleRules& rules, BattleState& state) {
    const auto count = std::int64_t(state.Sprites.size());
    int referenced = 0;
    for (std::size_t n = 0; n < state.Ships.size() && in.Ok(); ++n) {
        const int place = int(in.Int(-1, count - 1, "a player's ship that is not there"));
        state.Ships[n] = place;
        // A player with no ship is sent as -1. A failed read must not go on to the checks either,
        // as they would judge a place that was never sent.
        if (place < 0 || !in.Ok()) continue;
        const SpriteState& ship = state.Sprites[std::size_t(place)];
        in.Check(ship.Kind == SpriteKind::Ship && ship.PlayerNumber == n + 1 &&
                     rules.Seated(int(n) + 1),
                 "a player's ship that is no ship of that seat");
        ++referenced;
    }
    const auto ships =
        std::count_if(state.Sprites.begin(), state.Sprites.end(),
                      [](const SpriteState& s) { return s.Kind == SpriteKind::Ship; });
    // A seat takes only a ship with its own player number, so no ship is counted twice and equal
    // totals mean that none is left over. Two ships of player 2, for instance, make 2 against at
    // most 1.
    in.Check(ships == referenced, "a ship that is no player's");
}

// The level is not written; ReadPilots() takes it from the rules for the pilot's seat.
void WritePilot(Writer& out, const Pilot::State& pilot) {
    out.Int(pilot.PlayerNumber);
    out.U32(pilot.Random);
    out.Int(pilot.UntilLook);
    out.Int(pilot.Target);
    WriteShipView(out, pilot.Seen);
    out.Int(pilot.SinceSeen);
    out.Real(pilot.AimError);
    out.Int(pilot.Turning);
    out.Int(pilot.CloseFrames);
    out.Int(pilot.CloseHealths);
    out.Int(pilot.BreakFrames);
}

// Pilots fly the rules' pilot seats, in seat order; each has its seat's level.
std::vector<Pilot> ReadPilots(Reader& in, const BattleRules& rules) {
    std::vector<Pilot> pilots;
    const auto count = std::size_t(in.Int(0, kPlayerCount, "more pilots than seats"));
    int lastSeat = 0;
    for (std::size_t n = 0; n < count && in.Ok(); ++n) {
        Pilot::State pilot;
        pilot.PlayerNumber = int(in.Int(1, kPlayerCount, "a pilot of no seat"));
        // Seats must rise strictly, which refuses a seat named twice as well as one out of order:
        // 2 then 4 can pass, 4 then 2 or 2 then 2 cannot.
        if (!in.Check(pilot.PlayerNumber > lastSeat && IsPilot(rules.Seat(pilot.PlayerNumber)),
                      "a pilot in a seat the rules give no pilot"))
            break;
        lastSeat = pilot.PlayerNumber;
        pilot.Level = rules.Seat(pilot.PlayerNumber);
        const PilotSkill skill = SkillOf(pilot.Level);
        pilot.Random = in.U32();
        // The bound comes from the skill of the seat's level, so the seat has to be judged before
        // this field.
        pilot.UntilLook = int(in.Int(0, skill.LookEvery + skill.LookJitter, "a pilot's next look"));
        pilot.Target = int(in.Int(0, kPlayerCount, "a pilot's target"));
        in.Check(pilot.Target != pilot.PlayerNumber, "a pilot aiming at itself");
        pilot.Seen = ReadShipView(in);
        pilot.SinceSeen = int(in.Int(0, kMostCount, "a pilot's frames since a look"));
        pilot.AimError = in.Real(kMostDegrees, "a pilot's aim");
        pilot.Turning = int(in.Int(0, kMostCount, "a pilot's turning"));
        pilot.CloseFrames = int(in.Int(0, kMostCount, "a pilot's close frames"));
        pilot.CloseHealths =
            int(in.Int(-2 * kMostHealth, 2 * kMostHealth, "a pilot's close healths"));
        pilot.BreakFrames = int(in.Int(0, kMostCount, "a pilot's breaking away"));
        if (in.Ok()) pilots.emplace_back(pilot);
    }
    return pilots;
}

void WriteReferee(Writer& out, const MatchReferee::State& match) {
    out.Int(int(match.Phase));
    out.Int(match.Round);
    out.Int(match.RoundWinner);
    out.Int(int(match.RoundEndedBy));
    out.Int(match.MatchWinner);
    out.Int(match.PhaseFrames);
    out.Int(match.RoundFrames);
    for (const Standing& standing : match.Standings) {
        out.Int(standing.RoundWins);
        out.Int(standing.Hits);
        out.Int(standing.Kills);
    }
}

// The match the rules make: its length and time limit are theirs.
MatchReferee ReadReferee(Reader& in, const BattleRules& rules) {
    // Starts from the saved state of a fresh match, so that the limits, which are not in the
    // bytes, are filled in; the fields read below are laid over it.
    MatchReferee::State match =
        MatchReferee(rules.RoundsToWin, rules.RoundSeconds).Save(); // the rules' own limits
    // The last enumerator is the bound here and for the round's end below, so one added after it
    // would be refused until the bound is moved.
    match.Phase =
        MatchPhase(in.Int(0, std::int64_t(MatchPhase::Over), "a match phase that is none"));
    match.Round = int(in.Int(1, kMostCount, "a match round"));
    match.RoundWinner = int(in.Int(0, kPlayerCount, "a round won by no player"));
    match.RoundEndedBy =
        RoundEnd(in.Int(0, std::int64_t(RoundEnd::TimeUp), "a round ended by nothing"));
    match.MatchWinner = int(in.Int(0, kPlayerCount, "a match won by no player"));
    match.PhaseFrames = int(in.Int(0, kMostCount, "a match phase's frames"));
    match.RoundFrames = int(in.Int(0, kMostCount, "a match round's frames"));
    for (Standing& standing : match.Standings) {
        standing.RoundWins = int(in.Int(0, rules.RoundsToWin, "a player's round wins"));
        standing.Hits = int(in.Int(0, kMostCount, "a player's hits"));
        // Hits are read before kills because they bound them: a player with 5 hits can have 0 to 5
        // kills.
        standing.Kills = int(in.Int(0, standing.Hits, "a player's kills"));
    }
    return MatchReferee(match);
}

} // namespace

PictureLookup PicturesOf(TDXImageList& pictures) {
    // The list is searched anew on each call, and the first item of that name is given. The
    // pointer leads to the item in the list, not to a copy.
    return [&pictures](std::string_view name) -> const TPictureCollectionItem* {
        for (int n = 0; n < pictures.Count(); ++n)
            if (pictures.Item(n).Name == name) return &pictures.Item(n);
        return nullptr;
    };
}

std::vector<std::uint8_t> EncodeBattleState(const BattleState& state, const BattleRules& rules) {
    Writer out;
    out.U8(kFormat);
    for (const std::uint8_t byte : EncodeRules(rules))
        out.U8(byte);
    out.Int(state.FrameCount);
    out.U32(state.Random);
    for (const ShipCommand& player : state.Command.Players)
        out.Int(player.Actions);
    out.Bool(state.Command.Escape);
    out.Int(state.NextScreen);
    out.Int(std::int64_t(state.Sprites.size()));
    for (const SpriteState& sprite : state.Sprites)
        WriteSprite(out, sprite);
    // No length is sent: the reader takes one place for each sprite, so a Draw list longer or
    // shorter than the sprites would put everything after it out of step.
    for (const int place : state.Order.Draw)
        out.Int(place);
    out.Int(std::int64_t(state.Order.Dead.size()));
    for (const int place : state.Order.Dead)
        out.Int(place);
    for (const int place : state.Ships)
        out.Int(place);
    out.Bool(state.Ruled.has_value());
    if (state.Ruled) {
        out.Int(std::int64_t(state.Ruled->Pilots.size()));
        for (const Pilot& pilot : state.Ruled->Pilots)
            WritePilot(out, pilot.Save());
        out.Bool(state.Ruled->Referee.has_value());
        if (state.Ruled->Referee) WriteReferee(out, state.Ruled->Referee->Save());
    }
    return out.Take();
}

DecodedBattle DecodeBattleState(std::span<const std::uint8_t> bytes,
                                const PictureLookup& pictures) {
    Reader in(bytes);
    in.Check(in.U8() == kFormat, "another format of battle");
    RulesBytes rulesBytes{};
    for (std::uint8_t& byte : rulesBytes)
        byte = in.U8();
    const std::optional<BattleRules> rules = DecodeRules(rulesBytes);
    in.Check(rules.has_value(), "rules no battle is played by");
    // The one way out before the end: from here on the rules are used to judge the battle, and
    // after a failure there may be none to use. A wrong format is reported here too, under its own
    // name, since the check of the rules cannot replace the first error.
    if (!in.Ok()) return {std::nullopt, in.Verdict()};

    BattleStart start{*rules, {}};
    BattleState& state = start.State;
    state.FrameCount = std::int32_t(in.Int(kInt32Low, kInt32High, "a frame count"));
    state.Random = in.U32();
    for (ShipCommand& player : state.Command.Players)
        player.Actions = std::uint8_t(in.Int(0, kAllShipActions, "a command of no action"));
    state.Command.Escape = in.Bool("Escape neither down nor up");
    // A battle tick asks for the menu or for nothing.
    const auto next = TGameScreen(in.Int(0, gsNone, "a screen that is none"));
    in.Check(next == gsNone || next == gsMainMenu, "a screen a battle never asks for");
    state.NextScreen = next;
    // The count is bounded before any sprite is read, and the loop ends at the first one refused,
    // so neither a huge count nor a short message makes the list grow far.
    const auto count =
        std::size_t(in.Int(0, kMostBattleSprites, "more sprites than a battle holds"));
    for (std::size_t n = 0; n < count && in.Ok(); ++n)
        state.Sprites.push_back(ReadSprite(in, pictures));
    // Both lists index the sprites by place, so they are read only when every sprite is there.
    // Skipping them loses nothing, as the refusal is already settled.
    if (in.Ok()) ReadOrder(in, state);
    if (in.Ok()) ReadShips(in, *rules, state);
    // The form keeps the rules' pilots and match exactly when the battle is not plain.
    const bool ruled = in.Bool("rules present neither or not");
    in.Check(ruled == !rules->Plain(), "rules' pilots and match where the rules have none");
    if (ruled && in.Ok()) {
        RuledBattle::State& kept = state.Ruled.emplace();
        kept.Pilots = ReadPilots(in, *rules);
        const bool match = in.Bool("a match present neither or not");
        in.Check(match == rules->IsMatch(), "a match where the rules have none");
        if (match && in.Ok()) kept.Referee = ReadReferee(in, *rules);
    }
    // Asked after the last field, since only here can leftover bytes be told from fields still to
    // come. When something was refused `start` may be partly filled, and none of it is given out.
    std::string verdict = in.Verdict();
    if (!verdict.empty()) return {std::nullopt, std::move(verdict)};
    return {std::move(start), {}};
}

} // namespace net
