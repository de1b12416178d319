#pragma once
// What the setup program's window works on: the settings being edited and where they go.

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/SdlPtr.h"
#include "settings/Settings.h"
#include "setup/TestSound.h"

namespace setup {

struct SetupState {
    std::filesystem::path file;
    settings::Settings settings;
    std::vector<std::string> fileMessages; // what was wrong with the file as it was read
    std::string status;                    // the last thing done, or why it failed
    bool statusIsError = false;

    // The action waiting for a key: player 0..3 and action 0..4, or -1 for none.
    int capturePlayer = -1;
    int captureAction = -1;

    int page = 0; // the page shown, Keys first

    std::vector<GameControllerPtr> pads; // in plug order
    TestSound sound;

    bool quit = false;
    bool play = false;
};

// Opens every connected game controller afresh, in plug order.
void RefreshPads(SetupState& state);

// Gives a waiting action the key of this key press; true when the event was taken.
bool CaptureKey(SetupState& state, const SDL_KeyboardEvent& key);

// Saves to the state's file; false (with the message in the status) when it cannot.
bool Save(SetupState& state);

// The whole window for one frame.
void DrawSetup(SetupState& state);

} // namespace setup
