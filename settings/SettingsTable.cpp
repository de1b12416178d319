/*
 * Holds one table with a row for each setting: its place in the file, type, range, default, help
 * text and the functions that get and set the field. The constructor of Settings takes defaults
 * from it, the settings reader walks it through SettingRows(), and SettingsReference prints it as
 * a Markdown table. Values pass through the rows as a SettingValue, a whole number or a text. The
 * setters check neither range nor index, so the value must be checked before. Row order counts:
 * the preset row writes every key and must stay ahead of the key rows.
 */
#include "settings/SettingsTable.h"

#include <array>
#include <stdexcept>
#include <type_traits>

#include "net/Discovery.h"
#include "net/InputDelay.h"
#include "net/Lockstep.h"
#include "net/Packet.h"
#include "platform/VirtualKeys.h"
#include "platform/sdl/KeyNames.h"
#include "settings/KeyPresets.h"

namespace settings {
namespace {

// How a row reaches its field. Lambdas without captures turn into plain function pointers, which
// lets the whole table be constexpr. The int is the player counted from 0; settings that exist
// once ignore it.
struct Access {
    SettingValue (*get)(const Settings&, int);
    void (*set)(Settings&, int, const SettingValue&);
};

// Throws std::bad_variant_access when the value holds text, so a row's type and its setter must
// agree.
std::int64_t Number(const SettingValue& value) {
    return std::get<std::int64_t>(value);
}

// A plain field: a number, a switch or a choice's place.
template <auto Member> constexpr Access Field() {
    return {[](const Settings& s, int) { return SettingValue(std::int64_t(s.*Member)); },
            [](Settings& s, int, const SettingValue& value) {
                using Type = std::remove_reference_t<decltype(s.*Member)>;
                // The cast goes back to the field's own type, such as bool, DisplayMode or
                // std::uint16_t, without a check; the row's range has to fit the field.
                s.*Member = static_cast<Type>(Number(value));
            }};
}

// One field of an array a player or seat each.
template <auto Member> constexpr Access Each() {
    // `n` must be below the array's size. Loops over the rows keep it under `row.count`, which
    // PerPlayer sets to kPlayerCount.
    return {[](const Settings& s, int n) {
                return SettingValue(std::int64_t((s.*Member)[std::size_t(n)]));
            },
            [](Settings& s, int n, const SettingValue& value) {
                using Type = std::remove_reference_t<decltype((s.*Member)[0])>;
                (s.*Member)[std::size_t(n)] = static_cast<Type>(Number(value));
            }};
}

// A player's key for kActions[Action].
template <std::size_t Action> constexpr Access KeyOf() {
    return {[](const Settings& s, int n) {
                // Indexing and member access bind before `.*`, so the member pointer
                // kActions[Action].key is applied to the keys of player n.
                return SettingValue(std::int64_t(s.keys[std::size_t(n)].*kActions[Action].key));
            },
            [](Settings& s, int n, const SettingValue& value) {
                s.keys[std::size_t(n)].*kActions[Action].key = std::uint8_t(Number(value));
            }};
}

// The text fields take the string as it is, with "" for none, and throw when handed a number.
constexpr Access kHost{
    [](const Settings& s, int) { return SettingValue(s.lastHost); },
    [](Settings& s, int, const SettingValue& value) { s.lastHost = std::get<std::string>(value); }};

constexpr Access kPassword{
    [](const Settings& s, int) { return SettingValue(s.password); },
    [](Settings& s, int, const SettingValue& value) { s.password = std::get<std::string>(value); }};
constexpr Access kSessionName{[](const Settings& s, int) { return SettingValue(s.sessionName); },
                              [](Settings& s, int, const SettingValue& value) {
                                  s.sessionName = std::get<std::string>(value);
                              }};

// Read only: the preset's keys, which the players' own keys then go over.
constexpr Access kPreset{[](const Settings& s, int) {
                             // Looks for a preset equal to the whole key table. One changed key is
                             // enough to miss it and give -1, for which PresetName returns "".
                             const auto& presets = KeyPresets();
                             for (std::size_t n = 0; n < presets.size(); ++n)
                                 if (presets[n].keys == s.keys)
                                     return SettingValue(std::int64_t(n));
                             return SettingValue(std::int64_t(-1));
                         },
                         [](Settings& s, int, const SettingValue& value) {
                             // Replaces the keys of all players. The place is not checked here;
                             // the settings reader finds it by name through PresetName, so it lies
                             // within the list.
                             s.keys = KeyPresets()[std::size_t(Number(value))].keys;
                         }};

// The empty name past the end is what stops the counting loops in ChoiceList and in the settings
// reader.
std::string_view PresetName(int place) {
    const auto& presets = KeyPresets();
    return place >= 0 && std::size_t(place) < presets.size() ? presets[std::size_t(place)].name
                                                             : "";
}

// Takes Window for the last mode: one added behind it stays unknown to the file until this bound
// moves.
std::string_view DisplayName(int place) {
    return place >= 0 && place <= int(DisplayMode::Window) ? DisplayModeName(DisplayMode(place))
                                                           : "";
}

// The game's own levels, in their order, whatever their number.
std::string_view PilotName(int place) {
    if (place < 0 || place > 255) return "";
    const std::string_view name = PilotLevelName(PilotLevel(place));
    // "?" is taken to mean past the last level, and the empty name in its place ends the counting
    // loops.
    return name == "?" ? "" : name;
}

// `count`, `choice` and `written` keep what SettingRow itself gives them, unless PerPlayer, Choice
// or ReadOnly changes them on the copy.
constexpr SettingRow Row(std::string_view table, std::string_view key, SettingType type,
                         std::int64_t low, std::int64_t high, std::int64_t byDefault, Access access,
                         std::string_view help) {
    SettingRow row{};
    row.table = table;
    row.key = key;
    row.type = type;
    row.low = low;
    row.high = high;
    row.byDefault = byDefault;
    row.get = access.get;
    row.set = access.set;
    row.help = help;
    return row;
}

// The names decide what is allowed, so choice rows leave low and high at 0. Their default is a
// place in the list, not a name.
constexpr SettingRow Choice(SettingRow row, std::string_view (*names)(int)) {
    row.choice = names;
    return row;
}
// Goes with a '#' in the table or key name, or all players would share one entry in the file.
constexpr SettingRow PerPlayer(SettingRow row) {
    row.count = kPlayerCount;
    return row;
}
// The constructor passes such a row by and the reference marks it; it is read like the others.
constexpr SettingRow ReadOnly(SettingRow row) {
    row.written = false;
    return row;
}

// `action` picks the name in the file and `access` the field, so both must use the same index, as
// in KeyRow(2, KeyOf<2>(), ...). The default of 0 is never applied, as the constructor skips key
// rows.
constexpr SettingRow KeyRow(std::size_t action, Access access, std::string_view help) {
    return PerPlayer(
        Row("keys.player#", kActions[action].name, SettingType::Key, 0, 0, 0, access, help));
}

using T = SettingType;

// The settings, in the order they are read and written. Add a setting by adding a row.
constexpr std::array kRows{
    ReadOnly(Choice(Row("keys", "preset", T::Choice, 0, 0, 0, kPreset,
                        "a ready-made layout the players' own keys go over; \"laptop\" takes "
                        "players 3 and 4 off the keypad"),
                    PresetName)),
    KeyRow(0, KeyOf<0>(),
           "player #'s fire, by SDL's key names: \"Left Shift\", \"Keypad 0\", \"W\""),
    KeyRow(1, KeyOf<1>(), "player #'s faster"),
    KeyRow(2, KeyOf<2>(), "player #'s slower"),
    KeyRow(3, KeyOf<3>(), "player #'s turn left"),
    KeyRow(4, KeyOf<4>(), "player #'s turn right"),
    PerPlayer(Row("pads", "player#", T::Whole, 0, kPlayerCount, 0, Each<&Settings::pads>(),
                  "the pad (1: plugged in first) that drives player #; 0: the pads nobody "
                  "chose drive the players left over, in order")),
    Row("sound", "volume", T::Whole, 0, 100, 100, Field<&Settings::volume>(),
        "the loudness of everything the game plays, after its limiter: 50 is half as loud"),
    Row("sound", "balance", T::Switch, 0, 1, 0, Field<&Settings::balance>(),
        "hits and explosions brought down near the shots"),
    Choice(Row("display", "mode", T::Choice, 0, 0, 0, Field<&Settings::display>(),
               "classic full screen, desktop full screen or a window"),
           DisplayName),
    Row("display", "width", T::Whole, 320, 16384, 0, Field<&Settings::windowWidth>(),
        "the window's size, with height; none: the game's own"),
    Row("display", "height", T::Whole, 240, 16384, 0, Field<&Settings::windowHeight>(),
        "the window's size, with width"),
    Row("network", "port", T::Whole, 1, 65535, net::kDefaultPort, Field<&Settings::port>(),
        "`--host` alone hosts on it; `--join` joins on it when the host comes without a port"),
    Row("network", "host", T::Host, 0, 0, 0, kHost,
        "the host `--join` alone joins, with `:PORT` or not"),
    Row("network", "players", T::Players, 0, 0, 0, Field<&Settings::players>(),
        "the players this machine drives in a session, e.g. \"2,4\", unless `--players` says"),
    Row("network", "rollback", T::Whole, 0, net::kMaxRollbackWindow, net::kDefaultRollbackWindow,
        Field<&Settings::rollback>(),
        "ticks a session may run past the others' newest commands on guesses, going back when "
        "one proves wrong; 0: wait for them (lockstep)"),
    Row("network", "input_delay", T::Whole, 0, net::kMaxChosenInputDelay, 0,
        Field<&Settings::inputDelay>(),
        "with rollback, ticks between a key and the tick this machine's players act on: fewer "
        "corrections, a later ship"),
    Row("network", "password", T::Secret, 1, std::int64_t(net::kLongestPassword), 0, kPassword,
        "hosting: the word a joiner must give; joining: the word to give; unless `--password` "
        "says"),
    Row("network", "name", T::Name, 0, 0, 0, kSessionName,
        "the name of the session this machine hosts, as `--find` shows it, unless `--name` says"),
    Row("match", "rounds", T::Whole, 0, BattleRules::kMostRoundsToWin, 0,
        Field<&Settings::matchRounds>(), "rounds to win a match; 0: single battles"),
    Row("match", "round_seconds", T::Whole, 0, BattleRules::kMostRoundSeconds,
        BattleRules::kDefaultRoundSeconds, Field<&Settings::roundSeconds>(),
        "a match's round time limit in seconds; 0: none"),
    PerPlayer(Choice(Row("pilots", "#", T::Choice, 0, 0, 0, Each<&Settings::pilots>(),
                         "who flies seat # when `--pilots` is not given"),
                     PilotName)),
};

// Puts the player's number, counted from 1, in place of the first '#': "keys.player#" with n = 2
// gives "keys.player3". A name without '#' comes back unchanged.
std::string Expand(std::string_view pattern, int n) {
    std::string name(pattern);
    if (const auto at = name.find('#'); at != std::string::npos)
        name.replace(at, 1, std::to_string(n + 1));
    return name;
}

// For choice rows only, as it calls `row.choice`. Three names come out as `"a"`, `"b"` or `"c"`,
// with the backticks for Markdown.
std::string ChoiceList(const SettingRow& row) {
    std::string text;
    int count = 0;
    while (!row.choice(count).empty())
        ++count;
    for (int n = 0; n < count; ++n) {
        if (n > 0) text += n + 1 == count ? " or " : ", ";
        text += "`\"" + std::string(row.choice(n)) + "\"`";
    }
    return text;
}

} // namespace

Settings::Settings() : keys(ClassicKeys()) {
    for (const SettingRow& row : kRows) {
        // The classic keys are already in place: the preset row would write over them, and a key
        // row's default of 0 would clear them.
        if (!row.written || row.type == SettingType::Key) continue;
        // The host, secret and name setters need a string and would throw on a number. Players is
        // text in the file but bits in the field, so it takes the number. No range is checked,
        // which lets width start at 0 under its low of 320.
        for (int n = 0; n < row.count; ++n)
            row.set(*this, n,
                    row.type == SettingType::Host || row.type == SettingType::Secret ||
                            row.type == SettingType::Name
                        ? SettingValue(std::string())
                        : SettingValue(row.byDefault));
    }
}

std::string SettingRow::TableOf(int n) const {
    return Expand(table, n);
}

std::string SettingRow::KeyOf(int n) const {
    return Expand(key, n);
}

// Refers to a constant that lives as long as the program, so the span may be kept.
std::span<const SettingRow> SettingRows() {
    return kRows;
}

// Compares with the names as the rows spell them: "keys.player#" is found, "keys.player1" throws.
// The reference stays valid for the whole run.
const SettingRow& SettingRowOf(std::string_view table, std::string_view key) {
    for (const SettingRow& row : kRows)
        if (row.table == table && row.key == key) return row;
    throw std::logic_error("no setting [" + std::string(table) + "] " + std::string(key));
}

// Of use for rows with a range, such as 320 and 16384 for the window's width. Choice, key, host,
// name and players rows give 0 and 0. The default may lie outside the limits.
SettingLimits LimitsOf(std::string_view table, std::string_view key) {
    const SettingRow& row = SettingRowOf(table, key);
    return {int(row.low), int(row.high)};
}

namespace {
// The keys the game itself answers, whoever else holds them. Return is left to the players:
// the game takes it only with Alt, and the laptop layout fires with it.
constexpr std::array<std::uint8_t, 1> kReservedKeys{kVkEscape};
} // namespace

bool ReservedKey(std::uint8_t code) {
    for (const std::uint8_t reserved : kReservedKeys)
        if (code == reserved) return true;
    return false;
}

// The words in brackets describe Escape. A key added to kReservedKeys needs them changed, and the
// key entry in SettingsReference too.
std::string ReservedKeyProblem(std::uint8_t code) {
    return VirtualKeyName(code) + " is the game's own key (it leaves the battle and the menus)";
}

// Prints one line a row, not one a player, so '#' stays in the names. A '|' inside a help text
// would split its cell.
std::string SettingsReference() {
    std::string text = "| Setting | Values | Default | |\n|---|---|---|---|\n";
    for (const SettingRow& row : kRows) {
        std::string values, byDefault;
        // There is no default case: a type added without one here leaves both cells empty.
        switch (row.type) {
        case SettingType::Whole:
            values = std::to_string(row.low) + " to " + std::to_string(row.high);
            // A default outside the range means nothing is set: width has 0 with a low of 320 and
            // shows "none", while volume has 100 within 0 to 100 and shows "100".
            byDefault = row.byDefault >= row.low && row.byDefault <= row.high
                            ? std::to_string(row.byDefault)
                            : "none";
            break;
        case SettingType::Switch:
            values = "`true` or `false`";
            byDefault = row.byDefault ? "`true`" : "`false`";
            break;
        case SettingType::Choice:
            values = ChoiceList(row);
            byDefault = "`\"" + std::string(row.choice(int(row.byDefault))) + "\"`";
            break;
        case SettingType::Key:
            values = "a key's name, not Escape";
            byDefault = "the classic keys";
            break;
        case SettingType::Host:
            values = "a host name or IPv4 address";
            byDefault = "none";
            break;
        case SettingType::Players:
            values = "players 1 to 4";
            byDefault = "none";
            break;
        case SettingType::Secret:
            values =
                "text of " + std::to_string(row.low) + " to " + std::to_string(row.high) + " bytes";
            byDefault = "none";
            break;
        case SettingType::Name:
            values = "1 to " + std::to_string(net::kMostNameBytes) +
                     " printable ASCII characters, no spaces";
            byDefault = "the machine's name";
            break;
        }
        text += "| `[" + std::string(row.table) + "] " + std::string(row.key) + "` | " + values +
                " | " + byDefault + " | " + std::string(row.help) +
                (row.written ? "" : " (read, not written)") + " |\n";
    }
    return text;
}

} // namespace settings
