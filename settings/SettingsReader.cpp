/*
 * Turns the text of a settings file into a Settings and messages that name the line of each
 * problem. LoadSettingsFile reads the bytes and hands them to ParseSettings. There
 * ParseSettingAside parses the TOML repeatedly, taking out a line that fails, until a table comes
 * out or it gives up. Reader then goes through the rows of SettingRows(), converts and stores the
 * values, and afterwards runs the checks that need several values at once. A refused value leaves
 * the default that Settings was made with. The messages of both stages are merged by line at the
 * end.
 */
#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <system_error>

#include "net/Discovery.h"
#include "net/SessionAddress.h"
#include "platform/sdl/KeyNames.h"
#include "settings/KeyPresets.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTable.h"

namespace settings {
namespace {

struct Message {
    int line = 0;
    std::string text;
};

int LineOf(const toml::node& node) {
    return int(node.source().begin.line);
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text.substr(0, 40)) {
        const auto byte = static_cast<unsigned char>(c);
        quoted += byte >= 0x20 && byte < 0x7f ? c : '?';
    }
    return quoted + (text.size() > 40 ? "...\"" : "\"");
}

// The tail of a message, saying what stood in the file. Whole numbers and strings are shown
// themselves and return early, so the last case is left with dates and times.
std::string Found(const toml::node& node) {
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

// Names and addresses, with a port or in brackets: nothing else goes to the resolver.
bool PlainHost(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    return std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
               c == '[' || c == ']' || c == '_';
    });
}

// A line that breaks the syntax is set aside and the rest parsed again, this many times at
// most; a broken table header takes the lines under it aside too, as their table is unknown.
constexpr int kMostLinesAside = 32;
// The leading space keeps it apart from bare TOML keys, which cannot hold spaces. The line number
// added behind makes each placeholder different, as a table defined twice is an error in TOML.
const std::string kAsideTable = " unreadable table on line ";

// `root` stays empty only when parsing gave up; `messages` then holds the one reason and
// `asideTables` is empty.
struct Document {
    std::optional<toml::table> root;
    std::vector<Message> messages;
    std::map<std::string, int> asideTables; // placeholder table -> its line
};

// Whether a line opens a value that may run over several lines: a long string, a list or an
// inline table. One left open is found only where the file ends or at a later line.
bool OpensValue(const std::string& line) {
    if (line.find("\"\"\"") != std::string::npos || line.find("'''") != std::string::npos)
        return true;
    // Looks at the first character of the value: `x = [1,` opens a list, `x = "a"` does not, and a
    // header such as `[sound]` has no '=' at all.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    const std::size_t value = line.find_first_not_of(" \t", equals + 1);
    return value != std::string::npos && (line[value] == '[' || line[value] == '{');
}

