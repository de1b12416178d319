#pragma once
// The scripts the properties of a battle are proved over: every replay committed to the tree
// (found afresh, so that a new one is covered by itself) and a match of pilots through all its
// phases (rounds won and drawn, standings, the result, back to the menu).

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct NamedScript {
    std::string name; // a test name: letters and digits only
    std::string text;
};

inline std::vector<NamedScript> CommittedReplaysAndAPilotMatch() {
    namespace fs = std::filesystem;
    const fs::path source = SPACEBATTLE_SOURCE_DIR;
    std::vector<NamedScript> scripts;
    for (const char* folder : {"tests/data", "docs"}) {
        for (const auto& entry : fs::directory_iterator(source / folder)) {
            if (entry.path().extension() != ".replay") continue;
            std::ifstream in(entry.path());
            std::ostringstream text;
            text << in.rdbuf();
            std::string name = entry.path().stem().string();
            std::erase_if(name,
                          [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
            scripts.push_back({name, text.str()});
        }
    }
    std::sort(scripts.begin(), scripts.end(),
              [](const NamedScript& a, const NamedScript& b) { return a.name < b.name; });
    scripts.push_back({"pilotMatch", "rules match 2 round 8 pilots 1:hard,2:hard,3:normal,4:easy\n"
                                     "run 2\nmove 110 310\nmousedown left\nmouseup left\n"
                                     "run 3000\n"});
    return scripts;
}
