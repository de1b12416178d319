#pragma once
// A small table-driven command-line parser: each option is one row with its name, the kind
// of value it takes, a line of help and the function that stores it. The table's owner
// keeps the parsed values in a plain struct of its own.

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class OptionValue {
    None,     // --flag
    Required, // --name VALUE or --name=VALUE
    Optional, // --name, --name VALUE (when VALUE does not start with '-') or --name=VALUE
};

template <class Target> struct OptionRow {
    std::string_view name;      // "--record"
    OptionValue value;          //
    std::string_view valueName; // "FILE", shown in the usage
    std::string_view help;      // one line for the usage
    // Stores the value (empty when none was given); returns an error message, or "" when the
    // value is good.
    std::string (*store)(Target& target, std::optional<std::string_view> value);
};

template <class Target> struct ParsedArguments {
    Target values{};
    std::string error; // empty when every argument was understood
};

// Arguments that are no option go to `positional` when it is given, else are an error.
template <class Target>
ParsedArguments<Target> ParseArguments(std::span<const OptionRow<Target>> table,
                                       std::span<const std::string_view> args,
                                       std::vector<std::string_view>* positional = nullptr) {
    ParsedArguments<Target> result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (positional && !arg.starts_with("-")) {
            positional->push_back(arg);
            continue;
        }
        if (!arg.starts_with("--") || arg.size() == 2) {
            result.error = "unexpected argument '" + std::string(arg) + "'";
            return result;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const auto row = std::find_if(table.begin(), table.end(),
                                      [&](const OptionRow<Target>& r) { return r.name == name; });
        if (row == table.end()) {
            result.error = "unknown option '" + std::string(name) + "'";
            return result;
        }
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) {
            if (row->value == OptionValue::None) {
                result.error = std::string(name) + " takes no value";
                return result;
            }
            value = arg.substr(equals + 1);
        } else if (row->value != OptionValue::None && i + 1 < args.size() &&
                   (row->value == OptionValue::Required || !args[i + 1].starts_with("-"))) {
            value = args[++i];
        }
        if (row->value == OptionValue::Required && !value) {
            result.error = std::string(name) + " needs a value: " + std::string(row->valueName);
            return result;
        }
        if (std::string problem = row->store(result.values, value); !problem.empty()) {
            result.error = std::string(name) + ": " + problem;
            return result;
        }
    }
    return result;
}

// The options part of a usage text: one line per row, help text aligned.
template <class Target> std::string FormatOptionRows(std::span<const OptionRow<Target>> table) {
    auto left = [](const OptionRow<Target>& row) {
        std::string text(row.name);
        if (row.value == OptionValue::Required) text += " " + std::string(row.valueName);
        if (row.value == OptionValue::Optional) text += " [" + std::string(row.valueName) + "]";
        return text;
    };
    std::size_t width = 0;
    for (const auto& row : table)
        width = std::max(width, left(row).size());
    std::string text;
    for (const auto& row : table) {
        std::string line = "  " + left(row);
        line.resize(width + 4, ' ');
        text += line + std::string(row.help) + "\n";
    }
    return text;
}

// Reads a whole decimal number in [low, high]; nullopt for anything else.
inline std::optional<long> ParseNumberInRange(std::string_view text, long low, long high) {
    long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < low || number > high)
        return std::nullopt;
    return number;
}

// One table of the rows of `first`, then those of `second`.
template <class Target, std::size_t A, std::size_t B>
constexpr std::array<OptionRow<Target>, A + B>
JoinRows(const std::array<OptionRow<Target>, A>& first,
         const std::array<OptionRow<Target>, B>& second) {
    std::array<OptionRow<Target>, A + B> rows{};
    for (std::size_t n = 0; n < A; ++n)
        rows[n] = first[n];
    for (std::size_t n = 0; n < B; ++n)
        rows[A + n] = second[n];
    return rows;
}

// --help and --version, first in every program's table: any target with `help` and `version`.
// `helpShows` says what --help shows, e.g. "show the options and exit".
template <class Target>
constexpr std::array<OptionRow<Target>, 2> InfoOptionRows(const char* helpShows) {
    return {{
        {"--help", OptionValue::None, "", helpShows,
         [](Target& t, std::optional<std::string_view>) {
             t.help = true;
             return std::string();
         }},
        {"--version", OptionValue::None, "", "show the version and exit",
         [](Target& t, std::optional<std::string_view>) {
             t.version = true;
             return std::string();
         }},
    }};
}