// Each failed try sets one more line aside and parses everything again, or gives up. Lines are
// emptied or replaced but never removed, so the line numbers toml++ reports stay those of the
// file.
Document ParseSettingAside(std::string_view text, const std::string& name) {
    Document document;
    std::vector<std::string> lines;
    // A text ending in a newline gives a last empty line and an empty text gives one empty line,
    // so `lines` is never empty.
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find('\n', at);
        lines.emplace_back(text.substr(at, end == text.npos ? text.npos : end - at));
        if (end == text.npos) break;
        at = end + 1;
    }
    // The untouched lines, for putting back a line that was blamed wrongly and for finding the one
    // that opened a value.
    const std::vector<std::string> original = lines;
    auto blank = [&](int line) {
        return original[std::size_t(line - 1)].find_first_not_of(" \t\r") == std::string::npos;
    };
    std::map<int, Message> aside; // by line
    for (int tries = 0;; ++tries) {
        std::string work;
        for (std::size_t n = 0; n < lines.size(); ++n)
            work += lines[n] + (n + 1 < lines.size() ? "\n" : "");
        try {
            document.root = toml::parse(work, name);
            for (auto& [line, message] : aside)
                document.messages.push_back(std::move(message));
            return document;
        } catch (const toml::parse_error& error) {
            int line = int(error.source().begin.line);
            std::string what(error.description());
            // Whether the reported line can itself be the one to set aside. An error past the end,
            // on a blank line or on a line already aside may have its cause further up. The range
            // test must come first, as `blank` indexes without checking.
            const bool here =
                line >= 1 && line <= int(lines.size()) && !aside.contains(line) && !blank(line);
            if (!here && tries < kMostLinesAside) {
                // A value opened before and never closed: the line that opened it goes aside,
                // and the lines set aside after it come back.
                int opener = std::min(line, int(lines.size()));
                // Walks up to the nearest line that opens a value and is not aside; 0 means there
                // is none.
                while (opener >= 1 &&
                       (aside.contains(opener) || !OpensValue(original[std::size_t(opener - 1)])))
                    --opener;
                if (opener >= 1) {
                    for (auto at = aside.upper_bound(opener); at != aside.end();) {
                        lines[std::size_t(at->first - 1)] = original[std::size_t(at->first - 1)];
                        std::erase_if(document.asideTables,
                                      [&](const auto& t) { return t.second == at->first; });
                        at = aside.erase(at);
                    }
                    line = opener;
                    what = "a value opened here is not closed";
                }
            }
            // Gives up when the tries are used up, when the position lies outside the file, or
            // when a line already aside fails again with no opener above it, as another try would
            // fail the same way.
            if (tries >= kMostLinesAside || line < 1 || line > int(lines.size()) ||
                aside.contains(line)) {
                // The messages collected in `aside` are dropped: with `root` empty nothing of the
                // file is used, so single lines no longer matter.
                document.messages = {{line, what + "; the file cannot be read past it, so every "
                                                   "setting keeps its default"}};
                document.asideTables.clear();
                return document;
            }
            std::string& bad = lines[std::size_t(line - 1)];
            const auto first = bad.find_first_not_of(" \t");
            if (first != std::string::npos && bad[first] == '[') {
                const std::string placeholder = kAsideTable + std::to_string(line);
                document.asideTables[placeholder] = line;
                bad = "[\"" + placeholder + "\"]";
                aside[line] = {line, what + "; this table and the lines under it are left aside"};
            } else {
                bad.clear();
                aside[line] = {line, what + "; this line is left aside"};
            }
        }
    }
}

// Reads the document's settings by the rows of the table, each value checked on its own; a bad
// value keeps its default and adds a message, and the file's other values still count.
class Reader {
  public:
    // Keeps references to all three, so they must outlive the reader. `settings` must come in with
    // its defaults, since only accepted values are written over them.
    Reader(Settings& settings, const toml::table& root,
           const std::map<std::string, int>& asideTables)
        : s_(settings), root_(root), asideTables_(asideTables) {}

    // The rows go in table order, which puts the preset before the players' own keys. The last
    // three checks compare stored values, so they must come after all the rows.
    void Read() {
        for (const SettingRow& row : SettingRows())
            for (int n = 0; n < row.count; ++n)
                ReadRow(row, n);
        Unknown(root_, "");
        KeyClashes();
        SharedPads();
        WindowSize();
    }

    std::vector<Message> messages;

  private:
    void Bad(const toml::node& node, std::string text) {
        messages.push_back({LineOf(node), std::move(text)});
    }

