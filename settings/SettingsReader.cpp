/*
 * Turns the text of a settings file into a Settings and a list of complaints. LoadSettingsFile
 * fetches the bytes and hands them to ParseSettings, which has toml++ build a tree and lets a
 * Reader walk it. The Reader starts from a default-made Settings and overwrites a field once its
 * value has passed its check, so a refused value needs no undoing. Rules that join several values
 * (shared keys, shared pads, a window size with one side) wait until their table has been walked.
 * Messages gather with line numbers, then are sorted and given the file's name.
 */
#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "net/SessionAddress.h"
#include "platform/sdl/KeyNames.h"
#include "settings/KeyPresets.h"
#include "settings/SettingsFile.h"

namespace settings {
namespace {

// A complaint before the file's name goes in front; the line stays a number so that ParseSettings
// can sort by it.
struct Message {
    int line = 0;
    std::string text;
};

// Reads the tables of one file into `settings`, each value checked on its own; a bad value
// leaves its default and adds a message.
class Reader {
  public:
    // Expects a Settings that already holds the defaults, since "keeping the default" in a message
    // means nothing more than leaving the field alone.
    explicit Reader(Settings& settings) : s_(settings) {}

    void Read(const toml::table& root) {
        // toml++ keeps a table sorted by key, so this walk does not follow the file, and the
        // handlers cannot count on the order of its lines. A key written twice has already failed
        // as a syntax error.
        for (auto&& [key, node] : root) {
            const std::string name(key.str());
            const toml::table* table = node.as_table();
            // Catches a bare `volume = 50` above the first table, and also `[[sound]]`, which
            // toml++ holds as an array and not as a table.
            if (!table) {
                Bad(node,
                    "'" + name + "' is not a setting; settings sit in tables such as [sound]");
                continue;
            }
            if (name == "keys")
                Keys(*table);
            else if (name == "pads")
                Pads(*table);
            else if (name == "sound")
                Sound(*table);
            else if (name == "display")
                Display(*table);
            else if (name == "network")
                Network(*table);
            else if (name == "match")
                Match(*table);
            else if (name == "pilots")
                Pilots(*table);
            else
                Bad(node, "unknown table [" + name + "]");
        }
    }

    // In the order the tables were walked; ParseSettings moves them out after Read and puts them
    // in line order.
    std::vector<Message> messages;

  private:
    void Bad(const toml::node& node, std::string text) {
        messages.push_back({int(node.source().begin.line), std::move(text)});
    }

