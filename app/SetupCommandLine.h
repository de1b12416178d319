#pragma once
// spacebattle-setup's command line, read through the same option table parser as the game's.

#include <span>
#include <string>
#include <string_view>

#include "app/OptionParser.h"

struct SetupArguments {
    bool help = false, version = false;
    std::string settings; // --settings FILE; empty for the usual file
    std::string find;     // --find ADDRESS[:PORT]: where the Network page looks for sessions
};

struct SetupCommandLine {
    SetupArguments arguments;
    std::string error; // empty when the arguments are good
};

std::span<const OptionRow<SetupArguments>> SetupOptionTable();
SetupCommandLine ParseSetupCommandLine(std::span<const std::string_view> args);
std::string SetupUsageText();
// "spacebattle-setup 1.0.0"
std::string SetupVersionText();