    // Follows a dotted name step by step: "keys.player1" looks up `keys`, then `player1` inside
    // it. Gives null when a step is absent or not a table; the second case is reported by Unknown.
    const toml::node* Find(const std::string& table, const std::string& key) const {
        const toml::table* at = &root_;
        for (std::size_t start = 0; at;) {
            const std::size_t dot = table.find('.', start);
            const toml::node* next = at->get(table.substr(start, dot - start));
            at = next ? next->as_table() : nullptr;
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        return at ? at->get(key) : nullptr;
    }

    // An absent setting is silent and keeps its default. Only an accepted value gets into
    // `taken_`, so the later checks can tell a value of the file from a default.
    void ReadRow(const SettingRow& row, int n) {
        const std::string table = row.TableOf(n), key = row.KeyOf(n);
        const toml::node* node = Find(table, key);
        if (!node) return;
        const std::string what = table + "." + key;
        auto value = Convert(row, *node, what);
        if (auto* problem = std::get_if<std::string>(&value)) {
            Bad(*node, *problem + "; keeping the default");
            return;
        }
        row.set(s_, n, std::get<SettingValue>(value));
        taken_[what] = LineOf(*node);
    }

    // Returns the value, or the problem as a bare string. Accepted text must therefore be wrapped
    // in SettingValue, or ReadRow would take it for a problem.
    static std::variant<SettingValue, std::string>
    Convert(const SettingRow& row, const toml::node& node, const std::string& what) {
        if (row.type == SettingType::Whole) {
            // value_exact does not convert, so `50.0` is refused where 50 is taken. The range
            // holds for what is written, not for defaults: `width = 0` is refused as below 320,
            // though 0 is the default.
            const auto value = node.value_exact<std::int64_t>();
            if (!value || *value < row.low || *value > row.high)
                return what + " must be a whole number from " + std::to_string(row.low) + " to " +
                       std::to_string(row.high) + Found(node);
            return SettingValue(*value);
        }
        if (row.type == SettingType::Switch) {
            const auto value = node.value_exact<bool>();
            if (!value) return what + " must be true or false" + Found(node);
            return SettingValue(std::int64_t(*value));
        }
        // The types left are all written as text, also choices, keys and players, which are stored
        // as numbers.
        const auto text = node.value_exact<std::string>();
        if (!text) return what + " must be text in quotes" + Found(node);
        // A secret is never quoted back: messages go to the terminal and to logs.
        if (row.type == SettingType::Secret) {
            if (text->size() < std::size_t(row.low) || text->size() > std::size_t(row.high))
                return what + " must be text of " + std::to_string(row.low) + " to " +
                       std::to_string(row.high) + " bytes";
            return SettingValue(*text);
        }
        switch (row.type) {
        case SettingType::Choice: {
            std::string names;
            int count = 0;
            // The first empty name ends the list, so places run from 0 without gaps. The count is
            // needed beforehand to put " or " before the last name, as in "a", "b" or "c".
            while (!row.choice(count).empty())
                ++count;
            for (int place = 0; place < count; ++place) {
                if (*text == row.choice(place)) return SettingValue(std::int64_t(place));
                if (place > 0) names += place + 1 == count ? " or " : ", ";
                names += "\"" + std::string(row.choice(place)) + "\"";
            }
            return what + " is " + names + ", not " + Quoted(*text);
        }
        case SettingType::Key: {
            // 0 is the answer for an unknown name, so it is never stored as a key from here.
            const std::uint8_t code = VirtualKeyNamed(*text);
            if (code == 0) return what + ": no key is called " + Quoted(*text);
            if (ReservedKey(code)) return what + ": " + ReservedKeyProblem(code);
            return SettingValue(std::int64_t(code));
        }
        // The characters are checked first, so ParseHostAndPort sees only plain ones. Empty text
        // is refused as well; leaving the line out is the way to have no host. The text is stored
        // as written, port included.
        case SettingType::Host:
            if (!PlainHost(*text) ||
                std::holds_alternative<std::string>(net::ParseHostAndPort(*text)))
                return what + " " + Quoted(*text) + " is not a host name or address";
            return SettingValue(*text);
        case SettingType::Name:
            if (!net::SessionNameValid(*text))
                return what + " " + Quoted(*text) + " is not a session name: 1 to " +
                       std::to_string(net::kMostNameBytes) + " printable characters without spaces";
            return SettingValue(*text);
        case SettingType::Players: {
            const auto seats = net::ParsePlayers(*text);
            if (const auto* problem = std::get_if<std::string>(&seats))
                return what + ": " + *problem;
            return SettingValue(std::int64_t(std::get<std::uint8_t>(seats)));
        }
        // Whole, Switch and Secret have returned above; only a type added without a case gets
        // here.
        default:
            return what + " has a type no row reads";
        }
    }

    // Whether `key` in `table` is some row's setting, or `name` some row's table or one above it.
    static bool IsSetting(const std::string& table, const std::string& key) {
        for (const SettingRow& row : SettingRows())
            for (int n = 0; n < row.count; ++n)
                if (row.TableOf(n) == table && row.KeyOf(n) == key) return true;
        return false;
    }
    static bool IsTable(const std::string& name) {
        for (const SettingRow& row : SettingRows())
            for (int n = 0; n < row.count; ++n) {
                const std::string table = row.TableOf(n);
                // The added dot lets `keys` match "keys.player1" but keeps `key` from matching it.
                if (table == name || table.starts_with(name + ".")) return true;
            }
        return false;
    }
    // "volume, balance": what a table may hold.
    static std::string Known(const std::string& table) {
        std::vector<std::string> names;
        for (const SettingRow& row : SettingRows())
            for (int n = 0; n < row.count; ++n) {
                const std::string name = row.TableOf(n);
                std::string inside;
                if (name == table)
                    inside = row.KeyOf(n);
                else if (name.starts_with(table + "."))
                    inside = name.substr(table.size() + 1, name.find('.', table.size() + 1));
                // A name comes up again for other rows of the same table, so repeats are dropped:
                // `keys` gives "preset, player1, player2, player3, player4".
                if (!inside.empty() && std::find(names.begin(), names.end(), inside) == names.end())
                    names.push_back(inside);
            }
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : ", ") + name;
        return text;
    }