    // A whole number in [low, high], or nothing with a message.
    std::optional<std::int64_t> Number(const toml::node& node, const std::string& what,
                                       std::int64_t low, std::int64_t high) {
        // value_exact converts nothing: 50.0, true and "50" all fail instead of turning into 50.
        // With bounds 0 and 100, a 150 ends as "must be a whole number from 0 to 100, not 150".
        // The callers' casts to narrower types rely on these bounds.
        const auto value = node.value_exact<std::int64_t>();
        if (!value || *value < low || *value > high) {
            Bad(node, what + " must be a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high) + Found(node) + "; keeping the default");
            return std::nullopt;
        }
        return value;
    }

    std::optional<std::string> Text(const toml::node& node, const std::string& what) {
        // An empty string is still text and passes here; refusing it is left to the caller's own
        // check.
        const auto value = node.value_exact<std::string>();
        if (!value)
            Bad(node, what + " must be text in quotes" + Found(node) + "; keeping the default");
        return value;
    }

    // The end of a message, saying what stood in the file instead. Whole numbers come first so
    // that one out of range is quoted back; dates and times are what remains for the default
    // branch.
    static std::string Found(const toml::node& node) {
        if (const auto number = node.value_exact<std::int64_t>())
            return ", not " + std::to_string(*number);
        if (node.is_string()) return ", not " + Quoted(node.as_string()->get());
        switch (node.type()) {
        case toml::node_type::boolean:
            return ", not true or false";
        case toml::node_type::floating_point:
            return ", not a number with a point";
        case toml::node_type::table:
            return ", not a table";
        case toml::node_type::array:
            return ", not a list";
        default:
            return ", not a date or time";
        }
    }

    static std::string Quoted(std::string_view text) {
        std::string quoted = "\"";
        for (const char c : text.substr(0, 40)) {
            const auto byte = static_cast<unsigned char>(c);
            quoted += byte >= 0x20 && byte < 0x7f ? c : '?';
        }
        return quoted + (text.size() > 40 ? "...\"" : "\"");
    }

    void Unknown(const toml::node& node, const std::string& table, const std::string& key) {
        Bad(node, "unknown setting '" + key + "' in [" + table + "]");
    }

    // Takes the preset, then the single keys, then looks for clashes over all players at once. The
    // clash check has to come last because a swap is good only as a whole: when players 1 and 2
    // trade fire keys, both hold the same key after the first of the two is stored.
    void Keys(const toml::table& table) {
        // The preset first, whatever its place: the players' own keys go over it.
        if (const toml::node* preset = table.get("preset")) {
            if (const auto name = Text(*preset, "keys.preset")) {
                // With an unknown name s_.keys is untouched and still holds the classic keys from
                // the Settings constructor.
                if (const KeyPreset* found = FindKeyPreset(*name))
                    s_.keys = found->keys;
                else
                    Bad(*preset, "no key preset " + Quoted(*name) +
                                     " (there are classic and laptop); keeping the classic keys");
            }
        }
        // The line that set each key, by player and action; 0 marks a key that came from the
        // preset or the defaults.
        std::array<std::array<int, kActions.size()>, kPlayerCount> lines{};
        for (auto&& [key, node] : table) {
            const std::string name(key.str());
            // "player1" sorts before "preset", so applying the preset inside this loop would wipe
            // the keys just read.
            if (name == "preset") continue;
            const int player = PlayerNumber(name);
            const toml::table* keys = node.as_table();
            if (player < 0 || !keys) {
                Bad(node, "unknown setting '" + name +
                              "' in [keys] (players are [keys.player1] "
                              "to [keys.player4])");
                continue;
            }
            for (auto&& [actionKey, actionNode] : *keys) {
                const std::string action(actionKey.str());
                const auto field =
                    std::find_if(kActions.begin(), kActions.end(),
                                 [&](const ActionField& f) { return action == f.name; });
                if (field == kActions.end()) {
                    Bad(actionNode, "unknown action '" + action + "' in [keys." + name +
                                        "] (fire, faster, slower, left, right)");
                    continue;
                }
                const std::string what = "keys." + name + "." + action;
                const auto keyName = Text(actionNode, what);
                if (!keyName) continue;
                // Code 0 is the answer for an unknown name, so it is refused before it can be
                // stored as a binding.
                const std::uint8_t code = VirtualKeyNamed(*keyName);
                if (code == 0) {
                    Bad(actionNode,
                        what + ": no key is called " + Quoted(*keyName) + "; keeping the default");
                    continue;
                }
                // The action's row holds a pointer to the member, so keys.player3.left writes
                // s_.keys[2].TurnLeft.
                s_.keys[std::size_t(player)].*field->key = code;
                lines[std::size_t(player)][std::size_t(field - kActions.begin())] =
                    int(actionNode.source().begin.line);
            }
        }
        const std::vector<KeyClash> clashes = FindKeyClashes(s_.keys);
        if (clashes.empty()) return;
        for (const KeyClash& clash : clashes) {
            // Points at the later binding if the file set it. Say the file only gives player 1's
            // fire a key that player 3 has by default: player 3's entry is 0, so the line of
            // player 1's fire is shown instead.
            int line = lines[std::size_t(clash.player)][std::size_t(clash.action)];
            if (line == 0)
                line = lines[std::size_t(clash.firstPlayer)][std::size_t(clash.firstAction)];
            messages.push_back(
                {line, DescribeClash(clash) + "; keeping the classic keys for everyone"});
        }
        // One clash drops the whole layout, the preset included. Putting back just the clashing
        // key could make it meet another key that the file had changed.
        s_.keys = ClassicKeys();
    }

    void Pads(const toml::table& table) {
        // Needed for the message below: a duplicate shows up only after the loop, when the nodes
        // are out of reach.
        std::array<int, kPlayerCount> lines{};
        for (auto&& [key, node] : table) {
            const std::string name(key.str());
            const int player = PlayerNumber(name);
            if (player < 0) {
                Bad(node, "unknown setting '" + name + "' in [pads] (player1 to player4)");
                continue;
            }
            if (const auto pad = Number(node, "pads." + name, 0, kMostPads)) {
                s_.pads[std::size_t(player)] = int(*pad);
                lines[std::size_t(player)] = int(node.source().begin.line);
            }
        }
        // Compares each player with those before. With player1 = 2 and player3 = 2 it stops at p =
        // 2, q = 0 and reports "pad 2 drives both player 1 and player 3" on player3's line. Zeros
        // may repeat, since 0 names no pad. The first pair found clears all four choices, so there
        // is at most one such message.
        for (int p = 0; p < kPlayerCount; ++p)
            for (int q = 0; q < p; ++q)
                if (s_.pads[std::size_t(p)] != 0 &&
                    s_.pads[std::size_t(p)] == s_.pads[std::size_t(q)]) {
                    messages.push_back(
                        {lines[std::size_t(p)], "pad " + std::to_string(s_.pads[std::size_t(p)]) +
                                                    " drives both player " + std::to_string(q + 1) +
                                                    " and player " + std::to_string(p + 1) +
                                                    "; pads go in the order they are plugged in"});
                    s_.pads = {};
                    return;
                }
    }

    // Names and addresses, with a port or in brackets: nothing else goes to the resolver.
    static bool PlainHost(const std::string& host) {
        // An empty name is refused here too, so `host = ""` gives a message and not a silent
        // "none".
        if (host.empty() || host.size() > 255) return false;
        return std::all_of(host.begin(), host.end(), [](char c) {
            // The cast matters: isalnum is undefined for a negative char, which the bytes of a
            // UTF-8 letter can be.
            return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                   c == ':' || c == '[' || c == ']' || c == '_';
        });
    }

    // The player's place from 0, or -1 for any other name: "player3" gives 2, while "player0",
    // "player5" and "player10" give -1.
    static int PlayerNumber(const std::string& name) {
        if (name.size() == 7 && name.starts_with("player") && name[6] >= '1' && name[6] <= '4')
            return name[6] - '1';
        return -1;
    }

    void Sound(const toml::table& table) {
        for (auto&& [key, node] : table) {
            const std::string name(key.str());
            if (name == "volume") {
                if (const auto volume = Number(node, "sound.volume", 0, 100))
                    s_.volume = int(*volume);
            } else if (name == "balance") {
                // A 1 or a "true" in quotes is not taken as a switch; the file must hold a plain
                // true or false.
                if (const auto balance = node.value_exact<bool>())
                    s_.balance = *balance;
                else
                    Bad(node, "sound.balance must be true or false" + Found(node) +
                                  "; keeping the default");
            } else {
                Unknown(node, "sound", name);
            }
        }
    }

    void Display(const toml::table& table) {
        for (auto&& [key, node] : table) {
            const std::string name(key.str());
            if (name == "mode") {
                const auto mode = Text(node, "display.mode");
                if (!mode) continue;
                if (*mode == "classic")
                    s_.display = DisplayMode::Classic;
                else if (*mode == "desktop")
                    s_.display = DisplayMode::Desktop;
                else if (*mode == "window")
                    s_.display = DisplayMode::Window;
                else
                    Bad(node, "display.mode is \"classic\", \"desktop\" or \"window\", not " +
                                  Quoted(*mode) + "; keeping the default");
            } else if (name == "width") {
                // The lower bound lies above 0, which leaves 0 free to mean "not given" in the
                // check after the loop.
                if (const auto width =
                        Number(node, "display.width", kSmallestWindowWidth, kLargestWindowSide))
                    s_.windowWidth = int(*width);
            } else if (name == "height") {
                if (const auto height =
                        Number(node, "display.height", kSmallestWindowHeight, kLargestWindowSide))
                    s_.windowHeight = int(*height);
            } else {
                Unknown(node, "display", name);
            }
        }
        // A size needs both sides.
        if ((s_.windowWidth == 0) != (s_.windowHeight == 0)) {
            // A refused side counts as missing: width = 800 with a height out of range gives one
            // message for the height and this one for the table. The node of the absent side does
            // not exist, so the table's own line is used.
            messages.push_back({int(table.source().begin.line),
                                "[display] needs both width and height for a window size; "
                                "the game chooses the size"});
            s_.windowWidth = s_.windowHeight = 0;
        }
    }

    void Network(const toml::table& table) {
        for (auto&& [key, node] : table) {
            const std::string name(key.str());
            if (name == "port") {
                // Port 0 is refused, and the upper bound makes the cast to 16 bits exact.
                if (const auto port = Number(node, "network.port", 1, 65535))
                    s_.port = std::uint16_t(*port);
            } else if (name == "host") {
                const auto host = Text(node, "network.host");
                if (!host) continue;
                const auto where = net::ParseHostAndPort(*host);
                // Both checks must pass: PlainHost limits the characters, and ParseHostAndPort
                // answers with a string when it cannot make sense of the text. What is kept is the
                // text as written, port included, not the parsed parts.
                if (!PlainHost(*host) || std::holds_alternative<std::string>(where))
                    Bad(node, "network.host " + Quoted(*host) +
                                  " is not a host name or address; "
                                  "keeping none");
                else
                    s_.lastHost = *host;
            } else if (name == "players") {
                const auto players = Text(node, "network.players");
                if (!players) continue;
                const auto seats = net::ParsePlayers(*players);
                // The result is either the seat bits or a string saying what is wrong, which goes
                // into the message as it is.
                if (const auto* problem = std::get_if<std::string>(&seats))
                    Bad(node, "network.players: " + *problem + "; keeping the default");
                else
                    s_.players = std::get<std::uint8_t>(seats);
            } else {
                Unknown(node, "network", name);
            }
        }
    }

    void Match(const toml::table& table) {
        for (auto&& [key, node] : table) {
            const std::string name(key.str());
            if (name == "rounds") {
                // 0 is a real choice here, not a missing value: it asks for single battles.
                if (const auto rounds = Number(node, "match.rounds", 0, kMostMatchRounds))
                    s_.matchRounds = int(*rounds);
            } else if (name == "round_seconds") {
                if (const auto seconds = Number(node, "match.round_seconds", 0, kMostRoundSeconds))
                    s_.roundSeconds = int(*seconds);
            } else {
                Unknown(node, "match", name);
            }
        }
    }

    void Pilots(const toml::table& table) {
        for (auto&& [key, node] : table) {
            const std::string name(key.str());
            // Seats are keys of one digit, so "3" fills pilots[2]; TOML reads the bare key 3 as
            // the text "3".
            if (name.size() != 1 || name[0] < '1' || name[0] > '4') {
                Bad(node, "unknown setting '" + name + "' in [pilots] (seats 1 to 4)");
                continue;
            }
            const auto pilot = Text(node, "pilots." + name);
            if (!pilot) continue;
            bool known = false;
            for (const Pilot p :
                 {Pilot::Human, Pilot::Easy, Pilot::Normal, Pilot::Hard, Pilot::None}) {
                // The words come from PilotName, so a spelling lives in one place. The match is
                // exact: "Easy" is refused.
                if (*pilot == PilotName(p)) {
                    s_.pilots[std::size_t(name[0] - '1')] = p;
                    known = true;
                }
            }
            if (!known)
                Bad(node, "pilots." + name +
                              " is \"human\", \"easy\", \"normal\", \"hard\" or \"none\", not " +
                              Quoted(*pilot) + "; keeping a human");
        }
    }

    // Refers to the caller's object, which has to outlive the Reader; values land there as they
    // are read, not at the end of Read.
    Settings& s_;
};

} // namespace

std::filesystem::path DefaultSettingsPath(const char* xdgConfigHome, const char* home) {
    std::filesystem::path base;
    // An empty variable makes an empty path, which is not absolute, so it falls through to the
    // home folder like an unset one. A relative one does the same.
    if (xdgConfigHome && std::filesystem::path(xdgConfigHome).is_absolute())
        base = xdgConfigHome;
    else if (home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        return {};
    return base / "spacebattle" / "settings.toml";
}

LoadedSettings ParseSettings(std::string_view text, const std::string& name) {
    LoadedSettings loaded;
    loaded.found = true;
    std::vector<Message> messages;
    // Checked before parsing, so the parser is not given an oversized text.
    if (text.size() > kMostSettingsBytes) {
        loaded.messages.push_back(name + ": larger than " +
                                  std::to_string(kMostSettingsBytes / 1024) +
                                  " KiB, so not a settings file; playing on the defaults");
        return loaded;
    }
    try {
        const toml::table root = toml::parse(text, name);
        Reader reader(loaded.settings);
        reader.Read(root);
        messages = std::move(reader.messages);
    } catch (const toml::parse_error& error) {
        // toml++ throws while building the tree, before a Reader exists, so a syntax error yields
        // this one message and the defaults.
        messages.push_back({int(error.source().begin.line),
                            std::string(error.description()) + "; playing on the defaults"});
        loaded.settings = Settings{};
    }
    // Brings the messages from key order into the file's order. The stable sort keeps those of one
    // line in the order they were found.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const Message& a, const Message& b) { return a.line < b.line; });
    for (const Message& message : messages)
        loaded.messages.push_back(name + ":" + std::to_string(message.line) + ": " + message.text);
    return loaded;
}

LoadedSettings LoadSettingsFile(const std::filesystem::path& file, bool mustExist) {
    const std::string name = file.string();
    std::error_code error;
    // The overload with an error code does not throw. A path whose status cannot be found out is
    // handled like an absent one below.
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) {
        LoadedSettings loaded;
        if (mustExist) loaded.messages.push_back(name + ": no such file; playing on the defaults");
        return loaded;
    }
    LoadedSettings unread;
    unread.found = true;
    // Asked before opening because some platforms let a folder be opened as a stream and fail only
    // at the read.
    if (std::filesystem::is_directory(status)) {
        unread.messages.push_back(name +
                                  ": a folder, not a settings file; playing on the defaults");
        return unread;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        unread.messages.push_back(name + ": cannot be read (" + std::strerror(errno) +
                                  "); playing on the defaults");
        return unread;
    }
    // One byte over the limit is enough to tell: a file of exactly 64 KiB passes, while a larger
    // one arrives as 65537 bytes and is turned down by ParseSettings without the rest being read.
    std::string text(kMostSettingsBytes + 1, '\0');
    stream.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer sets the end and fail bits, which is the normal case; only
    // the bad bit means a reading error.
    if (stream.bad()) {
        unread.messages.push_back(name + ": cannot be read (" + std::strerror(errno) +
                                  "); playing on the defaults");
        return unread;
    }
    // Cuts off the zeros left behind the bytes really read, which the parser would otherwise see
    // as part of the text.
    text.resize(std::size_t(stream.gcount()));
    return ParseSettings(text, name);
}

} // namespace settings
