// Writes the game's manual page with its OPTIONS taken from the command-line table, so the
// page lists every option the program accepts:
//   make_manual TEMPLATE OUT   (the line ".\" options" in TEMPLATE becomes the options)

#include <fstream>
#include <iostream>
#include <string>

#include "app/Options.h"

namespace {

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

std::string OptionsAsRoff() {
    std::string out;
    for (const auto& row : OptionTable()) {
        out += ".TP\n\\fB" + Roff(row.name) + "\\fR";
        if (row.value == OptionValue::Required) out += " \\fI" + Roff(row.valueName) + "\\fR";
        if (row.value == OptionValue::Optional) out += " [\\fI" + Roff(row.valueName) + "\\fR]";
        std::string help = Roff(row.help);
        if (!help.empty()) help[0] = char(std::toupper(static_cast<unsigned char>(help[0])));
        out += "\n" + help + ".\n";
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_manual TEMPLATE OUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::ofstream out(argv[2], std::ios::trunc);
    if (!in || !out) {
        std::cerr << "make_manual: cannot read " << argv[1] << " or write " << argv[2] << "\n";
        return 1;
    }
    bool placed = false;
    for (std::string line; std::getline(in, line);) {
        if (line == ".\\\" options") {
            out << OptionsAsRoff();
            placed = true;
        } else {
            out << line << "\n";
        }
    }
    if (!placed) {
        std::cerr << "make_manual: no options line in " << argv[1] << "\n";
        return 1;
    }
    return out ? 0 : 1;
}