    // Walks the document for keys no row knows, calling itself for inner tables with `path` as the
    // dotted name so far. Without it a misspelt setting would pass in silence, as ReadRow looks
    // only for known names.
    void Unknown(const toml::table& table, const std::string& path) {
        for (auto&& [k, node] : table) {
            const std::string key(k.str());
            if (path.empty()) {
                if (const auto aside = asideTables_.find(key); aside != asideTables_.end()) {
                    if (const toml::table* lines = node.as_table())
                        for (auto&& [lost, lostNode] : *lines)
                            Bad(lostNode, "'" + std::string(lost.str()) +
                                              "' is left aside: the table it sits in, on line " +
                                              std::to_string(aside->second) + ", cannot be read");
                    continue;
                }
            }
            // ReadRow has already taken or refused this one, so it must not be reported twice.
            if (IsSetting(path, key)) continue;
            const std::string name = path.empty() ? key : path + "." + key;
            if (IsTable(name)) {
                if (const toml::table* inner = node.as_table()) {
                    Unknown(*inner, name);
                    continue;
                }
                // A case such as `sound = 5`. ReadRow said nothing about it, as Find gave null for
                // every setting in the table.
                Bad(node, "'" + name + "' must be a table, [" + name + "]");
                continue;
            }
            // An unknown table gets one message; its contents are not walked.
            if (path.empty())
                Bad(node, node.is_table() ? "unknown table [" + key + "]"
                                          : "'" + key +
                                                "' is not a setting; settings sit in "
                                                "tables such as [sound]");
            else
                Bad(node, "unknown setting '" + key + "' in [" + path + "] (" + Known(path) + ")");
        }
    }

    // The line a value was taken from, or 0.
    int LineTaken(const std::string& what) const {
        const auto found = taken_.find(what);
        return found == taken_.end() ? 0 : found->second;
    }
    int KeyLine(int player, int action) const {
        return LineTaken("keys.player" + std::to_string(player + 1) + "." +
                         kActions[std::size_t(action)].name);
    }

    // The keys stay as written, so that the setup program can show the pair to mend; the game
    // plays on the classic keys meanwhile (PlayableKeys).
    void KeyClashes() {
        for (const KeyClash& clash : FindKeyClashes(s_.keys)) {
            // The repeat may be a default, which has no line. If the file sets only player 1's
            // fire, and to a key player 3 has by default, the message points at player 1's line.
            int line = KeyLine(clash.player, clash.action);
            if (line == 0) line = KeyLine(clash.firstPlayer, clash.firstAction);
            messages.push_back({line, DescribeClash(clash) +
                                          "; the game plays on the classic keys until they "
                                          "differ"});
        }
    }

