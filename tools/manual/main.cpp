// Writes a program's manual page with its synopsis and options taken from the program's option
// table, and spacebattle-replay's script lines from the script reader's, so that a page lists
// everything its program accepts:
//   make_manual PROGRAM TEMPLATE OUT   the lines `.\" synopsis`, `.\" options` and
//                                      `.\" script lines` of TEMPLATE become those parts
//   make_manual --list PROGRAM         what the page must show, "SECTION<tab>text" a line,
//                                      for the test that reads the pages as a reader sees them

#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ReplayCommandLine.h"
#include "app/SetupCommandLine.h"
#include "replay/ReplayScript.h"

namespace {

struct Row {
    std::string name;
    OptionValue value;
    std::string valueName;
    std::string help;
};

struct Program {
    std::string operand;            // "SCRIPT": what comes before the options
    std::vector<Row> rows;          // the option table
    std::vector<std::string> alone; // options used on their own, each a synopsis line
    bool scriptLines = false;
};

template <class Target> std::vector<Row> Rows(std::span<const OptionRow<Target>> table) {
    std::vector<Row> rows;
    for (const auto& row : table)
        rows.push_back(
            {std::string(row.name), row.value, std::string(row.valueName), std::string(row.help)});
    return rows;
}

const std::map<std::string, Program>& Programs() {
    static const std::map<std::string, Program> programs{
        {"spacebattle", {"", Rows(OptionTable()), {"--help", "--version"}, false}},
        {"spacebattle-replay",
         {"SCRIPT", Rows(ReplayOptionTable()), {"--print-buttons", "--help", "--version"}, true}},
        {"spacebattle-setup", {"", Rows(SetupOptionTable()), {"--help", "--version"}, false}},
    };
    return programs;
}

bool Alone(const Program& program, const Row& row) {
    for (const std::string& name : program.alone)
        if (name == row.name) return true;
    return false;
}

// Text for roff: backslashes doubled, hyphens as \- so they print as hyphens.
std::string Roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

std::string Sentence(std::string_view text) {
    std::string out = Roff(text);
    if (!out.empty()) out[0] = char(std::toupper(static_cast<unsigned char>(out[0])));
    return out + ".";
}

// "--host [PORT]", as shown and as roff (the space unbreakable, so the two stay together).
std::string Plain(const Row& row) {
    if (row.value == OptionValue::Required) return row.name + " " + row.valueName;
    if (row.value == OptionValue::Optional) return row.name + " [" + row.valueName + "]";
    return row.name;
}
std::string Formatted(const Row& row, std::string_view space) {
    std::string out = "\\fB" + Roff(row.name) + "\\fR";
    if (row.value == OptionValue::Required)
        out += std::string(space) + "\\fI" + Roff(row.valueName) + "\\fR";
    if (row.value == OptionValue::Optional)
        out += std::string(space) + "[\\fI" + Roff(row.valueName) + "\\fR]";
    return out;
}

// A script line's words: literal words bold, placeholders (capitals) in italics, brackets
// plain.
std::string FormattedWords(std::string_view words) {
    std::string out;
    std::size_t at = 0;
    while (at < words.size()) {
        std::size_t end = words.find(' ', at);
        if (end == std::string_view::npos) end = words.size();
        std::string_view word = words.substr(at, end - at);
        std::string before, after;
        while (!word.empty() && word.front() == '[') {
            before += '[';
            word.remove_prefix(1);
        }
        while (!word.empty() && word.back() == ']') {
            after += ']';
            word.remove_suffix(1);
        }
        bool literal = false;
        for (char c : word)
            literal = literal || std::islower(static_cast<unsigned char>(c));
        if (!out.empty()) out += ' ';
        out += before + (literal ? "\\fB" : "\\fI") + Roff(word) + "\\fR" + after;
        at = end + 1;
    }
    return out;
}

std::string ScriptLineText(const ScriptLineForm& form) {
    std::string text(form.verb);
    if (!form.arguments.empty()) text += " " + std::string(form.arguments);
    return text;
}

std::string SynopsisRoff(const std::string& name, const Program& program) {
    // Left-aligned and unhyphenated, so that an option and its value stay readable.
    std::string out = ".nh\n.ad l\n.B " + Roff(name) + "\n";
    if (!program.operand.empty()) out += ".I " + program.operand + "\n";
    for (const Row& row : program.rows)
        if (!Alone(program, row)) out += "[" + Formatted(row, "\\ ") + "]\n";
    for (const std::string& option : program.alone)
        out += ".br\n.B " + Roff(name) + " " + Roff(option) + "\n";
    return out + ".ad\n.hy\n";
}

std::string OptionsRoff(const Program& program) {
    std::string out;
    for (const Row& row : program.rows)
        out += ".TP\n" + Formatted(row, " ") + "\n" + Sentence(row.help) + "\n";
    return out;
}

std::string ScriptLinesRoff() {
    std::string out;
    for (const ScriptLineForm& form : ScriptLineForms()) {
        out += ".TP\n\\fB" + Roff(form.verb) + "\\fR";
        if (!form.arguments.empty()) out += " " + FormattedWords(form.arguments);
        out += "\n" + Sentence(form.help) + "\n";
    }
    return out;
}

int List(const std::string& name, const Program& program) {
    for (const Row& row : program.rows) {
        if (Alone(program, row))
            std::cout << "SYNOPSIS\t" << name << " " << row.name << "\n";
        else
            std::cout << "SYNOPSIS\t[" << Plain(row) << "]\n";
        std::cout << "OPTIONS\t" << Plain(row) << "\n";
    }
    if (program.scriptLines)
        for (const ScriptLineForm& form : ScriptLineForms())
            std::cout << "SCRIPT LINES\t" << ScriptLineText(form) << "\n";
    return std::cout.flush() ? 0 : 1;
}

int Write(const std::string& name, const Program& program, const char* templatePath,
          const char* outPath) {
    std::ifstream in(templatePath);
    std::ofstream out(outPath, std::ios::trunc);
    if (!in || !out) {
        std::cerr << "make_manual: cannot read " << templatePath << " or write " << outPath << "\n";
        return 1;
    }
    std::map<std::string, std::string> parts{
        {".\\\" synopsis", SynopsisRoff(name, program)},
        {".\\\" options", OptionsRoff(program)},
    };
    if (program.scriptLines) parts[".\\\" script lines"] = ScriptLinesRoff();
    std::map<std::string, bool> placed;
    for (std::string line; std::getline(in, line);) {
        if (const auto part = parts.find(line); part != parts.end()) {
            out << part->second;
            placed[line] = true;
        } else {
            out << line << "\n";
        }
    }
    for (const auto& [marker, text] : parts)
        if (!placed[marker]) {
            std::cerr << "make_manual: no line '" << marker << "' in " << templatePath << "\n";
            return 1;
        }
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool list = args.size() == 2 && args[0] == "--list";
    if (!list && args.size() != 3) {
        std::cerr << "usage: make_manual PROGRAM TEMPLATE OUT\n"
                     "       make_manual --list PROGRAM\n";
        return 2;
    }
    const std::string& name = list ? args[1] : args[0];
    const auto program = Programs().find(name);
    if (program == Programs().end()) {
        std::cerr << "make_manual: no program named '" << name << "'\n";
        return 2;
    }
    if (list) return List(name, program->second);
    return Write(name, program->second, argv[2], argv[3]);
}