    // A pad met again is left to the plug order for the later player.
    void SharedPads() {
        for (int p = 0; p < kPlayerCount; ++p)
            for (int q = 0; q < p; ++q) {
                const int pad = s_.pads[std::size_t(p)];
                if (pad == 0 || pad != s_.pads[std::size_t(q)]) continue;
                messages.push_back({LineTaken("pads.player" + std::to_string(p + 1)),
                                    "pad " + std::to_string(pad) + " drives both player " +
                                        std::to_string(q + 1) + " and player " +
                                        std::to_string(p + 1) + "; player " +
                                        std::to_string(p + 1) + " is left to the plug order"});
                // Cleared at once, so later players are compared with what is kept: with pads 2,
                // 2, 2 players 2 and 3 both drop to 0, each with one message naming player 1.
                s_.pads[std::size_t(p)] = 0;
                break;
            }
    }

    void WindowSize() {
        // Both set or both 0 is fine. A refused value counts as missing: with `width = 800` and
        // `height = 100` the height stays 0, being under 240, and the width is dropped too.
        if ((s_.windowWidth == 0) == (s_.windowHeight == 0)) return;
        const toml::node* display = root_.get("display");
        messages.push_back({display ? LineOf(*display) : 0,
                            "[display] needs both width and height for a window size; the game "
                            "chooses the size"});
        s_.windowWidth = s_.windowHeight = 0;
    }

    Settings& s_;
    const toml::table& root_;
    const std::map<std::string, int>& asideTables_;
    std::map<std::string, int> taken_; // "sound.volume" -> its line
};

} // namespace

std::filesystem::path DefaultSettingsPath(const char* xdgConfigHome, const char* home) {
    std::filesystem::path base;
    // An empty variable makes an empty path, which is not absolute, so it falls through to `home`
    // as an unset one does.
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
    if (text.size() > kMostSettingsBytes) {
        loaded.messages.push_back(name + ": larger than " +
                                  std::to_string(kMostSettingsBytes / 1024) +
                                  " KiB, so not a settings file; playing on the defaults");
        loaded.complete = false;
        return loaded;
    }
    Document document = ParseSettingAside(text, name);
    std::vector<Message> messages = std::move(document.messages);
    if (document.root) {
        Reader reader(loaded.settings, *document.root, document.asideTables);
        reader.Read();
        messages.insert(messages.end(), reader.messages.begin(), reader.messages.end());
    }
    // Reader's messages come in the order of its checks, the syntax messages by line. Sorting
    // merges them, and a stable sort keeps those of one line in the order they were made.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const Message& a, const Message& b) { return a.line < b.line; });
    for (const Message& message : messages)
        loaded.messages.push_back(name + ":" + std::to_string(message.line) + ": " + message.text);
    loaded.complete = loaded.messages.empty();
    return loaded;
}

LoadedSettings LoadSettingsFile(const std::filesystem::path& file, bool mustExist) {
    const std::string name = file.string();
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) {
        LoadedSettings loaded;
        if (mustExist) loaded.messages.push_back(name + ": no such file; playing on the defaults");
        return loaded;
    }
    LoadedSettings unread;
    unread.found = true;
    unread.complete = false;
    // Tested before opening, since on Linux a stream can open a folder and fail only on reading.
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
    // One byte over the limit is enough to tell: a file of 65536 bytes passes, while a longer one
    // fills all 65537 and is refused by ParseSettings, without the rest being read.
    std::string text(kMostSettingsBytes + 1, '\0');
    stream.read(text.data(), std::streamsize(text.size()));
    // Not `!stream`: a file shorter than the buffer sets the eof and fail bits, which is the usual
    // case here.
    if (stream.bad()) {
        unread.messages.push_back(name + ": cannot be read (" + std::strerror(errno) +
                                  "); playing on the defaults");
        return unread;
    }
    // Cuts off the zero bytes the read did not fill, which would otherwise reach the parser.
    text.resize(std::size_t(stream.gcount()));
    return ParseSettings(text, name);
}

KeyTable PlayableKeys(const KeyTable& keys) {
    // One clash swaps the whole table for all players; replacing only the clashing keys could make
    // new clashes.
    return FindKeyClashes(keys).empty() ? keys : ClassicKeys();
}

} // namespace settings
